/*
 * Tests TOvCrypt against the staged cryptography library inside a fresh temporary platform root,
 * so registry values and files start empty for each test. Every fixture test builds its own
 * TOvCrypt and installs it as g_OvCrypt, because ReadOvEncryptedFile and WriteOvEncryptedFile
 * reach the service only through that global. The tests cover the binding of entry points, the
 * symmetric cipher, the keyed texts and signatures, and the library's own file formats parsed into
 * containers. They also cover the module's encrypted text files, including empty content, failed
 * writes, double encryption and refusals, and the IsPlausibleText rule those files depend on.
 */
#include "crypto/ov_crypt.h"

#include <gtest/gtest.h>
#include <ovwin.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/ov_exception.h"
#include "crypto/crypt_keys.h"
#include "message/ini.h"

namespace {

namespace fs = std::filesystem;

// OV_STAGE_DIR, when set, overrides the build-time OV_TEST_STAGE_DIR, and staged libraries are
// looked up in its "Bin" folder.
std::string StagedLibrary(const char* name) {
  const char* stage = std::getenv("OV_STAGE_DIR");
  return std::string(stage != nullptr ? stage : OV_TEST_STAGE_DIR) + "/Bin/" + name;
}

// A fresh platform root (registry, files) and the staged cryptography library, made the module's
// instance for the file routines.
class OvCryptTest : public ::testing::Test {
 protected:
  // The order matters: the platform root must be set before the registry write so that the value
  // lands inside the temporary root. GlobalKey must exist before TOvCrypt is built, because the
  // constructor runs Init and then LoginThreadInit, which reads it.
  void SetUp() override {
    char pattern[] = "/tmp/ov_crypt_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    OvSetPlatformRoot(dir_.string());
    SetGlobalKey("global-key-for-tests");
    library_ = LoadLibraryA(StagedLibrary("OvCrypt.so").c_str());
    ASSERT_NE(library_, nullptr) << OvLastLibraryError();
    crypt_ = std::make_unique<TOvCrypt>(library_, "OvTest");
    // g_OvCrypt is a plain pointer to the object crypt_ owns, so it must be cleared before that
    // object is destroyed.
    g_OvCrypt = crypt_.get();
  }

  // Teardown reverses SetUp. The global is cleared before the instance dies, and the instance dies
  // before FreeLibrary so that none of its bound entry points outlives the library. The platform
  // root is reset before its folder is removed.
  void TearDown() override {
    g_OvCrypt = nullptr;
    crypt_.reset();
    if (library_ != nullptr) FreeLibrary(library_);
    OvSetPlatformRoot("");
    fs::remove_all(dir_);
  }

