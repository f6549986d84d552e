#include "bank/bank_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bank/bank_config.h"
#include "bank/paging.h"

namespace ovbank {
namespace {

class BankStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("bank_state_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string WriteFile(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::string SubmitDraft(const std::string& yurref) {
    Application app;
    app.yurref = yurref;
    app.busmod = "00001";
    app.oprlgn = "op1";
    app.fields = {{"YURREF", yurref}, {"TRSAMT", "1000.00"}, {"BNFNAM", "乙方"}};
    return state_.SubmitApplication(app, "经办");
  }

  std::filesystem::path dir_;
  BankState state_{":memory:"};
};

TEST_F(BankStateTest, SeedScriptIsStoredAsGbk) {
  // Seed files are UTF-8; u8 literals stay UTF-8 whatever the execution charset.
  state_.LoadSeedFile(WriteFile("seed.sql",
      u8"INSERT INTO account(accnbr, accnam) VALUES ('1', '示范公司');"));
  ASSERT_EQ(state_.Accounts().size(), 1u);
  EXPECT_EQ(state_.Accounts()[0].accnam, "示范公司");  // this file's literals are GBK
}

TEST_F(BankStateTest, BrokenSeedKeepsNothingAndNamesTheFile) {
  std::string path = WriteFile("bad.sql",
      "INSERT INTO account(accnbr) VALUES ('1');\nINSERT INTO nowhere VALUES (1);");
  try {
    state_.LoadSeedFile(path);
    FAIL() << "a broken seed was accepted";
  } catch (const BankError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.sql"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(state_.Accounts().empty());
  EXPECT_THROW(state_.LoadSeedFile((dir_ / "missing.sql").string()), BankError);
}

TEST_F(BankStateTest, ShippedSeedLoads) {
  const char* source = std::getenv("OV_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "OV_SOURCE_DIR not set";
  state_.LoadSeedFile(std::string(source) + "/data/bank/seed.sql");
  EXPECT_FALSE(state_.BusinessModes("N05010").empty());
  for (const BusinessMode& mode : state_.BusinessModes("N05010")) {
    EXPECT_FALSE(state_.ModeAccounts("N05010", mode.busmod).empty()) << mode.busmod;
  }
  EXPECT_FALSE(state_.PermittedBeneficiaries().empty());
}

TEST_F(BankStateTest, ModeAccountsFollowTheMode) {
  state_.AddAccount({"A1", "75", "10", "R1", "75", "x"});
  state_.AddAccount({"A2", "21", "10", "R1", "75", "y"});
  state_.AddBusinessMode({"N05010", "M1", "模式一", "N"});
  state_.AllowAccount("N05010", "M1", "A2");
  auto accounts = state_.ModeAccounts("N05010", "M1");
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].accnbr, "A2");
  EXPECT_TRUE(state_.ModeAccounts("N05010", "M2").empty());
  EXPECT_THROW(state_.AllowAccount("N05010", "M1", "NOACC"), BankError);
}

TEST_F(BankStateTest, ApplicationMovesThroughStatesWithFlowHistory) {
  std::string reqnbr = SubmitDraft("REF1");
  EXPECT_NE(SubmitDraft("REF2"), reqnbr);

  auto app = state_.FindApplication(reqnbr);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->reqsts, "OPR");
  EXPECT_EQ(app->crtdat, state_.BankDate());
  EXPECT_EQ(app->fields.at("BNFNAM"), "乙方");

  state_.ChangeState(reqnbr, AppState::kWaitingApproval, "op1", "提交");
  state_.ChangeState(reqnbr, AppState::kRefused, "au1", "审批", "资料不全");
  app = state_.FindApplicationByRef("REF1");
  ASSERT_TRUE(app);
  EXPECT_EQ(app->reqsts, "FIN");
  EXPECT_EQ(app->rtnflg, "R");

  auto flow = state_.Flow(reqnbr);
  ASSERT_EQ(flow.size(), 3u);
  EXPECT_EQ(flow[0].action, "经办");
  EXPECT_EQ(flow[2].oprlgn, "au1");
  EXPECT_EQ(flow[2].remark, "资料不全");
  EXPECT_EQ(flow[2].seq, 3);
  EXPECT_THROW(state_.ChangeState("NOSUCH", AppState::kApproved, "x", "y"), BankError);
}

// A list walks applications by their heads first: the fields of an application its head keeps
// out are never read, so a narrow list over a long history reads only the rows it shows.
TEST_F(BankStateTest, WalkReadsTheFieldsOnlyOfApplicationsTheHeadKeeps) {
  const std::string first = SubmitDraft("REF1");
  const std::string second = SubmitDraft("REF2");
  const std::string third = SubmitDraft("REF3");
  std::vector<std::string> heads, visited;
  state_.ApplicationsAfter(
      0,
      [&](int64_t, const Application& head) {
        EXPECT_TRUE(head.fields.empty()) << head.reqnbr;
        heads.push_back(head.reqnbr);
        return head.yurref != "REF2";
      },
      [&](int64_t, const Application& app) {
        EXPECT_EQ(app.fields.at("YURREF"), app.yurref);
        visited.push_back(app.reqnbr);
        return true;
      });
  EXPECT_EQ(heads, (std::vector<std::string>{first, second, third}));
  EXPECT_EQ(visited, (std::vector<std::string>{first, third}));
}

