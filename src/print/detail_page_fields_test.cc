// The detail pages field by field: what the staged templates show of an application's detail
// (as the detail query and the display keys prepare it), and that no template shows a field in
// its raw form where a display rule gives it a text.
#include <gtest/gtest.h>
#include <ovwin.h>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "credit/credit_text_env.h"
#include "credit/lc_detail_query.h"
#include "crypto/ov_crypt.h"
#include "print/display_keys.h"
#include "print/page_file.h"
#include "print/record_page.h"

namespace {

// Raw fields each shown through a display key (or not at all: the submission's fixed codes).
const std::set<std::string> kFieldsShownByRule = {
    "ACCNBR",   "ACCBBK",  "CCYNBR",    "TRSAMT",     "MGLAMT",      "EPTDAT",      "EPTTIM",
    "EPRDAT",   "LTTSHP",  "PRDPRS",    "PRTSHP",     "TRNSHP",      "DRFTIM",      "AVLTYP",
    "DFRTYP",   "DRFDAY",  "SPCDAT",    "ISUMOD",     "LCCTYP",      "SQRNBR",      "BNKFLG",
    "BNFCNR",   "AVLBNK",  "TRNFRB",    "CONFMT",     "DRWBNK",      "IVCPER",      "RSV30Z",
    "CTYCOD",   "STLCHN",  "REQSTS",    "RTNFLG",     "ATHFLG",      "OPRLGN",      "LGNNAM",
    "USRNAM",   "INVOICE", "SEA",       "RAIL",       "LADINGFEE",   "AIRFEE",      "RAILFEE",
    "ATDDAYS",  "ADTFLG",  "CARGOFLAG", "CRTAMTFLAG", "INVOICEFLAG", "UPDOWNFLOAT", "UPFLOAT",
    "ATDFLOAT", "NTC",     "INSURAMT"};

class DetailPageFieldsTest : public ::testing::Test {
 protected:
  // The crypt object is loaded from the staged binaries and published through the global
  // g_OvCrypt. The SYSPARAM table gives currency 10 the icon the amount cases expect.
  void SetUp() override {
    crypt_ = std::make_unique<TOvCrypt>(
        env_.host().LoadLibrary(HostEnv::StageBin() + "/OvCrypt.so"), "OvCredit");
    g_OvCrypt = crypt_.get();
    env_.host().SetTable("SYSPARAM", "[CURRENCYICON]\r\n10=￥\r\n");
  }
  // The global is cleared before crypt_ is destroyed with the fixture, so nothing later reaches a
  // freed object.
  void TearDown() override { g_OvCrypt = nullptr; }

  // The visible text of the page `prepare` makes of the detail `answer` (the bank's fields, the
  // contents document merged): the texts of the body, one "|" between two.
  std::string PageText(Record answer, void (*prepare)(Record&)) {
    // The detail keys are added before the page-specific preparation, the same order the detail
    // query uses.
    AddDetailKeys(answer);
    prepare(answer);
    const std::string page = BuildRecordPage(answer, ReadPageTemplate, "T", 936);
    // Only the body is kept, so text in the head cannot satisfy a "shown" check.
    const std::string body = page.substr(page.find("<body"));
    // Each run of tags, together with the whitespace around it, becomes one "|". For example,
    // "<td>a</td> <td>b</td>" becomes "|a|b|", which lets a case such as "|755915678910001" assert
    // that a value never fills a cell on its own.
    return std::regex_replace(body, std::regex("(\\s*<[^>]*>\\s*)+"), "|");
  }

