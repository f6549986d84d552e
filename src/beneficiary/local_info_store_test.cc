/*
 * Tests the local information store with a staged finance library, against the files in the
 * client's SysData folder. SetUp empties the process-wide store before each test, and the Load and
 * Save helpers bind both calls to the fixture's TFinance and the context's SYSDATADIR. The tests
 * check what each load or save leaves on disk (the store, its backup, set-aside copies) and how
 * many messages the host showed.
 */
#include "beneficiary/local_info_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "finance/finance.h"
#include "host_env.h"
#include "hostlink/sys_command.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

class LocalInfoStoreTest : public ::testing::Test {
 protected:
  // The store is process-wide, so it is cleared here to keep one test's records from reaching the
  // next.
  void SetUp() override {
    finance_ = std::make_unique<TFinance>(host_.LoadLibrary(HostEnv::StageBin() + "/Finance.so"),
                                          nullptr, "OvCredit");
    data_dir_ = SysCommand::ReadText("SYS:LOCALFILE:SYSDATADIR");
    ClearLocalInfoStore();
  }
  void TearDown() override {
    ClearLocalInfoStore();
    // StartUpStepUsesModuleFinanceAndContextDirectory points g_Finance at finance_, which is
    // destroyed with the fixture; resetting it keeps a dangling pointer out of later tests.
    g_Finance = nullptr;
  }

  // The host path of a file in the data directory, so the tests can read and write the bytes that
  // Load and Save reach through data_dir_.
  std::string Native(const std::string& name) { return host_.PathInRoot("client/SysData/" + name); }
  bool Load() { return LoadLocalInfoStore(*finance_, data_dir_); }
  bool Save() { return SaveLocalInfoStore(*finance_, data_dir_); }
  void AddBeneficiary(const std::string& number) {
    // Appends one record rather than replacing the section: two calls give two beneficiaries, as
    // SavedStoreComesBackAndPreviousFileBecomesBackup counts.
    LocalInfoStore().PutProperty("BENEFINFO", {{"CRTSQN", number}, {"CRTNAM", "受益人"}}, 1 << 20);
  }
  int Beneficiaries() { return LocalInfoStore().GetSectionSize("BENEFINFO"); }
  // Collects only the set-aside store files, by their "credit-unreadable-" prefix. Directory order
  // is not sorted, so callers rely on the count, not the order.
  std::vector<std::string> AsideFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Native(""))) {
      std::string name = entry.path().filename().string();
      if (name.rfind("credit-unreadable-", 0) == 0) names.push_back(name);
    }
    return names;
  }

  HostEnv host_;
  std::unique_ptr<TFinance> finance_;
  std::string data_dir_;
};

TEST_F(LocalInfoStoreTest, MissingFileGivesFreshEmptyStoreFile) {
  ASSERT_FALSE(fs::exists(Native("credit.einf")));
  EXPECT_TRUE(Load());
  EXPECT_TRUE(fs::exists(Native("credit.einf")));
  EXPECT_TRUE(LocalInfoStore().ListSectionName().empty());
  // The second load reads the file the first one created, so it must succeed and not be treated as
  // unreadable.
  EXPECT_TRUE(Load()) << "the fresh file must be readable";
  EXPECT_TRUE(host_.ShownMessages().empty());
}

TEST_F(LocalInfoStoreTest, SavedStoreComesBackAndPreviousFileBecomesBackup) {
  ASSERT_TRUE(Load());
  AddBeneficiary("KVR0000001");
  ASSERT_TRUE(Save());
  // The bytes of the first save, kept so that the backup the second save makes can be compared
  // byte for byte.
  const std::string first = ReadFileBytes(Native("credit.einf"));
  AddBeneficiary("KVR0000002");
  ASSERT_TRUE(Save());
  EXPECT_EQ(ReadFileBytes(Native("info-bak.einf")), first);
  ClearLocalInfoStore();
  ASSERT_TRUE(Load());
  EXPECT_EQ(Beneficiaries(), 2);
  // Index 1 is the second record, which came back from the file after the store was cleared.
  EXPECT_EQ(LocalInfoStore().GetField("BENEFINFO", "CRTNAM", 1), "受益人");
}

