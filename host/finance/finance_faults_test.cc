// Every write of the finance library under the platform's injected faults: the previous file
// stays as it was and readable, the failure says why, and no temporary file is left.
#include <gtest/gtest.h>
#include <ovwin.h>

#include <filesystem>
#include <functional>

#include "finance_file.h"
#include "test_files.h"
#include "workbook.h"

namespace ovfin {
namespace {

namespace fs = std::filesystem;

struct Writer {
  const char* name;
  // Writes a file with `marker` at `path`; false with the reason in `error`.
  std::function<bool(const std::string& path, const std::string& marker, std::string* error)> write;
  // The marker of the file at `path`, "" when it cannot be read.
  std::function<std::string(const std::string& path)> read;
};

std::string LoadBody(const std::string& path, const std::string& key) {
  std::string body, error;
  return LoadFile(path, key, &body, &error) == Result::kOk ? body : "";
}

std::vector<Writer> Writers() {
  return {
      {"plain business file",
       [](const std::string& path, const std::string& marker, std::string* error) {
         return SaveFile(path, SaveRequest{"CREDIT", "020", marker, "", {}}, error) == Result::kOk;
       },
       [](const std::string& path) { return LoadBody(path, ""); }},
      {"sealed business file",
       [](const std::string& path, const std::string& marker, std::string* error) {
         return SaveFile(path, SaveRequest{"CREDIT", "020", marker, "k", {}}, error) == Result::kOk;
       },
       [](const std::string& path) { return LoadBody(path, "k"); }},
      {"text file",
       [](const std::string& path, const std::string& marker, std::string* error) {
         return WriteFileAtomically(path, marker, error) == Result::kOk;
       },
       [](const std::string& path) { return ReadFileBytes(path); }},
      {"workbook",
       [](const std::string& path, const std::string& marker, std::string* error) {
         return WriteWorkbook(path, "#TOTAL=1\r\nCRTNAM=" + marker + "\r\n", error);
       },
       [](const std::string& path) {
         std::string body, error;
         if (!ReadWorkbook(path, &body, &error)) return std::string();
         size_t at = body.find("CRTNAM=");
         return at == std::string::npos ? body : body.substr(at + 7, body.find('\r', at) - at - 7);
       }},
  };
}

TEST(FinanceFaultTest, AFailedWriteKeepsThePreviousFileAndSaysWhy) {
  TempDir root("ovfin-root"), out("ovfin-out");
  OvSetPlatformRoot(root.path());
  struct Fault {
    OvFileFault fault;
    const char* reason;  // GBK, part of the error text
  };
  const Fault faults[] = {
      {OvFileFault::kDiskFull, "\xb4\xc5\xc5\xcc\xbf\xd5\xbc\xe4\xb2\xbb\xd7\xe3"},  // 磁盘空间不足
      {OvFileFault::kRenameFails, "\xd5\xfd\xb1\xbb"},                               // 正被
      {OvFileFault::kReadOnlyFolder, "\xd6\xbb\xb6\xc1"},                            // 只读
  };
  for (const Writer& writer : Writers()) {
    const std::string path = out.PathOf("file.lc");
    std::string error;
    ASSERT_TRUE(writer.write(path, "OLD", &error)) << writer.name << ": " << error;
    for (const Fault& f : faults) {
      SCOPED_TRACE(std::string(writer.name) + ", fault " + std::to_string(int(f.fault)));
      {
        OvScopedFileFault fault(f.fault, out.path());
        error.clear();
        EXPECT_FALSE(writer.write(path, "NEW", &error));
      }
      EXPECT_NE(error.find(f.reason), std::string::npos) << error;
      EXPECT_EQ(writer.read(path), "OLD");
      size_t files = 0;
      for (const auto& entry : fs::directory_iterator(out.path())) files += entry.is_regular_file();
      EXPECT_EQ(files, 1u) << "a temporary file was left behind";
    }
    // With the fault gone the same write goes through.
    ASSERT_TRUE(writer.write(path, "NEW", &error)) << writer.name << ": " << error;
    EXPECT_EQ(writer.read(path), "NEW") << writer.name;
    fs::remove(path);
  }
  OvSetPlatformRoot("");
}

}  // namespace
}  // namespace ovfin
