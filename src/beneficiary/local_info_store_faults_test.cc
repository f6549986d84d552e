// Saves of the local information store when the disk or the folder lets them down, and when the
// saving process is killed at any moment: the file on disk always loads, with the earlier content
// or the later one.
#include <gtest/gtest.h>
#include <ovwin.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "base/ov_exception.h"
#include "beneficiary/local_info_store.h"
#include "finance/finance.h"
#include "host_env.h"
#include "hostlink/sys_command.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

class LocalInfoStoreFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finance_ = std::make_unique<TFinance>(host_.LoadLibrary(HostEnv::StageBin() + "/Finance.so"),
                                          nullptr, "OvCredit");
    data_dir_ = SysCommand::ReadText("SYS:LOCALFILE:SYSDATADIR");
    ClearLocalInfoStore();
  }
  void TearDown() override {
    OvSetFileFault(OvFileFault::kNone);
    ClearLocalInfoStore();
  }

  std::string Native(const std::string& name) { return host_.PathInRoot("client/SysData/" + name); }
  bool Load() { return LoadLocalInfoStore(*finance_, data_dir_); }
  bool Save() { return SaveLocalInfoStore(*finance_, data_dir_); }
  // Makes the store hold the one beneficiary `number`.
  void Hold(const std::string& number) {
    LocalInfoStore().SetVecProperty("BENEFINFO", {{{"CRTSQN", number}, {"CRTNAM", "受益人"}}});
  }
  // The beneficiary number the store file `name` holds, "" when it does not load.
  std::string StoredNumber(const std::string& name) {
    std::string body;
    try {
      body = finance_->LoadLocalInfo(Native(name));
    } catch (const EOvException&) {
      return "";
    }
    TIniPlus store;
    store.LoadStream(body, false);
    return store.GetField("BENEFINFO", "CRTSQN", 0);
  }
  std::vector<std::string> FilesBesideTheStore() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Native(""))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  HostEnv host_;
  std::unique_ptr<TFinance> finance_;
  std::string data_dir_;
};

TEST_F(LocalInfoStoreFaultTest, AFailedSaveKeepsTheFileAndItsBackupAndSaysSo) {
  // Each fault with the reason the message gives.
  const std::pair<OvFileFault, std::string> faults[] = {
      {OvFileFault::kDiskFull, "磁盘空间不足"},
      {OvFileFault::kRenameFails, "文件正被其他程序使用"},
      {OvFileFault::kReadOnlyFolder, "没有写入权限"}};
  for (const auto& [fault, reason] : faults) {
    SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)));
    ASSERT_TRUE(Load());
    Hold("KVR0000001");
    ASSERT_TRUE(Save());
    Hold("KVR0000002");
    ASSERT_TRUE(Save());
    const auto files = FilesBesideTheStore();
    host_.ClearShownMessages();
    Hold("KVR0000003");
    {
      OvScopedFileFault scoped(fault, Native(""));
      EXPECT_FALSE(Save());
    }
    auto shown = host_.ShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.rfind("OVMF016", 0), 0u) << shown[0].text;
    EXPECT_NE(shown[0].text.find(reason), std::string::npos) << shown[0].text;
    EXPECT_EQ(StoredNumber("credit.einf"), "KVR0000002");
    // The backup is the file as it stood before this save, or the one before it.
    const std::string backup = StoredNumber("info-bak.einf");
    EXPECT_TRUE(backup == "KVR0000001" || backup == "KVR0000002") << backup;
    EXPECT_EQ(FilesBesideTheStore(), files) << "no temporary file is left";
    // With the fault gone the store saves again.
    EXPECT_TRUE(Save());
    EXPECT_EQ(StoredNumber("credit.einf"), "KVR0000003");
    ClearLocalInfoStore();
    fs::remove(Native("credit.einf"));
    fs::remove(Native("info-bak.einf"));
  }
}

// A save killed midway leaves its temporary file beside the store: start-up removes those of the
// store that no running save holds, and nothing else.
TEST_F(LocalInfoStoreFaultTest, StartUpRemovesTheStoresStaleTemporaryFilesOnly) {
  ASSERT_TRUE(Load());
  ASSERT_TRUE(Save());
  auto put = [&](const std::string& name) {
    std::ofstream(Native(name), std::ios::binary) << "partial";
  };
  put("credit.einf.ovfin-Ab12Cd");  // a save killed midway
  // A save running in another process holds its temporary file.
  const std::string running = OvUtf8ToAnsi(Native("credit.einf.ovfin-Zz98Yx"));
  HANDLE held = CreateFileA(running.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // Names that are not the store's temporary files.
  const std::vector<std::string> others = {"credit.einf.backup", "credit.einf.ovfin-toolong",
                                           "other.einf.ovfin-Ab12Cd", "credit.einf.Ab12Cd"};
  for (const std::string& name : others) put(name);

  ClearLocalInfoStore();
  ASSERT_TRUE(Load());
  std::vector<std::string> expected = others;
  expected.insert(expected.end(), {"credit.einf", "credit.einf.ovfin-Zz98Yx", "info-bak.einf"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesBesideTheStore(), expected);
  CloseHandle(held);
  for (const std::string& name : others) fs::remove(Native(name));
  fs::remove(Native("credit.einf.ovfin-Zz98Yx"));
}

// A child saves the store in a loop, two contents by turns, and is killed after a random few
// milliseconds; whatever moment the kill hits, the file loads with one of the two contents.
TEST_F(LocalInfoStoreFaultTest, AKillAtAnyMomentLeavesALoadableStore) {
  ASSERT_TRUE(Load());
  Hold("KVR-EARLIER");
  // Saved twice, so that the backup exists as it does once the store has been saved before: a
  // kill before the child's first save would otherwise find no backup at all.
  ASSERT_TRUE(Save());
  ASSERT_TRUE(Save());
  std::mt19937 random(20240517);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int rounds = 0;
  for (; rounds < 200 && std::chrono::steady_clock::now() < deadline; ++rounds) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) {
        Hold(i % 2 ? "KVR-EARLIER" : "KVR-LATER-" + std::string(static_cast<size_t>(i % 7), 'x'));
        SaveLocalInfoStore(*finance_, data_dir_);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 20000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string number = StoredNumber("credit.einf");
    ASSERT_TRUE(number == "KVR-EARLIER" || number.rfind("KVR-LATER-", 0) == 0)
        << "round " << rounds << ": the store does not load or holds \"" << number << "\"";
    const std::string backup = StoredNumber("info-bak.einf");
    ASSERT_TRUE(backup == "KVR-EARLIER" || backup.rfind("KVR-LATER-", 0) == 0)
        << "round " << rounds << ": the backup does not load or holds \"" << backup << "\"";
  }
  EXPECT_GT(rounds, 5);
  // What the module reads at start-up is one of the two contents as well; start-up and the
  // first save after it leave the store and its backup only, whatever the kills left behind.
  ClearLocalInfoStore();
  EXPECT_TRUE(Load());
  EXPECT_EQ(LocalInfoStore().GetField("BENEFINFO", "CRTSQN", 0).rfind("KVR-", 0), 0u);
  EXPECT_TRUE(Save());
  EXPECT_EQ(FilesBesideTheStore(), (std::vector<std::string>{"credit.einf", "info-bak.einf"}));
}

}  // namespace
