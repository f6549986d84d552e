// A copied application and a template's terms shown in the application pages read back as they
// were given: the one mapping from the record to the pages serves both.
#include <gtest/gtest.h>
#include <ovwin.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "credit/application_reuse.h"
#include "credit/credit_test_env.h"
#include "credit/forms/credit_apply_form.h"
#include "credit/forms/credit_edit_form.h"
#include "toolkit/desktop.h"

namespace {

// What the detail page reads of an application: the bank's keys beside the application's.
// clang-format off
Record Detail() {
  // EPRDAT, LTTSHP and PRDPRS carry values here, yet the first test expects them blank on reading
  // back; with ExpectReadBack checking the same record, the copy and the template can pass only by
  // carrying them empty or not at all.
  return {{"REQNBR", "RQ1"},          {"REQSTS", "FIN"},          {"RTNFLG", "S"},
          {"C_TRSAMT", "860,000.00"}, {"ATHFLG", "Y"},            {"YURREF", "KVR-1"},
          {"EPRDAT", "20990630"},     {"EPTDAT", "20990110"},     {"EPTTIM", "09"},
          {"LTTSHP", "20990531"},     {"PRDPRS", "20990615"},     {"PLCPST", "深圳"},
          {"ACCNBR", "A1"},           {"CCYNBR", "10"},           {"ACCBBK", "75"},
          {"APPADR", "深圳市福田区"}, {"BNFNAM", "乙公司"},       {"BNFACC", "123"},
          {"BNFBNK", "示范银行杭州分行"}, {"BNFPVC", "浙江省"},   {"BNFCTY", "杭州市"},
          {"BNFDTR", "西湖区"},       {"SHPFRM", "杭州"},         {"TRNSPT", "深圳"},
          {"CTRNBR", "HT-1"},         {"GDS", "真丝面料"},        {"TRSAMT", "860000.00"},
          {"MGLAMT", "86000.00"},     {"PRTSHP", "N"},            {"TRNSHP", "Y"},
          {"DRFTIM", "US"},           {"AVLTYP", "DP"},           {"DFRTYP", "1"},
          {"DRFDAY", "30"},           {"INVOICE", "Y"},           {"SEA", "B"},
          {"LADINGORIGINAL", "3"},    {"LADINGDUPLICATE", "2"},   {"LADINGCONSIGNEE", "凭指示"},
          {"LADINGFEE", "Y"},         {"CARGOFLAG", "Y"},         {"UPDOWNFLOAT", "5"},
          {"NTC", "请尽快开证"},      {"CTTNAM", "张经理"},       {"CTTTEL", "0755-88888888"}};
}
// clang-format on

class ReusePagesTest : public ::testing::Test {
 protected:
  // The same city text fills both the CITY and NEWCITY tables, converted from UTF-8 to the ANSI
  // code page; a city file that cannot be opened streams nothing and leaves both tables empty.
  ReusePagesTest() {
    std::ifstream cities(HostEnv::StageBin() + "/../params/city.ini");
    std::stringstream text;
    text << cities.rdbuf();
    for (const char* table : {"CITY", "NEWCITY"}) {
      env_.host().SetTable(table, OvUtf8ToAnsi(text.str()));
    }
    // LoadLcControl publishes this key as RCVLMT == "Y"; false runs the pages without the
    // beneficiary restriction.
    env_.host().SetBool("SYS:LOCALINFO:BENEFLMT", false);
  }

  // Every key of `given` but the account the application form leaves to its account box.
  static void ExpectReadBack(const Record& given, const Record& read, bool with_account) {
    for (const auto& [key, value] : given) {
      // The three account keys are checked only when with_account is true, as the editor test
      // passes it.
      if (!with_account && (key == "ACCNBR" || key == "CCYNBR" || key == "ACCBBK")) continue;
      EXPECT_EQ(Field(read, key), value) << key;
    }
  }

  // Members are built in declaration order, so env_ exists before desktop_ and outlives it.
  CreditTestEnv env_;
  TScriptedDesktop desktop_;
};

TEST_F(ReusePagesTest, ACopyAndATemplateReadBackFromTheApplicationPages) {
  std::unique_ptr<TCreditApplyForm> form(NewForm<TCreditApplyForm>(""));
  // One form takes both records in turn, so the template pass is read back over what the copy pass
  // wrote.
  for (const Record& given : {ApplicationCopyOf(Detail()), TemplateTermsOf(Detail())}) {
    form->Pages().WriteRecord(given);
    Record read = form->Pages().ReadRecord();
    ExpectReadBack(given, read, false);
    // YURREF is among the blanks too, so a copy never carries the source application's reference.
    for (const char* key : {"YURREF", "EPRDAT", "LTTSHP", "PRDPRS"}) {
      EXPECT_EQ(Field(read, key), "") << key << " is left for the person";
    }
  }
}

TEST_F(ReusePagesTest, ADraftCopyReadsBackFromTheEditorsPages) {
  Records drafts = {
      DraftCopyOf(ApplicationCopyOf(Detail()), "20240105093000", "20240105", nullptr)};
  // Index 0 opens the editor on the only draft in the list.
  std::unique_ptr<TCreditEditFrm> editor(NewForm<TCreditEditFrm>(drafts, 0));
  Record read = editor->Pages().ReadRecord();
  // The expected record is the plain copy plus the two keys DraftCopyOf set: YURREF from the
  // timestamp "20240105093000" and EPTDAT from the date "20240105".
  Record expected = ApplicationCopyOf(Detail());
  expected["YURREF"] = "20240105093000";
  expected["EPTDAT"] = "20240105";
  // Passing true also requires ACCNBR, CCYNBR and ACCBBK to come back from the editor's pages,
  // which the application form's check leaves out.
  ExpectReadBack(expected, read, true);
}

}  // namespace
