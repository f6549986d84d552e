// The processing routines against the bank: result lines, summaries, package outcomes and the
// flow rows.
#include <gtest/gtest.h>

#include "base/ov_exception.h"
#include "credit/business_flow.h"
#include "credit/credit_test_env.h"
#include "credit/contents_document.h"
#include "credit/lc_detail_query.h"
#include "credit/list_process.h"
#include "credit/list_summary.h"
#include "credit/message_text.h"
#include "credit/result_text.h"

namespace {

// Each test gets a fresh CreditTestEnv, which the tests use to seed modes, submit applications and
// inspect the bank's state and the requests it received.
class AuthRoutinesTest : public ::testing::Test {
 protected:
  CreditTestEnv env_;
};

// Each case gives a record, a kind and the expected text. An empty kind leaves the kind to the
// record's OPRSQN, as the last case shows, and a failure is bare text for AUTH but prefixed for
// OPR.
TEST_F(AuthRoutinesTest, ResultTextByOutcomeAndKind) {
  struct Case {
    const char* name;
    Record record;
    const char* kind;
    std::string expected;
  } cases[] = {
      {"approval success names the state",
       {{"ERRCOD", "SUC0000"}, {"REQSTS", "BNK"}},
       "AUTH",
       "银行处理中"},
      {"submission success",
       {{"ERRCOD", "SUC0000"}, {"REQSTS", "OPR"}},
       "OPR",
       "提交成功:数据接收中"},
      {"withdrawal without state", {{"ERRCOD", "SUC0000"}}, "CANCEL", "撤销成功"},
      {"waiting names the approver",
       {{"REQSTS", "AUT"}, {"OPRALS", "一级"}},
       "AUTH",
       "等待审批(一级)"},
      {"finished names the return flag",
       {{"REQSTA", "FIN"}, {"RTNFLG", "R"}},
       "AUTH",
       "完成(否决)"},
      {"approval failure is the bank's text",
       {{"ERRCOD", "CSLC002"}, {"ERRTXT", "不在待审批"}},
       "AUTH",
       "不在待审批"},
      {"submission failure is prefixed",
       {{"ERRCOD", "CSLC002"}, {"ERRTXT", "不在待审批"}},
       "OPR",
       "失败：不在待审批"},
      {"kind from the record", {{"OPRSQN", "OPR"}, {"REQSTS", "OPR"}}, "", "提交成功:数据接收中"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeResultText(c.record, "", c.kind), c.expected) << c.name;
  }
  // Here the ERRCOD decides: CSLC002 is a failure, while SUC0000 is not, even when an ERRTXT is
  // present.
  EXPECT_TRUE(IsFailureRecord({{"ERRCOD", "CSLC002"}}));
  EXPECT_FALSE(IsFailureRecord({{"ERRCOD", "SUC0000"}, {"ERRTXT", "x"}}));
}

// A total appears only when every row is in the home currency (1,000.10 + 2,000.25 = 3,000.35); a
// US-dollar row leaves only the count. In SumAmounts, 0.10 + 0.20 - 0.05 = 0.25, and "bad" adds
// nothing.
TEST_F(AuthRoutinesTest, SummaryTotalsOnlyHomeCurrency) {
  std::string rmb = "深圳分行-A1-人民币";
  EXPECT_EQ(ListSummaryText({{rmb, "1,000.10"}, {rmb, "2,000.25"}}), "共2笔，合计金额：3,000.35");
  EXPECT_EQ(ListSummaryText({{rmb, "1.00"}, {"深圳分行-A2-美元", "2.00"}}), "共2笔");
  EXPECT_EQ(SumAmounts({"0.10", "0.20", "-0.05", "bad"}), "0.25");
}

TEST_F(AuthRoutinesTest, FlowRowsPerStepWithOptionalLines) {
  env_.SeedModes(false);
  // A waiting submission has two flow steps, the first made through the online channel.
  std::string reqnbr = env_.SubmitWaiting("REF1");
  FlowCache cache;
  const std::vector<Record>& steps = FlowOf(reqnbr, cache);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].at("C_OPRCHN"), "网上企业银行");
  // The second call with the same cache must answer from it without sending NTQBSHST again.
  FlowOf(reqnbr, cache);
  EXPECT_EQ(env_.bank().RequestsOf("NTQBSHST").size(), 1u) << "the cache answers the second time";

  // Step one carries C_USRREL but no GRTDSP; step two carries GRTDSP but no C_USRREL.
  std::vector<FlowRow> rows = FlowRows({{{"LGNNAM", "op1"}, {"USRREL", "R1"}, {"C_USRREL", "甲"}},
                                        {{"LGNNAM", "op2"}, {"GRTDSP", "授权"}}});
  // Step one: 7 rows (no GRTDSP); separator; step two: 7 rows (no C_USRREL).
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[0], FlowRow(MessageText("OVMF132"), "op1"));
  EXPECT_EQ(rows[2], FlowRow(MessageText("OVMF134"), "甲"));
  EXPECT_EQ(rows[7], FlowRow("", ""));
  // Step two starts at index 8, after the separator at 7, and with C_USRREL absent GRTDSP falls to
  // 8 + 5 = 13.
  EXPECT_EQ(rows[13], FlowRow(MessageText("OVMF701"), "授权"));
}

