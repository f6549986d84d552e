/*
 * Reads the host main window's handle through the host command interface.
 */
#include "plugin/host_window.h"

#include "plugin/sys_command.h"

HWND HostMainWindow() {
  return reinterpret_cast<HWND>(SysCommand::ReadHandle("SYS:BASEDLL:MAINFORM"));
}