TEST_F(LocalInfoStoreTest, UnreadableFileIsMovedAsideNotOverwritten) {
  ASSERT_TRUE(Load());
  AddBeneficiary("KVR0000001");
  ASSERT_TRUE(Save());
  const std::string good = ReadFileBytes(Native("credit.einf"));
  // Three ways the file can fail to load: bytes that are no business file, the good file one byte
  // short, and the good file with its last byte's 0x40 bit flipped.
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"garbage", "not a business file at all"},
      {"truncated", good.substr(0, good.size() - 1)},
      {"tampered", good.substr(0, good.size() - 1) + static_cast<char>(good.back() ^ 0x40)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Removes the copies set aside in earlier cases, so exactly one new copy is counted.
    for (const std::string& name : AsideFiles()) fs::remove(Native(name));
    host_.ClearShownMessages();
    WriteFileBytes(Native("credit.einf"), c.bytes);
    // The answer is not checked: the test judges the load only by the copy set aside, the message
    // shown and the empty store.
    Load();
    std::vector<std::string> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFileBytes(Native(aside[0])), c.bytes);
    ASSERT_EQ(host_.ShownMessages().size(), 1u);
    EXPECT_NE(host_.ShownMessages()[0].text.find(aside[0]), std::string::npos);
    EXPECT_EQ(Beneficiaries(), 0);
    // The unreadable file has been moved away, so this load finds no file and creates a fresh one,
    // answering true.
    EXPECT_TRUE(Load()) << "a fresh readable store replaces the one set aside";
  }
}

// After two saves, "info-bak.einf" holds the first save. The damaged store is then loaded and the
// store saved again. The copy of the backup made at the load must outlive this save, which
// replaces "info-bak.einf".
TEST_F(LocalInfoStoreTest, BackupOfAnUnreadableStoreOutlivesTheNextSave) {
  ASSERT_TRUE(Load());
  AddBeneficiary("KVR0000001");
  ASSERT_TRUE(Save());
  AddBeneficiary("KVR0000002");
  ASSERT_TRUE(Save());
  const std::string backup = ReadFileBytes(Native("info-bak.einf"));
  WriteFileBytes(Native("credit.einf"), "damaged");
  host_.ClearShownMessages();

  Load();
  AddBeneficiary("KVR0000003");
  ASSERT_TRUE(Save());
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(Native(""))) {
    std::string name = entry.path().filename().string();
    if (name.rfind("info-bak-unreadable-", 0) == 0) kept.push_back(name);
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadFileBytes(Native(kept[0])), backup);
  // Only the load's message is expected; the save after it shows nothing.
  ASSERT_EQ(host_.ShownMessages().size(), 1u);
  EXPECT_NE(host_.ShownMessages()[0].text.find(kept[0]), std::string::npos);
}

TEST_F(LocalInfoStoreTest, NameHoldingTheSeparatorIsRefusedAndTheFileKept) {
  ASSERT_TRUE(Load());
  AddBeneficiary("KVR0000001");
  ASSERT_TRUE(Save());
  const std::string file = ReadFileBytes(Native("credit.einf"));
  const std::string backup = ReadFileBytes(Native("info-bak.einf"));
  // The name holds " ;", the separator between fields in record notation, so written as it stands
  // it would read back as an extra CRTACC field; the save must refuse it.
  LocalInfoStore().PutProperty(
      "BENEFINFO", {{"CRTSQN", "KVR0000002"}, {"CRTNAM", "甲公司 ;CRTACC=6225880000000001"}},
      1 << 20);
  host_.ClearShownMessages();

  EXPECT_FALSE(Save());
  EXPECT_EQ(ReadFileBytes(Native("credit.einf")), file);
  EXPECT_EQ(ReadFileBytes(Native("info-bak.einf")), backup);
  ASSERT_EQ(host_.ShownMessages().size(), 1u);
  EXPECT_NE(host_.ShownMessages()[0].text.find("CRTNAM"), std::string::npos)
      << host_.ShownMessages()[0].text;
  ClearLocalInfoStore();
  // Reloading gives only the record saved before the refused one.
  ASSERT_TRUE(Load());
  EXPECT_EQ(Beneficiaries(), 1);
  EXPECT_EQ(LocalInfoStore().GetField("BENEFINFO", "CRTNAM", 0), "受益人");
}

TEST_F(LocalInfoStoreTest, StartUpStepUsesModuleFinanceAndContextDirectory) {
  // The parameterless overloads take the module's TFinance from g_Finance; TearDown resets it.
  g_Finance = finance_.get();
  EXPECT_TRUE(LoadLocalInfoStore());
  AddBeneficiary("KVR0000009");
  EXPECT_TRUE(SaveLocalInfoStore());
  ClearLocalInfoStore();
  EXPECT_TRUE(LoadLocalInfoStore());
  EXPECT_EQ(Beneficiaries(), 1);
}

}  // namespace
