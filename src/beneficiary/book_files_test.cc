// Import, export and saving of the book against the staged finance library: whole-file reads,
// files cut short or of another kind, the workbook round trip and a save that cannot write.
#include "beneficiary/book_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <memory>

#include "base/ov_exception.h"
#include "beneficiary/beneficiary_book.h"
#include "beneficiary/local_info_store.h"
#include "finance/finance.h"
#include "host_env.h"
#include "hostlink/sys_command.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// Every one of the ten fields is set, empty where unused, so the record compares equal to what an
// import reads back. The account ends in the last two characters of the number, for example
// "KVR0000003" gives "571908765403", so records with different numbers are different
// beneficiaries. The number needs at least two characters.
Record Beneficiary(const std::string& number, const std::string& bank = "示范银行杭州分行") {
  Record record;
  for (size_t i = 0; i < kBeneficiaryFieldCount; ++i) record[kBeneficiaryFields[i].key] = "";
  record["CRTSQN"] = number;
  record["CRTNAM"] = "杭州示例纺织有限公司" + number;
  record["CRTACC"] = "5719087654" + number.substr(number.size() - 2);
  record["CRTBNK"] = bank;
  record["CRTPVC"] = "浙江省";
  record["CRTCTY"] = "杭州市";
  record["PSCD"] = "310002";
  return record;
}

// Makes a directory unwritable for the test's duration, for root as well (immutable flag).
class UnwritableDir {
 public:
  // The owner's permission bits are enough for an ordinary user. Root ignores them, so for root
  // the immutable flag is set as well.
  explicit UnwritableDir(const std::string& path) : path_(path) {
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() != 0) return;
    fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The current flags are read first so that setting the immutable flag keeps the others;
    // `immutable_` records whether the set succeeded.
    if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      immutable_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  ~UnwritableDir() {
    // The flag is cleared only when this object set it, and before the permissions are restored,
    // because an immutable directory cannot have its mode changed.
    if (immutable_) {
      int flags = 0;
      ioctl(fd_, FS_IOC_GETFLAGS, &flags);
      flags &= ~FS_IMMUTABLE_FL;
      ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0) close(fd_);
    fs::permissions(path_, fs::perms::owner_all);
  }
  // For root the directory is unwritable only if the immutable flag took hold.
  bool Effective() const { return geteuid() != 0 || immutable_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool immutable_ = false;
};

class BookFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.SetList("SYS:CORP:PROPCORPS", {"R1=杭州示范贸易有限公司"});
    finance_ = std::make_unique<TFinance>(host_.LoadLibrary(HostEnv::StageBin() + "/Finance.so"),
                                          nullptr, "OvCredit");
    // The global points at the library of this test; TearDown clears it before `finance_` is
    // destroyed.
    g_Finance = finance_.get();
    ClearLocalInfoStore();
    // The store starts empty and is loaded from the system data directory, so every test begins
    // from the same store.
    ASSERT_TRUE(LoadLocalInfoStore(*finance_, SysData()));
  }
  void TearDown() override {
    ClearLocalInfoStore();
    g_Finance = nullptr;
  }

  std::string SysData() { return SysCommand::ReadText("SYS:LOCALFILE:SYSDATADIR"); }
  // The path as the client and the library see it; NativePath names the same file in the host's
  // root, for reading and writing raw bytes.
  std::string ClientPath(const std::string& name) {
    return SysCommand::ReadText("SYS:LOCALFILE:DATADIR") + name;
  }
  std::string NativePath(const std::string& name) {
    return host_.PathInRoot("client/Data/" + name);
  }
  // The message code an import raised with ("" when it did not raise).
  std::string ImportFails(const std::string& name) {
    try {
      ReadBeneficiaryFile(*finance_, ClientPath(name));
    } catch (const EOvException& e) {
      // Only the first seven characters are kept, so the comparison ignores the path and reason
      // that follow the code.
      return e.Message().substr(0, 7);
    }
    return "";
  }

  HostEnv host_;
  std::unique_ptr<TFinance> finance_;
};

TEST_F(BookFilesTest, ImportReadsTheWholeFileWithOneCheckTextPerRecord) {
  // The second record gets a different bank, which the test below expects the record check to
  // fault with a text naming "开户行".
  Records book = {Beneficiary("KVR0000001"), Beneficiary("KVR0000002", "杭州示例贸易公司"),
                  Beneficiary("KVR0000003")};
  WriteBeneficiaryFile(*finance_, ClientPath("book.bef"), book);
  ImportedBook imported = ReadBeneficiaryFile(*finance_, ClientPath("book.bef"));
  EXPECT_EQ(imported.records, book);
  EXPECT_FALSE(imported.all_good);
  ASSERT_EQ(imported.errors.size(), 3u);
  EXPECT_EQ(imported.errors[0], "");
  EXPECT_NE(imported.errors[1].find("开户行"), std::string::npos) << imported.errors[1];
}