  void SetGlobalKey(const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KVR\\OvTest\\Application", 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size includes the terminating zero, as REG_SZ data carries it.
    RegSetValueExA(key, "GlobalKey", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  std::string ReadBytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  void WriteBytes(const std::string& path, const std::string& bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Raises and answers the message of the exception, or "" when nothing was raised.
  template <typename Fn>
  static std::string RaisedBy(Fn fn) {
    // Only EOvException is caught, so any other exception escapes and fails the test instead of
    // counting as a message.
    try {
      fn();
    } catch (const EOvException& e) {
      return e.Message();
    }
    return std::string();
  }

  fs::path dir_;
  HMODULE library_ = nullptr;
  std::unique_ptr<TOvCrypt> crypt_;
};

TEST_F(OvCryptTest, CreationNeedsEveryRequiredEntryPoint) {
  // A null handle binds nothing, and a real library without the required ordinals must fail the
  // same way with "OVFR037".
  EXPECT_EQ(RaisedBy([] { TOvCrypt crypt(nullptr, "OvTest"); }), "OVFR037");
  HMODULE other = LoadLibraryA(StagedLibrary("libovwin.so").c_str());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(RaisedBy([&] { TOvCrypt crypt(other, "OvTest"); }), "OVFR037");
  FreeLibrary(other);
  // The constructor's Init records the creating thread, here the test thread.
  EXPECT_EQ(crypt_->MainThreadId(), GetCurrentThreadId());
}

TEST_F(OvCryptTest, SymkeyCipherIsIdentityWithoutKeyAndPreservesLengthWithOne) {
  // The samples cover empty input, embedded zero and high-bit bytes (9 bytes in all), and a long
  // buffer.
  const std::string samples[] = {"", "a", "line\r\n", std::string("\0\x01\xff bytes", 9),
                                 std::string(1000, 'x')};
  for (const std::string& data : samples) {
    EXPECT_EQ(crypt_->SymkeyEncrypt(data, ""), data) << "size " << data.size();
    EXPECT_EQ(crypt_->SymkeyDecrypt(data, ""), data) << "size " << data.size();
    const std::string cipher = crypt_->SymkeyEncrypt(data, "k");
    EXPECT_EQ(cipher.size(), data.size());
    // An empty cipher text necessarily equals its empty input, so inequality is only checked for
    // non-empty data.
    if (!data.empty()) {
      EXPECT_NE(cipher, data) << "size " << data.size();
    }
    EXPECT_EQ(crypt_->SymkeyDecrypt(cipher, "k"), data) << "size " << data.size();
  }
}

// The fresh platform root holds no key settings, so these fixed expected texts hold only for the
// module's default keys and change if a default key changes. GetKYID is upper-case hexadecimal, so
// its first 8 characters are the first 4 digest bytes.
TEST_F(OvCryptTest, KeyedTextsUseTheDefaultKeysWithoutSettings) {
  EXPECT_EQ(crypt_->MD5("abc"), "ELSqkU+D4vKSj3coEwn4hQ==");
  EXPECT_EQ(crypt_->EncodeRC4Base64("abc"), "JLtI");
  EXPECT_EQ(crypt_->DecodeRC4Base64("JLtI"), "abc");
  EXPECT_EQ(crypt_->SEDigest("abc").size(), 32u);
  EXPECT_EQ(crypt_->GetKYID("abc").substr(0, 8), "BA7816BF");
}

// A mismatching signature answers false rather than raising, yet the library's refusal text is
// still left in GetLastError. A non-empty GetKeyNo shows that the staged library has a certificate
// in use.
TEST_F(OvCryptTest, SignatureTravelsAsBase64) {
  std::string signature;
  crypt_->Sign("data", signature);
  EXPECT_TRUE(crypt_->VerifySignature("data", signature));
  EXPECT_FALSE(crypt_->VerifySignature("date", signature));
  EXPECT_FALSE(crypt_->GetLastError().empty());
  EXPECT_FALSE(crypt_->GetKeyNo().empty());
}

// "B=x=y" shows the split at the first "=", "C" without "=" gets an empty value, and the trailing
// CR LF adds no entry.
TEST_F(OvCryptTest, LibraryFilesLoadIntoContainers) {
  const std::string path = PathOf("p.dat");
  crypt_->SaveEncryptStream(path, "A=1\r\nB=x=y\r\nC\r\n");
  Record map;
  crypt_->LoadEncryptProp(path, map);
  EXPECT_EQ(map, (Record{{"A", "1"}, {"B", "x=y"}, {"C", ""}}));

  crypt_->SaveEncryptStream(path, "[S]\r\nK=V\r\n");
  TIni ini;
  crypt_->LoadEncryptIni(path, ini);
  EXPECT_EQ(ini.GetProperty("S", "K"), "V");

  // The key derived from the password must match, so loading with another password raises.
  crypt_->SaveEncryptStreamWithPwd(path, "pw", "secret");
  std::string text;
  crypt_->LoadEncryptStreamWithPwd(path, "pw", text);
  EXPECT_EQ(text, "secret");
  EXPECT_FALSE(RaisedBy([&] { crypt_->LoadEncryptStreamWithPwd(path, "other", text); }).empty());
}

// The module file has no framing: a missing file is created with 0 bytes, and empty content is
// written as 0 bytes. Reading replaces the caller's stale text with "".
TEST_F(OvCryptTest, ModuleFileOfEmptyContentIsEmpty) {
  const std::string path = PathOf("empty.dat");
  std::string content = "stale";
  ReadOvEncryptedFile(path, content);  // missing: created empty
  EXPECT_EQ(content, "");
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);

  WriteOvEncryptedFile(path, "");
  EXPECT_EQ(fs::file_size(path), 0u);
  content = "stale";
  ReadOvEncryptedFile(path, content);
  EXPECT_EQ(content, "");
}

// Each injected fault must make the write raise while the earlier content stays readable. The
// folder listing must also be unchanged, meaning any intermediate file the writer made is gone.
TEST_F(OvCryptTest, AFailedModuleFileWriteKeepsTheEarlierFile) {
  const std::string path = PathOf("kept.dat");
  WriteOvEncryptedFile(path, "[A]\r\nX=earlier\r\n");
  const auto Listing = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = Listing();
  for (OvFileFault fault :
       {OvFileFault::kDiskFull, OvFileFault::kRenameFails, OvFileFault::kReadOnlyFolder}) {
    SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)));
    {
      // The scope ends before the read-back, so the read runs without the fault.
      OvScopedFileFault scoped(fault, fs::path(path).parent_path().string());
      EXPECT_THROW(WriteOvEncryptedFile(path, "[A]\r\nX=later\r\n"), EOvException);
    }
    std::string content;
    ReadOvEncryptedFile(path, content);
    EXPECT_EQ(content, "[A]\r\nX=earlier\r\n");
    EXPECT_EQ(Listing(), before) << "no temporary file is left";
  }
}

