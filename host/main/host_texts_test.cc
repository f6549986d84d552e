// The host's own texts from the staged resource databases: the module's menu captions (GBK) in
// each language's code page and as the browser desktop shows them, and a message by its code.
#include "host_texts.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <filesystem>

#include "desk/menu_text.h"

namespace {

std::string Gbk(const std::string& utf8) { return OvUtf8ToCodePage(936, utf8); }

std::string SysData() { return std::filesystem::path(OV_TEST_RESOURCE_DB).parent_path().string(); }

TEST(HostTextsTest, MenuCaptionsShowInTheSessionsLanguage) {
  struct Case {
    UINT code_page;
    const char* caption;  // as GetConfig gives it, in UTF-8 here
    const char* shown;
  };
  const Case cases[] = {
      {936, u8"国内信用证(&C)", u8"国内信用证(&C)"},
      {437, u8"脱机制单(&P)", "Offline Drafts(&P)"},
      // A caption whose access key has no row of its own is translated without it.
      {437, u8"供应链金融(&T)", "Supply Chain Finance(&T)"},
      {437, u8"没有译文的标题", u8"没有译文的标题"},
      {950, u8"国内信用证(&C)", u8"國內信用證(&C)"},
      {950, u8"申请人查询(&Q)", u8"申請人查詢(&Q)"},
  };
  for (const Case& c : cases) {
    OvSetAnsiCodePage(c.code_page);
    const ovhost::HostTexts texts(SysData(), c.code_page);
    EXPECT_EQ(ovdesk::MenuCaption(Gbk(c.caption), texts), c.shown) << c.code_page << " " << c.shown;
  }
  OvSetAnsiCodePage(0);
}

TEST(HostTextsTest, MessagesFillTheirParametersInEachLanguage) {
  const ovhost::HostTexts english(SysData(), 437);
  EXPECT_EQ(english.Message("OVCD263", {"x"}),
            "The beneficiary records could not be checked and were not imported: x");
  const ovhost::HostTexts traditional(SysData(), 950);
  EXPECT_EQ(OvCodePageToUtf8(950, traditional.Message("OVCD263", {"x"})),
            u8"受益人記錄檢查失敗，未導入：x");
  EXPECT_EQ(english.Message("NOSUCH1", {"a", "b"}), "NOSUCH1 ;a ;b");
}

}  // namespace
