// NTOPRLCA: each item checked against the domestic L/C rules and answered on its own; accepted
// items wait for approval with their documents and attachments.
#include <gtest/gtest.h>

#include "bank/bank.h"
#include "bank/file_store.h"

namespace ovbank {
namespace {

// Drives the NTOPRLCA exchange of a simulated bank from request to answer. Each test builds items
// from one valid template, changes a few fields, sends them in one request and reads back one
// answer record per item. SetUp gives the bank a date, an account, two business modes (one limited
// to registered beneficiaries) and one registered beneficiary, and every valid item relies on
// these. The tests cover refusal codes and texts, values on the limit that still pass, the
// restricted mode, the stored application with its attachments, and the refusal of a reference
// that is still waiting.
class SubmissionTransactionsTest : public ::testing::Test {
 protected:
  // Item draws its account A1 and its beneficiary from this setup, so a change here can make every
  // valid item fail.
  void SetUp() override {
    // The date cases are judged against this day: a fixed payment date of 20240102 passes and one
    // of 20240101 is refused.
    bank_.state().SetBankDate("20240102");
    bank_.state().AddAccount({"A1", "75", "10", "R1", "75", "甲"});
    // M1 takes any beneficiary, while M2 takes only registered ones, as
    // ARestrictedModeTakesOnlyRegisteredBeneficiaries shows.
    bank_.state().AddBusinessMode({"N05010", "M1", "开证", "N"});
    bank_.state().AddBusinessMode({"N05010", "M2", "开证（限定受益人）", "Y"});
    // Matched by name and account together: the registered name with account 999 is still refused.
    bank_.state().AddPermittedBeneficiary(
        {"0001", "乙公司", "123", "示范银行", "", "", "", "", "", ""});
  }

  // A valid item of reference `yurref` with its contents document reserved.
  Record Item(const std::string& yurref) {
    // The contents document is reserved under the reference itself and keeps that key after
    // acceptance, unlike attachments.
    std::string ifsnbr = FileStore(bank_.state()).Reserve("LCCONT", yurref);
    return {{"YURREF", yurref},     {"IFSNBR", ifsnbr},
            {"CCYNBR", "10"},       {"ACCNBR", "A1"},
            {"TRSAMT", "1000.00"},  {"MGLAMT", "0.00"},
            {"EPRDAT", "20240401"}, {"EPTDAT", "20240102"},
            {"EPTTIM", "09"},       {"LTTSHP", "20240301"},
            {"PRDPRS", "20240315"}, {"DRFTIM", "ST"},
            {"AVLTYP", "SP"},       {"BNFNAM", "乙公司"},
            {"BNFACC", "123"},      {"BNFBNK", "示范银行广州分行"}};
  }

  // Sends all items in one request and returns the answer's records in their order. A failed
  // exchange marks the test failed but still returns whatever the answer held.
  Records Submit(const Records& items, const Records& files = {},
                 const std::string& busmod = "M1") {
    TIniPlus request;
    request.PutProperty("NTOPRMODX", {{"BUSMOD", busmod}}, 0);
    request.SetVecProperty("NTOPRLCAX1", items);
    Records all = files;
    for (const Record& item : items) {
      // Each item's contents document also goes into the attachment list, inserted at the front,
      // so items R1, R2 with extra files F give R2, R1, F.
      all.insert(all.begin(), {{"YURREF", item.at("YURREF")}, {"IFSNBR", item.at("IFSNBR")}});
    }
    request.SetVecProperty("NTOPRATHY1", all);
    ExchangeOutcome outcome = bank_.Exchange(2002, "NTOPRLCA", request.ToStream(), false);
    EXPECT_TRUE(outcome.ok) << outcome.error;
    TIniPlus answer;
    answer.LoadStream(outcome.answer, false);
    Records results;
    for (int i = 0; i < answer.GetSectionSize("NTLCARTNZ"); ++i) {
      Record record;
      answer.GetProperty(record, "NTLCARTNZ", i);
      results.push_back(record);
    }
    return results;
  }

