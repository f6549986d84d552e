// One bank state file shared by several openers (a preparer's and an approver's host on one
// machine): seeding happens once, every exchange is all or nothing.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bank/bank_config.h"
#include "test_files.h"

namespace ovbank {
namespace {

// Releases every waiting thread at once.
class StartGate {
 public:
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// A seed that also counts how often it was loaded, in a table Clear() leaves alone. Its many
// beneficiaries make loading take long enough for the other openers to look at the bank meanwhile.
const char kCountingSeed[] =
    "CREATE TABLE IF NOT EXISTS seed_load (n INTEGER);"
    "INSERT INTO seed_load VALUES (1);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
    " INSERT INTO permitted_beneficiary(crtsqn, crtnam, crtacc) SELECT i, 'name', i FROM n;"
    "INSERT INTO account(accnbr, accnam) VALUES ('S1', 'seed');"
    "INSERT INTO business_mode(buscod, busmod, modals) VALUES ('N05010', '00001', 'mode');";

int64_t SeedLoads(Bank& bank) {
  Statement count(bank.state().db(), "SELECT COUNT(*) FROM seed_load");
  count.Step();
  return count.Int(0);
}

// Several threads open the configured bank on one fresh file at the same moment, each through
// its own connection, and each stores an account of its own right after opening. The seed must
// be loaded exactly once and no opener's account may be wiped by a later opener's seeding.
TEST(SharedBankTest, SeedIsLoadedOnceHoweverManyOpenersRace) {
  constexpr int kRounds = 5;
  constexpr int kOpeners = 4;
  TempDir dir("shared_bank");
  WriteFileBytes(dir.PathOf("seed.sql"), kCountingSeed);
  for (int round = 0; round < kRounds; ++round) {
    BankConfig config = ParseBankConfig("DATABASE=" + dir.PathOf(std::to_string(round) + ".db") +
                                            "\nSEED=" + dir.PathOf("seed.sql"),
                                        dir.path());
    StartGate gate;
    std::vector<std::string> failures(kOpeners);
    std::vector<std::thread> openers;
    for (int i = 0; i < kOpeners; ++i) {
      openers.emplace_back([&, i] {
        gate.Wait();
        try {
          OpenConfiguredBank(config)->state().AddAccount(
              {"OWN" + std::to_string(i), "", "10", "", "", ""});
        } catch (const std::exception& e) {
          failures[i] = e.what();
        }
      });
    }
    gate.Open();
    for (std::thread& opener : openers) opener.join();

    for (int i = 0; i < kOpeners; ++i) {
      EXPECT_EQ(failures[i], "") << "round " << round << ", opener " << i;
    }
    auto bank = OpenConfiguredBank(config);
    EXPECT_EQ(SeedLoads(*bank), 1) << "round " << round;
    EXPECT_EQ(bank->state().Accounts().size(), 1u + kOpeners) << "round " << round;
  }
}

// A handler that changes the state and then fails leaves the state as it found it, answers an
// error, and the bank goes on answering.
TEST(SharedBankTest, ExchangeThatFailsHalfwayStoresNothing) {
  struct Case {
    const char* name;
    std::function<void(BankCall&, const std::string& reqnbr)> fail_after_change;
  } cases[] = {
      {"refused after a decision",
       [](BankCall& call, const std::string& reqnbr) {
         call.state.ChangeState(reqnbr, AppState::kApproved, call.caller, "审批同意");
         throw BankRefusal("CSLC099 后续检查未通过");
       }},
      {"database failure after a decision",
       [](BankCall& call, const std::string& reqnbr) {
         call.state.ChangeState(reqnbr, AppState::kApproved, call.caller, "审批同意");
         call.state.ChangeState("NOSUCH", AppState::kApproved, call.caller, "审批同意");
       }},
      {"submission then a refusal",
       [](BankCall& call, const std::string& reqnbr) {
         call.state.SetLcNumber(reqnbr, "LCNUMBER1");
         call.state.SubmitApplication(Application(), "经办");
         throw BankRefusal("CSLC099 后续检查未通过");
       }},
  };
  for (const Case& c : cases) {
    TempDir dir("shared_bank");
    Bank bank(dir.PathOf("bank.db"));
    Application app;
    app.yurref = "REF1";
    std::string reqnbr = bank.state().SubmitApplication(app, "经办");
    bank.state().ChangeState(reqnbr, AppState::kWaitingApproval, "op1", "提交审批");
    bank.registry().Register(
        "NTHALF", [&](TIniPlus&, BankCall& call, TIniPlus&) { c.fail_after_change(call, reqnbr); });

    ExchangeOutcome outcome = bank.Exchange(2002, "NTHALF", "", false);
    EXPECT_FALSE(outcome.ok) << c.name;
    EXPECT_NE(outcome.error, "") << c.name;

    Bank reader(dir.PathOf("bank.db"));
    EXPECT_EQ(reader.state().FindApplication(reqnbr)->reqsts, "AUT") << c.name;
    EXPECT_EQ(reader.state().FindApplication(reqnbr)->lccnbr, "") << c.name;
    EXPECT_EQ(reader.state().Flow(reqnbr).size(), 2u) << c.name;
    EXPECT_EQ(reader.state().Applications().size(), 1u) << c.name;

    bank.registry().Register("NTHALF", [&](TIniPlus&, BankCall& call, TIniPlus&) {
      call.state.SetLcNumber(reqnbr, "LCNUMBER2");
    });
    EXPECT_TRUE(bank.Exchange(2002, "NTHALF", "", false).ok) << c.name;
    EXPECT_EQ(reader.state().FindApplication(reqnbr)->lccnbr, "LCNUMBER2") << c.name;
  }
}

// Another host keeps the state file locked past the busy timeout: before the exchange could take
// the write lock, or while it waits to commit. Either way the exchange answers that the bank is
// busy, stores nothing, and succeeds once the lock is gone.
TEST(SharedBankTest, LockedBankAnswersBusyAndKeepsNothing) {
  struct Case {
    const char* name;
    const char* lock_sql;
  } cases[] = {
      {"another host writing", "BEGIN IMMEDIATE"},
      {"another host reading", "BEGIN; SELECT COUNT(*) FROM application"},
  };
  for (const Case& c : cases) {
    TempDir dir("shared_bank");
    Bank bank(dir.PathOf("bank.db"));
    bank.state().db().SetBusyTimeout(50);
    std::string reqnbr = bank.state().SubmitApplication(Application(), "经办");
    bank.state().ChangeState(reqnbr, AppState::kWaitingApproval, "op1", "提交审批");
    TIniPlus request;
    request.SetVecProperty("NTPRCLCAX1", {{{"REQNBR", reqnbr}, {"PRCFLG", "Y"}, {"PRCTXT", ""}}});

    SqliteDb other(dir.PathOf("bank.db"));
    other.Exec(c.lock_sql);
    ExchangeOutcome outcome = bank.Exchange(2002, "NTPRCLCA", request.ToStream(), false);
    EXPECT_FALSE(outcome.ok) << c.name;
    EXPECT_EQ(outcome.error, kBankBusyText) << c.name;
    other.Exec("ROLLBACK");

    EXPECT_EQ(bank.state().FindApplication(reqnbr)->reqsts, "AUT") << c.name;
    EXPECT_EQ(bank.state().Flow(reqnbr).size(), 2u) << c.name;
    outcome = bank.Exchange(2002, "NTPRCLCA", request.ToStream(), false);
    EXPECT_TRUE(outcome.ok) << c.name << ": " << outcome.error;
    EXPECT_EQ(bank.state().FindApplication(reqnbr)->reqsts, "BNK") << c.name;
  }
}

}  // namespace
}  // namespace ovbank
