// Four hosts (ovhost processes, each with its own client files and its own login) on one bank,
// each with the same 200 applications waiting for approval listed and selected, decide at the
// same moment: two approve them all, one refuses them all and one withdraws them all, in packages
// of 10. Each application ends decided exactly once, every host's result dialog says of each item
// what the bank holds (done by that host, or not), and nothing is reported accepted that the bank
// does not hold.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bank/bank_state.h"
#include "ovhost_process.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kApplications = 200;

// Appended to the shipped seed: the applications KVRRACE001 to KVRRACE200 waiting for approval,
// expected on 2099-03-01, each with the fields of a seeded application.
const char kRacedApplications[] =
    u8R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
INSERT INTO application(reqnbr, yurref, buscod, busmod, oprlgn, reqsts, rtnflg, crtdat, lccnbr)
  SELECT 'LC20990220' || printf('%06d', i), 'KVRRACE' || printf('%03d', i), 'N05010', '00001',
         'clerk', 'AUT', '', '20990220', '' FROM n;
INSERT INTO application_field(reqnbr, key, value)
  SELECT a.reqnbr, f.key, f.value FROM application a, application_field f
  WHERE a.yurref LIKE 'KVRRACE%' AND f.reqnbr = 'LC20240101000004'
    AND f.key NOT IN ('YURREF', 'EPTDAT', 'IFSNBR');
INSERT INTO application_field(reqnbr, key, value)
  SELECT reqnbr, 'YURREF', yurref FROM application WHERE yurref LIKE 'KVRRACE%';
INSERT INTO application_field(reqnbr, key, value)
  SELECT reqnbr, 'EPTDAT', '20990301' FROM application WHERE yurref LIKE 'KVRRACE%';
INSERT INTO flow_step(reqnbr, seq, oprdat, oprlgn, action, reqsts, rtnflg, remark)
  SELECT reqnbr, 1, '20990220', 'clerk', '提交审批', 'AUT', '', '' FROM application
  WHERE yurref LIKE 'KVRRACE%';
)";

// What a host does with every application its query lists.
struct Role {
  const char* login;
  int command;            // 5 approval, 6 withdrawal
  const char* list;       // the query's list
  const char* button;     // the decision
  const char* action;     // the step the bank records for it (GBK, as the bank keeps it)
  const char* state;      // the state it leaves
  const char* succeeded;  // how the result dialog begins a decision the bank took (UTF-8)
};

const Role kRoles[] = {
    {"racer1", 5, "AuthLv", "AgreeBtn", "审批同意", "BNK/", u8"银行受理"},
    {"racer2", 5, "AuthLv", "RefuseBtn", "审批否决", "FIN/R", u8"完成(审批人否决)"},
    {"racer3", 6, "WithdrawLv", "WithdrawBtn", "撤消", "FIN/C", u8"撤销成功"},
    {"racer4", 5, "AuthLv", "AgreeBtn", "审批同意", "BNK/", u8"银行受理"},
};

// The host's query and selection, ending with the list shown: a host that showed it waits for
// the rest of its scenario.
std::string Selection(const Role& role) {
  return "open " + std::to_string(role.command) +
         "\npick DateTypeCbx 1\ntype BgnDatEd 20990301\ntype EndDatEd 20990301\nclick QueryBtn\n"
         "select-all " +
         role.list + "\n" + (role.command == 5 ? u8"type PrcTxt 审批意见\n" : "") + "show " +
         role.list + "\n";
}

// The decision and its result dialog.
std::string Decision(const Role& role) {
  return "click " + std::string(role.button) +
         "\nanswer ok\nmodal begin\nshow ResultLv\nclick exitBtn\nmodal end\nquit\n";
}

// True once the host showed its list (or ended).
bool HasShownList(const ovtest::OvhostProcess& host, const Role& role) {
  return ReadFileBytes(host.output).find(std::string("\n") + role.list + ": ") != std::string::npos;
}

