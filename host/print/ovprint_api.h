// The print library stand-in's entry for the host program only (the module binds "Preview",
// "Setup", "SetConfigInfo" and "InitPrint", see src/print/print_library.h).
#ifndef OV_HOST_PRINT_OVPRINT_API_H_
#define OV_HOST_PRINT_OVPRINT_API_H_

extern "C" {
// Told of every PDF the library wrote (UTF-8 path).
typedef void (*OvPrintObserver)(const char* pdf_path, void* context);
// "OvPrintSetObserver": installs the observer (null removes it).
typedef void (*OvPrintSetObserverFn)(OvPrintObserver observer, void* context);
}

#endif  // OV_HOST_PRINT_OVPRINT_API_H_
