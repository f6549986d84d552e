// Several host processes started at the same moment on one fresh bank, as a preparer and an
// approver on one machine do: each loads the staged communication library the way ovhost does,
// its first exchange opens (and seeds) the configured bank, and each approves a different seeded
// application. Every approval the bank accepted must be stored.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bank/bank_state.h"
#include "message/ini_plus.h"
#include "test_files.h"

namespace {

constexpr int kHosts = 4;
constexpr int kRounds = 5;
// A child that has not finished by then is stuck; it is killed and the round fails.
constexpr unsigned kChildSeconds = 30;

// Exit statuses of a host child.
constexpr int kAccepted = 0;
constexpr int kRefused = 1;
constexpr int kNoLibrary = 2;

// Applications the shipped seed has waiting for approval; host i approves the i-th.
std::string SeededWaiting(int i) { return "LC2024010100000" + std::to_string(i + 1); }

// Appended to the shipped seed: a long permitted list, so that loading the seed takes a while, as
// it does for a bank with much history.
const char kManyBeneficiaries[] =
    "\nWITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
    " INSERT INTO permitted_beneficiary(crtsqn, crtnam, crtacc) SELECT 1000 + i, 'name', i FROM "
    "n;\n";

std::string StageDir() {
  const char* stage = std::getenv("OV_STAGE_DIR");
  return stage ? stage : "";
}

std::string ApprovalRequest(const std::string& reqnbr) {
  TIniPlus request;
  request.SetVecProperty(
      "NTPRCLCAX1", {{{"REQNBR", reqnbr}, {"PRCFLG", "Y"}, {"PRCTXT", "ok"}, {"RSV30Z", "Y"}}});
  return request.ToStream();
}

// The body of one host child: loads the library, says it is ready, waits for the start, and
// sends its approval. Never returns.
[[noreturn]] void RunHost(const std::string& root, const std::string& reqnbr, int ready_fd,
                          int start_fd) {
  alarm(kChildSeconds);
  setenv("OV_PLATFORM_ROOT", root.c_str(), 1);
  void* library = dlopen((StageDir() + "/Bin/OvCom.so").c_str(), RTLD_NOW);
  auto ordinal =
      library ? reinterpret_cast<void* (*)(unsigned)>(dlsym(library, "GetOrdinalProc")) : nullptr;
  if (!ordinal) {
    std::fprintf(stderr, "host %s: %s\n", reqnbr.c_str(), dlerror());
    _exit(kNoLibrary);
  }
  using CommFn = unsigned char (*)(int32_t, const char*, const char*, char**, char*, unsigned char);
  using FreeFn = void (*)(char*);
  auto comm = reinterpret_cast<CommFn>(ordinal(22));
  auto release = reinterpret_cast<FreeFn>(ordinal(5));
  std::string request = ApprovalRequest(reqnbr);

  char byte = 'r';
  if (write(ready_fd, &byte, 1) != 1) _exit(kNoLibrary);
  // The start pipe reaches end of file for every host at once, when the test closes it.
  while (read(start_fd, &byte, 1) > 0) {
  }

  char* answer = nullptr;
  char error[256] = {};
  bool ok = comm(2002, "NTPRCLCA", request.c_str(), &answer, error, 0) != 0;
  bool accepted = ok && answer && std::strstr(answer, "SUC0000");
  if (!accepted) {
    std::fprintf(stderr, "host %s: not accepted: %s\n", reqnbr.c_str(), ok ? answer : error);
  }
  if (answer) release(answer);
  _exit(accepted ? kAccepted : kRefused);
}

// Starts kHosts children on the platform root `root` and releases them together; returns each
// child's wait status.
std::vector<int> RunHostsTogether(const std::string& root) {
  int ready[2], start[2];
  if (pipe(ready) != 0 || pipe(start) != 0) throw std::runtime_error("pipe");
  std::vector<pid_t> children;
  for (int i = 0; i < kHosts; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      close(start[1]);
      RunHost(root, SeededWaiting(i), ready[1], start[0]);
    }
    if (pid > 0) children.push_back(pid);
  }
  close(ready[1]);
  close(start[0]);
  char byte;
  for (size_t i = 0; i < children.size() && read(ready[0], &byte, 1) == 1; ++i) {
  }
  close(start[1]);
  close(ready[0]);
  std::vector<int> statuses;
  for (pid_t child : children) {
    int status = -1;
    waitpid(child, &status, 0);
    statuses.push_back(status);
  }
  return statuses;
}

TEST(HostsTogetherTest, EveryAcceptedApprovalIsStored) {
  const std::string seed = StageDir() + "/Bank/seed.sql";
  ASSERT_TRUE(std::filesystem::exists(seed)) << seed;
  TempDir dir("hosts_together");
  for (int round = 0; round < kRounds; ++round) {
    const std::string root = dir.PathOf("root" + std::to_string(round));
    std::filesystem::create_directories(root + "/Bank");
    WriteFileBytes(root + "/Bank/seed.sql", ReadFileBytes(seed) + kManyBeneficiaries);

    std::vector<int> statuses = RunHostsTogether(root);
    ASSERT_EQ(statuses.size(), static_cast<size_t>(kHosts)) << "round " << round;
    ovbank::BankState bank(root + "/Bank/bank.db");
    for (int i = 0; i < kHosts; ++i) {
      const std::string reqnbr = SeededWaiting(i);
      ASSERT_TRUE(WIFEXITED(statuses[i])) << "round " << round << ", " << reqnbr;
      ASSERT_EQ(WEXITSTATUS(statuses[i]), kAccepted) << "round " << round << ", " << reqnbr;
      std::unique_ptr<ovbank::Application> app = bank.FindApplication(reqnbr);
      ASSERT_TRUE(app) << "round " << round << ", " << reqnbr;
      EXPECT_EQ(app->reqsts, "BNK") << "round " << round << ", accepted but not stored: " << reqnbr;
    }
    // The application nobody decided still waits: the seed was loaded once, before any decision.
    EXPECT_EQ(bank.FindApplication(SeededWaiting(kHosts))->reqsts, "AUT") << "round " << round;
  }
}

}  // namespace