TEST_F(BookFilesTest, ABeneficiaryEnteredTwiceIsMarkedAtItsSecondEntry) {
  // `again` keeps the name and account of KVR0000001 under a new number. `other_account` keeps the
  // name but changes the account.
  Record again = Beneficiary("KVR0000001");
  again["CRTSQN"] = "KVR0000009";
  Record other_account = Beneficiary("KVR0000001");
  other_account["CRTSQN"] = "KVR0000010";
  other_account["CRTACC"] = "571908765499";
  Records book = {Beneficiary("KVR0000001"), Beneficiary("KVR0000002"), again, other_account};
  WriteBeneficiaryFile(*finance_, ClientPath("twice.bef"), book);
  ImportedBook imported = ReadBeneficiaryFile(*finance_, ClientPath("twice.bef"));
  EXPECT_FALSE(imported.all_good);
  ASSERT_EQ(imported.errors.size(), 4u);
  EXPECT_EQ(imported.errors[0], "") << "the first entry stays";
  EXPECT_EQ(imported.errors[1], "");
  EXPECT_NE(imported.errors[2].find("KVR0000001"), std::string::npos)
      << "the second entry names the first: " << imported.errors[2];
  EXPECT_EQ(imported.errors[3], "") << "another account is another beneficiary";
  // The standalone check gives exactly the texts the import gave.
  EXPECT_EQ(CheckBeneficiaryRecords(*finance_, book), imported.errors);
  // With the first entry gone, `again` (now at index 1) has no earlier entry, so it is no longer
  // marked.
  book.erase(book.begin());
  EXPECT_EQ(CheckBeneficiaryRecords(*finance_, book)[1], "") << "alone it is no fault";
}

TEST_F(BookFilesTest, AFileCutShortIsRefusedAtEveryLength) {
  WriteBeneficiaryFile(*finance_, ClientPath("book.bef"), {Beneficiary("KVR0000001")});
  const std::string bytes = ReadFileBytes(NativePath("book.bef"));
  // Every prefix shorter than the whole file is tried, the empty file included.
  for (size_t length = 0; length < bytes.size(); ++length) {
    WriteFileBytes(NativePath("cut.bef"), bytes.substr(0, length));
    EXPECT_EQ(ImportFails("cut.bef"), "OVCD262") << "cut at " << length;
  }
}

TEST_F(BookFilesTest, FilesThatAreNoBeneficiaryFilesAreRefused) {
  // The four files reach four different refusals. "drafts.lc" is another kind by extension.
  // "renamed.bef" is another kind by its header. "notes.txt" has an extension that is not
  // accepted. "other.xlsx" has a column that is not a beneficiary field.
  finance_->SaveToFile(ClientPath("drafts.lc"), {{{"YURREF", "1"}}}, "1.0");
  fs::copy_file(NativePath("drafts.lc"), NativePath("renamed.bef"));
  WriteFileBytes(NativePath("notes.txt"), "CRTSQN=1");
  finance_->SaveToFile(ClientPath("other.xlsx"), {{{"CRTSQN", "1"}, {"AMOUNT", "2"}}}, "1.0");
  WriteBeneficiaryFile(*finance_, ClientPath("empty.bef"), {});
  const struct {
    const char* file;
    const char* code;
  } cases[] = {{"drafts.lc", "OVCD260"},  {"renamed.bef", "OVCD260"}, {"notes.txt", "OVCD260"},
               {"other.xlsx", "OVCD260"}, {"empty.bef", "OVCD261"},   {"missing.bef", "OVCD262"}};
  for (const auto& c : cases) EXPECT_EQ(ImportFails(c.file), c.code) << c.file;
}

// The entry `name` of a zip archive, "" when it cannot be read.
std::string ZipEntry(const std::string& archive, const std::string& name) {
  int error = 0;
  // ZIP_CHECKCONS makes the open fail on an inconsistent archive, so a broken workbook yields "".
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (zip == nullptr) return "";
  std::string data;
  zip_stat_t stat;
  zip_file_t* file =
      zip_stat(zip, name.c_str(), 0, &stat) == 0 ? zip_fopen(zip, name.c_str(), 0) : nullptr;
  if (file != nullptr) {
    data.resize(stat.size);
    // A short read clears the data, so a partly read entry also counts as unreadable.
    if (zip_fread(file, &data[0], stat.size) != static_cast<zip_int64_t>(stat.size)) data.clear();
    zip_fclose(file);
  }
  // The archive was only read, so it is closed without writing anything back.
  zip_discard(zip);
  return data;
}

