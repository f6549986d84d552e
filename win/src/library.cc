// Dynamic libraries: LoadLibraryA over dlopen, binding by name and by ordinal.
#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "internal.h"
#include "ovwin.h"

namespace {

// Guards g_loaded; LoadLibraryA, FreeLibrary, GetProcAddress and GetModuleFileNameA take it around
// each use of the map.
std::mutex g_mutex;
// A handle stays here only while its count is above zero, so IsLoaded rejects handles never
// returned by LoadLibraryA or already freed as often as they were loaded.
std::map<void*, int> g_loaded;  // dlopen handle -> LoadLibraryA calls not yet freed
// Kept per thread, so OvLastLibraryError reports the calling thread's last LoadLibraryA and not
// another thread's.
thread_local std::string t_load_error;

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool EndsWithDll(const std::string& name) {
  // The size test keeps a bare ".dll" from counting as a stem, and upper-casing makes "x.Dll"
  // match as well.
  return name.size() > 4 && ovwin::UpperAscii(name.substr(name.size() - 4)) == ".DLL";
}

std::string ExecutableDir() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so only the n bytes it reports are used; when it fails the
  // current directory "." is used.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.find_last_of('/'));
}

// The files "dir/name" may stand for: the name itself; for "x.dll" (or "x" without extension)
// also "x.so" and "libx.so" beside it.
void AddCandidates(const std::string& dir, const std::string& name, std::vector<std::string>* out) {
  std::string prefix = dir.empty() ? std::string() : dir + "/";
  std::string stem;
  // For dir "/opt/app": "foo" yields foo.dll, foo, foo.so and libfoo.so; "foo.dll" yields foo.dll,
  // foo.so and libfoo.so; "foo.bin" yields only foo.bin. LoadLibraryA tries them in this order.
  if (EndsWithDll(name)) {
    stem = name.substr(0, name.size() - 4);
  } else if (name.find('.') == std::string::npos) {
    stem = name;
    out->push_back(prefix + name + ".dll");
  }
  out->push_back(prefix + name);
  if (!stem.empty()) {
    out->push_back(prefix + stem + ".so");
    out->push_back(prefix + "lib" + stem + ".so");
  }
}

// The link map of a handle we handed out, or null.
link_map* MapOf(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
  return map;
}

// Looks `symbol` up in the library itself; a definition found in one of its dependencies does
// not count, as Windows looks only at the module's own exports.
void* OwnSymbol(void* handle, const char* symbol) {
  void* address = dlsym(handle, symbol);
  if (address == nullptr) return nullptr;
  Dl_info info;
  link_map* found_in = nullptr;
  // RTLD_DL_LINKMAP makes dladdr1 report the link map of the object holding the address; comparing
  // it with the handle's own map tells a definition in the library from one reached through a
  // dependency.
  if (dladdr1(address, &info, reinterpret_cast<void**>(&found_in), RTLD_DL_LINKMAP) == 0) {
    return nullptr;
  }
  return found_in == MapOf(handle) ? address : nullptr;
}

bool IsLoaded(HMODULE module) {
  return module != nullptr && g_loaded.count(reinterpret_cast<void*>(module)) != 0;
}

}  // namespace

std::string OvLastLibraryError() { return t_load_error; }

HMODULE LoadLibraryA(LPCSTR file_name) {
  std::string name;
  if (!ovwin::NativePathArg(file_name, &name)) return nullptr;
  std::vector<std::string> candidates;
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) {
    AddCandidates(name.substr(0, slash), name.substr(slash + 1), &candidates);
  } else {
    // A bare name: the program's directory, then the staged libraries beside this one.
    AddCandidates(ExecutableDir(), name, &candidates);
    AddCandidates(ovwin::OwnLibraryDir(), name, &candidates);
  }
  // Set before the search so that, when no candidate exists, the message names the library; it is
  // cleared on success.
  t_load_error = "no such library: " + name;
  for (const std::string& candidate : candidates) {
    // The first existing regular file decides the result: if dlopen fails on it, later candidates
    // are not tried.
    if (!IsFile(candidate)) continue;
    // RTLD_NOW reports unresolved symbols here instead of at the first call; RTLD_LOCAL keeps this
    // library's symbols out of lookups made for other libraries.
    void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = dlerror();
      t_load_error = error != nullptr ? error : "cannot load " + candidate;
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // dlopen returns the same handle when a library is loaded again, so each LoadIfChanged-style
    // reload is counted and FreeLibrary must be called once per successful load.
    ++g_loaded[handle];
    t_load_error.clear();
    return reinterpret_cast<HMODULE>(handle);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_loaded.find(reinterpret_cast<void*>(module));
  if (module == nullptr || it == g_loaded.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--it->second == 0) g_loaded.erase(it);
  // Each successful FreeLibrary drops the one dlopen reference its LoadLibraryA took, even when
  // the count has not reached zero.
  dlclose(reinterpret_cast<void*>(module));
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name) {
  void* handle = reinterpret_cast<void*>(module);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!IsLoaded(module)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  void* address = nullptr;
  // An ordinal is resolved by calling the library's own exported GetOrdinalProc; ordinal 0, or a
  // library without that export, ends in ERROR_PROC_NOT_FOUND.
  if (IS_INTRESOURCE(proc_name)) {
    unsigned ordinal = static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(proc_name));
    void* entry = ordinal != 0 ? OwnSymbol(handle, "GetOrdinalProc") : nullptr;
    if (entry != nullptr) address = reinterpret_cast<OvGetOrdinalProcFn>(entry)(ordinal);
  } else {
    address = OwnSymbol(handle, proc_name);
  }
  if (address == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(address);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR file_name, DWORD size) {
  std::string path;
  // A null module names the running program itself.
  if (module == nullptr) {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n > 0) path.assign(buffer, static_cast<size_t>(n));
  } else {
    std::lock_guard<std::mutex> lock(g_mutex);
    link_map* map = IsLoaded(module) ? MapOf(reinterpret_cast<void*>(module)) : nullptr;
    if (map != nullptr && map->l_name != nullptr) path = map->l_name;
  }
  if (path.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Converted to the ANSI path form before measuring, so the sizes below count bytes of what is
  // returned.
  std::string ansi = OvPathFromUtf8(path);
  if (file_name == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Windows truncates to the buffer, answers its size and reports the shortage.
  if (ansi.size() >= size) {
    // With size 5 and a 6-byte path "/a/bin", "/a/b" and a zero are written and 5 is returned.
    ansi.copy(file_name, size - 1);
    file_name[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  ansi.copy(file_name, ansi.size());
  file_name[ansi.size()] = '\0';
  // Cleared on success, so a caller can tell a path that exactly fits from a truncated one.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(ansi.size());
}
