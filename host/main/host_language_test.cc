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

TEST(HostLanguageTest, TextsAndPathsShowInTheFontsCharacterSet) {
  const std::string shenzhen_gbk = "\xC9\xEE\xDB\xDA";  // "深圳" in GBK
  // English sessions show GB2312 fonts: the bank's Chinese reads as Chinese, and the client's
  // Chinese file names are GBK paths there, as the platform opens them.
  for (UINT code_page : {936u, 437u}) {
    OvSetAnsiCodePage(code_page);
    EXPECT_EQ(ovhost::Printable(shenzhen_gbk), u8"深圳") << code_page;
    EXPECT_EQ(ovhost::Typed(u8"深圳"), shenzhen_gbk) << code_page;
    EXPECT_EQ(ovhost::PathToUtf8(shenzhen_gbk + "\\a.bef"), u8"深圳\\a.bef") << code_page;
    EXPECT_EQ(ovhost::PathFromUtf8(u8"深圳\\a.bef"), shenzhen_gbk + "\\a.bef") << code_page;
  }
  OvSetAnsiCodePage(0);
}

}  // namespace