// The file size equals the text size because the cipher preserves length and no header is added.
// The high-bit bytes come in pairs, so the text passes IsPlausibleText.
TEST_F(OvCryptTest, ModuleFileRoundTripsAndHasNoFraming) {
  const std::string path = PathOf("text.dat");
  const std::string text = "[LOCAL]\r\nNAME=\xd6\xd0\xce\xc4\r\n";
  WriteOvEncryptedFile(path, text);
  EXPECT_EQ(fs::file_size(path), text.size());
  EXPECT_NE(ReadBytes(path), text);
  std::string content;
  ReadOvEncryptedFile(path, content);
  EXPECT_EQ(content, text);
}

// The reader falls back to a second decryption when the first does not give plausible text.
TEST_F(OvCryptTest, ModuleFileEncryptedTwiceIsAccepted) {
  const std::string path = PathOf("twice.dat");
  const std::string text = "KEY=VALUE\r\n";
  const std::string key = CryptFileKey();
  WriteBytes(path, crypt_->SymkeyEncrypt(crypt_->SymkeyEncrypt(text, key), key));
  std::string content;
  ReadOvEncryptedFile(path, content);
  EXPECT_EQ(content, text);
}

// Content the reader could not give back is refused with "write file error:" plus the path, and
// the file's bytes must stay unchanged.
TEST_F(OvCryptTest, ContentTheReaderCannotGiveBackIsNotWritten) {
  const std::string path = PathOf("kept.dat");
  WriteOvEncryptedFile(path, "OLD=1\r\n");
  const std::string before = ReadBytes(path);
  // A zero byte, a control byte, and the encryption of plausible text, which the reader would
  // have decrypted once more.
  const std::string contents[] = {std::string("NAME\0=1", 8), "A=\x01\r\n",
                                  crypt_->SymkeyEncrypt("KEY=VALUE\r\n", CryptFileKey())};
  for (const std::string& content : contents) {
    // The cipher text in the third sample may by chance be plausible; the writer would then accept
    // it, so that case is skipped.
    if (IsPlausibleText(content)) continue;  // the cipher text happened to be plausible
    EXPECT_EQ(RaisedBy([&] { WriteOvEncryptedFile(path, content); }), "write file error:" + path);
    EXPECT_EQ(ReadBytes(path), before) << "the earlier file stays";
  }
}

TEST_F(OvCryptTest, ImplausibleModuleFileIsRefusedWithItsPath) {
  const std::string path = PathOf("bad.dat");
  // Plausible neither after one nor after two decryptions: the encryption of control bytes.
  WriteBytes(path, crypt_->SymkeyEncrypt(std::string(64, '\x01'), CryptFileKey()));
  std::string content = "kept";
  EXPECT_EQ(RaisedBy([&] { ReadOvEncryptedFile(path, content); }), "非法文件：" + path);
  // A refused read leaves the caller's string untouched.
  EXPECT_EQ(content, "kept");
}

// 0x7F falls outside printable ASCII and ESC is a control byte, so both fail; the zero byte fails
// for the same reason.
TEST(PlausibleTextTest, AcceptsTextAndDoubleByteCharacters) {
  struct Case {
    std::string text;
    bool plausible;
  } cases[] = {
      {"", true},
      {"plain ASCII ~", true},
      {"\t\r\n", true},
      {"\xd6\xd0\xce\xc4", true},
      {"\xd6\x01", true},  // the trail byte is part of the character, whatever its value
      {"\xd6", true},      // a lead byte at the very end
      {std::string("a\0b", 3), false},
      {"\x7f", false},
      {"\x1b[0m", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPlausibleText(c.text), c.plausible) << "text of " << c.text.size() << " bytes";
  }
}

}  // namespace
