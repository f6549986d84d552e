/*
 * Drives SaveFile, LoadFile and ReadHeaderField against files in a per-fixture temporary
 * directory, covering round trips, secrecy, keys, damaged or foreign input and failed saves. The
 * fixture's Save and Load helpers fix kind "CREDIT", version "020" and no caller fields, and
 * discard the error text. Tests that corrupt a file read and rewrite its raw bytes through the
 * test_files helpers before loading it again.
 */
#include "finance_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "test_files.h"

namespace ovfin {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory through dir_, so file names can be reused between tests.
class FinanceFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return dir_.PathOf(name); }

  // The version "020" set here is what VersionAndKindAreReadableWithoutKey reads back.
  Result Save(const std::string& path, const std::string& body, const std::string& key) {
    std::string error;
    return SaveFile(path, SaveRequest{"CREDIT", "020", body, key, {}}, &error);
  }
  Result Load(const std::string& path, const std::string& key, std::string* body) {
    std::string error;
    return LoadFile(path, key, body, &error);
  }

  TempDir dir_{"ovfin"};
};

TEST_F(FinanceFileTest, RoundTripKeepsEveryByte) {
  // The body holds CR LF, "=", non-ASCII bytes and a zero byte. The zero byte is appended as a
  // char so it is not cut off as the end of a C string.
  const std::string body = std::string("#TOTAL=1\r\nA=x\r\ny\nz ;B=\xd6\xd0\r\n") + '\0' + "end";
  // The same path is saved plain and then sealed, so the second pass also overwrites the first
  // file.
  for (const std::string key : {"", "GlobalKey-suffix"}) {
    SCOPED_TRACE(key.empty() ? "plain" : "sealed");
    std::string path = PathOf("a.elc"), back;
    ASSERT_EQ(Save(path, body, key), Result::kOk);
    ASSERT_EQ(Load(path, key, &back), Result::kOk);
    EXPECT_EQ(back, body);
  }
}

TEST_F(FinanceFileTest, SealedFileHidesBodyAndPlainFileShowsIt) {
  std::string body = "CRTNAM=Secret Co ;CRTACC=123456789\r\n";
  // Both files hold the same body, so the only difference between them is the key.
  ASSERT_EQ(Save(PathOf("s.elc"), body, "k"), Result::kOk);
  ASSERT_EQ(Save(PathOf("p.lc"), body, ""), Result::kOk);
  // Searches the raw file bytes: the sealed file must not show the body text, while the plain one
  // does.
  EXPECT_EQ(ReadFileBytes(PathOf("s.elc")).find("Secret"), std::string::npos);
  EXPECT_NE(ReadFileBytes(PathOf("p.lc")).find("Secret"), std::string::npos);
}

TEST_F(FinanceFileTest, VersionAndKindAreReadableWithoutKey) {
  ASSERT_EQ(Save(PathOf("v.elc"), "x", "k"), Result::kOk);
  std::string value, error;
  ASSERT_EQ(ReadHeaderField(PathOf("v.elc"), "#VER", &value, &error), Result::kOk);
  EXPECT_EQ(value, "020");
  ASSERT_EQ(ReadHeaderField(PathOf("v.elc"), "TYPE", &value, &error), Result::kOk);
  EXPECT_EQ(value, "CREDIT");
}

// A caller's header field (the certificate-sealed key of a "021" file) is readable without the
// key, cannot be changed unnoticed, and cannot stand in for a field of the library.
TEST_F(FinanceFileTest, CallerHeaderFieldsAreReadableAndAuthenticated) {
  // The caller field "#CERTKEY" is stored next to the library's fields in a sealed file.
  SaveRequest request{"CREDIT", "021", "body", "k", {{"#CERTKEY", "A1B2"}}};
  std::string value, error, body;
  ASSERT_EQ(SaveFile(PathOf("c.elc"), request, &error), Result::kOk) << error;
  ASSERT_EQ(ReadHeaderField(PathOf("c.elc"), "#CERTKEY", &value, &error), Result::kOk);
  EXPECT_EQ(value, "A1B2");
  ASSERT_EQ(Load(PathOf("c.elc"), "k", &body), Result::kOk);
  EXPECT_EQ(body, "body");

  std::string bytes = ReadFileBytes(PathOf("c.elc"));
  // The replacement has the same length, so only the header value changes and the GCM tag is the
  // one to reject it.
  bytes.replace(bytes.find("A1B2"), 4, "A1B3");
  WriteFileBytes(PathOf("c.elc"), bytes);
  EXPECT_EQ(Load(PathOf("c.elc"), "k", &body), Result::kAuthFailed);

  // Each entry breaks one rule of SaveFile's checks: a library name, "#VER", an empty name, a line
  // break in a value, and "=" in a name.
  const struct {
    const char* name;
    std::string field;
    std::string value;
  } kRefused[] = {
      {"library's own field", "MODE", "PLAIN"},
      {"version", "#VER", "020"},
      {"empty name", "", "x"},
      {"line break in value", "#X", "a\r\nSIZE=1"},
      {"= in name", "#X=Y", "z"},
  };
  for (const auto& c : kRefused) {
    SaveRequest bad{"CREDIT", "021", "body", "k", {{c.field, c.value}}};
    EXPECT_EQ(SaveFile(PathOf("bad.elc"), bad, &error), Result::kBadArgument) << c.name;
  }
  // The checks run before any write, so no refused save creates the file.
  EXPECT_FALSE(fs::exists(PathOf("bad.elc")));
}

