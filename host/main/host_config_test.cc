// The host configuration file: values reach the right context keys in GBK; bad entries are
// refused with the section and key named.
#include "host_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include <ovwin.h>

#include "test_files.h"

namespace {

using ::testing::HasSubstr;
using ovhost::ContextEntry;
using ovhost::HostConfig;

const ContextEntry* Find(const HostConfig& config, const std::string& key,
                         const std::string& field = "") {
  for (const ContextEntry& entry : config.context) {
    if (entry.key == key && entry.field == field) return &entry;
  }
  return nullptr;
}

class HostConfigTest : public ::testing::Test {
 protected:
  void WriteFile(const std::string& name, const std::string& text) {
    WriteFileBytes(temp_.PathOf(name), text);
  }

  HostConfig Apply(const std::string& text) {
    HostConfig config = ovhost::DefaultHostConfig(dir_ + "/client");
    ovhost::ApplyHostConfig(text, dir_, &config);
    return config;
  }

  TempDir temp_{"ovhost-config"};
  const std::string dir_ = temp_.path();
};

TEST_F(HostConfigTest, FileOverridesDefaultsWithTypedGbkValues) {
  // The file and the configuration are UTF-8; the context gets GBK.
  WriteFile("city.ini", u8"[320000]\n320100=南京市\n");
  HostConfig config = Apply(
      u8"[USER]\nLOGINNAME=张三\nSTATUS=2\n[RIGHTS]\nN05010=BUSAUT\n"
      "[PROP]\nCITY=city.ini\n[LOG]\nMAXSIZE=2048\n[LOCALFILE]\nDATADIR=mydata\n");
  EXPECT_EQ(Find(config, "SYS:USER:LOGINNAME")->value, "张三");
  EXPECT_EQ(Find(config, "SYS:USER:STATUS")->kind, ContextEntry::Kind::kInt);
  EXPECT_EQ(Find(config, "SYS:USER:STATUS")->value, "2");
  EXPECT_EQ(Find(config, "SYS:USER:VPAUTY")->value, "BUSCOD=N05010 ;OPRSTP=BUSAUT ;\r\n");
  EXPECT_EQ(Find(config, "SYS:PROP:CITY")->value, "[320000]\n320100=南京市\n");
  EXPECT_EQ(Find(config, "SYS:BASE:LOGCFG", "MAXSIZE")->value, "2048");
  EXPECT_EQ(Find(config, "SYS:BASE:LOGCFG", "ID")->value, "OvCredit");
  EXPECT_EQ(Find(config, "SYS:LOCALFILE:DATADIR")->value, dir_ + "/mydata/");
  EXPECT_EQ(Find(config, "SYS:BASE:APPNAM")->value, "OvCredit");
  // The data folder a person works in is the file's; the drafts folder keeps its default.
  EXPECT_EQ(config.data_directory, dir_ + "/mydata");
  EXPECT_EQ(config.pay_directory, dir_ + "/client/Pay");
}

TEST_F(HostConfigTest, RootPlaceholderFollowsThePlatformRoot) {
  // One staged file serves every root: each run of the host gets its own client directories.
  OvSetPlatformRoot(dir_ + "/root");
  HostConfig config =
      Apply("[LOCALFILE]\nDATADIR=${ROOT}/Client/Data\n[LOG]\nLOGPATH=${ROOT}/Log/ov.log\n");
  OvSetPlatformRoot("");
  EXPECT_EQ(Find(config, "SYS:LOCALFILE:DATADIR")->value, dir_ + "/root/Client/Data/");
  EXPECT_EQ(Find(config, "SYS:BASE:LOGCFG", "LOGPATH")->value, dir_ + "/root/Log/ov.log");
  EXPECT_EQ(config.log_file, dir_ + "/root/Log/ov.log");
  // The log file's folder is created with the client directories; the file itself is not.
  EXPECT_THAT(config.directories, ::testing::Contains(dir_ + "/root/Log"));
  EXPECT_THAT(config.directories, ::testing::Not(::testing::Contains(dir_ + "/root/Log/ov.log")));
}

TEST_F(HostConfigTest, SecuritySettingsGoToTheApplicationRegistryKey) {
  HostConfig config = Apply("[BASE]\nAPPNAM=Demo\n[SECURITY]\nGLOBALKEY=k1\n");
  ASSERT_EQ(config.registry.size(), 1u);
  EXPECT_EQ(config.registry[0].key, "SOFTWARE\\KVR\\Demo\\Application");
  EXPECT_EQ(config.registry[0].name, "GlobalKey");
  EXPECT_EQ(config.registry[0].value, "k1");
}

// The language name reaches the registry as text, not as GBK bytes: the host writes it in the
// code page the language itself decides.
TEST_F(HostConfigTest, LanguageNameIsKeptForTheRegistryAsText) {
  HostConfig config = Apply(u8"[LANGUAGE]\nNAME=繁體中文\n");
  EXPECT_EQ(config.language, u8"繁體中文");
  ASSERT_EQ(config.registry.size(), 1u);
  EXPECT_EQ(config.registry[0].key, "SOFTWARE\\KVR\\OvCredit\\Application");
  EXPECT_EQ(config.registry[0].name, "Language");
  EXPECT_EQ(config.registry[0].value, u8"繁體中文");
}

TEST_F(HostConfigTest, ModuleKeySettingsGoToTheContext) {
  HostConfig config = Apply("[SECURITY]\nFILEKEY=f1\nFILEKEYSUFFIX=s1\n");
  ASSERT_NE(Find(config, "SYS:SECURITY:FILEKEY"), nullptr);
  EXPECT_EQ(Find(config, "SYS:SECURITY:FILEKEY")->value, "f1");
  EXPECT_EQ(Find(config, "SYS:SECURITY:FILEKEYSUFFIX")->value, "s1");
  EXPECT_EQ(Find(config, "SYS:SECURITY:MD5KEY"), nullptr);
}

TEST_F(HostConfigTest, BadEntriesNameTheirSectionAndKey) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"[USERS]\nX=1\n", "[USERS]"},
      {"[USER]\nNICKNAME=x\n", "[USER] NICKNAME: unknown key"},
      {"[USER]\nSTATUS=one\n", "[USER] STATUS: not an integer"},
      {"[USER]\nSTATUS=99999999999\n", "[USER] STATUS: not an integer"},
      {"[BASE]\nDPI=1.x\n", "[BASE] DPI: not a number"},
      {"[USER]\nCERTLOGIN=yes\n", "[USER] CERTLOGIN: not 0 or 1"},
      {"[RIGHTS]\nN05010=ADMIN\n", "[RIGHTS] N05010"},
      {"[USER]\nLOGINNAME=\xF0\x9F\x98\x80\n", "[USER] LOGINNAME: text is not UTF-8"},
      {"[USER]\nLOGINNAME=\xC3\n", "[USER] LOGINNAME"},
      {"[PROP]\nCITY=missing.ini\n", "[PROP] CITY: cannot read"},
      {"[LOG]\nLEVEL=3\n", "[LOG] LEVEL: unknown key"},
      // The module appends to LOGPATH: a folder there would drop every line silently.
      {"[LOG]\nLOGPATH=Log/\n", "[LOG] LOGPATH: names a folder, not the log file"},
      {"[LOG]\nLOGPATH=Log\\\n", "[LOG] LOGPATH: names a folder, not the log file"},
      {"[LOG]\nLOGPATH=.\n", "[LOG] LOGPATH: names a folder, not the log file"},
      {"[SECURITY]\nPASSWORD=x\n", "[SECURITY] PASSWORD: unknown key"},
      {"[USER]\nLOGINNA", "[USER] LOGINNA: line without a key"},
      {"[PROP]\n=city.ini\n", "[PROP] city.ini: line without a key"},
  };
  for (const Case& c : cases) {
    try {
      Apply(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.expected)) << c.text;
    }
  }
}

