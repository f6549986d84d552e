// The session's code page follows the language name through the host's language table, and
// decides how the host shows texts and passes on paths.
#include "host_language.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <string>

#include "transcript.h"

namespace {

TEST(HostLanguageTest, LanguageNameGivesItsCodePage) {
  struct Case {
    const char* name;
    std::string database;
    std::string language;
    UINT code_page;
  };
  const std::string staged = OV_TEST_RESOURCE_DB;
  const Case cases[] = {
      {"no language", staged, "", 936},
      {"Simplified Chinese", staged, u8"简体中文", 936},
      {"Traditional Chinese", staged, u8"繁體中文", 950},
      {"English", staged, "English", 437},
      {"name the table lacks", staged, "english", 936},
      {"no database", staged + ".missing", u8"繁體中文", 936},
      {"no common application data", "", "English", 936},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ovhost::LanguageCodePage(c.database, c.language), c.code_page) << c.name;
  }
}

TEST(HostLanguageTest, TextsShowInTheFontsCharacterSetAndPathsInTheCodePage) {
  const std::string shenzhen_gbk = "\xC9\xEE\xDB\xDA";  // "深圳" in GBK
  struct Case {
    UINT code_page;
    const char* shown;  // the GBK bytes as the host shows them
    const char* path;   // "caf\x82" as the platform opens it
  };
  const Case cases[] = {
      {936, u8"深圳", u8"caf\uFFFD"},
      // English sessions show GB2312 fonts: the bank's Chinese reads as Chinese; paths stay in
      // code page 437, as the platform converts them.
      {437, u8"深圳", u8"café"},
  };
  for (const Case& c : cases) {
    OvSetAnsiCodePage(c.code_page);
    EXPECT_EQ(ovhost::Printable(shenzhen_gbk), c.shown) << c.code_page;
    EXPECT_EQ(ovhost::Typed(c.shown), shenzhen_gbk) << c.code_page;
    EXPECT_EQ(ovhost::PathToUtf8("caf\x82"), c.path) << c.code_page;
    EXPECT_EQ(ovhost::PathFromUtf8(ovhost::PathToUtf8("caf\x82")),
              c.code_page == 437 ? "caf\x82" : "caf?")
        << c.code_page;
  }
  OvSetAnsiCodePage(0);
}

}  // namespace
