#include "base/registry_text.h"

#include <windows.h>

namespace {

// Reads the open key's text value; false when it is absent or of another type.
bool QueryText(HKEY key, const std::string& name, std::string* value) {
  // The value may grow between asking its size and reading it: ask again until it fits.
  for (;;) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
      return false;
    }
    std::string data(size, '\0');
    LSTATUS status = RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                      reinterpret_cast<BYTE*>(data.empty() ? nullptr : &data[0]),
                                      &size);
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS || type != REG_SZ) return false;
    data.resize(size);
    // A stored text ends at its first zero.
    *value = data.substr(0, data.find('\0'));
    return true;
  }
}

}  // namespace

std::string ReadRegistryText(const std::string& sub_key, const std::string& name, bool* found) {
  if (found) *found = false;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, sub_key.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::string();
  }
  std::string value;
  bool present = QueryText(key, name, &value);
  RegCloseKey(key);
  if (found) *found = present;
  return present ? value : std::string();
}