TEST(RacingHostsTest, EachApplicationIsDecidedOnceAndEveryDialogSaysWhatTheBankHolds) {
  TempDir dir("racing_hosts");
  const std::string bank_dir = dir.PathOf("bank");
  fs::create_directories(bank_dir);
  WriteFileBytes(bank_dir + "/seed.sql",
                 ReadFileBytes(ovtest::StageDir() + "/Bank/seed.sql") + kRacedApplications);
  // Packages of 10, so that the hosts' decisions interleave at the bank.
  const std::string sysparam = dir.PathOf("sysparam.ini");
  std::string parameters = ReadFileBytes(ovtest::StageDir() + "/params/sysparam.ini");
  parameters.replace(parameters.find("MAX_PACKAGE_PAYAUTH=100"), 23, "MAX_PACKAGE_PAYAUTH=10");
  WriteFileBytes(sysparam, parameters);
  // Each exchange answered after 20 ms, as a distant bank's are: while one host waits for its
  // answer the others go on, so their packages interleave however their starts differ.
  const std::map<std::string, std::string> shared_bank = {{"OV_BANK_DB", bank_dir + "/bank.db"},
                                                          {"OV_BANK_SEED", bank_dir + "/seed.sql"},
                                                          {"OV_BANK_DELAY", "20"}};

  signal(SIGPIPE, SIG_IGN);
  std::vector<ovtest::OvhostProcess> hosts;
  for (const Role& role : kRoles) {
    const std::string name = role.login;
    const std::string root = dir.PathOf(name);
    ovtest::PrepareRoot(root);
    ovtest::WriteConfig(dir.PathOf(name + ".conf"),
                        "[USER]\nLOGINNAME=" + name + "\n[PROP]\nSYSPARAM=" + sysparam + "\n");
    hosts.push_back(ovtest::StartOvhost(root, dir.PathOf(name + ".conf"), {"script", "-"},
                                        dir.PathOf(name + ".out"), shared_bank, true));
    ovtest::Feed(hosts.back(), Selection(role));
  }
  // Every host has the 200 listed and selected before any decides.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (size_t i = 0; i < hosts.size(); ++i) {
    while (!HasShownList(hosts[i], kRoles[i]) && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  for (size_t i = 0; i < hosts.size(); ++i) ovtest::Feed(hosts[i], Decision(kRoles[i]));
  std::vector<std::string> transcripts;
  std::vector<int> statuses;
  for (ovtest::OvhostProcess& host : hosts) {
    ovtest::CloseInput(host);
    statuses.push_back(ovtest::WaitFor(host));
    transcripts.push_back(ReadFileBytes(host.output));
  }
  for (size_t i = 0; i < hosts.size(); ++i) {
    // Every command held (a refused item is an outcome, not an error of the session).
    ASSERT_TRUE(WIFEXITED(statuses[i]) && WEXITSTATUS(statuses[i]) == 0)
        << kRoles[i].login << ":\n"
        << transcripts[i] << ReadFileBytes(hosts[i].output + ".err");
  }

  // The bank: every raced application decided by exactly one step, which left its state.
  ovbank::BankState bank(bank_dir + "/bank.db");
  std::map<std::string, std::string> decided_by;  // request number -> login
  int decided = 0;
  for (const ovbank::Application& app : bank.Applications()) {
    if (app.yurref.rfind("KVRRACE", 0) != 0) continue;
    std::vector<ovbank::FlowStep> steps;
    for (const ovbank::FlowStep& step : bank.Flow(app.reqnbr)) {
      if (step.seq > 1) steps.push_back(step);
    }
    ASSERT_EQ(steps.size(), 1u) << app.reqnbr << " was decided " << steps.size() << " times";
    const ovbank::FlowStep& step = steps.front();
    bool known = false;
    for (const Role& role : kRoles) {
      if (step.oprlgn != role.login) continue;
      known = true;
      EXPECT_EQ(step.action, role.action) << app.reqnbr;
      EXPECT_EQ(app.reqsts + "/" + app.rtnflg, role.state) << app.reqnbr;
    }
    EXPECT_TRUE(known) << app.reqnbr << " decided by " << step.oprlgn;
    decided_by[app.reqnbr] = step.oprlgn;
    ++decided;
  }
  EXPECT_EQ(decided, kApplications);

  // Each host's dialog: an item shown as taken is one the bank holds as this host's decision,
  // and an item the bank holds as this host's decision is shown as taken.
  for (size_t i = 0; i < hosts.size(); ++i) {
    const Role& role = kRoles[i];
    SCOPED_TRACE(std::string(role.login) + ":\n" + transcripts[i]);
    std::set<std::string> shown;
    for (const std::vector<std::string>& row : ovtest::ShownRows(transcripts[i], "ResultLv")) {
      ASSERT_FALSE(row.empty());
      const std::string& reqnbr = row.front();
      const std::string& result = row.back();
      shown.insert(reqnbr);
      auto decision = decided_by.find(reqnbr);
      ASSERT_NE(decision, decided_by.end()) << reqnbr << " shown but not raced";
      const bool mine = decision->second == role.login;
      const bool taken = result.rfind(role.succeeded, 0) == 0;
      EXPECT_EQ(taken, mine) << reqnbr << " shown as \"" << result << "\", decided by "
                             << decision->second;
    }
    // Every host had all of them listed before any decided, and decided on all of them.
    EXPECT_EQ(shown.size(), static_cast<size_t>(kApplications));
    for (const auto& [reqnbr, login] : decided_by) {
      if (login == role.login) {
        EXPECT_TRUE(shown.count(reqnbr)) << reqnbr << " not shown";
      }
    }
  }
}

}  // namespace
