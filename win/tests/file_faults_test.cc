/*
 * Tests for injected file faults. Each test builds a temporary tree holding "out/kept.txt" and
 * "source.txt" and sets a fault on the folder "out". It then runs file operations through the
 * Windows-style API and checks both the last-error code and that the folder's files are left as
 * they were. TearDown switches faults off, so a failing test does not carry a fault into the next
 * one.
 */
#include <gtest/gtest.h>
#include <ovwin.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "temp_root.h"

namespace {

class FileFaultTest : public TempRootTest {
 protected:
  void SetUp() override {
    TempRootTest::SetUp();
    // ASSERT in SetUp stops the test at once if the folder cannot be made, since every case below
    // relies on it.
    ASSERT_TRUE(CreateDirectoryA(AnsiPath("out").c_str(), nullptr));
    Put("out/kept.txt", "kept");
    Put("source.txt", "source");
  }
  void TearDown() override {
    // This reset runs whatever the test's outcome.
    OvSetFileFault(OvFileFault::kNone);
    TempRootTest::TearDown();
  }
  void Put(const std::string& relative, const std::string& content) {
    // Test files are written with std::ofstream rather than the API under test.
    std::ofstream(root_ + "/" + relative, std::ios::binary) << content;
  }
  std::string Get(const std::string& relative) {
    std::ifstream in(root_ + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Creates "out/new.txt" and writes "0123456789" to it; false at the first failing call.
  bool WriteNew() {
    HANDLE file = CreateFileA(AnsiPath("out/new.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = ::WriteFile(file, "0123456789", 10, &written, nullptr);
    // The error is saved before CloseHandle and restored after it, so the caller sees WriteFile's
    // error rather than whatever CloseHandle leaves.
    DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return ok != FALSE;
  }
  // Opens `relative` and reads it through; false at the first failing call.
  bool Read(const std::string& relative) {
    HANDLE file = CreateFileA(AnsiPath(relative).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[64];
    DWORD read = 0;
    // The files read here hold a few bytes, well under the 64-byte buffer, so a single ReadFile
    // reads each one through.
    BOOL ok = ::ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return ok != FALSE;
  }
};

struct Operation {
  const char* name;
  std::function<bool()> run;
};

// What each operation on the folder "out" answers under each fault: ERROR_SUCCESS when it works.
TEST_F(FileFaultTest, EachFaultFailsTheOperationsItStandsFor) {
  const std::vector<Operation> operations = {
      {"write a new file", [this] { return WriteNew(); }},
      {"copy into the folder",
       [this] {
         return CopyFileA(AnsiPath("source.txt").c_str(), AnsiPath("out/kept.txt").c_str(),
                          FALSE) != FALSE;
       }},
      {"replace by rename",
       [this] {
         return MoveFileExA(AnsiPath("source.txt").c_str(), AnsiPath("out/kept.txt").c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
       }},
      {"move out of the folder",
       [this] {
         return MoveFileA(AnsiPath("out/kept.txt").c_str(), AnsiPath("moved.txt").c_str()) != FALSE;
       }},
      {"delete", [this] { return DeleteFileA(AnsiPath("out/kept.txt").c_str()) != FALSE; }},
      {"read", [this] { return Read("out/kept.txt"); }},
  };
  struct Case {
    OvFileFault fault;
    // Expected errors are listed one per operation, in the order of the operations vector.
    std::vector<DWORD> errors;  // one per operation, in order
  };
  const DWORD kOk = ERROR_SUCCESS, kFull = ERROR_DISK_FULL, kDenied = ERROR_ACCESS_DENIED,
              kShared = ERROR_SHARING_VIOLATION, kUnread = ERROR_READ_FAULT;
  // In each row, ERROR_SUCCESS means the operation must work. For example, kDiskFull fails only
  // the two operations that write bytes, while renames, the delete and the read still succeed.
  const Case cases[] = {
      {OvFileFault::kNone, {kOk, kOk, kOk, kOk, kOk, kOk}},
      {OvFileFault::kDiskFull, {kFull, kFull, kOk, kOk, kOk, kOk}},
      {OvFileFault::kRenameFails, {kOk, kOk, kShared, kShared, kOk, kOk}},
      {OvFileFault::kReadOnlyFolder, {kDenied, kDenied, kDenied, kDenied, kDenied, kOk}},
      {OvFileFault::kReadFails, {kOk, kOk, kOk, kOk, kOk, kUnread}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < operations.size(); ++i) {
      SCOPED_TRACE(std::string(operations[i].name) + ", fault " +
                   std::to_string(static_cast<int>(c.fault)));
      // The files are restored before every operation, because an earlier move or delete removes
      // "out/kept.txt" or "source.txt".
      DeleteFileA(AnsiPath("moved.txt").c_str());
      Put("source.txt", "source");
      Put("out/kept.txt", "kept");
      bool ok;
      {
        // The fault lives only for the one operation, so the restoring writes at the top of the
        // next iteration run without it.
        OvScopedFileFault fault(c.fault, root_ + "/out");
        ok = operations[i].run();
      }
      // On success the last error is not read, so a leftover code from an earlier call cannot fail
      // the check.
      DWORD error = ok ? kOk : GetLastError();
      EXPECT_EQ(error, c.errors[i]);
      // A failed operation leaves the folder's file as it was.
      if (!ok) {
        EXPECT_EQ(Get("out/kept.txt"), "kept");
      }
    }
  }
}

TEST_F(FileFaultTest, AFullDiskTakesPartOfTheBytesAndOnlyInsideTheFolder) {
  OvScopedFileFault fault(OvFileFault::kDiskFull, root_ + "/out");
  EXPECT_FALSE(WriteNew());
  // The file is created and five of the ten bytes land before the write reports the full disk.
  EXPECT_EQ(Get("out/new.txt"), "01234");
  // Outside the folder, and once the fault is off, writes go through.
  EXPECT_TRUE(CopyFileA(AnsiPath("source.txt").c_str(), AnsiPath("copy.txt").c_str(), FALSE));
  OvSetFileFault(OvFileFault::kNone);
  EXPECT_TRUE(WriteNew());
  EXPECT_EQ(Get("out/new.txt"), "0123456789");
}

TEST_F(FileFaultTest, ReplacingRenamePutsTheFileInPlace) {
  // Without MOVEFILE_REPLACE_EXISTING an existing target is refused with ERROR_ALREADY_EXISTS.
  EXPECT_FALSE(MoveFileA(AnsiPath("source.txt").c_str(), AnsiPath("out/kept.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileExA(AnsiPath("source.txt").c_str(), AnsiPath("out/kept.txt").c_str(),
                          MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Get("out/kept.txt"), "source");
  // The move leaves no file at the source path, so its attributes cannot be read.
  EXPECT_EQ(GetFileAttributesA(AnsiPath("source.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