TEST_F(AuthRoutinesTest, PackageOutcomePerItem) {
  env_.SeedModes(false);
  std::string waiting = env_.SubmitWaiting("REF1");
  // A package starting at ordinal 1 with one waiting request and one number the bank does not
  // know; both numbers get an outcome.
  auto outcomes = SendProcessPackage({1, {waiting, "NOSUCH"}}, kAgreeAction, "同意");
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_FALSE(outcomes[waiting].failed);
  EXPECT_EQ(outcomes[waiting].result, "银行处理中");
  EXPECT_TRUE(outcomes["NOSUCH"].failed);

  Record failed = {{"RESULT", "x"}, {kProcessFailedKey, "Y"}};
  struct Case {
    Record record;
    bool stays, failed;
  } cases[] = {
      {{{"RESULT", MessageText("OVCD091")}, {kProcessFailedKey, "Y"}}, true, true},
      {{{"RESULT", "申请" + MessageText("OVCD092")}}, true, false},
      {failed, true, true},
      // Only the mark set from the bank's answer says a row failed, never the text shown.
      {{{"RESULT", MessageText("OVPY245") + "x"}}, false, false},
      {{{"RESULT", "银行处理中"}}, false, false},
  };
  // Each record is checked for both staying in the list and counting as failed.
  for (const Case& c : cases) {
    EXPECT_EQ(RowStaysAfterProcessing(c.record), c.stays) << c.record.at("RESULT");
    EXPECT_EQ(ResultFailed(c.record), c.failed) << c.record.at("RESULT");
  }
}

TEST_F(AuthRoutinesTest, DetailMergesTheContentsDocumentAndItsDisplayKeys) {
  env_.SeedModes(false);
  ovbank::Application app;
  app.yurref = "REF9";
  app.busmod = "M1";
  app.oprlgn = "op1";
  app.fields = {{"TRSAMT", "1234.5"}, {"MGLAMT", ""},     {"ACCNBR", "A1"},
                {"CCYNBR", "10"},     {"ACCBBK", "75"},   {"EPTDAT", "20240110"},
                {"EPTTIM", "09"},     {"ATHFLG", "Y"},    {"IFSNBR", "F0001"}};
  // Submitting and then moving the request to waiting approval makes C_REQSTS name the approver
  // step "一级审批".
  std::string reqnbr = env_.bank().state().SubmitApplication(app, "经办");
  env_.bank().state().ChangeState(reqnbr, ovbank::AppState::kWaitingApproval, "op1", "一级审批");

  Record terms = {{"GDS", "机械设备一批"}, {"SEA", "A"}};
  std::string document = BuildContentsDocument(terms);
  std::vector<std::string> fetched;
  Records details = {{{"REQNBR", "EARLIER"}}};
  // The fetch callback records each IFSNBR it is asked for and returns the document built from the
  // terms.
  QueryLcDetail(reqnbr, details, [&](const std::string& ifsnbr) {
    fetched.push_back(ifsnbr);
    return document;
  });
  ASSERT_EQ(details.size(), 2u) << "the detail is appended to what the cache held";
  const Record& detail = details[1];
  EXPECT_EQ(fetched, std::vector<std::string>{"F0001"});
  EXPECT_EQ(detail.at("GDS"), "机械设备一批");
  EXPECT_EQ(detail.at("ADTFLG"), "Y");
  // 1234.5 is shown with grouping and two decimals; account 10/75/A1 becomes the
  // branch-account-currency text.
  EXPECT_EQ(detail.at("C_TRSAMT"), "1,234.50");
  EXPECT_EQ(detail.at("C_ACCNBR"), "深圳分行-A1-人民币");
  EXPECT_EQ(detail.at("C_REQSTS"), "等待审批(一级审批)");
  EXPECT_EQ(detail.at("C_OPRLGN"), "op1(op1)");
  EXPECT_EQ(detail.at("C_ATHFLG"), MessageText("OVPY208"));
  EXPECT_EQ(detail.at("U_MGLAMT"), "") << "no margin, no words";

  // A document that cannot be read ends the fetch and leaves the cache as it was.
  EXPECT_THROW(QueryLcDetail(reqnbr, details, [](const std::string&) { return "<DATA>"; }),
               EOvException);
  // The failed read appended nothing, so the two earlier entries remain.
  EXPECT_EQ(details.size(), 2u);
}

}  // namespace

