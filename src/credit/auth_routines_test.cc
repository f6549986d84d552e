// The approval routines: result lines, packages, opinions, dates, summaries and the flow rows.
#include <gtest/gtest.h>

#include "base/ov_exception.h"

#include "credit/auth_process.h"
#include "credit/auth_query.h"
#include "credit/business_flow.h"
#include "credit/credit_test_env.h"
#include "credit/list_summary.h"
#include "credit/message_text.h"
#include "credit/result_text.h"

namespace {

class AuthRoutinesTest : public ::testing::Test {
 protected:
  CreditTestEnv env_;
};

TEST_F(AuthRoutinesTest, ResultTextByOutcomeAndKind) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> record;
    const char* kind;
    std::string expected;
  } cases[] = {
      {"approval success names the state", {{"ERRCOD", "SUC0000"}, {"REQSTS", "BNK"}}, "AUTH",
       "银行处理中"},
      {"submission success", {{"ERRCOD", "SUC0000"}, {"REQSTS", "OPR"}}, "OPR",
       "提交成功:数据接收中"},
      {"withdrawal without state", {{"ERRCOD", "SUC0000"}}, "CANCEL", "撤销成功"},
      {"waiting names the approver", {{"REQSTS", "AUT"}, {"OPRALS", "一级"}}, "AUTH",
       "等待审批(一级)"},
      {"finished names the return flag", {{"REQSTA", "FIN"}, {"RTNFLG", "R"}}, "AUTH",
       "完成(否决)"},
      {"approval failure is the bank's text", {{"ERRCOD", "CSLC002"}, {"ERRTXT", "不在待审批"}},
       "AUTH", "不在待审批"},
      {"submission failure is prefixed", {{"ERRCOD", "CSLC002"}, {"ERRTXT", "不在待审批"}},
       "OPR", "失败：不在待审批"},
      {"kind from the record", {{"OPRSQN", "OPR"}, {"REQSTS", "OPR"}}, "", "提交成功:数据接收中"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeResultText(c.record, "", c.kind), c.expected) << c.name;
  }
  EXPECT_TRUE(IsFailureRecord({{"ERRCOD", "CSLC002"}}));
  EXPECT_FALSE(IsFailureRecord({{"ERRCOD", "SUC0000"}, {"ERRTXT", "x"}}));
}

TEST_F(AuthRoutinesTest, PackagesOfTheMaximumSize) {
  std::vector<std::string> five = {"1", "2", "3", "4", "5"};
  struct Case {
    long max;
    std::vector<std::pair<int, int>> ordinals;  // first, last
  } cases[] = {{2, {{1, 2}, {3, 4}, {5, 5}}}, {5, {{1, 5}}}, {0, {{1, 5}}}, {-1, {{1, 5}}}};
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> ordinals;
    for (const AuthPackage& p : SplitIntoPackages(five, c.max)) {
      ordinals.emplace_back(p.first_ordinal, p.LastOrdinal());
    }
    EXPECT_EQ(ordinals, c.ordinals) << "max " << c.max;
  }
  EXPECT_EQ(PackageStatus(SplitIntoPackages(five, 2)[1]), "OVCD093  ;3 ;4");
}

TEST_F(AuthRoutinesTest, OpinionLinesAreTrimmedAndJoined) {
  EXPECT_EQ(JoinOpinion({"  同意 ", "\t开证\r", "", " ok"}), "同意开证ok");
  EXPECT_EQ(JoinOpinion({" 同意\t开证 "}), "同意\t开证") << "a tab inside a line is text";
  TIniPlus request = BuildProcessRequest({"R1", "R2"}, false, "否");
  ASSERT_EQ(request.GetSectionSize("NTPRCLCAX1"), 2);
  EXPECT_EQ(request.GetField("NTPRCLCAX1", "REQNBR", 1), "R2");
  EXPECT_EQ(request.GetField("NTPRCLCAX1", "PRCFLG", 1), "N");
  EXPECT_EQ(request.GetField("NTPRCLCAX1", "PRCTXT", 1), "否");
  EXPECT_EQ(request.GetField("NTPRCLCAX1", "RSV30Z", 1), "Y");
}

