#include "hostlink/base_library.h"

#include "base/ov_exception.h"

namespace BaseLibrary {
namespace {

const char* const kEntryNames[] = {"InitModule", "Login",     "Logout",
                                   "GetSysInfo", "SetConfig", "FreeBuffer"};
constexpr int kEntryCount = sizeof(kEntryNames) / sizeof(kEntryNames[0]);

struct Binding {
  HMODULE module = nullptr;
  FARPROC entries[kEntryCount] = {};
};

Binding& TheBinding() {
  static Binding binding;
  return binding;
}

}  // namespace

void Bind(HMODULE library) {
  Binding fresh;
  fresh.module = library;
  for (int i = 0; i < kEntryCount; ++i) {
    fresh.entries[i] = library ? GetProcAddress(library, kEntryNames[i]) : nullptr;
    if (!fresh.entries[i]) {
      // The handle is dropped with the binding. It is not passed to FreeLibrary: the host loaded
      // the library and owns that reference, and freeing it would unload the library under it.
      Unbind();
      throw EOvException("SDK0002 Get function address of OvBase failed!");
    }
  }
  TheBinding() = fresh;
}

bool IsBound() { return TheBinding().module != nullptr; }

void Unbind() { TheBinding() = Binding(); }

}  // namespace BaseLibrary
