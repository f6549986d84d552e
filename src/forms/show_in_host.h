// Hands a form to the host main window to dock (message 1230 with HostFormInfo).
#ifndef OV_FORMS_SHOW_IN_HOST_H_
#define OV_FORMS_SHOW_IN_HOST_H_

#include <windows.h>

#include <cstdint>

class TBaseTemplateFrm;

// What the host main window receives with message 1230 (lParam points to it): pointer-sized form
// and window, then flag A, the tagged byte (1 when the form's Tag is not 0), two zero bytes, and
// the form's width and height in pixels.
struct HostFormInfo {
  void* form;
  HWND window;
  uint8_t flag_a;
  uint8_t tagged;
  uint8_t reserved[2];
  int32_t width;
  int32_t height;
};

// Clears the form's closing flag, inserts it into OpenForms and sends the host main window
// ("SYS:BASEDLL:MAINFORM") message 1230. Raises EOvException when the host context fails.
void ShowInHost(TBaseTemplateFrm* form);

#endif  // OV_FORMS_SHOW_IN_HOST_H_
