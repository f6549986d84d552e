// ovhost killed (SIGKILL) at random moments of a clerk's session: three applications submitted
// (the first with an attachment), two of them approved in one package and the third withdrawn.
// After each kill the bank holds every exchange whole or not at all, the client's stores open,
// and the session run again completes. Every run works on the same root and bank, so each one
// also finds what the killed runs left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bank/bank_state.h"
#include "bank/file_store.h"
#include "ovhost_process.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using ovtest::SentRequest;

constexpr int kKills = 50;

// Scenarios are UTF-8 (the test's plain literals are GBK, as the module's).

// One application typed into the application form and submitted; {REF}, {DATE} and {ATTACH}
// are filled in per application.
const char kApplication[] =
    u8R"(pick mainPctr 申请人及受益人
type YurRefEd {REF}
type EptDatEd {DATE}
type ValidDateEd 20991201
type ValidAddrEd 深圳
type AAddrEd 深圳市福田区深南大道1号
type BNameEd 广州示范机械制造有限公司
type BAccountEd 200915678930001
type BBankEd 示范银行广州分行
pick BPvcCbx 北京市
type PersonEd 张经理
type TelEd 0755-88888888
pick mainPctr 运输及金额
{ATTACH}type BeginAddrEd 广州
type EndAddrEd 深圳
type LastDateEd 20991101
type ConNoEd HT-{REF}
type DescribleMo 数控机床10台
type AMTSEd 1250000
type SEAMEd 125000
pick mainPctr 单据及其它
click CheckBox1
pick mainPctr 承诺书
click RadioButtonAccept
click OkBtn
expect 提交成功
)";

const char kAttach[] = "click AddBtn\nanswer-file ${ROOT}/contract.txt\nexpect bank: NTATHSND\n";

// The approval and the withdrawal of the run's applications, found by their expected date.
const char kDecisions[] =
    u8R"(close
open 5
pick DateTypeCbx 1
type BgnDatEd {DATE}
type EndDatEd {DATE}
click QueryBtn
show AuthLv
expect AuthLv: 3 rows
select AuthLv 0 1
type PrcTxt 同意开证
click AgreeBtn
answer ok
modal begin
show ResultLv
click exitBtn
modal end
close
open 6
pick DateTypeCbx 1
type BgnDatEd {DATE}
type EndDatEd {DATE}
click QueryBtn
show WithdrawLv
expect WithdrawLv: 1 rows
select WithdrawLv 0
click WithdrawBtn
answer ok
modal begin
show ResultLv
click exitBtn
modal end
close
)";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::string::size_type at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Run `run`'s references are KVRK<run>A, B and C; its expected date is its own, so its queries
// list its applications only.
std::string Reference(int run, char which) {
  char text[32];
  std::snprintf(text, sizeof text, "KVRK%03d%c", run, which);
  return text;
}

std::string ExpectedDate(int run) {
  char text[32];
  std::snprintf(text, sizeof text, "2099%02d%02d", 1 + run / 28, 1 + run % 28);
  return text;
}

std::string Scenario(int run) {
  std::string text = "open 3\npick ModAlsCbx 0\n";
  for (char which : {'A', 'B', 'C'}) {
    std::string application = Replaced(kApplication, "{ATTACH}", which == 'A' ? kAttach : "");
    text += Replaced(application, "{REF}", Reference(run, which));
  }
  return Replaced(text + kDecisions, "{DATE}", ExpectedDate(run));
}

// What the bank held before a run: each application's state by request number.
using States = std::map<std::string, std::string>;

States StatesOf(ovbank::BankState& bank) {
  States states;
  for (const ovbank::Application& app : bank.Applications()) {
    states[app.reqnbr] = app.reqsts + "/" + app.rtnflg;
  }
  return states;
}

std::string FieldOf(const ovbank::Record& record, const std::string& key) {
  auto found = record.find(key);
  return found == record.end() ? "" : found->second;
}

// A registered file holds the content it was registered with, as long as the registration says:
// in its image set, or kept by the bank itself.
void ExpectWholeFile(ovbank::FileStore& files, const std::string& ifsnbr,
                     const std::string& owner) {
  std::unique_ptr<ovbank::AttachmentEntry> entry = files.Registration(ifsnbr);
  ASSERT_TRUE(entry) << owner << ": file number " << ifsnbr << " is not registered";
  std::string content = files.KeptContent(ifsnbr);
  if (!entry->filset.empty()) {
    std::vector<ovbank::ImageFile> set = files.SetFiles(entry->filset);
    ASSERT_FALSE(set.empty()) << owner << ": " << ifsnbr << "'s file set is gone";
    content = set.front().content;
  }
  EXPECT_EQ(std::to_string(content.size()), entry->fillen)
      << owner << ": " << ifsnbr << " holds part of its file";
  EXPECT_NE(entry->fillen, "0") << owner << ": " << ifsnbr << " holds no file";
}

