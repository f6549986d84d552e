/*
 * Swaps the browser's page-setup header and footer in the current user's registry for the length
 * of one print and then restores them. The constructor saves whether each value existed and its
 * text in header_ and footer_, then writes the print's own; the destructor writes the saved texts
 * back or deletes values that were absent. A scope must therefore span the whole print.
 */
#include "print/page_setup.h"

#include <windows.h>

#include <exception>
#include <vector>

#include "resources/localize.h"

const char kPageSetupKey[] = "Software\\Microsoft\\Internet Explorer\\PageSetup";

namespace {

// Creates the key when missing so a first print still gets its header; nullptr makes both
// constructor and destructor leave the registry alone.
HKEY OpenPageSetup() {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kPageSetupKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

// The first query only sizes the value; the buffer is one byte longer and zeroed, so the text ends
// even if stored without a terminator. A value of another type counts as absent, so the destructor
// deletes it.
bool ReadValue(HKEY key, const char* name, std::string* value) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return false;
  }
  std::vector<char> data(size + 1, '\0');
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  *value = std::string(data.data());
  return true;
}

void WriteValue(HKEY key, const char* name, const std::string& value) {
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
}

}  // namespace

PageSetupScope::PageSetupScope() {
  HKEY key = OpenPageSetup();
  if (key == nullptr) return;
  header_.found = ReadValue(key, "header", &header_.value);
  footer_.found = ReadValue(key, "footer", &footer_.value);
  std::string header;
  // A failed look-up falls back to the message code itself, which keeps the constructor from
  // raising.
  try {
    header = Localize("OVPR000", 0, true);
  } catch (const std::exception&) {
    header = "OVPR000";
  }
  WriteValue(key, "header", header);
  WriteValue(key, "footer", "&p/&P");
  RegCloseKey(key);
}

PageSetupScope::~PageSetupScope() {
  HKEY key = OpenPageSetup();
  if (key == nullptr) return;
  for (const auto& [name, saved] :
       {std::make_pair("header", &header_), std::make_pair("footer", &footer_)}) {
    if (saved->found) {
      WriteValue(key, name, saved->value);
    } else {
      RegDeleteValueA(key, name);
    }
  }
  RegCloseKey(key);
}
