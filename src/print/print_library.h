// Binding of the host print library ("SYS:BASEDLL:PRINT") by its named entry points, and the
// call shapes both sides follow (host/print/README.md describes the library's side).
//
// Every entry answers nonzero when done; on failure it answers 0 and fills `errbuf` (256 bytes).
// Texts are zero-terminated in the ANSI code page.
#ifndef OV_PRINT_PRINT_LIBRARY_H_
#define OV_PRINT_PRINT_LIBRARY_H_

#include <windows.h>

#include <string>

namespace print_entry {
// "Preview": prints list report `report` (a template name) with `data`, the record-set text of
// section HEADER (one record) and section DETAIL (the rows).
typedef int (*PreviewFn)(const char* report, const char* data, char* errbuf);
// "Setup": the printer set-up.
typedef int (*SetupFn)(HWND owner, char* errbuf);
// "SetConfigInfo": the host's settings, "NAME=value" lines joined by CR LF.
typedef int (*SetConfigInfoFn)(const char* config, char* errbuf);
// "InitPrint": report contents and descriptions (record-set texts), the application name and the
// user's login name, the caller's parameter, the application window.
typedef int (*InitPrintFn)(const char* rep_content, const char* rep_descript, const char* app_name,
                           const char* login_name, const char* param, HWND app_window,
                           char* errbuf);
}  // namespace print_entry

// The print library as the module holds it: bound on first use and kept, initialised once.
class TPrintLibrary {
 public:
  // The binding of the library behind "SYS:BASEDLL:PRINT", made and initialised on first use
  // (again when the host hands over another library). Raises EOvException("OVMF105") when an
  // entry point is missing, the library's error text when initialisation fails, the host's
  // error text when the context cannot be read.
  static TPrintLibrary& Bound();
  // Forgets the binding (the library stays with the host).
  static void Unbind();

  // Prints report `report` with `data`; raises the library's error text when it fails.
  void Preview(const std::string& report, const std::string& data);
  // The printer set-up; raises the library's error text when it fails.
  void Setup();

 private:
  explicit TPrintLibrary(HMODULE library);
  void Init(const std::string& param);

  print_entry::PreviewFn preview_;
  print_entry::SetupFn setup_;
  print_entry::SetConfigInfoFn set_config_info_;
  print_entry::InitPrintFn init_print_;
};

#endif  // OV_PRINT_PRINT_LIBRARY_H_