  Bank bank_;
};

// Expiry is 20240401, so shipment or presentation on 20240402 is refused. A deferral of 366 days
// is refused, and so is a fixed date of 20250102, which is 366 days after bank date 20240102;
// EdgesThatAreAccepted holds the values just inside these limits.
TEST_F(SubmissionTransactionsTest, ItemsTheRulesForbidAreRefusedWithAClearText) {
  struct Case {
    const char* name;
    Record changes;
    const char* code;
    const char* text;
  } cases[] = {
      {"no reference", {{"YURREF", ""}}, "CSLC100", "业务参考号不能为空"},
      {"another currency", {{"CCYNBR", "32"}}, "CSLC102", "国内信用证的币种必须为人民币"},
      {"another company's account", {{"ACCNBR", "B9"}}, "CSLC103", "申请人账户不属于本公司：B9"},
      {"zero amount", {{"TRSAMT", "0.00"}}, "CSLC104", "开证金额必须大于零"},
      {"negative amount", {{"TRSAMT", "-5.00"}}, "CSLC104", "开证金额必须大于零"},
      {"margin above the amount",
       {{"MGLAMT", "1000.01"}},
       "CSLC105",
       "保证金不能为负数，也不能超过开证金额"},
      {"shipment after expiry",
       {{"LTTSHP", "20240402"}},
       "CSLC106",
       "最迟装运日不能晚于信用证有效期"},
      {"presentation after expiry",
       {{"PRDPRS", "20240402"}},
       "CSLC107",
       "最迟交单期不能晚于信用证有效期"},
      {"deferral of 366 days",
       {{"DRFTIM", "US"}, {"AVLTYP", "DP"}, {"DFRTYP", "1"}, {"DRFDAY", "366"}},
       "CSLC108",
       "延期付款期限不能超过一年"},
      {"fixed payment more than a year ahead",
       {{"DRFTIM", "NG"}, {"AVLTYP", "NG"}, {"DFRTYP", "3"}, {"SPCDAT", "20250102"}},
       "CSLC108",
       "延期付款期限不能超过一年"},
      {"an unknown payment kind", {{"DRFTIM", "XX"}}, "CSLC115", "付款期限类型无效：XX"},
      {"sight paid as deferred", {{"AVLTYP", "DP"}}, "CSLC115", "兑付方式与付款期限类型不符：DP"},
      {"deferred without a basis",
       {{"DRFTIM", "US"}, {"AVLTYP", "DP"}},
       "CSLC116",
       "延期付款须指定期限的计算方式："},
      {"deferred by zero days",
       {{"DRFTIM", "US"}, {"AVLTYP", "DP"}, {"DFRTYP", "2"}, {"DRFDAY", "0"}},
       "CSLC116",
       "延期付款天数无效：0"},
      {"deferred by days that are none",
       {{"DRFTIM", "NG"}, {"AVLTYP", "NG"}, {"DFRTYP", "1"}, {"DRFDAY", "1a"}},
       "CSLC116",
       "延期付款天数无效：1a"},
      {"a fixed payment date in the past",
       {{"DRFTIM", "US"}, {"AVLTYP", "DP"}, {"DFRTYP", "3"}, {"SPCDAT", "20240101"}},
       "CSLC116",
       "指定付款日不能早于今天"},
      {"another bank's beneficiary",
       {{"BNFBNK", "某某商业银行广州分行"}},
       "CSLC114",
       "受益人开户行必须是本行的分支机构：某某商业银行广州分行"},
      {"no such day", {{"EPRDAT", "20240230"}}, "CSLC110", "有效期不是有效日期：20240230"},
      {"hour 24", {{"EPTTIM", "24"}}, "CSLC111", "期望时间不是有效的小时：24"},
      {"no contents document", {{"IFSNBR", "IF0"}}, "CSLC109", "信用证内容文件不存在：IF0"},
  };
  // Each case gets its own reference and a freshly reserved contents document, so no case depends
  // on one before it.
  for (const Case& c : cases) {
    Record item = Item(std::string("R-") + c.name);
    // Changes override the valid template, so each case breaks only the rule it names.
    for (const auto& [key, value] : c.changes) item[key] = value;
    Records results = Submit({item});
    ASSERT_EQ(results.size(), 1u) << c.name;
    EXPECT_EQ(results[0]["ERRCOD"], c.code) << c.name;
    EXPECT_EQ(results[0]["ERRTXT"], c.text) << c.name;
    // A refused item carries no request number.
    EXPECT_EQ(results[0]["REQNBR"], "") << c.name;
  }
  EXPECT_TRUE(bank_.state().Applications().empty()) << "nothing refused is kept";
}

TEST_F(SubmissionTransactionsTest, ARestrictedModeTakesOnlyRegisteredBeneficiaries) {
  Record typed = Item("R1");
  typed["BNFNAM"] = "丙公司";
  Record other_account = Item("R2");
  other_account["BNFACC"] = "999";
  // All three items go in mode M2: R1 has an unregistered name, R2 an unregistered account, and R3
  // matches the registration.
  Records results = Submit({typed, other_account, Item("R3")}, {}, "M2");
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0]["ERRCOD"], "CSLC113");
  EXPECT_EQ(results[0]["ERRTXT"], "该业务模式只能向银行登记的受益人开证，受益人未登记：丙公司/123");
  EXPECT_EQ(results[1]["ERRCOD"], "CSLC113") << "the name alone is not the beneficiary";
  EXPECT_EQ(results[2]["ERRCOD"], "SUC0000") << results[2]["ERRTXT"];
  // typed reuses reference R1. Because it was refused in M2 and nothing is waiting under it, the
  // open mode can take it.
  EXPECT_EQ(Submit({typed})[0]["ERRCOD"], "SUC0000") << "an open mode takes any beneficiary";
}

