// Reading back the module's log: Base64 lines, enciphered first when a password is set.
#include "log_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "test_files.h"

namespace {

using ::testing::HasSubstr;

// The cases pin down the decoder's rules. CR and LF are skipped, an "=" in the middle stops
// decoding so that later groups are lost, and a single character after the last full group adds no
// byte.
TEST(LogReaderTest, Base64DecodesAsTheModuleEncodes) {
  const struct {
    const char* text;
    const char* bytes;
  } kCases[] = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"},
      {"Zm9vYmFy", "foobar"},
      {"Zm9v\r\nYmFy", "foobar"},
      {"Zm9v=YmFy", "foo"},
      {"Zm9vY", "foo"},
  };
  // The streamed text names the failing case, since the cases carry no names of their own.
  for (const auto& c : kCases) EXPECT_EQ(ovhost::DecodeBase64(c.text), c.bytes) << c.text;
}

// A stand-in cipher: XOR with the key's first byte; refuses the key "refuse".
int XorDecrypt(const char* key, int algorithm, const unsigned char* data, unsigned char* out,
               int length) {
  // Checking the algorithm makes the test fail if DecodeLogLine passes any code other than 513.
  if (algorithm != 513 || std::string(key) == "refuse") return -1;
  for (int i = 0; i < length; ++i) out[i] = data[i] ^ static_cast<unsigned char>(key[0]);
  return 0;
}

TEST(LogReaderTest, PasswordLinesAreDecipheredAfterBase64) {
  // "AB" XOR 'k' is "*)", Base64 "Kik=".
  EXPECT_EQ(ovhost::DecodeLogLine("Kik=", "k", XorDecrypt), "AB");
  // With an empty password the Base64 bytes come back as they are.
  EXPECT_EQ(ovhost::DecodeLogLine("Kik=", "", XorDecrypt), "*)");
  EXPECT_THROW(ovhost::DecodeLogLine("Kik=", "refuse", XorDecrypt), std::runtime_error);
  // A password with no cipher function must throw rather than call through a null pointer.
  EXPECT_THROW(ovhost::DecodeLogLine("Kik=", "k", nullptr), std::runtime_error);
}

TEST(LogReaderTest, FileIsReadLineByLine) {
  TempDir dir("ovhost-log");
  const std::string path = dir.PathOf("OvCredit.log");
  // The blank line between the two CRLF-ended lines checks that empty lines are skipped.
  WriteFileBytes(path, "Zm9v\r\n\r\nYmFy\r\n");
  // No password is given, so no cipher function is needed.
  EXPECT_EQ(ovhost::ReadLog(path, "", nullptr), (std::vector<std::string>{"foo", "bar"}));
  // The error text must carry the name of the file that could not be read.
  try {
    ovhost::ReadLog(dir.PathOf("none.log"), "", nullptr);
    ADD_FAILURE() << "a missing log was read";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("none.log"));
  }
}

}  // namespace