TEST_F(FinanceFileTest, SealedFileNeedsItsOwnKey) {
  std::string body;
  ASSERT_EQ(Save(PathOf("k.elc"), "data", "right"), Result::kOk);
  // A wrong key derives a different AES key, and the tag check fails.
  EXPECT_EQ(Load(PathOf("k.elc"), "wrong", &body), Result::kAuthFailed);
  // An empty key is refused before decryption, with its own result.
  EXPECT_EQ(Load(PathOf("k.elc"), "", &body), Result::kKeyRequired);
  EXPECT_TRUE(body.empty());
  // A plain file put in place of a sealed one is refused by a reader that holds the key.
  ASSERT_EQ(Save(PathOf("k.elc"), "forged", ""), Result::kOk);
  // The plain file has a valid checksum, yet it is refused because the reader holds a key.
  EXPECT_EQ(Load(PathOf("k.elc"), "right", &body), Result::kAuthFailed);
  EXPECT_TRUE(body.empty());
}

TEST_F(FinanceFileTest, EveryTruncationIsRefused) {
  for (const std::string key : {"", "k"}) {
    SCOPED_TRACE(key.empty() ? "plain" : "sealed");
    std::string path = PathOf("t.elc");
    ASSERT_EQ(Save(path, "ACC=1 ;NAM=A\r\nACC=2 ;NAM=B\r\n", key), Result::kOk);
    const std::string whole = ReadFileBytes(path);
    // Every prefix, from the empty file up to one byte short of the whole, is tried for both
    // modes.
    for (size_t size = 0; size < whole.size(); ++size) {
      WriteFileBytes(path, whole.substr(0, size));
      std::string body, error;
      Result result = LoadFile(path, key, &body, &error);
      EXPECT_NE(result, Result::kOk) << "length " << size;
      // Every refusal must also carry an error text and leave the body empty.
      EXPECT_FALSE(error.empty()) << "length " << size;
      EXPECT_TRUE(body.empty()) << "length " << size;
      // Loading only reads, so the truncated bytes must still be on disk unchanged.
      EXPECT_EQ(ReadFileBytes(path), whole.substr(0, size)) << "load changed the file";
    }
  }
}

TEST_F(FinanceFileTest, EveryFlippedByteOfSealedFileIsRefused) {
  std::string path = PathOf("f.elc");
  ASSERT_EQ(Save(path, "ACC=1 ;NAM=A\r\n", "k"), Result::kOk);
  const std::string whole = ReadFileBytes(path);
  for (size_t i = 0; i < whole.size(); ++i) {
    std::string bad = whole;
    // Flips the lowest bit of each byte in turn; magic, header and payload are each refused by one
    // check or another.
    bad[i] = static_cast<char>(bad[i] ^ 0x01);
    WriteFileBytes(path, bad);
    std::string body;
    // Only the refusal is checked, since the failing check differs by position.
    EXPECT_NE(Load(path, "k", &body), Result::kOk) << "byte " << i;
  }
}

TEST_F(FinanceFileTest, AlteredPlainBodyIsRefused) {
  std::string path = PathOf("p.lc");
  ASSERT_EQ(Save(path, "AMT=100.00\r\n", ""), Result::kOk);
  std::string bytes = ReadFileBytes(path);
  // The replacement has the same length, so SIZE still matches and only the SUM check can catch
  // the change.
  bytes.replace(bytes.find("100"), 3, "900");
  WriteFileBytes(path, bytes);
  std::string body;
  EXPECT_EQ(Load(path, "", &body), Result::kAuthFailed);
}

