// The host base library: login and system information services of the host. The module binds
// its six entry points by name and calls none of them; the stand-in answers plainly.
#include <cstdlib>
#include <cstring>

#define OV_HOST_EXPORT extern "C" __attribute__((visibility("default")))

// Prepares the library with the module handle of the host command library. Returns 0.
OV_HOST_EXPORT int InitModule(void* /*command_library*/) { return 0; }

#ifndef OV_BASE_OMIT_LOGIN
// Logs a user in; the stand-in has no bank login of its own and refuses (-1).
OV_HOST_EXPORT int Login(const char* /*user*/, const char* /*password*/, char* error) {
  if (error) std::strcpy(error, "Login is done by the host program");
  return -1;
}
#endif

// Logs the current user out. Returns 0.
OV_HOST_EXPORT int Logout() { return 0; }

// System information text of the host: empty in the stand-in, in a buffer for FreeBuffer.
OV_HOST_EXPORT int GetSysInfo(char** text) {
  if (!text) return -1;
  *text = static_cast<char*>(std::calloc(1, 1));
  return *text ? 0 : -1;
}

// Applies a configuration text. Returns 0.
OV_HOST_EXPORT int SetConfig(const char* /*text*/) { return 0; }

// Releases a buffer of GetSysInfo.
OV_HOST_EXPORT void FreeBuffer(void* buffer) { std::free(buffer); }