TEST_F(AuthRoutinesTest, QueryDatesAndDefaults) {
  struct Case {
    const char* today;
    const char* begin;
  } cases[] = {{"20240315", "20240201"}, {"20240110", "20231201"}, {"20241231", "20241101"}};
  for (const Case& c : cases) EXPECT_EQ(PreviousMonthStart(c.today), c.begin) << c.today;

  EXPECT_NO_THROW(CheckQueryDate(""));
  EXPECT_THROW(CheckQueryDate("20240230"), EOvException);
  EXPECT_TRUE(DatesReversed("20240202", "20240201"));
  EXPECT_FALSE(DatesReversed("20240202", ""));

  AuthCondition condition = {{"MINAMT", ""}, {"OPRLGN", "u1"}};
  FillQueryDefaults(condition);
  EXPECT_EQ(condition["MINAMT"], "0.00");
  EXPECT_EQ(condition["MAXAMT"], "9999999999999.99");
  EXPECT_EQ(condition["OPRLGN"], "u1");
  EXPECT_EQ(DateFlagOf(MessageText("OVCD098")), "A");
  EXPECT_EQ(DateFlagOf(MessageText("OVCD099")), "B");
}

TEST_F(AuthRoutinesTest, ListRecordsGetTheirDisplayKeys) {
  AuthRecord record = {{"EPTDAT", "20240110"}, {"EPTTIM", "09"}, {"TRSAMT", "1234567.5"},
                       {"ACCNBR", "A1"},       {"CCYNBR", "10"}, {"ACCBBK", "75"}};
  AddListKeys(record);
  EXPECT_EQ(record["C_EPTDAT"], "2024-01-10 09:00:00");
  EXPECT_EQ(record["U_EPTDAT"], "2024-01-10 09:00");
  EXPECT_EQ(record["C_TRSAMT"], "1,234,567.50");
  EXPECT_EQ(record["C_ACCNBR"], "深圳分行-A1-人民币");
  EXPECT_EQ(RowTexts(record, {"ACCNBR", "NONE"}), (std::vector<std::string>{"A1", ""}));
}

TEST_F(AuthRoutinesTest, SummaryTotalsOnlyHomeCurrency) {
  std::string rmb = "深圳分行-A1-人民币";
  EXPECT_EQ(ListSummaryText({{rmb, "1,000.10"}, {rmb, "2,000.25"}}), "共2笔，合计金额：3,000.35");
  EXPECT_EQ(ListSummaryText({{rmb, "1.00"}, {"深圳分行-A2-美元", "2.00"}}), "共2笔");
  EXPECT_EQ(SumAmounts({"0.10", "0.20", "-0.05", "bad"}), "0.25");
}

TEST_F(AuthRoutinesTest, FlowRowsPerStepWithOptionalLines) {
  env_.SeedModes(false);
  std::string reqnbr = env_.SubmitWaiting("REF1");
  FlowCache cache;
  const std::vector<FlowRecord>& steps = FlowOf(reqnbr, cache);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].at("C_OPRCHN"), "网上企业银行");
  FlowOf(reqnbr, cache);
  EXPECT_EQ(env_.bank().RequestsOf("NTQBSHST").size(), 1u) << "the cache answers the second time";

  std::vector<FlowRow> rows = FlowRows({{{"LGNNAM", "op1"}, {"USRREL", "R1"}, {"C_USRREL", "甲"}},
                                        {{"LGNNAM", "op2"}, {"GRTDSP", "授权"}}});
  // Step one: 7 rows (no GRTDSP); separator; step two: 7 rows (no C_USRREL).
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[0], FlowRow(MessageText("OVMF132"), "op1"));
  EXPECT_EQ(rows[2], FlowRow(MessageText("OVMF134"), "甲"));
  EXPECT_EQ(rows[7], FlowRow("", ""));
  EXPECT_EQ(rows[13], FlowRow(MessageText("OVMF701"), "授权"));
}

TEST_F(AuthRoutinesTest, PackageOutcomePerItem) {
  env_.SeedModes(false);
  std::string waiting = env_.SubmitWaiting("REF1");
  auto outcomes = SendAuthPackage({1, {waiting, "NOSUCH"}}, true, "同意");
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_FALSE(outcomes[waiting].failed);
  EXPECT_EQ(outcomes[waiting].result, "银行处理中");
  EXPECT_TRUE(outcomes["NOSUCH"].failed);

  std::map<std::string, std::string> failed = {{"RESULT", "x"}, {kProcessFailedKey, "Y"}};
  struct Case {
    std::map<std::string, std::string> record;
    bool stays, failed;
  } cases[] = {
      {{{"RESULT", MessageText("OVCD091")}}, true, true},
      {{{"RESULT", "申请" + MessageText("OVCD092")}}, true, false},
      {failed, true, true},
      {{{"RESULT", MessageText("OVPY245") + "x"}}, false, true},
      {{{"RESULT", "银行处理中"}}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowStaysAfterProcessing(c.record), c.stays) << c.record.at("RESULT");
    EXPECT_EQ(ResultFailed(c.record), c.failed) << c.record.at("RESULT");
  }
}

}  // namespace
