// The host main window (library OvMainApp.so): the application window whose handle is
// "SYS:BASEDLL:MAINAPP" and the main form "SYS:BASEDLL:MAINFORM" that docks the module's forms.
// Both the host program and the test support use it; resolve the functions by name.
#ifndef OV_HOST_MAINAPP_MAIN_WINDOW_API_H_
#define OV_HOST_MAINAPP_MAIN_WINDOW_API_H_

#include <windows.h>

#include <cstdint>

// The module's messages to the main form (WM_USER + n), the ones the main form records.
constexpr UINT kOvHostCloseForm = WM_USER + 202;      // 1226
constexpr UINT kOvHostBeforeCommand = WM_USER + 203;  // 1227
constexpr UINT kOvHostHelp = WM_USER + 205;           // 1229
constexpr UINT kOvHostDockForm = WM_USER + 206;       // 1230
constexpr UINT kOvHostFormResized = WM_USER + 208;    // 1232
constexpr UINT kOvHostStatusLine = WM_USER + 210;     // 1234
constexpr UINT kOvHostCommandDone = WM_USER + 211;    // 1235
constexpr UINT kOvHostBankExchange = WM_USER + 236;   // 1260

// The record of message 1230 as the module fills it (pointer-sized form and window).
struct OvHostFormInfo {
  void* form;
  HWND window;
  uint8_t flag_a;
  uint8_t tagged;
  uint8_t reserved[2];
  int32_t width;
  int32_t height;
};

// One message the main form received. `text` holds the wParam text of 1227, 1234 and 1235;
// `form` the record of 1230 and `caption` the docked window's text.
struct OvHostWindowMessage {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  const char* text;
  OvHostFormInfo form;
  const char* caption;
};

extern "C" {

// "OvMainAppCreate": registers the window classes and creates both windows once; later calls
// answer the same main form. "OvMainAppApplicationWindow": the application window.
typedef HWND (*OvMainAppCreateFn)();
typedef HWND (*OvMainAppApplicationWindowFn)();
// "OvMainAppDestroy": destroys both windows and forgets the recorded messages.
typedef void (*OvMainAppDestroyFn)();
// "OvMainAppMessageCount" / "OvMainAppMessage": recorded messages in order; the texts stay valid
// until the next message, clear or destroy. False for an index out of range.
typedef int (*OvMainAppMessageCountFn)();
typedef bool (*OvMainAppMessageFn)(int index, OvHostWindowMessage* message);
// "OvMainAppClearMessages".
typedef void (*OvMainAppClearMessagesFn)();
// "OvMainAppStatusText": the text of the host status line (message 1234), GBK.
typedef const char* (*OvMainAppStatusTextFn)();

}  // extern "C"

#endif  // OV_HOST_MAINAPP_MAIN_WINDOW_API_H_