// Every exchange whole or not at all: the state file is sound; each application is in the state
// its last step says; each application the sessions submitted holds its contents document and,
// when it says so, its attachments; every registered file number holds its file; and of each
// package the killed run sent, either every item took effect or none did.
void CheckBank(const std::string& db, const States& before, const std::vector<SentRequest>& sent) {
  ovbank::BankState bank(db);
  ovbank::Statement check(bank.db(), "PRAGMA integrity_check");
  ASSERT_TRUE(check.Step());
  EXPECT_EQ(check.Text(0), "ok");

  ovbank::FileStore files(bank);
  std::set<std::string> references;
  for (const ovbank::Application& app : bank.Applications()) {
    references.insert(app.yurref);
    std::vector<ovbank::FlowStep> flow = bank.Flow(app.reqnbr);
    ASSERT_FALSE(flow.empty()) << app.reqnbr << " has no flow";
    EXPECT_EQ(flow.back().reqsts + "/" + flow.back().rtnflg, app.reqsts + "/" + app.rtnflg)
        << app.reqnbr << " is not in the state its last step gave it";
    if (app.yurref.rfind("KVRK", 0) != 0) continue;
    const std::string contents = FieldOf(app.fields, "IFSNBR");
    std::unique_ptr<ovbank::InfoFile> document = files.Find(contents);
    ASSERT_TRUE(document) << app.reqnbr << " has no contents document (" << contents << ")";
    EXPECT_EQ(document->ifstyp, "LCCONT");
    EXPECT_EQ(document->ifskey, app.yurref);
    ExpectWholeFile(files, contents, app.reqnbr);
    std::vector<ovbank::AttachmentEntry> attached = files.Registrations("", app.reqnbr);
    EXPECT_EQ(FieldOf(app.fields, "ATHFLG") == "Y", !attached.empty())
        << app.reqnbr << ": ATHFLG " << FieldOf(app.fields, "ATHFLG") << " with " << attached.size()
        << " attachments";
  }
  ovbank::Statement registered(bank.db(), "SELECT ifsnbr FROM attachment");
  while (registered.Step()) ExpectWholeFile(files, registered.Text(0), "registration");

  const States after = StatesOf(bank);
  for (const SentRequest& request : sent) {
    TIniPlus items = request.request;
    std::vector<std::string> changed, unchanged;
    if (request.transaction == "NTPRCLCA") {
      for (int i = 0; i < items.GetSectionSize("NTPRCLCAX1"); ++i) {
        const std::string reqnbr = items.GetField("NTPRCLCAX1", "REQNBR", i);
        auto was = before.find(reqnbr);
        auto now = after.find(reqnbr);
        bool moved = was == before.end() || now == after.end() || was->second != now->second;
        (moved ? changed : unchanged).push_back(reqnbr);
      }
    } else if (request.transaction == "NTOPRLCA") {
      for (int i = 0; i < items.GetSectionSize("NTOPRLCAX1"); ++i) {
        const std::string yurref = items.GetField("NTOPRLCAX1", "YURREF", i);
        (references.count(yurref) ? changed : unchanged).push_back(yurref);
      }
    } else {
      continue;
    }
    EXPECT_TRUE(changed.empty() || unchanged.empty())
        << request.transaction << " applied in part: " << changed.size() << " items took effect, "
        << unchanged.size() << " did not (first not: " << unchanged.front() << ")";
  }
}

std::vector<std::string> UnreadableStores(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root + "/Client/SysData")) {
    const std::string name = entry.path().filename().string();
    if (name.find("unreadable") != std::string::npos) names.push_back(name);
  }
  return names;
}

// The session's own run to its end: exit status 0 (every expectation held) and no warning or
// error shown (an unreadable store is reported as one).
void ExpectCompleteRun(const std::string& root, const std::string& scenario_path,
                       const std::string& output, int run) {
  WriteFileBytes(scenario_path, Scenario(run));
  const int status =
      ovtest::RunOvhost(root, ovtest::ExampleConfig(), {"script", scenario_path}, output);
  const std::string transcript = ReadFileBytes(output);
  EXPECT_EQ(status, 0) << "run " << run << ":\n" << transcript << ReadFileBytes(output + ".err");
  EXPECT_EQ(transcript.find("[warning]"), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("[error]"), std::string::npos) << transcript;
}

TEST(KilledHostTest, EveryExchangeIsWholeAndTheSessionRunsAgain) {
  TempDir dir("killed_host");
  const std::string root = dir.PathOf("root");
  ovtest::PrepareRoot(root);
  WriteFileBytes(root + "/contract.txt", "HT-2099\r\n");
  const std::string db = root + "/Bank/bank.db";
  const std::string scenario = dir.PathOf("session.scn");
  const std::string output = dir.PathOf("session.out");

  // Two whole runs first: the first seeds the bank, the second tells how long a session takes.
  int run = 0;
  ExpectCompleteRun(root, scenario, output, run++);
  const auto start = std::chrono::steady_clock::now();
  ExpectCompleteRun(root, scenario, output, run++);
  const auto whole = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(HasFailure());

  std::random_device device;
  const unsigned seed = device();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::uniform_int_distribution<long long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
  for (int round = 0; round < kKills && !HasFailure(); ++round) {
    States before;
    {
      ovbank::BankState bank(db);
      before = StatesOf(bank);
    }
    const long long after_us = moment(random);
    SCOPED_TRACE("kill " + std::to_string(round) + " after " + std::to_string(after_us) + " us");
    WriteFileBytes(scenario, Scenario(run++));
    ovtest::OvhostProcess host =
        ovtest::StartOvhost(root, ovtest::ExampleConfig(), {"script", scenario}, output);
    std::this_thread::sleep_for(std::chrono::microseconds(after_us));
    kill(host.pid, SIGKILL);
    ovtest::WaitFor(host);

    CheckBank(db, before, ovtest::SentRequests(ReadFileBytes(output)));
    EXPECT_TRUE(UnreadableStores(root).empty());
    EXPECT_EQ(ovtest::RunOvhost(root, ovtest::ExampleConfig(), {"log"}, dir.PathOf("log.out")), 0)
        << ReadFileBytes(dir.PathOf("log.out.err"));
    ExpectCompleteRun(root, scenario, output, run++);
    EXPECT_TRUE(UnreadableStores(root).empty());
  }
}

}  // namespace
