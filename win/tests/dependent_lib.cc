// A library that exports nothing of its own but links one that answers ordinals.
#include <windows.h>

extern "C" void* GetOrdinalProc(unsigned ordinal);

extern "C" OV_WINAPI_EXPORT void* UsesOrdinals() { return GetOrdinalProc(7); }