// Each value sits exactly on a limit that the refusal cases cross: margin equal to the amount,
// shipment and presentation on the expiry day, 365 days of deferral, and a fixed payment date on
// the bank date.
TEST_F(SubmissionTransactionsTest, EdgesThatAreAccepted) {
  Record on_expiry = Item("R1");
  on_expiry["LTTSHP"] = "20240401";
  on_expiry["PRDPRS"] = "20240401";
  on_expiry["MGLAMT"] = "1000.00";
  Record a_year = Item("R2");
  a_year["DRFTIM"] = "US";
  a_year["AVLTYP"] = "DP";
  a_year["DFRTYP"] = "2";
  a_year["DRFDAY"] = "365";
  on_expiry["BNFBNK"] = "demonstration bank, Hangzhou branch";
  Record fixed_today = Item("R3");
  fixed_today["DRFTIM"] = "NG";
  fixed_today["AVLTYP"] = "NG";
  fixed_today["DFRTYP"] = "3";
  fixed_today["SPCDAT"] = "20240102";
  for (const Record& result : Submit({on_expiry, a_year, fixed_today})) {
    EXPECT_EQ(result.at("ERRCOD"), "SUC0000") << result.at("YURREF") << result.at("ERRTXT");
  }
}

TEST_F(SubmissionTransactionsTest, AnAcceptedItemWaitsForApprovalWithItsAttachments) {
  FileStore files(bank_.state());
  // Reserved under reference R1 before submission; after acceptance its key becomes the request
  // number.
  std::string attachment = files.Reserve("LCATTACH", "R1");
  Record item = Item("R1");
  Records results = Submit({item}, {{{"YURREF", "R1"}, {"IFSNBR", attachment}}});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["ERRCOD"], "SUC0000");
  EXPECT_EQ(results[0]["REQSTS"], "AUT");
  std::string reqnbr = results[0]["REQNBR"];
  std::unique_ptr<Application> app = bank_.state().FindApplication(reqnbr);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->reqsts, "AUT");
  EXPECT_EQ(app->yurref, "R1");
  EXPECT_EQ(app->fields["BNFNAM"], "乙公司");
  EXPECT_EQ(app->fields["IFSNBR"], item["IFSNBR"]) << "the detail finds its contents document";
  EXPECT_EQ(app->fields["ATHFLG"], "Y");
  EXPECT_EQ(files.Find(attachment)->ifskey, reqnbr) << "attachments are kept by request number";
  EXPECT_EQ(files.Find(item["IFSNBR"])->ifskey, "R1");

  // Item("R1") reserves a fresh contents document, so this refusal comes from the reference alone.
  Records again = Submit({Item("R1")});
  EXPECT_EQ(again[0]["ERRCOD"], "CSLC101") << "a reference still waiting is not taken twice";
  bank_.state().ChangeState(reqnbr, AppState::kWithdrawn, "op1", "撤消");
  EXPECT_EQ(Submit({Item("R1")})[0]["ERRCOD"], "SUC0000") << "a withdrawn one frees it";
}

// Items are handled in package order and each sees the ones before it: the first R1 is stored
// before the third is checked, and the bad R2 between them stops neither.
TEST_F(SubmissionTransactionsTest, OnePackageAnswersEachItem) {
  Record bad = Item("R2");
  bad["CCYNBR"] = "32";
  Records results = Submit({Item("R1"), bad, Item("R1")});
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0]["ERRCOD"], "SUC0000");
  EXPECT_EQ(results[1]["ERRCOD"], "CSLC102");
  EXPECT_EQ(results[2]["ERRCOD"], "CSLC101") << "the package's first R1 is already waiting";
}

}  // namespace
}  // namespace ovbank
