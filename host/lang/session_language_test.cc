// The host's own texts follow the session's language.
#include "session_language.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <filesystem>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;

TEST(SessionLanguageTest, TextsFollowTheSessionsCodePage) {
  // The installation's table under a platform root of this test.
  TempDir root("ovhostlang");
  // The staged table is copied below the root that OvSetPlatformRoot sets next, where the common
  // application data is looked up.
  const fs::path sysdata = fs::path(root.path()) / "AppData/KVR/Orvane/SysData";
  fs::create_directories(sysdata);
  fs::copy_file(fs::path(OV_STAGE_DIR) / "AppData/KVR/Orvane/SysData/GBToBig5.dat",
                sysdata / "GBToBig5.dat");
  OvSetPlatformRoot(root.path());
  const struct {
    UINT code_page;
    const char* said;
  } cases[] = {
      {936, "文件无法读取"},
      {437, "The file cannot be read"},
      {950, "\xa4\xe5\xa5\xf3\xb5\x4c\xaa\x6b\xc5\xaa\xa8\xfa"},  // "文件無法讀取" in Big5
  };
  // Each case switches the ANSI code page before calling Say, so one text is checked in all three
  // forms.
  for (const auto& c : cases) {
    OvSetAnsiCodePage(c.code_page);
    EXPECT_EQ(ovhostlang::Say("文件无法读取", "The file cannot be read"), c.said) << c.code_page;
  }
  OvSetAnsiCodePage(437);
  // Under 437, an empty English form falls back to the unchanged GBK text.
  EXPECT_EQ(ovhostlang::Say("文件无法读取", ""), "文件无法读取") << "no English form given";
  EXPECT_EQ(ovhostlang::Filled("Column %1 is empty", "3"), "Column 3 is empty");
  // Code page and root go back to 0 and empty for the tests that follow.
  OvSetAnsiCodePage(0);
  OvSetPlatformRoot("");
}

}  // namespace
