// A library bound by ordinal: entry 7 answers 42, every other ordinal is absent.
#include <windows.h>

namespace {
int Seven() { return 42; }
}  // namespace

extern "C" OV_WINAPI_EXPORT void* GetOrdinalProc(unsigned ordinal) {
  return ordinal == 7 ? reinterpret_cast<void*>(&Seven) : nullptr;
}

extern "C" OV_WINAPI_EXPORT int ByName() { return 5; }
