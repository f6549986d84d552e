// A record shown in a web view and the view printed, with the scripted desktop.
#include "print/forms/record_view.h"

#include <gtest/gtest.h>
#include <ovwin.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "base/ov_exception.h"
#include "credit/credit_text_env.h"
#include "crypto/ov_crypt.h"
#include "print/display_keys.h"
#include "print/page_setup.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"

namespace {

// The page-setup value `name`, "(none)" when absent.
std::string PageSetupValue(const char* name) {
  // Answers "(none)" both when the key cannot be opened and when the value is missing or
  // unreadable, so a test sees absence the same way in all three cases.
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kPageSetupKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    return "(none)";
  }
  char data[256] = {};
  DWORD size = sizeof data;
  DWORD type = 0;
  const LSTATUS status =
      RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? std::string(data) : "(none)";
}

// Records the page setup in force when each page is printed.
class PageSetupDesktop : public TScriptedDesktop {
 public:
  // Takes the header and footer at the moment of printing, that is while PrintWebView's
  // PageSetupScope is alive, then defers to the scripted desktop so Printouts still records the
  // page.
  bool Print(const std::string& title, const std::string& html, bool preview) override {
    headers.push_back(PageSetupValue("header") + "|" + PageSetupValue("footer"));
    return TScriptedDesktop::Print(title, html, preview);
  }
  std::vector<std::string> headers;
};

class RecordViewTest : public ::testing::Test {
 protected:
  // The crypt object is made global before any test reads a template, and the destructor clears
  // the global before crypt_ is destroyed, so no later code sees a pointer to a freed object.
  RecordViewTest() {
    crypt_ = std::make_unique<TOvCrypt>(
        env_.host().LoadLibrary(HostEnv::StageBin() + "/OvCrypt.so"), "OvCredit");
    g_OvCrypt = crypt_.get();
  }
  ~RecordViewTest() override { g_OvCrypt = nullptr; }

  CreditTextEnv env_;
  std::unique_ptr<TOvCrypt> crypt_;
  PageSetupDesktop desktop_;
  TOvWebBrowser web_{nullptr};
};

// The record has no `_formatfile`, so the default table markup shows; each ShowRecord writes a new
// temporary file, hence a different URL the second time.
TEST_F(RecordViewTest, ShownRecordIsAPageFileOfItsOwn) {
  ShowRecord(&web_, {{"YURREF", "R-1"}});
  const std::string first = web_.LocationUrl();
  EXPECT_NE(web_.Html().find("<b>YURREF:</b><u>R-1</u>"), std::string::npos) << web_.Html();
  ShowRecord(&web_, {{"YURREF", "R-2"}});
  EXPECT_NE(web_.LocationUrl(), first);
  EXPECT_NE(web_.Html().find("R-2"), std::string::npos);
}

// Both prints run with the header "国内信用证" (OVPR000 in this environment); the final checks expect
// "(none)" because this key held no header or footer before the print.
TEST_F(RecordViewTest, ApplicationPageIsPrintedWithThePageSetupThenRestored) {
  Record record = {{"YURREF", "REF-VIEW-7"}, {"BNFNAM", "乙公司"}};
  PrepareAppRecord(record);
  ShowRecord(&web_, record);
  PrintWebView(&web_, false);
  PrintWebView(&web_, true);
  ASSERT_EQ(desktop_.Printouts().size(), 2u);
  EXPECT_TRUE(desktop_.Printouts()[0].preview);
  EXPECT_FALSE(desktop_.Printouts()[1].preview) << "direct printing goes to the print dialog";
  EXPECT_NE(desktop_.Printouts()[0].html.find("REF-VIEW-7"), std::string::npos);
  EXPECT_EQ(desktop_.headers[0], "国内信用证|&p/&P");
  EXPECT_EQ(PageSetupValue("header"), "(none)") << "the person's page setup comes back";
  EXPECT_EQ(PageSetupValue("footer"), "(none)");
}

// The missing template raises inside WriteRecordPage, before Navigate, so the view keeps its
// earlier HTML.
TEST_F(RecordViewTest, MissingTemplateLeavesTheViewAsItWas) {
  web_.LoadHtml("<p>before</p>");
  EXPECT_THROW(ShowRecord(&web_, {{"_formatfile", "Missing.html"}}), EOvException);
  EXPECT_EQ(web_.Html(), "<p>before</p>");
}

}  // namespace
