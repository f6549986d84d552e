// The host main window and the notifications the module sends it.
#ifndef OV_HOSTLINK_HOST_WINDOW_H_
#define OV_HOSTLINK_HOST_WINDOW_H_

#include <windows.h>

// Messages the host main window answers.
namespace HostMessage {
// A form asks to be removed from the host (no parameters).
constexpr UINT kCloseForm = WM_USER + 202;  // 1226
// A system command is about to run (wParam: the request text).
constexpr UINT kCommandStarting = WM_USER + 203;  // 1227
// F1 on a form: show the help (no parameters).
constexpr UINT kHelp = WM_USER + 205;  // 1229
// Dock a form (lParam: HostFormInfo, see show_in_host.h).
constexpr UINT kShowForm = WM_USER + 206;  // 1230
// A form with the resize hook changed size (wParam: width, lParam: height).
constexpr UINT kFormResized = WM_USER + 208;  // 1232
// Show a text on the status line (wParam: the text).
constexpr UINT kStatusText = WM_USER + 210;  // 1234
// A system command succeeded (wParam: "request#command#caller", "|text" when it said more).
constexpr UINT kCommandDone = WM_USER + 211;  // 1235
// A bank exchange ended, well or not (no parameters).
constexpr UINT kExchangeDone = WM_USER + 236;  // 1260
}  // namespace HostMessage

// The host main window ("SYS:BASEDLL:MAINFORM"); null when the host names none. Raises
// EOvException with the host's text when the context read fails.
HWND HostMainWindow();

#endif  // OV_HOSTLINK_HOST_WINDOW_H_