TEST_F(BookFilesTest, AnExportedWorkbookIsAValidXlsxAndImportsTheSameRecords) {
  Records book = {Beneficiary("KVR0000001"), Beneficiary("KVR0000002")};
  book[1]["CRTDTR"] = "西湖区";
  book[1]["NTFCH1"] = "sales@yuanhang.example";
  WriteBeneficiaryFile(*finance_, ClientPath("book.xlsx"), book);

  // Beyond the round trip, the archive is checked for its content types part, a sheet named DATA,
  // a cell at A1 and one shared string per field key.
  const std::string archive = NativePath("book.xlsx");
  EXPECT_NE(ZipEntry(archive, "[Content_Types].xml"), "");
  EXPECT_NE(ZipEntry(archive, "xl/workbook.xml").find("name=\"DATA\""), std::string::npos);
  const std::string strings = ZipEntry(archive, "xl/sharedStrings.xml");
  EXPECT_NE(ZipEntry(archive, "xl/worksheets/sheet1.xml").find("<c r=\"A1\""), std::string::npos);
  for (size_t i = 0; i < kBeneficiaryFieldCount; ++i) {
    EXPECT_NE(strings.find(std::string(">") + kBeneficiaryFields[i].key + "<"), std::string::npos)
        << "the sheet names the field " << kBeneficiaryFields[i].key;
  }
  ImportedBook imported = ReadBeneficiaryFile(*finance_, ClientPath("book.xlsx"));
  EXPECT_EQ(imported.records, book);
  EXPECT_TRUE(imported.all_good);
}

// A beneficiary file and a workbook name the fields in the order of the book's table (number,
// name, account, bank, province, city, district, post code, e-mail, mobile), not alphabetically.
TEST_F(BookFilesTest, ExportedFilesWriteTheFieldsInTheTablesOrder) {
  Records book = {Beneficiary("KVR0000001")};
  WriteBeneficiaryFile(*finance_, ClientPath("order.bef"), book);
  WriteBeneficiaryFile(*finance_, ClientPath("order.xlsx"), book);
  const std::string body = ReadFileBytes(NativePath("order.bef"));
  // The shared strings of the sheet start with its first row, the column names.
  const std::string strings = ZipEntry(NativePath("order.xlsx"), "xl/sharedStrings.xml");
  for (const auto& [text, mark] :
       {std::pair<std::string, const char*>{body, "="}, {strings, "<"}}) {
    // Each key must be found strictly after the one before it. Because `previous` starts at 0, the
    // first key must not be at offset 0 either.
    size_t previous = 0;
    for (size_t i = 0; i < kBeneficiaryFieldCount; ++i) {
      size_t at = text.find(std::string(kBeneficiaryFields[i].key) + mark);
      ASSERT_NE(at, std::string::npos) << kBeneficiaryFields[i].key;
      EXPECT_GT(at, previous) << kBeneficiaryFields[i].key << " after the field before it";
      previous = at;
    }
  }
  EXPECT_EQ(ReadBeneficiaryFile(*finance_, ClientPath("order.bef")).records, book);
}

TEST_F(BookFilesTest, AFailedSaveKeepsTheEarlierFileAndTheStoreAsSaved) {
  const Records earlier = {Beneficiary("KVR0000001")};
  // The first save must succeed, so the later failure has an earlier file and section to keep.
  ASSERT_TRUE(SaveBeneficiaryBook(earlier));
  // Clearing the shown messages means the check below sees only what the failed save showed.
  host_.ClearShownMessages();
  {
    // The directory is unwritable only inside this block, and the destructor restores it at the
    // block's end.
    UnwritableDir unwritable(host_.PathInRoot("client/SysData"));
    if (!unwritable.Effective()) GTEST_SKIP() << "the directory cannot be made unwritable here";
    EXPECT_FALSE(SaveBeneficiaryBook({Beneficiary("KVR0000001"), Beneficiary("KVR0000002")}));
    EXPECT_FALSE(host_.ShownMessages().empty()) << "the failure is shown";
    // The store in memory was rolled back to the last saved section.
    EXPECT_EQ(StoredBeneficiaries(), earlier) << "the store holds what the file holds";
  }
  ClearLocalInfoStore();
  // Reloading from the file after the directory is writable again proves the file still holds the
  // earlier book.
  ASSERT_TRUE(LoadLocalInfoStore(*finance_, SysData()));
  EXPECT_EQ(StoredBeneficiaries(), earlier);
}

}  // namespace
