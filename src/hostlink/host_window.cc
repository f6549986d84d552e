/*
 * Reads the host main window handle from the host context.
 */
#include "hostlink/host_window.h"

#include "hostlink/sys_command.h"

HWND HostMainWindow() {
  return reinterpret_cast<HWND>(SysCommand::ReadHandle("SYS:BASEDLL:MAINFORM"));
}
