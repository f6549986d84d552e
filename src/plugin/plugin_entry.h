// The work behind the six exports of the module (exports.cc wraps them with C linkage).
// None of these lets an exception out.
#ifndef OV_PLUGIN_PLUGIN_ENTRY_H_
#define OV_PLUGIN_PLUGIN_ENTRY_H_

#include <windows.h>

#include <cstdint>
#include <string>

// Starts the module on the host command library `command_library`: clean-up of an earlier start,
// binding, the process-wide objects, the application owner window, the service handles. Returns 0,
// or -1 after showing the error.
int32_t PluginInitModule(HMODULE command_library);

// Stores the menu text at *text (allocating length + 1 bytes when *text is null; a caller's own
// buffer must hold length + 1 bytes). An error is shown and gives the empty text.
void PluginGetConfig(char** text);

// Opens the form of `command` (1 to 8) and hands it to the host; 0 for those commands (also after
// a failure, which is shown), 2 for any other. Only commands the user's menu offers are opened.
int32_t PluginCallFunc(const char* command, const char* parameter);

// Show and close query of a form the module handed to the host; an unknown pointer is ignored
// (its close query answers true).
void PluginShow(void* form);
bool PluginCloseQuery(void* form);

// Releases a block PluginGetConfig allocated.
void PluginFreeBuffer(void* buffer);

// Destroys the open forms and the process-wide objects in their fixed order (start of
// PluginInitModule and unload).
void PluginCleanUp();

// The CRLNUM field of the first record of section "data" of a record-set text; "" when absent.
std::string CrlnumOfParameter(const std::string& parameter);

// Module handles of the host libraries read at start ("SYS:BASEDLL:*"), kept for the services
// that bind them later (print, attachments).
struct HostLibraryHandles {
  HMODULE ovbase = nullptr;
  HMODULE ovcrypt = nullptr;
  HMODULE ovcom = nullptr;
  HMODULE finance = nullptr;
  HWND mainapp = nullptr;
  HMODULE print = nullptr;
  HMODULE excel = nullptr;
};
const HostLibraryHandles& HostLibraries();

#endif  // OV_PLUGIN_PLUGIN_ENTRY_H_