// The pages of a list read every application once (the row that shows more follow is read again
// as the next page's first): a page that passed over applications after its last row hands on a
// continuation after them, not after its last row.
TEST_F(BankStateTest, ListPagesReadEachApplicationOnce) {
  std::vector<std::string> listed;
  for (int i = 0; i < 10; ++i) {
    const std::string yurref = "REF" + std::to_string(i);
    const std::string number = SubmitDraft(yurref);
    if (i < 2 || i > 6) listed.push_back(number);
  }
  int heads = 0;
  std::vector<std::string> rows;
  std::string ctndta;
  int pages = 0;
  do {
    TIniPlus request;
    request.PutProperty("LISTX1", {{"CTNDTA", ctndta}}, 0);
    TIniPlus answer;
    AnswerApplicationPage(
        request, state_, {"LISTX1", "LISTZ1", 2, false},
        [&](const Application& head) {
          ++heads;
          return std::find(listed.begin(), listed.end(), head.reqnbr) != listed.end();
        },
        [](const Application& app, Record* row) {
          *row = {{"REQNBR", app.reqnbr}};
          return true;
        },
        answer);
    for (int i = 0; i < answer.GetSectionSize("LISTZ1"); ++i) {
      rows.push_back(answer.GetField("LISTZ1", "REQNBR", i));
    }
    ctndta = answer.GetField("LISTX1", "CTNDTA", 0);
  } while (!ctndta.empty() && ++pages < 10);
  EXPECT_EQ(rows, listed);
  // Ten applications, and the first rows of the second and third page once more: each was read
  // first to tell that more rows follow.
  EXPECT_EQ(heads, 10 + 2);
}

TEST(StateCodesTest, EachStateHasItsCodes) {
  struct Case {
    AppState state;
    const char* reqsts;
    const char* rtnflg;
  } cases[] = {
      {AppState::kSubmitted, "OPR", ""},   {AppState::kWaitingApproval, "AUT", ""},
      {AppState::kApproved, "BNK", ""},    {AppState::kRefused, "FIN", "R"},
      {AppState::kWithdrawn, "FIN", "C"},  {AppState::kFinished, "FIN", "S"},
  };
  for (const Case& c : cases) {
    StateCodes codes = CodesOf(c.state);
    EXPECT_EQ(codes.reqsts, c.reqsts) << static_cast<int>(c.state);
    EXPECT_EQ(codes.rtnflg, c.rtnflg) << static_cast<int>(c.state);
  }
}

TEST(PermittedChecksumTest, SumsTheRecordTextBytes) {
  // "A=1 ;\r\n" is 65+61+49+32+59+13+10 = 289 = 0x121.
  EXPECT_EQ(PermittedChecksum({{{"A", "1"}}}), "00000121");
  EXPECT_EQ(PermittedChecksum({}), "00000000");
  // Byte values count unsigned: one GBK character adds its two high bytes.
  EXPECT_EQ(PermittedChecksum({{{"A", "\xB0\xA1"}}}), "00000241");
}

TEST_F(BankStateTest, ConfigurationPicksDatabaseAndSeed) {
  std::string seed = WriteFile("s.sql", "INSERT INTO account(accnbr) VALUES ('S1');");
  std::string db = (dir_ / "state" / "bank.db").string();
  BankConfig config = ParseBankConfig("DATABASE=" + db + "\nSEED=" + seed + "\n# note\nPAGESIZE=3\n",
                                      dir_.string());
  EXPECT_EQ(config.page_size, 3u);
  {
    auto bank = OpenConfiguredBank(config);
    EXPECT_EQ(bank->state().Accounts().size(), 1u);
    bank->state().AddAccount({"S2", "", "10", "", "", ""});
  }
  // A bank that already holds data is not reseeded unless asked.
  EXPECT_EQ(OpenConfiguredBank(config)->state().Accounts().size(), 2u);
  config.reseed = true;
  EXPECT_EQ(OpenConfiguredBank(config)->state().Accounts().size(), 1u);
}

// A state file written before the flow history named the operator's user and company still
// opens, keeps its steps and records new ones in full.
TEST_F(BankStateTest, OlderStateFileGainsTheOperatorColumns) {
  const std::string path = (dir_ / "old.db").string();
  {
    SqliteDb old(path);
    old.Exec(
        "CREATE TABLE flow_step (reqnbr TEXT NOT NULL, seq INTEGER NOT NULL, oprdat TEXT NOT NULL,"
        " oprlgn TEXT NOT NULL, action TEXT NOT NULL, reqsts TEXT NOT NULL, rtnflg TEXT NOT NULL,"
        " remark TEXT NOT NULL, PRIMARY KEY (reqnbr, seq));"
        "INSERT INTO flow_step VALUES ('LC1', 1, '20240101', 'op0', 'A', 'OPR', '', '');");
  }
  BankState state(path);
  ASSERT_EQ(state.Flow("LC1").size(), 1u);
  EXPECT_EQ(state.Flow("LC1")[0].oprlgn, "op0");
  EXPECT_EQ(state.Flow("LC1")[0].usrnam, "");

  Application app;
  app.yurref = "Y1";
  app.oprlgn = "op1";
  std::string reqnbr = state.SubmitApplication(app, "经办");
  state.ChangeState(reqnbr, AppState::kApproved, Operator{"boss", "王经理", "R9"}, "审批同意");
  FlowStep last = state.Flow(reqnbr).back();
  EXPECT_EQ(last.oprlgn, "boss");
  EXPECT_EQ(last.usrnam, "王经理");
  EXPECT_EQ(last.usrrel, "R9");
}

TEST(BankConfigTest, RejectsWhatItDoesNotKnow) {
  for (const char* text : {"COLOR=red", "PAGESIZE=0", "PAGESIZE=x", "RESEED=maybe", "NOEQUALS"}) {
    EXPECT_THROW(ParseBankConfig(text, "/nonexistent"), BankError) << text;
  }
}

}  // namespace
}  // namespace ovbank