TEST_F(FinanceFileTest, ForeignFilesAreRefusedClearly) {
  // Each case is written raw and loaded with key "k"; each must be refused with the expected
  // result and an error text.
  const struct {
    const char* name;
    std::string bytes;
    Result expected;
  } kCases[] = {
      {"empty", "", Result::kNotFinanceFile},
      {"text", "hello world\r\n", Result::kNotFinanceFile},
      {"no size", "OVFIN/1\r\n#VER=020\r\nTYPE=X\r\nMODE=PLAIN\r\n\r\n", Result::kNotFinanceFile},
      {"bad size", "OVFIN/1\r\n#VER=1\r\nTYPE=X\r\nMODE=PLAIN\r\nSIZE=-1\r\n\r\n",
       Result::kNotFinanceFile},
      // Bytes after the digits would let the header announce one size and hold another text.
      {"size with a zero byte after it",
       std::string("OVFIN/1\r\n#VER=1\r\nTYPE=X\r\nMODE=PLAIN\r\nSIZE=0\0\x03\r\n\r\n", 49),
       Result::kNotFinanceFile},
      {"size with a sign", "OVFIN/1\r\n#VER=1\r\nTYPE=X\r\nMODE=PLAIN\r\nSIZE=+0\r\n\r\n",
       Result::kNotFinanceFile},
      {"unknown mode", "OVFIN/1\r\n#VER=1\r\nTYPE=X\r\nMODE=ROT13\r\nSIZE=0\r\n\r\n",
       Result::kNotFinanceFile},
      {"silly iterations",
       "OVFIN/1\r\n#VER=1\r\nTYPE=X\r\nMODE=AES-256-GCM\r\nKDF=PBKDF2-SHA256\r\n"
       "ITER=999999999\r\nSALT=00000000000000000000000000000000\r\n"
       "IV=000000000000000000000000\r\nSIZE=0\r\n\r\n0123456789abcdef",
       Result::kNotFinanceFile},
  };
  // The "zero byte" case is built with an explicit length of 49 so its embedded zero byte stays in
  // the string.
  for (const auto& c : kCases) {
    WriteFileBytes(PathOf("x.elc"), c.bytes);
    std::string body, error;
    EXPECT_EQ(LoadFile(PathOf("x.elc"), "k", &body, &error), c.expected) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  std::string body, error;
  // A path with no file fails at reading, before any parsing.
  EXPECT_EQ(LoadFile(PathOf("missing.elc"), "k", &body, &error), Result::kOpenFailed);
}

TEST_F(FinanceFileTest, FailedSaveKeepsPreviousFileAndLeavesNoTemporary) {
  std::string path = PathOf("keep.lc");
  ASSERT_EQ(Save(path, "OLD=1\r\n", ""), Result::kOk);
  // A non-empty directory in the target's place makes the final rename fail.
  std::string blocked = PathOf("blocked.lc");
  // The "inner" entry keeps the directory non-empty, so it cannot be replaced by a file.
  fs::create_directories(blocked + "/inner");
  // The previous file at a different path must stay readable with its old body after the failed
  // save.
  EXPECT_EQ(Save(blocked, "NEW=1\r\n", ""), Result::kWriteFailed);
  EXPECT_TRUE(fs::is_directory(blocked + "/inner"));
  std::string body;
  ASSERT_EQ(Load(path, "", &body), Result::kOk);
  EXPECT_EQ(body, "OLD=1\r\n");
  int entries = 0;
  // Counts regular files only; the blocking directory is not counted, so the only file left should
  // be keep.lc.
  for (const auto& entry : fs::directory_iterator(dir_.path())) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

TEST_F(FinanceFileTest, SaveReplacesPreviousFileWhole) {
  std::string path = PathOf("r.elc"), body;
  // A 500-byte body followed by a 5-byte one: the load must return exactly the short body with
  // nothing left over from the long one.
  ASSERT_EQ(Save(path, std::string(500, 'a'), "k"), Result::kOk);
  ASSERT_EQ(Save(path, "short", "k"), Result::kOk);
  ASSERT_EQ(Load(path, "k", &body), Result::kOk);
  EXPECT_EQ(body, "short");
}

}  // namespace
}  // namespace ovfin
