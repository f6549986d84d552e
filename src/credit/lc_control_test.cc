// Control data, account entries and the permitted list against the scripted bank.
#include "credit/lc_control.h"

#include <gtest/gtest.h>

#include "base/ov_exception.h"
#include "beneficiary/local_info_store.h"
#include "beneficiary/permitted_list.h"
#include "credit/account_entry.h"
#include "credit/credit_test_env.h"
#include "hostlink/sys_command.h"

namespace {

class LcControlTest : public ::testing::Test {
 protected:
  // Queues an NTQLCCTL answer with `accounts` NTOPRACCZ records and the control record.
  void AnswerControl(int accounts, const std::string& rcvlmt, const std::string& chksum) {
    TIniPlus answer;
    Records records;
    for (int i = 0; i < accounts; ++i) {
      // Every record shares the same bank, currency, relation and group codes, so the names
      // checked later all come from these codes.
      records.push_back({{"ACCNBR", "A" + std::to_string(i)},
                         {"BBKNBR", "75"},
                         {"CCYNBR", "10"},
                         {"RELNBR", "R1"},
                         {"GRPBBK", "21"}});
    }
    answer.SetVecProperty("NTOPRACCZ", records);
    // The control record always carries both keys, with an empty string where a case passes one.
    answer.SetVecProperty("NTQBSCTLZ", {{{"RCVLMT", rcvlmt}, {"CHKSUM", chksum}}});
    env_.bank().QueueAnswer("NTQLCCTL", answer);
  }

  // Loads mode M1 of business N05010; without a record from the caller a local one takes the
  // control data and is dropped.
  bool Load(Record* control = nullptr) {
    Record local;
    return LoadLcControl("N05010", "M1", control ? *control : local);
  }

  // Counts NTQRYRVL requests, the permitted-list download that a restricted load may send.
  size_t Downloads() { return env_.bank().RequestsOf("NTQRYRVL").size(); }
  int StoredAccounts() { return LocalInfoStore().GetSectionSize("DBAACC"); }

  CreditTestEnv env_;
};

TEST_F(LcControlTest, AccountsReplaceTheStoreWithTheirNames) {
  // One old record stands in DBAACC, so a count of exactly two afterwards proves replacement
  // rather than appending.
  LocalInfoStore().PutProperty("DBAACC", {{"ACCNBR", "OLD"}}, 0);
  AnswerControl(2, "N", "");
  Record control;
  ASSERT_TRUE(Load(&control));
  ASSERT_EQ(StoredAccounts(), 2);
  std::vector<Record> accounts = DebitAccounts();
  EXPECT_EQ(accounts[0]["ACCNBR"], "A0");
  EXPECT_EQ(accounts[0]["C_BBKNBR"], "深圳分行");
  EXPECT_EQ(accounts[0]["C_CCYNBR"], "人民币");
  EXPECT_EQ(accounts[0]["C_RELNBR"], "甲公司");
  EXPECT_EQ(accounts[0]["C_GRPBBK"], "上海分行");
  EXPECT_EQ(control["RCVLMT"], "N");

  auto sent = env_.bank().RequestsOf("NTQLCCTL");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Parsed().GetField("NTBUSMODY", "BUSMOD", 0), "M1");
}

TEST_F(LcControlTest, AnswerWithoutAccountsEmptiesTheStore) {
  LocalInfoStore().PutProperty("DBAACC", {{"ACCNBR", "OLD"}}, 0);
  AnswerControl(0, "N", "");
  ASSERT_TRUE(Load());
  EXPECT_EQ(StoredAccounts(), 0);
}

// The refusal makes the exchange raise before DBAACC is written, so the old record is still the
// only one.
TEST_F(LcControlTest, FailedExchangeLeavesTheAccounts) {
  LocalInfoStore().PutProperty("DBAACC", {{"ACCNBR", "OLD"}}, 0);
  env_.bank().QueueRefusal("NTQLCCTL", "CSBM001 业务模式不存在");
  EXPECT_THROW(Load(), EOvException);
  EXPECT_EQ(StoredAccounts(), 1);
}