// A configuration file cut short (a partial copy, an editor that crashed) either applies as far as
// it goes or is refused with the section and key of the entry that is broken.
TEST_F(HostConfigTest, FileCutAtEveryLengthAppliesOrNamesItsBadEntry) {
  WriteFile("sysparam.ini", "[SIGNEDPRID]\nNTWAULCA=Y\n");
  const std::string full =
      u8"[BASE]\nAPPNAM=OvCredit\nDPI=1.25\n[USER]\nLOGINNAME=张三\nSTATUS=1\nCERTLOGIN=1\n"
      u8"[LOGIN]\nEWM=Y\n[RIGHTS]\nN05010=BUSAUT\n[CORP]\nRELNBR=0000000001\n"
      u8"[LOCALFILE]\nDATADIR=Data\n[LOG]\nMAXSIZE=4096\n[SECURITY]\nGLOBALKEY=gk\n"
      u8"[LANGUAGE]\nNAME=简体中文\n[PROP]\nSYSPARAM=sysparam.ini\n";
  const std::string sections = "(BASE|USER|LOGIN|RIGHTS|CORP|LOCALFILE|LOG|SECURITY|LANGUAGE|PROP)";
  for (size_t n = 0; n <= full.size(); ++n) {
    try {
      Apply(full.substr(0, n));
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), ::testing::MatchesRegex("\\[" + sections + "\\] [^ :]+.*: .+"))
          << "cut at " << n;
    }
  }
}

}  // namespace
