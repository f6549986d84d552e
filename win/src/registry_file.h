// The text form of the registry file: one UTF-8 file in the style of a ".reg" export.
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\KVR\Orvane\Application]
//   "GlobalKey"="text"          REG_SZ (quotes, backslashes and line breaks escaped)
//   "Count"=dword:0000000a      REG_DWORD
//   "Blob"=hex:01,02            REG_BINARY
//   "Odd"=hex(1):b1,ff          any other type, and REG_SZ text the code page cannot render
//   @="default value"
//
// Internal to the platform layer.
#ifndef OV_WIN_SRC_REGISTRY_FILE_H_
#define OV_WIN_SRC_REGISTRY_FILE_H_

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace ovwin {

struct RegistryValue {
  std::string name;  // UTF-8, as first written
  DWORD type = REG_NONE;
  std::string data;  // raw bytes; REG_SZ without its terminating zero
};

struct RegistryKey {
  std::string path;                             // UTF-8, "HIVE\A\B" as first created
  std::map<std::string, RegistryValue> values;  // by folded name
};

using RegistryStore = std::map<std::string, RegistryKey>;  // by folded path

// The whole file text of `store`, keys and values in folded order.
std::string SerializeRegistry(const RegistryStore& store);

// Parses the file text. Lines that do not parse are reported in `errors` ("line N: text") and
// skipped; everything else is kept.
RegistryStore ParseRegistry(const std::string& text, std::vector<std::string>* errors);

}  // namespace ovwin

#endif  // OV_WIN_SRC_REGISTRY_FILE_H_
