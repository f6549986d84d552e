#include "crypto/crypt_keys.h"

#include "base/ov_exception.h"
#include "hostlink/sys_command.h"

namespace {

std::string SettingOr(const char* key, const char* fallback) {
  try {
    if (SysCommand::IsBound() && SysCommand::HasText(key)) {
      // An empty setting would turn encryption into the identity: keep the default instead.
      std::string value = SysCommand::ReadText(key);
      if (!value.empty()) return value;
    }
  } catch (const EOvException&) {
    // A refused read falls back to the default like an absent setting.
  }
  return fallback;
}

}  // namespace

std::string CryptMd5Key() { return SettingOr("SYS:SECURITY:MD5KEY", "kvq51724683"); }

std::string CryptRc4Key() { return SettingOr("SYS:SECURITY:RC4KEY", "kvq517"); }

std::string CryptFileKey() { return SettingOr("SYS:SECURITY:FILEKEY", "kvqtoral3542716"); }
