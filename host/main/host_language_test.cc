// The session's code page follows the language name through the host's language table.
#include "host_language.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
