// A running host: the host context set from a configuration, the host main window, the host
// libraries and the module loaded from the program's own directory, with InitModule done.
#ifndef OV_HOST_MAIN_HOST_SESSION_H_
#define OV_HOST_MAIN_HOST_SESSION_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host_cmd_api.h"
#include "host_config.h"
#include "ovprint_api.h"

namespace ovhost {

// Told of every bank exchange before the bank answers (texts in the ANSI code page).
typedef void (*ExchangeObserver)(int32_t channel, const char* transaction, const char* request,
                                 void* context);

// One message the host main window received, copied out of the window's record.
struct WindowRecord {
  UINT message = 0;
  std::string text;     // 1227, 1234, 1235: the wParam text (ANSI code page)
  void* form = nullptr; // 1230: the docked form and its window
  HWND window = nullptr;
  int width = 0;
  int height = 0;
  bool flag_a = false;
  bool tagged = false;
  std::string caption;  // 1230: the docked window's text (ANSI code page)
};

class HostSession {
 public:
  // Loads the command library from `bin`, writes the registry and the context of `config`,
  // creates the main window, loads the host libraries and the module and calls InitModule.
  // Throws std::runtime_error naming what failed. `sink` (may be null) is told of every message
  // the host message service shows.
  HostSession(const std::string& bin, const HostConfig& config, OvCmdMessageSink sink,
              void* sink_context);
  // Unloads the module (its forms go first), then the host libraries and the main window.
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // The menu text GetConfig answers (ANSI code page).
  std::string Menu() const;
  // CallFunc(command, parameter) with texts in the ANSI code page, then Show of every form the
  // main window docked meanwhile; the answer of CallFunc.
  int32_t Call(const std::string& command, const std::string& parameter) const;
  // Closes `form`, a form the main window docked, as the host client does when a form asks to be
  // closed (message 1226) or the person closes its tab: the module's CloseQuery is asked first
  // (it may put a question to the person); when it agrees, the form is freed, its window with
  // it. True when the form is gone; false when it stays open.
  bool CloseDocked(void* form) const;
  // Installs the observer of bank exchanges (null removes it).
  void SetExchangeObserver(ExchangeObserver observer, void* context) const;
  // Installs the observer of the PDF files the print library writes (null removes it).
  void SetPrintObserver(OvPrintObserver observer, void* context) const;

  // Messages the main window received so far, and those from index `from` on.
  size_t WindowRecordCount() const;
  std::vector<WindowRecord> WindowRecordsFrom(size_t from) const;

 private:
  void Release();

  HMODULE cmd_ = nullptr;
  HMODULE main_app_ = nullptr;
  HMODULE com_ = nullptr;
  HMODULE print_ = nullptr;
  std::vector<HMODULE> libraries_;
  HMODULE module_ = nullptr;
};

}  // namespace ovhost

#endif  // OV_HOST_MAIN_HOST_SESSION_H_
