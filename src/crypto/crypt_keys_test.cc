/*
 * Checks that each key reader falls back to its default when the host context is unbound, lacks
 * the setting or holds it empty. It also checks that creating TOvCrypt writes the calling thread
 * into the context.
 */
#include "crypto/crypt_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "crypto/ov_crypt.h"
#include "host_env.h"
#include "hostlink/sys_command.h"

namespace {

TEST(CryptKeysTest, HostSettingsReplaceTheDefaultKeys) {
  struct Case {
    const char* key;
    std::string (*read)();
    const char* fallback;
  } cases[] = {
      {"SYS:SECURITY:MD5KEY", CryptMd5Key, "kvq51724683"},
      {"SYS:SECURITY:RC4KEY", CryptRc4Key, "kvq517"},
      {"SYS:SECURITY:FILEKEY", CryptFileKey, "kvqtoral3542716"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.fallback) << c.key << " unbound";
  HostEnv host;
  for (const Case& c : cases) {
    EXPECT_EQ(c.read(), c.fallback) << c.key << " absent";
    // An empty setting must not replace the default.
    host.SetText(c.key, "");
    EXPECT_EQ(c.read(), c.fallback) << c.key << " empty";
    host.SetText(c.key, "site-key");
    EXPECT_EQ(c.read(), "site-key") << c.key;
  }
}

TEST(CryptKeysTest, CreationRecordsTheMainThreadInTheContext) {
  HostEnv host;
  HMODULE library = host.LoadLibrary(HostEnv::StageBin() + "/OvCrypt.so");
  ASSERT_NE(library, nullptr);
  TOvCrypt crypt(library, "OvCredit");
  EXPECT_EQ(static_cast<DWORD>(SysCommand::ReadInt("SYS:BASE:MAINTHREADID")), GetCurrentThreadId());

  // The key is read at each call, so changing it on a live instance changes the result.
  const std::string default_md5 = crypt.MD5("abc");
  host.SetText("SYS:SECURITY:MD5KEY", "site-key");
  EXPECT_NE(crypt.MD5("abc"), default_md5);
}

}  // namespace