  CreditTextEnv env_;
  std::unique_ptr<TOvCrypt> crypt_;
};

// fields is the raw detail; shown texts must appear on the applicant page (and on the beneficiary
// page when beneficiary_page is set), and not_shown texts must appear on neither.
struct FieldCase {
  const char* name;
  Record fields;
  std::vector<const char*> shown;
  std::vector<const char*> not_shown;
  bool beneficiary_page;  // the L/C page shows the field too
};

TEST_F(DetailPageFieldsTest, EachFieldInItsDisplayForm) {
  const FieldCase cases[] = {
      {"account, branch and currency",
       {{"ACCNBR", "755915678910001"}, {"ACCBBK", "75"}, {"CCYNBR", "10"}},
       {"深圳分行-755915678910001-人民币"},
       {"（75）", "（10）", "|755915678910001"},
       true},
      {"amount and margin with currency and words",
       {{"CCYNBR", "10"}, {"TRSAMT", "1250000.00"}, {"MGLAMT", "125000"}},
       {"￥1,250,000.00  壹佰贰拾伍万元整", "￥125,000.00  壹拾贰万伍仟元整"},
       {"1250000.00", "|125000|"},
       false},
      {"amount on the L/C page",
       {{"TRSAMT", "88000"}},
       {"88,000.00  捌万捌仟元整"},
       {"88000|"},
       true},
      {"expected date and hour",
       {{"EPTDAT", "20240315"}, {"EPTTIM", "09"}},
       {"2024-03-15 09:00"},
       {"09时", "20240315"},
       false},
      {"the single application's number", {{"SQRNBR", "0000000000"}}, {}, {"0000000000"}, false},
      {"fixed terms of the submission",
       {{"ISUMOD", "FT"},
        {"LCCTYP", "AA"},
        {"BNKFLG", "Y"},
        {"BNFCNR", "CHN"},
        {"ADVBNK", ""},
        {"ADVBAD", ""},
        {"AVLBNK", "ANY BANK"},
        {"TRNFRB", "N"},
        {"CONFMT", "N"},
        {"DRWBNK", "ISSUING BANK"},
        {"IVCPER", "100"},
        {"RSV30Z", "Y"}},
       {"国内信用证", "任何银行", "开证行", "不可转让", "不保兑"},
       {"AA", "CHN", "ANY BANK", "ISSUING BANK", "100", "通知行"},
       false},
      {"payment and its term",
       {{"DRFTIM", "US"}, {"AVLTYP", "DP"}, {"DFRTYP", "1"}, {"DRFDAY", "30"}},
       {"延期付款", "付款期限：运输单据日后30天付款"},
       {"DP", "付款期限|付款期限"},
       true},
      {"beneficiary's place",
       {{"BNFPVC", "广东省"},
        {"BNFCTY", "广州市"},
        {"BNFDTR", "天河区"},
        {"BNFADR", "广东省广州市天河区"},
        {"CTYCOD", "5810"}},
       {"广东省广州市天河区"},
       {"5810", "城市代码"},
       true},
      {"dates",
       {{"EPRDAT", "20240401"}, {"LTTSHP", "20240301"}},
       {"2024-04-01", "2024-03-01"},
       {"20240401", "20240301"},
       true},
      {"shipment flags", {{"PRTSHP", "Y"}, {"TRNSHP", "N"}}, {"允许", "不允许"}, {}, true},
      {"applicant", {{"APPNAM", "深圳市示范贸易有限公司"}}, {"深圳市示范贸易有限公司"}, {}, true},
      {"documents required as flags",
       {{"INVOICE", "Y"}, {"RAIL", "A"}, {"RAILCONSIGNEE", "甲公司"}, {"RAILFEE", "Y"}},
       {"增值税发票，须注明信用证号码和合同号码", "铁路运单，收货人：甲公司，运费：已付"},
       {"单据要求|无"},
       true},
  };
  for (const FieldCase& c : cases) {
    // Both pages are built from their own copy of the fields, since each preparation writes keys
    // into its record.
    const std::string app = PageText(c.fields, PrepareAppRecord);
    const std::string benf = PageText(c.fields, PrepareBenfRecord);
    for (const char* text : c.shown) {
      EXPECT_NE(app.find(text), std::string::npos) << c.name << ": " << text << "\n" << app;
      if (c.beneficiary_page) {
        EXPECT_NE(benf.find(text), std::string::npos) << c.name << ": " << text << "\n" << benf;
      }
    }
    for (const char* text : c.not_shown) {
      EXPECT_EQ(app.find(text), std::string::npos) << c.name << ": " << text << "\n" << app;
      EXPECT_EQ(benf.find(text), std::string::npos) << c.name << ": " << text << "\n" << benf;
    }
  }
}

TEST_F(DetailPageFieldsTest, NoTemplateShowsARawFieldThatHasADisplayRule) {
  // Group 2 is the key name, after an optional prefix ended by "|".
  const std::regex placeholder("<@([^>|]*\\|)?([A-Z0-9_]+)>");
  // Every template in both languages is scanned, so a raw placeholder in either language's copy
  // fails.
  for (const char* language : {"", "English"}) {
    env_.UseLanguage(language);
    for (const char* name : {kAppTemplate, kBenfTemplate, "OvPromise.html"}) {
      const std::string text = ReadPageTemplate(name);
      for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
        const std::string key = (*it)[2];
        // The letter names the applicant's account number, the data it is about.
        if (key == "ACCNBR" && std::string(name) == "OvPromise.html") continue;
        // Any key from kFieldsShownByRule found as a placeholder means the template prints the raw
        // value instead of its display key.
        EXPECT_EQ(kFieldsShownByRule.count(key), 0u)
            << PageTemplatePath(name) << " shows " << key << " raw";
      }
    }
  }
}

}  // namespace
