/*
 * Tests ReadRegistryText against a registry under a temporary platform root, with text values of
 * several lengths, an empty text, a non-text value, an absent value and an absent key.
 */
#include "base/registry_text.h"

#include <gtest/gtest.h>
#include <ovwin.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

const char kKey[] = "SOFTWARE\\KVR\\OvCredit\\Application";

// Each test gets a registry of its own under a fresh platform root.
class RegistryTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/registry-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    root_ = pattern;
    OvSetPlatformRoot(root_);
  }
  // The root is reset before the directory goes, so no later test uses the removed registry.
  void TearDown() override {
    OvSetPlatformRoot("");
    std::filesystem::remove_all(root_);
  }

  // Stores the bytes as given, so each text value here carries its own terminating zero.
  static void Store(const std::string& name, DWORD type, const std::string& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
  }

  std::string root_;
};

TEST_F(RegistryTextTest, ReadsTextsOfAnyLengthAndTellsAbsentFromEmpty) {
  Store("Language", REG_SZ, std::string("繁体中文") + '\0');
  // A long value checks that the whole text is read, not a prefix.
  Store("Long", REG_SZ, std::string(5000, 'k') + '\0');
  Store("Empty", REG_SZ, std::string(1, '\0'));
  // A REG_DWORD value must read as absent, since only REG_SZ counts as text.
  Store("Number", REG_DWORD, std::string("\x01\x00\x00\x00", 4));
  const struct {
    const char* name;
    std::string value;
    bool found;
  } kCases[] = {
      {"Language", "繁体中文", true},
      {"Long", std::string(5000, 'k'), true},
      {"Empty", "", true},
      {"Number", "", false},
      {"Missing", "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // `found` starts as the opposite of the expected answer, so the check proves the call set it.
    bool found = !c.found;
    EXPECT_EQ(ReadRegistryText(kKey, c.name, &found), c.value);
    EXPECT_EQ(found, c.found);
  }
  bool found = true;
  // A key that does not exist gives an empty text and clears `found`.
  EXPECT_EQ(ReadRegistryText("SOFTWARE\\KVR\\Nobody\\Application", "Language", &found), "");
  EXPECT_FALSE(found);
}

}  // namespace
