/*
 * Tests the module's log against a staged host context, a frozen clock and the staged cryptography
 * library. The tests cover the layout of a stored line, encryption under a password, trimming an
 * oversize file to a line boundary, and staying silent on failure. Each test reads the log file
 * back as bytes and splits it on CR LF.
 */
#include "hostlink/log.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "crypto/base64.h"
#include "crypto/ov_crypt.h"
#include "host_env.h"

namespace {

namespace fs = std::filesystem;

SYSTEMTIME FixedTime() {
  SYSTEMTIME t{};
  t.wYear = 2024;
  t.wMonth = 3;
  t.wDay = 5;
  t.wHour = 9;
  t.wMinute = 7;
  t.wSecond = 2;
  return t;
}

// The host context with log settings, a fixed clock, and the staged cryptography library as the
// module's crypto service.
class LogTest : public ::testing::Test {
 protected:
  LogTest() : clock_(FixedTime()) {}

  void SetUp() override {
    OvSetClock(&clock_);
    log_path_ = host_.PathInRoot("ov.log");
    // A limit of 1 << 20 bytes keeps trimming out of tests that do not set their own limit, and
    // the empty password stores lines in clear.
    Configure(1 << 20, "");
    HMODULE library = host_.LoadLibrary(HostEnv::StageBin() + "/OvCrypt.so");
    ASSERT_NE(library, nullptr);
    crypt_ = std::make_unique<TOvCrypt>(library, "OvCredit");
    // The log reaches the crypto service only through this global, so TearDown clears it before
    // the object it points to is destroyed.
    g_OvCrypt = crypt_.get();
  }

  void TearDown() override {
    g_OvCrypt = nullptr;
    crypt_.reset();
    OvSetClock(nullptr);
  }

  void Configure(int max_size, const std::string& password) {
    host_.SetLogSettings(log_path_, max_size, "U01", password);
  }

  std::string LogBytes() const {
    std::ifstream in(log_path_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  void WriteLog(const std::string& bytes) const {
    std::ofstream out(log_path_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The stored lines, each without its CR LF.
  std::vector<std::string> StoredLines() const {
    std::vector<std::string> lines;
    const std::string bytes = LogBytes();
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(bytes.substr(start, end - start));
    }
    // Every record ends with CR LF, so anything left after the last one is a partial line.
    EXPECT_EQ(start, bytes.size()) << "log does not end with CR LF";
    return lines;
  }

  HostEnv host_;
  OvManualClock clock_;
  std::string log_path_;
  std::unique_ptr<TOvCrypt> crypt_;
};

TEST_F(LogTest, PlainLinesAreBase64OfTheLayout) {
  LogInfo("OvCredit.InitModule Done");
  LogError("TOvCom::Comm", "refused");
  const std::vector<std::string> lines = StoredLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Base64Decode(lines[0]), "[2024:03:05: 09:07:02][U01][INFO]OvCredit.InitModule Done");
  EXPECT_EQ(Base64Decode(lines[1]), "[2024:03:05: 09:07:02][U01][ERROR][TOvCom::Comm]refused");
  // Re-encoding the decoded line gives the stored text back, so the stored line holds canonical
  // Base64 and nothing else.
  EXPECT_EQ(lines[0], Base64Encode(Base64Decode(lines[0])));
}

TEST_F(LogTest, PasswordProtectedLinesDecryptBack) {
  Configure(1 << 20, "log-secret");
  LogInfo("sent NTQRYLCA");
  const std::vector<std::string> lines = StoredLines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string plain = "[2024:03:05: 09:07:02][U01][INFO]sent NTQRYLCA";
  const std::string stored = Base64Decode(lines[0]);
  // The stored cipher text is expected to keep the length of the plain line.
  EXPECT_EQ(stored.size(), plain.size());
  EXPECT_NE(stored, plain);
  EXPECT_EQ(crypt_->SymkeyDecrypt(stored, "log-secret"), plain);
}

TEST_F(LogTest, TrimsOnlyAnOversizeFileBackToALineBoundary) {
  const std::string old_lines = "AAAAAAAA\r\nBBBBBBBB\r\nCCCCCCCC\r\n";  // 30 bytes
  struct Case {
    const char* name;
    int max_size;
    std::string kept;
  } cases[] = {
      {"exactly the limit", 30, old_lines},
      {"one byte over", 29, "CCCCCCCC\r\n"},  // the first CR from offset 14 ends line two
      {"half the limit on a CR", 16, "BBBBBBBB\r\nCCCCCCCC\r\n"},
      {"limit 0", 0, "BBBBBBBB\r\nCCCCCCCC\r\n"},
  };
  // The old content is three 10-byte lines, with CRs at offsets 8, 18 and 28. Limit 30 is not over
  // the size, so nothing is cut. Limit 29 searches from 14, finds the CR at 18 and keeps from 20.
  // Limit 16 searches from 8, finds the CR at 8 and keeps from 10. Limit 0 searches from 0 and
  // also keeps from 10.
  for (const Case& c : cases) {
    WriteLog(old_lines);
    Configure(c.max_size, "");
    LogInfo("new");
    const std::string bytes = LogBytes();
    EXPECT_EQ(bytes.substr(0, c.kept.size()), c.kept) << c.name;
    EXPECT_EQ(bytes.substr(c.kept.size()),
              Base64Encode("[2024:03:05: 09:07:02][U01][INFO]new") + "\r\n")
        << c.name;
  }
}

TEST_F(LogTest, AFileWithoutLineBreaksIsLeftAlone) {
  WriteLog(std::string(100, 'x'));
  Configure(10, "");
  LogInfo("new");
  // With no CR, the trim returns before writing anything, so the 100 bytes stay and the new record
  // follows them.
  EXPECT_EQ(LogBytes().substr(0, 100), std::string(100, 'x'));
}

TEST_F(LogTest, FailuresNeverReachTheCaller) {
  host_.SetLogSettings(host_.PathInRoot("missing-dir/ov.log"), 100, "U01", "");
  EXPECT_NO_THROW(LogInfo("dropped"));
  // The append cannot create a file in a missing directory, and that failure stays inside the log.
  EXPECT_FALSE(fs::exists(host_.PathInRoot("missing-dir/ov.log")));

  g_OvCrypt = nullptr;
  Configure(100, "secret");
  EXPECT_NO_THROW(LogError("not written in clear"));
  // With a password set but no crypto service, the line is dropped, so the file is never created.
  EXPECT_FALSE(fs::exists(log_path_));
}

}  // namespace
