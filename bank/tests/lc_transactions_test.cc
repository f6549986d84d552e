/*
 * Tests the letter-of-credit transactions by sending each request through Bank::Exchange and
 * reading the parsed answer. The fixture seeds two accounts, two business modes and one permitted
 * beneficiary into a new bank for every test. SubmitWaiting puts applications straight into the
 * waiting-for-approval state, and ListRequest and ProcessRequest build the request sections. The
 * cases cover applicant details, control data and checksums, and filtering and paging of the
 * waiting list. They also cover refusal of unreadable continuations and conditions, and per-item
 * results of an approval package together with the flow history it writes.
 */
#include <gtest/gtest.h>

#include "bank/bank.h"

namespace ovbank {
namespace {

// The L/C control and approval transactions against a bank seeded per test.
class LcTransactionsTest : public ::testing::Test {
 protected:
  // Both accounts are allowed under mode M1 and none under M2. The tests read these values back:
  // A2's second field "21" returns as BBKNBR, the last field 甲 as the default applicant name, and
  // M2's "Y" as RCVLMT. The single beneficiary is the one SubmitWaiting names in BNFNAM.
  void SetUp() override {
    bank_.state().AddAccount({"A1", "75", "10", "R1", "75", "甲"});
    bank_.state().AddAccount({"A2", "21", "10", "R1", "75", "甲"});
    bank_.state().AddBusinessMode({"N05010", "M1", "开证", "N"});
    bank_.state().AddBusinessMode({"N05010", "M2", "限定", "Y"});
    bank_.state().AllowAccount("N05010", "M1", "A1");
    bank_.state().AllowAccount("N05010", "M1", "A2");
    bank_.state().AddPermittedBeneficiary(
        {"0001", "乙公司", "123", "示范银行", "广东省", "广州市", "", "", "", ""});
  }

  ExchangeOutcome Send(const std::string& transaction, const TIniPlus& request) {
    // Passes no operator, unlike FlowHistoryNamesTheApproverWhoDecided, which adds one as a fifth
    // argument.
    return bank_.Exchange(2002, transaction, request.ToStream(), false);
  }

  TIniPlus Answer(const std::string& transaction, const TIniPlus& request) {
    ExchangeOutcome outcome = Send(transaction, request);
    // EXPECT rather than ASSERT, so the test goes on after a failure and still parses whatever
    // outcome.answer holds.
    EXPECT_TRUE(outcome.ok) << transaction << ": " << outcome.error;
    TIniPlus answer;
    answer.LoadStream(outcome.answer, false);
    return answer;
  }

  // An application waiting for approval, submitted on `date` for `amount`.
  std::string SubmitWaiting(const std::string& yurref, const std::string& date = "20240102",
                            const std::string& amount = "1000.00",
                            const std::string& oprlgn = "op1") {
    // The bank date becomes the application date that the BGNDAT/ENDDAT cases filter on, so it
    // must be set before the submission.
    bank_.state().SetBankDate(date);
    Application app;
    app.yurref = yurref;
    app.busmod = "M1";
    app.oprlgn = oprlgn;
    // Every application expects 20240110, so the DATFLG B case with ENDDAT 20240109 lists nothing.
    app.fields = {{"TRSAMT", amount}, {"EPTDAT", "20240110"}, {"BNFNAM", "乙公司"}};
    std::string reqnbr = bank_.state().SubmitApplication(app, "经办");
    // The submitter's steps are recorded by login only; FlowHistoryNamesTheApproverWhoDecided
    // checks history row 0 against "op1".
    bank_.state().ChangeState(reqnbr, AppState::kWaitingApproval, oprlgn, "提交审批");
    return reqnbr;
  }

  TIniPlus ListRequest(const std::string& ctndta = "") {
    TIniPlus request;
    // A condition wide enough to pass every waiting application: open dates, amounts from 0.00 to
    // the maximum, and a 30-star operator. The tests overwrite single fields; replacing OPRLGN
    // with "op1" is what drops op2's row.
    request.PutProperty("NTAUTLCAX1",
                        {{"BGNDAT", ""},
                         {"ENDDAT", ""},
                         {"DATFLG", "A"},
                         {"MINAMT", "0.00"},
                         {"MAXAMT", "9999999999999.99"},
                         {"OPRLGN", std::string(30, '*')},
                         {"CTNDTA", ctndta}},
                        0);
    return request;
  }