TEST_F(LcControlTest, OnlyAnUpperCaseYRestricts) {
  struct Case {
    const char* rcvlmt;
    bool restricted;
  } cases[] = {{"Y", true}, {"y", false}, {"N", false}, {"", false}};
  for (const Case& c : cases) {
    // Requests are cleared per case so Downloads counts only this case's NTQRYRVL.
    env_.bank().ClearRequests();
    AnswerControl(1, c.rcvlmt, "FFFFFFFF");
    // The download answer is queued in every case but is only requested when the load is
    // restricted.
    env_.bank().QueueAnswer("NTQRYRVL", "[NTRVLINFY]\r\nCRTSQN=1 ;\r\n");
    Load();
    EXPECT_EQ(SysCommand::ReadBool("SYS:LOCALINFO:BENEFLMT"), c.restricted) << c.rcvlmt;
    EXPECT_EQ(Downloads(), c.restricted ? 1u : 0u) << c.rcvlmt;
    env_.bank().ResetScripting();
  }
}

TEST_F(LcControlTest, EqualChecksumSendsNoDownload) {
  Records list = {{{"CRTSQN", "0001"}, {"CRTNAM", "乙公司"}}};
  LocalInfoStore().SetVecProperty("BENEFINFOLMT", list);
  // The local list's own checksum is sent as the bank's, so the lists compare equal and no
  // NTQRYRVL goes out.
  AnswerControl(1, "Y", PermittedListChecksum(list));
  EXPECT_TRUE(Load());
  EXPECT_EQ(Downloads(), 0u);
}

TEST_F(LcControlTest, ChecksumIsTheByteSumOfTheRecordLines) {
  struct Case {
    Records list;
    const char* chksum;
  } cases[] = {
      {{}, "00000000"},
      // "A=1 ;\r\n": 65 + 61 + 49 + 32 + 59 + 13 + 10 = 0x121.
      {{{{"A", "1"}}}, "00000121"},
      // Two records of "B=2 ;\r\n" (0x123 each); bytes of a GBK name count unsigned.
      {{{{"B", "2"}}, {{"B", "2"}}}, "00000246"},
      {{{{"N", "\xD2\xD2"}}}, "000002A1"},  // "N=" + 0xD2 0xD2 + " ;\r\n"
  };
  // The result is eight zero-padded upper-case hex digits; for the GBK case the bytes sum 78 + 61
  // + 210 + 210 + 32 + 59 + 13 + 10 = 673 = 0x2A1.
  for (const Case& c : cases) {
    EXPECT_EQ(PermittedListChecksum(c.list), c.chksum) << c.chksum;
  }
}

// The bank sums the GBK list it sent: a Traditional Chinese session, which keeps the list in Big5,
// still finds it equal and downloads it once.
TEST_F(LcControlTest, ATraditionalSessionDownloadsAnUnchangedListOnce) {
  env_.UseLanguage("繁體中文");
  env_.SeedModes(true);
  // The first load downloads and stores the list; the second must find the stored list equal to
  // the bank's checksum.
  ASSERT_TRUE(Load());
  ASSERT_TRUE(Load());
  EXPECT_EQ(Downloads(), 1u);
  EXPECT_EQ(LocalInfoStore().GetField("BENEFINFOLMT", "CRTNAM", 0),
            "\xa4\x41\xa4\xbd\xa5\x71");  // "乙公司" in Big5
  // The default language is set back before the fixture is torn down.
  env_.UseLanguage("");
}

