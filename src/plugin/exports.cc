// The six entry points the host calls, with C linkage. Each only forwards to the plug-in entry
// routines, which keep every exception inside the module.
#include "base/export.h"
#include "plugin/plugin_entry.h"
#include "resources/resource_service.h"

extern "C" {

OV_EXPORT int32_t InitModule(HMODULE command_library) {
  return PluginInitModule(command_library);
}

OV_EXPORT void GetConfig(char** text) { PluginGetConfig(text); }

OV_EXPORT int32_t CallFunc(const char* command, const char* parameter, int32_t /*unused1*/,
                           int32_t /*unused2*/) {
  return PluginCallFunc(command, parameter);
}

OV_EXPORT void Show(void* form) { PluginShow(form); }

OV_EXPORT bool CloseQuery(void* form) { return PluginCloseQuery(form); }

OV_EXPORT void FreeBuffer(void* buffer) { PluginFreeBuffer(buffer); }

}  // extern "C"

// Unload (FreeLibrary): the open forms and the process-wide objects go in their fixed order. A
// destructor function runs before the library's own static objects are destroyed, so the forms
// and services can still use them, as they can at process detach on the original platform.
// The resource databases are closed last.
__attribute__((destructor)) static void UnloadCleanUp() {
  PluginCleanUp();
  ResetResourceService();
}
