// The host configuration file of ovhost: the host context, registry settings and parameter
// tables of one session, in UTF-8. The format is described in host/main/README.md.
#ifndef OV_HOST_MAIN_HOST_CONFIG_H_
#define OV_HOST_MAIN_HOST_CONFIG_H_

#include <cstdint>
#include <string>
#include <vector>

namespace ovhost {

// One context value to set. Texts are GBK (converted from the file's UTF-8).
struct ContextEntry {
  enum class Kind { kText, kInt, kBool, kReal, kList, kKeyedText, kRecordList, kTable };
  Kind kind = Kind::kText;
  std::string key;
  std::string field;  // kKeyedText only
  std::string value;
};

// A registry value under HKEY_LOCAL_MACHINE. Key and value are UTF-8: the host writes them in the
// ANSI code page in force, the one the user's language gives.
struct RegistryEntry {
  std::string key;
  std::string name;
  std::string value;
};

struct HostConfig {
  std::vector<ContextEntry> context;
  std::vector<RegistryEntry> registry;
  std::vector<std::string> directories;  // UTF-8 directories to create
  // The client folders a person works in (UTF-8, "" when not set): [LOCALFILE] DATADIR (data
  // and exports) and PAYDIR (drafts); the other client directories are the client's own.
  std::string data_directory;
  std::string pay_directory;
  std::string language;  // [LANGUAGE] NAME (UTF-8); "" is Simplified Chinese
  std::string log_file;  // [LOG] LOGPATH (UTF-8): the module's log file; "" when none
};

// The settings of a session without a configuration file: application "OvCredit", user "demo"
// of status 1 who may prepare and approve, directories under `client_dir` (UTF-8).
HostConfig DefaultHostConfig(const std::string& client_dir);

// Applies the UTF-8 configuration `text` over `config`; relative paths are taken from
// `base_dir`. Context texts are GBK, the host's own code page, whatever the user's language.
// Throws std::runtime_error naming the section and key of the first bad entry
// (unknown section or key, malformed number, text outside GBK, unreadable parameter file, a
// LOGPATH that names a folder: an existing directory or a path ending in a separator).
void ApplyHostConfig(const std::string& text, const std::string& base_dir, HostConfig* config);

}  // namespace ovhost

#endif  // OV_HOST_MAIN_HOST_CONFIG_H_