TEST_F(LcControlTest, DifferentChecksumDownloadsTheBanksList) {
  env_.SeedModes(true);
  LocalInfoStore().SetVecProperty("BENEFINFOLMT", {{{"CRTSQN", "stale"}}});
  // The stale local list differs from the seeded checksum, so this first load downloads the bank's
  // list.
  ASSERT_TRUE(Load());
  EXPECT_EQ(Downloads(), 1u);
  ASSERT_EQ(LocalInfoStore().GetSectionSize("BENEFINFOLMT"), 1);
  EXPECT_EQ(LocalInfoStore().GetField("BENEFINFOLMT", "CRTNAM", 0), "乙公司");
  EXPECT_EQ(ActiveBeneficiaryList(), "BENEFINFOLMT");
  // The list now matches: the next load leaves it alone.
  ASSERT_TRUE(Load());
  EXPECT_EQ(Downloads(), 1u);
}

TEST_F(LcControlTest, FailedDownloadKeepsTheOldListAndFails) {
  LocalInfoStore().SetVecProperty("BENEFINFOLMT", {{{"CRTSQN", "old"}}});
  // "00000000" is the checksum of an empty list, not of the local "old" one, so the restriction
  // forces a download, which the refusal then fails.
  AnswerControl(2, "Y", "00000000");
  env_.bank().QueueRefusal("NTQRYRVL", "CSRV009 系统忙");
  EXPECT_FALSE(Load());
  EXPECT_EQ(LocalInfoStore().GetField("BENEFINFOLMT", "CRTSQN", 0), "old");
  EXPECT_EQ(StoredAccounts(), 2) << "the accounts were already replaced";
}

TEST_F(LcControlTest, AnswerWithoutControlRecordDoesNotRestrict) {
  // The answer holds only NTOPRACCZ, so there is no control record and RCVLMT is missing.
  env_.bank().QueueAnswer("NTQLCCTL", "[NTOPRACCZ]\r\nACCNBR=A1 ;\r\n");
  Record control = {{"STALE", "x"}};
  EXPECT_TRUE(Load(&control));
  EXPECT_TRUE(control.empty());
  EXPECT_FALSE(SysCommand::ReadBool("SYS:LOCALINFO:BENEFLMT"));
}

TEST_F(LcControlTest, ModesAreTheOperatorEntriesOfTheBusiness) {
  // Of four entries only M1 and M4 match N05010 with the default OPRSTP "BUSOPR": M2 differs in
  // OPRSTP and M3 in BUSCOD.
  env_.host().SetRecordList("SYS:USER:VPAUTY",
                            "BUSCOD=N05010 ;OPRSTP=BUSOPR ;BUSMOD=M1 ;MODALS=甲 ;\r\n"
                            "BUSCOD=N05010 ;OPRSTP=BUSAUT ;BUSMOD=M2 ;MODALS=乙 ;\r\n"
                            "BUSCOD=N01010 ;OPRSTP=BUSOPR ;BUSMOD=M3 ;MODALS=丙 ;\r\n"
                            "BUSCOD=N05010 ;OPRSTP=BUSOPR ;BUSMOD=M4 ;MODALS=丁 ;\r\n");
  std::vector<Record> modes = AuthorisedModes("N05010");
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0]["MODALS"], "甲");
  EXPECT_EQ(modes[1]["BUSMOD"], "M4");
}

TEST_F(LcControlTest, AccountEntryReadsBackItsParts) {
  // The entry joins the branch name, account, currency name and company name with "-".
  std::string entry = FormatAccountEntry("75", "755001", "10", "R1");
  EXPECT_EQ(entry, "深圳分行-755001-人民币-甲公司");
  struct Case {
    std::string entry, account, currency, branch;
  } cases[] = {
      {entry, "755001", "10", "75"},  {"深圳分行-755001", "755001", "", "75"},
      {"深圳分行", "", "", "75"},     {"", "", "", ""},
      {"99-X1-32", "X1", "32", "99"},  // codes without names read back as themselves
  };
  // The readers answer codes, not names: a branch or currency shown by name reads back as its
  // code, and a missing part reads back as "".
  for (const Case& c : cases) {
    EXPECT_EQ(AccountOf(c.entry), c.account) << c.entry;
    EXPECT_EQ(CurrencyOf(c.entry), c.currency) << c.entry;
    EXPECT_EQ(BranchOf(c.entry), c.branch) << c.entry;
  }
}

}  // namespace