  TIniPlus ProcessRequest(const std::vector<std::string>& numbers, const std::string& flag) {
    TIniPlus request;
    TIniPlus::Records records;
    for (const auto& n : numbers) {
      // Every item gets the same flag and the remark 同意, which returns as the last flow step's
      // remark and as the history's OPRNAR.
      records.push_back({{"REQNBR", n}, {"PRCFLG", flag}, {"PRCTXT", "同意"}, {"RSV30Z", "Y"}});
    }
    request.SetVecProperty("NTPRCLCAX1", records);
    return request;
  }

  // gtest builds a new fixture for each test, so every test starts from the seeding in SetUp
  // alone.
  Bank bank_;
};

// The applicant comes from the account's name unless the fields carry APPNAM; an unknown account
// gives an empty name.
TEST_F(LcTransactionsTest, DetailNamesTheApplicant) {
  const struct {
    Record fields;
    const char* applicant;
  } cases[] = {
      {{{"ACCNBR", "A1"}}, "甲"},
      {{{"ACCNBR", "A1"}, {"APPNAM", "丙公司"}}, "丙公司"},
      {{{"ACCNBR", "X9"}}, ""},
  };
  for (const auto& c : cases) {
    Application app;
    app.yurref = "R";
    app.busmod = "M1";
    app.fields = c.fields;
    TIniPlus request;
    request.PutField("NTLCAINFX1", "REQNBR", bank_.state().SubmitApplication(app, "经办"), 0);
    EXPECT_EQ(Answer("NTLCAINF", request).GetField("NTLCAINFZ1", "APPNAM", 0), c.applicant)
        << c.applicant;
  }
}

// M2 has no allowed account and so no rows, while its "Y" mode flag appears as RCVLMT. M1 lists A1
// then A2, and the unknown mode M9 fails the whole exchange.
TEST_F(LcTransactionsTest, ControlDataNamesTheModesAccountsAndChecksum) {
  TIniPlus request;
  request.PutProperty("NTBUSMODY", {{"BUSCOD", "N05010"}, {"BUSMOD", "M2"}}, 0);
  TIniPlus answer = Answer("NTQLCCTL", request);
  EXPECT_EQ(answer.GetSectionSize("NTOPRACCZ"), 0);
  EXPECT_EQ(answer.GetField("NTQBSCTLZ", "RCVLMT", 0), "Y");
  EXPECT_EQ(answer.GetField("NTQBSCTLZ", "CHKSUM", 0),
            PermittedChecksum(bank_.state().PermittedBeneficiaries()));

  request.PutProperty("NTBUSMODY", {{"BUSCOD", "N05010"}, {"BUSMOD", "M1"}}, 0);
  answer = Answer("NTQLCCTL", request);
  ASSERT_EQ(answer.GetSectionSize("NTOPRACCZ"), 2);
  EXPECT_EQ(answer.GetField("NTOPRACCZ", "ACCNBR", 1), "A2");
  EXPECT_EQ(answer.GetField("NTOPRACCZ", "BBKNBR", 1), "21");

  request.PutProperty("NTBUSMODY", {{"BUSCOD", "N05010"}, {"BUSMOD", "M9"}}, 0);
  EXPECT_FALSE(Send("NTQLCCTL", request).ok);
}

TEST_F(LcTransactionsTest, PermittedListComesWholeWithItsChecksum) {
  TIniPlus request;
  request.PutField("NTQRYRVLY", "CLTFLG", "N", 0);
  TIniPlus answer = Answer("NTQRYRVL", request);
  ASSERT_EQ(answer.GetSectionSize("NTRVLINFY"), 1);
  EXPECT_EQ(answer.GetField("NTRVLINFY", "CRTNAM", 0), "乙公司");
  // The checksum is recomputed over the rows this answer returned, which only matches if the list
  // arrived complete.
  EXPECT_EQ(answer.GetField("NTQRYRVLZ", "CHKSUM", 0),
            PermittedChecksum(answer.GetSections().at("NTRVLINFY")));
}

// R1 (20240102, 500.00, op1) and R2 (20240105, 1500.00, op2) stay waiting. R3 is approved and must
// never appear. MINAMT "1000" without decimals must still be read as an amount.
TEST_F(LcTransactionsTest, WaitingListFiltersByCondition) {
  SubmitWaiting("R1", "20240102", "500.00", "op1");
  SubmitWaiting("R2", "20240105", "1500.00", "op2");
  std::string done = SubmitWaiting("R3", "20240103", "800.00", "op1");
  bank_.state().ChangeState(done, AppState::kApproved, "", "审批同意");

  struct Case {
    const char* name;
    std::map<std::string, std::string> condition;
    std::vector<std::string> refs;
  } cases[] = {
      {"all waiting", {}, {"R1", "R2"}},
      {"application date range", {{"BGNDAT", "20240103"}, {"ENDDAT", "20240131"}}, {"R2"}},
      {"expected date outside", {{"DATFLG", "B"}, {"ENDDAT", "20240109"}}, {}},
      {"amount range", {{"MINAMT", "1000"}, {"MAXAMT", "2000.00"}}, {"R2"}},
      {"operator", {{"OPRLGN", "op1"}}, {"R1"}},
  };
  for (const Case& c : cases) {
    TIniPlus request = ListRequest();
    // Only the case's fields replace ListRequest's defaults; the other defaults stay.
    for (const auto& [key, value] : c.condition) request.PutField("NTAUTLCAX1", key, value, 0);
    TIniPlus answer = Answer("NTWAULCA", request);
    std::vector<std::string> refs;
    for (int i = 0; i < answer.GetSectionSize("NTLCALSTZ1"); ++i) {
      refs.push_back(answer.GetField("NTLCALSTZ1", "YURREF", i));
    }
    EXPECT_EQ(refs, c.refs) << c.name;
  }
}

// Five waiting applications with page size 2 give pages of 2, 2 and 1. The loop ends on an empty
// continuation, and the 10-page cap stops it if one is never empty.
TEST_F(LcTransactionsTest, LongWaitingListPagesWithContinuation) {
  bank_.SetPageSize(2);
  for (int i = 0; i < 5; ++i) SubmitWaiting("R" + std::to_string(i));
  std::string ctndta;
  std::vector<int> page_sizes;
  do {
    TIniPlus answer = Answer("NTWAULCA", ListRequest(ctndta));
    page_sizes.push_back(answer.GetSectionSize("NTLCALSTZ1"));
    ctndta = answer.GetField("NTAUTLCAX1", "CTNDTA", 0);
  } while (!ctndta.empty() && page_sizes.size() < 10);
  EXPECT_EQ(page_sizes, (std::vector<int>{2, 2, 1}));
}

// Rows 0 and 1 are shown, then row 0 is approved. The continuation must resume after row 1, giving
// rows 2, 3 and 4. If it were an offset of 2 into the remaining rows [1, 2, 3, 4], it would start
// at row 3 and skip row 2.
TEST_F(LcTransactionsTest, ApplicationLeavingTheListMovesNoOtherRowToAnotherPage) {
  bank_.SetPageSize(2);
  std::vector<std::string> numbers;
  for (int i = 0; i < 5; ++i) numbers.push_back(SubmitWaiting("R" + std::to_string(i)));
  TIniPlus first = Answer("NTWAULCA", ListRequest());
  ASSERT_EQ(first.GetSectionSize("NTLCALSTZ1"), 2);
  // The first row is approved while the approver looks at the first page.
  ASSERT_TRUE(Send("NTPRCLCA", ProcessRequest({numbers[0]}, "Y")).ok);
  std::vector<std::string> seen;
  std::string ctndta = first.GetField("NTAUTLCAX1", "CTNDTA", 0);
  // Capped at 10 rows so a continuation that never empties cannot loop forever.
  while (!ctndta.empty() && seen.size() < 10) {
    TIniPlus answer = Answer("NTWAULCA", ListRequest(ctndta));
    for (int i = 0; i < answer.GetSectionSize("NTLCALSTZ1"); ++i) {
      seen.push_back(answer.GetField("NTLCALSTZ1", "REQNBR", i));
    }
    ctndta = answer.GetField("NTAUTLCAX1", "CTNDTA", 0);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{numbers[2], numbers[3], numbers[4]}));
}

// All four lists must refuse continuation strings they never issued, and the error must begin with
// CSCT001; rfind(..., 0) == 0 tests that prefix.
TEST_F(LcTransactionsTest, ApplicationListsRefuseContinuationsTheyDidNotGiveOut) {
  bank_.SetPageSize(2);
  for (int i = 0; i < 3; ++i) SubmitWaiting("R" + std::to_string(i));
  const struct {
    const char* transaction;
    const char* section;
  } lists[] = {{"NTWAULCA", "NTAUTLCAX1"},
               {"NTWCLLCA", "NTAUTLCAX1"},
               {"NTQRYLCA", "NTQRYLCAX1"},
               {"NTQRYLCB", "NTQRYLCBX1"}};
  for (const auto& list : lists) {
    for (const char* ctndta : {"garbage", "PG00000002", "PK0000000000", "PK9999999999",
                               "PK000000000x", "PK00000000001"}) {
      TIniPlus request = ListRequest(ctndta);
      // Only the two waiting lists read NTAUTLCAX1; the others get a bare section holding an empty
      // date type and the continuation.
      if (std::string(list.section) != "NTAUTLCAX1") {
        request = TIniPlus();
        request.PutProperty(list.section, {{"DATFLG", ""}, {"CTNDTA", ctndta}}, 0);
      }
      ExchangeOutcome outcome = Send(list.transaction, request);
      EXPECT_FALSE(outcome.ok) << list.transaction << " " << ctndta;
      EXPECT_EQ(outcome.error.rfind("CSCT001", 0), 0u) << list.transaction << " " << ctndta;
    }
  }
}

// Each list refuses, before it lists anything, an amount condition that is no number and a date
// type it does not offer.
TEST_F(LcTransactionsTest, ApplicationListsRefuseConditionsTheyCannotRead) {
  // One waiting application, so an accepted condition has something to list.
  SubmitWaiting("R1");
  const struct {
    const char* transaction;
    const char* section;
    const char* offered;  // the date type to read
    const char* other;    // a date type of another list
  } lists[] = {{"NTWAULCA", "NTAUTLCAX1", "B", "C"},
               {"NTWCLLCA", "NTAUTLCAX1", "A", "O"},
               {"NTQRYLCA", "NTQRYLCAX1", "C", "O"},
               {"NTQRYLCB", "NTQRYLCBX1", "O", "A"}};
  for (const auto& list : lists) {
    const struct {
      std::string date_flag, min_amount, refusal;
    } cases[] = {{list.offered, "", ""},
                 {list.other, "", "CSLC011"},
                 {list.offered, "1,000", "CSLC010"},
                 {list.offered, "12a", "CSLC010"}};
    for (const auto& c : cases) {
      TIniPlus request;
      request.PutProperty(list.section, {{"DATFLG", c.date_flag}, {"MINAMT", c.min_amount}}, 0);
      ExchangeOutcome outcome = Send(list.transaction, request);
      EXPECT_EQ(outcome.ok, c.refusal.empty()) << list.transaction << " " << c.date_flag;
      // When no refusal is expected, substr(0, 0) is empty and matches, so only the ok check
      // applies.
      EXPECT_EQ(outcome.error.substr(0, c.refusal.size()), c.refusal)
          << list.transaction << " " << c.date_flag << " " << c.min_amount;
    }
  }
}

// R2 is refused before the package, so it cannot be decided again.
TEST_F(LcTransactionsTest, PackageSucceedsPerItemAndWritesTheFlow) {
  std::string waiting = SubmitWaiting("R1");
  std::string refused_before = SubmitWaiting("R2");
  bank_.state().ChangeState(refused_before, AppState::kRefused, "", "审批否决");

  // A bad item does not fail the exchange; each item gets its own row in order: success, CSLC002
  // for the refused item, CSLC001 for the unknown number.
  TIniPlus answer = Answer("NTPRCLCA", ProcessRequest({waiting, refused_before, "NOSUCH"}, "Y"));
  ASSERT_EQ(answer.GetSectionSize("NTPRCRTNZ1"), 3);
  EXPECT_EQ(answer.GetField("NTPRCRTNZ1", "ERRCOD", 0), "SUC0000");
  EXPECT_EQ(answer.GetField("NTPRCRTNZ1", "REQSTS", 0), "BNK");
  EXPECT_EQ(answer.GetField("NTPRCRTNZ1", "ERRCOD", 1), "CSLC002");
  EXPECT_EQ(answer.GetField("NTPRCRTNZ1", "ERRCOD", 2), "CSLC001");

  EXPECT_EQ(bank_.state().FindApplication(waiting)->reqsts, "BNK");
  EXPECT_EQ(bank_.state().FindApplication(refused_before)->rtnflg, "R");
  std::vector<FlowStep> flow = bank_.state().Flow(waiting);
  ASSERT_FALSE(flow.empty());
  EXPECT_EQ(flow.back().action, "审批同意");
  EXPECT_EQ(flow.back().remark, "同意");

  TIniPlus request;
  request.PutField("NTQBSHSTX", "REQNBR", waiting, 0);
  TIniPlus history = Answer("NTQBSHST", request);
  // The history has one row per flow step, so its last row carries the decision's remark.
  ASSERT_EQ(history.GetSectionSize("NTQBSHSTZ"), static_cast<int>(flow.size()));
  EXPECT_EQ(history.GetField("NTQBSHSTZ", "OPRNAR", static_cast<int>(flow.size()) - 1), "同意");
}

TEST_F(LcTransactionsTest, FlowHistoryNamesTheApproverWhoDecided) {
  std::string reqnbr = SubmitWaiting("R1");
  const Operator approver{"boss", "王经理", "R1"};
  // The fifth argument names who decides; the last history row must carry its login, name and
  // relation.
  ExchangeOutcome decided =
      bank_.Exchange(2002, "NTPRCLCA", ProcessRequest({reqnbr}, "Y").ToStream(), false, approver);
  ASSERT_TRUE(decided.ok) << decided.error;

  TIniPlus request;
  request.PutField("NTQBSHSTX", "REQNBR", reqnbr, 0);
  TIniPlus history = Answer("NTQBSHST", request);
  const int last = history.GetSectionSize("NTQBSHSTZ") - 1;
  // Requires at least the submitter's step and the decision.
  ASSERT_GE(last, 1);
  EXPECT_EQ(history.GetField("NTQBSHSTZ", "OPRALS", last), "审批同意");
  EXPECT_EQ(history.GetField("NTQBSHSTZ", "LGNNAM", last), "boss");
  EXPECT_EQ(history.GetField("NTQBSHSTZ", "USRNAM", last), "王经理");
  EXPECT_EQ(history.GetField("NTQBSHSTZ", "USRREL", last), "R1");
  // Each step carries its time of day and a channel the code table names.
  EXPECT_EQ(history.GetField("NTQBSHSTZ", "OPRTIM", last).size(), 6u);
  EXPECT_EQ(history.GetField("NTQBSHSTZ", "OPRCHN", last), "0");
  // The submitter's steps were recorded by login only: the login stands for the name.
  EXPECT_EQ(history.GetField("NTQBSHSTZ", "LGNNAM", 0), "op1");
  EXPECT_EQ(history.GetField("NTQBSHSTZ", "USRNAM", 0), "op1");
}

TEST_F(LcTransactionsTest, RefusalEndsTheApplication) {
  std::string reqnbr = SubmitWaiting("R1");
  // Flag "N" refuses the application: it ends as FIN with RTNFLG R and leaves the waiting list
  // empty.
  TIniPlus answer = Answer("NTPRCLCA", ProcessRequest({reqnbr}, "N"));
  EXPECT_EQ(answer.GetField("NTPRCRTNZ1", "REQSTS", 0), "FIN");
  EXPECT_EQ(answer.GetField("NTPRCRTNZ1", "RTNFLG", 0), "R");
  EXPECT_EQ(Answer("NTWAULCA", ListRequest()).GetSectionSize("NTLCALSTZ1"), 0);
}

}  // namespace
}  // namespace ovbank
