/*
 * Drives the library only through GetOrdinalProc, casting each looked-up pointer to the function
 * type of that ordinal's entry point. Before every test the fixture makes a fresh temporary folder
 * and logs in with a fixed global key. Take copies each library-allocated answer and hands the
 * buffer back through entry point 4. The tests check known-answer vectors for the digests and RC4,
 * and round trips for the symmetric, DES, sealed-file and certificate ciphers. They also check
 * that altered files and data are refused, and which answers depend on the global key.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Declared here with C linkage; every entry point below is reached only through this one lookup.
extern "C" void* GetOrdinalProc(unsigned ordinal);

namespace {

namespace fs = std::filesystem;

using FreeFn = void (*)(void*);
using SymkeyFn = int (*)(const char*, int, const unsigned char*, unsigned char*, int);
using DigestFn = int (*)(const unsigned char*, int, int, unsigned char*, int*, char*);
using HmacFn = int (*)(const unsigned char*, int, const unsigned char*, int, unsigned char*, int*,
                       char*);
using Rc4Fn = int (*)(const unsigned char*, int, const unsigned char*, int, unsigned char*, char*);
using LoadWithKeyFn = int (*)(const char*, const char*, char**, int*, char*);
using SaveWithKeyFn = int (*)(const char*, const char*, const char*, int, char*);
using LoadFn = int (*)(const char*, char**, int*, char*);
using SaveFn = int (*)(const char*, const char*, int, char*);
using TextOutFn = int (*)(char**, int*, char*);
using TextInOutFn = int (*)(const char*, char**, int*, char*);
using DataOutFn = int (*)(const unsigned char*, int, char**, int*, char*);
using VerifyFn = int (*)(const unsigned char*, int, const unsigned char*, int, char*);
using DesFn = int (*)(const char*, const unsigned char*, int, char**, int*, char*);
using LoginFn = int (*)(const char*, char*);

// Fn must match the real parameter list of the entry at ordinal n, or calling the result is
// undefined behaviour.
template <typename Fn>
Fn Ordinal(unsigned n) {
  return reinterpret_cast<Fn>(GetOrdinalProc(n));
}

// Views a string's bytes as the unsigned char pointer that the entry points take.
const unsigned char* U(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// Lowercase, unlike the library's own Hex, so results compare directly with the lowercase
// known-answer strings below.
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex.push_back(kDigits[c >> 4]);
    hex.push_back(kDigits[c & 0x0F]);
  }
  return hex;
}

class CryptLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable array, not
    // a string literal.
    char pattern[] = "/tmp/ovcrypt_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Library state lives for the whole process, and several tests log out or log in with another
    // key. Logging in again here keeps each test independent of the order in which the tests run.
    Login("GlobalKey-value");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  void Login(const std::string& global_key) {
    char err[256] = "";
    ASSERT_EQ(Ordinal<LoginFn>(48)(global_key.c_str(), err), 0) << err;
  }

  // Takes a library buffer into a string and releases it through entry point 4.
  static std::string Take(char* buffer, int length) {
    // Built from the returned length, since the trailing NUL is not counted and binary answers may
    // contain zero bytes.
    std::string value(buffer, static_cast<size_t>(length));
    Ordinal<FreeFn>(4)(buffer);
    return value;
  }

  bool SaveWithKey(const std::string& path, const std::string& key, const std::string& text,
                   std::string* error = nullptr) {
    char err[256] = "";
    const int rc = Ordinal<SaveWithKeyFn>(33)(path.c_str(), key.c_str(), text.data(),
                                              static_cast<int>(text.size()), err);
    // The message is copied whether or not the call failed, so callers can print it on either
    // outcome.
    if (error != nullptr) *error = err;
    return rc == 0;
  }

  bool LoadWithKey(const std::string& path, const std::string& key, std::string* text,
                   std::string* error) {
    char err[256] = "";
    char* out = nullptr;
    int length = 0;
    // On failure out is left as the library set it and is not released.
    const int rc = Ordinal<LoadWithKeyFn>(32)(path.c_str(), key.c_str(), &out, &length, err);
    *error = err;
    if (rc != 0) return false;
    *text = Take(out, length);
    return true;
  }

  std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator stop this from parsing as a function
    // declaration.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path dir_;
};

// Holds every ordinal with a case in GetOrdinalProc, including those routed to NotAvailable. 0 and
// 52 lie just outside the range and must give null.
TEST_F(CryptLibTest, EveryDocumentedOrdinalIsPresent) {
  const unsigned kOrdinals[] = {1,  2,  3,  4,  6,  8,  10, 14, 16, 17, 18, 19, 20, 21,
                                22, 23, 25, 28, 29, 30, 31, 32, 33, 34, 36, 39, 40, 41,
                                42, 43, 44, 45, 46, 47, 48, 49, 50, 51};
  for (unsigned n : kOrdinals) EXPECT_NE(GetOrdinalProc(n), nullptr) << "ordinal " << n;
  EXPECT_EQ(GetOrdinalProc(0), nullptr);
  EXPECT_EQ(GetOrdinalProc(52), nullptr);
}

TEST_F(CryptLibTest, SymkeyCipherPreservesLengthAndRoundTrips) {
  // Carriage return, line feed and high bytes show that the cipher works byte for byte, with no
  // text handling.
  const std::string plain = "line one\r\n\xd6\xd0\xce\xc4 and more";
  std::string cipher(plain.size(), '\0');
  std::string back(plain.size(), '\0');
  auto* cipher_out = reinterpret_cast<unsigned char*>(cipher.data());
  auto* back_out = reinterpret_cast<unsigned char*>(back.data());
  const int n = static_cast<int>(plain.size());
  ASSERT_EQ(Ordinal<SymkeyFn>(21)("secret", 513, U(plain), cipher_out, n), 0);
  EXPECT_NE(cipher, plain);
  ASSERT_EQ(Ordinal<SymkeyFn>(19)("secret", 513, U(cipher), back_out, n), 0);
  EXPECT_EQ(back, plain);
  // Decrypting with the wrong key still returns 0, since the cipher carries no integrity check;
  // only the bytes come out different.
  ASSERT_EQ(Ordinal<SymkeyFn>(19)("other", 513, U(cipher), back_out, n), 0);
  EXPECT_NE(back, plain);
  // Any algorithm number other than 513 makes the call fail with -1.
  EXPECT_EQ(Ordinal<SymkeyFn>(21)("secret", 514, U(plain), cipher_out, n), -1);
}

TEST_F(CryptLibTest, DigestsMatchKnownAnswers) {
  unsigned char out[256];
  int length = 0;
  char err[256] = "";
  // SHA-256 of "abc" gives 32 bytes, which is 64 hex digits.
  ASSERT_EQ(Ordinal<DigestFn>(20)(U(std::string("abc")), 3, 770, out, &length, err), 1) << err;
  EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length))),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // An unknown algorithm number gives 0, which is Digest's failure value, and a message in err.
  EXPECT_EQ(Ordinal<DigestFn>(20)(U(std::string("abc")), 3, 771, out, &length, err), 0);
  EXPECT_STRNE(err, "");

  // RFC 2202, test case 2.
  const std::string key = "Jefe";
  const std::string data = "what do ya want for nothing?";
  struct KeyedCase {
    unsigned ordinal;
    const char* expected;
  } cases[] = {{22, "750c783e6ab0b503eaa86e310a5db738"},
               {23, "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"}};
  for (const KeyedCase& c : cases) {
    ASSERT_EQ(Ordinal<HmacFn>(c.ordinal)(U(data), static_cast<int>(data.size()), U(key),
                                         static_cast<int>(key.size()), out, &length, err),
              0)
        << "ordinal " << c.ordinal << ": " << err;
    EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length))),
              c.expected)
        << "ordinal " << c.ordinal;
  }
}

TEST_F(CryptLibTest, Rc4MatchesKnownAnswerAndDesRoundTrips) {
  const std::string plain = "Plaintext";
  std::string out(plain.size(), '\0');
  char err[256] = "";
  ASSERT_EQ(Ordinal<Rc4Fn>(17)(U(std::string("Key")), 3, U(plain), static_cast<int>(plain.size()),
                               reinterpret_cast<unsigned char*>(out.data()), err),
            0)
      << err;
  // RC4 keeps length: 9 bytes of "Plaintext" under the 3-byte key "Key" give 9 bytes out.
  EXPECT_EQ(Hex(out), "bbf316e8d940af0ad3");

  char* buffer = nullptr;
  int length = 0;
  ASSERT_EQ(Ordinal<DesFn>(41)("deskey12", U(plain), static_cast<int>(plain.size()), &buffer,
                               &length, err),
            0)
      << err;
  const std::string cipher = Take(buffer, length);
  // Nine input bytes are padded to two 8-byte DES blocks: 9 + 7 padding bytes = 16.
  EXPECT_EQ(cipher.size(), 16u);
  ASSERT_EQ(Ordinal<DesFn>(42)("deskey12", U(cipher), static_cast<int>(cipher.size()), &buffer,
                               &length, err),
            0)
      << err;
  EXPECT_EQ(Take(buffer, length), plain);
}

TEST_F(CryptLibTest, SealedFileRoundTripsAndRefusesOtherKey) {
  const std::string path = PathOf("a.dat");
  std::string text;
  std::string error;
  // The empty content checks that a file with no body still saves and loads back as empty.
  for (const std::string& content : {std::string(), std::string("A=1\r\nB=\xb2\xe2\r\n")}) {
    ASSERT_TRUE(SaveWithKey(path, "k1", content, &error)) << error;
    ASSERT_TRUE(LoadWithKey(path, "k1", &text, &error)) << error;
    EXPECT_EQ(text, content);
  }
  // A wrong key must fail, and the message must name the file so a caller can tell which file
  // broke.
  EXPECT_FALSE(LoadWithKey(path, "k2", &text, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_FALSE(LoadWithKey(PathOf("missing.dat"), "k1", &text, &error));
  // An empty file key is refused at save time.
  EXPECT_FALSE(SaveWithKey(path, "", "x", &error));
}

TEST_F(CryptLibTest, SealedFileRefusesEveryFlippedByteAndEveryTruncation) {
  const std::string path = PathOf("b.dat");
  std::string error;
  ASSERT_TRUE(SaveWithKey(path, "k", "CONTENT=some text", &error)) << error;
  const std::string good = ReadBytes(path);
  std::string text;
  // Flips the lowest bit of each byte in turn, header bytes included, so every position in the
  // file is covered by the check.
  for (size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0x01);
    WriteBytes(path, bad);
    EXPECT_FALSE(LoadWithKey(path, "k", &text, &error)) << "flipped byte " << i;
    EXPECT_FALSE(error.empty()) << "flipped byte " << i;
  }
  // Every proper prefix, from an empty file up to one byte short, must be refused with a message.
  for (size_t length = 0; length < good.size(); ++length) {
    WriteBytes(path, good.substr(0, length));
    EXPECT_FALSE(LoadWithKey(path, "k", &text, &error)) << "truncated to " << length;
    EXPECT_FALSE(error.empty()) << "truncated to " << length;
  }
}

TEST_F(CryptLibTest, LibraryKeyedFilesNeedTheGlobalKey) {
  const std::string path = PathOf("c.dat");
  const std::string content = "X=1";
  char err[256] = "";
  // Saved under the global key "GlobalKey-value" that SetUp logged in with.
  ASSERT_EQ(Ordinal<SaveFn>(30)(path.c_str(), content.data(), 3, err), 0) << err;
  char* out = nullptr;
  int length = 0;
  ASSERT_EQ(Ordinal<LoadFn>(29)(path.c_str(), &out, &length, err), 0) << err;
  EXPECT_EQ(Take(out, length), content);

  // Under a different global key the same file no longer opens.
  Login("another");
  EXPECT_EQ(Ordinal<LoadFn>(29)(path.c_str(), &out, &length, err), -1);
  // With no global key, saving fails before any file is written, and err explains why.
  Login("");
  EXPECT_EQ(Ordinal<SaveFn>(30)(path.c_str(), content.data(), 3, err), -1);
  EXPECT_STRNE(err, "");
}

TEST_F(CryptLibTest, PasswordBecomesTheFileKeyInTwoSteps) {
  char err[256] = "";
  char* out = nullptr;
  int length = 0;
  ASSERT_EQ(Ordinal<TextInOutFn>(43)("pass word", &out, &length, err), 0) << err;
  const std::string material = Take(out, length);
  // The material returned must not contain the password in clear.
  EXPECT_EQ(material.find("pass word"), std::string::npos);
  ASSERT_EQ(Ordinal<TextInOutFn>(34)(material.c_str(), &out, &length, err), 0) << err;
  const std::string key = Take(out, length);

  std::string text;
  std::string error;
  ASSERT_TRUE(SaveWithKey(PathOf("p.dat"), key, "secret", &error)) << error;
  ASSERT_TRUE(LoadWithKey(PathOf("p.dat"), key, &text, &error)) << error;
  EXPECT_EQ(text, "secret");
  // An empty password is refused with -1 rather than hashed.
  EXPECT_EQ(Ordinal<TextInOutFn>(43)("", &out, &length, err), -1);
}

TEST_F(CryptLibTest, SignatureVerifiesOnlyForItsData) {
  const std::string data = "NTOPRLCA request";
  char err[256] = "";
  char* out = nullptr;
  int length = 0;
  ASSERT_EQ(Ordinal<DataOutFn>(25)(U(data), static_cast<int>(data.size()), &out, &length, err), 0)
      << err;
  const std::string signature = Take(out, length);
  const int n = static_cast<int>(data.size());
  const int sn = static_cast<int>(signature.size());
  EXPECT_EQ(Ordinal<VerifyFn>(39)(U(data), n, U(signature), sn, err), 0) << err;
  // One byte less data changes the expected signature, so verification fails.
  EXPECT_EQ(Ordinal<VerifyFn>(39)(U(data), n - 1, U(signature), sn, err), -1);
  // A signature one byte short fails the length check before any bytes are compared.
  EXPECT_EQ(Ordinal<VerifyFn>(39)(U(data), n, U(signature), sn - 1, err), -1);
}

TEST_F(CryptLibTest, CertificateAnswersFollowLogin) {
  char err[256] = "";
  char* out = nullptr;
  int length = 0;
  // After login both the key number and a known field are non-empty.
  ASSERT_EQ(Ordinal<TextOutFn>(51)(&out, &length, err), 0) << err;
  EXPECT_FALSE(Take(out, length).empty());
  ASSERT_EQ(Ordinal<TextInOutFn>(10)("CN", &out, &length, err), 0) << err;
  EXPECT_FALSE(Take(out, length).empty());
  EXPECT_EQ(Ordinal<TextInOutFn>(10)("NOSUCH", &out, &length, err), -1);

  // Logs out: GetKeyNo still succeeds but answers empty, while ReadCert fails with -1.
  Login("");
  ASSERT_EQ(Ordinal<TextOutFn>(51)(&out, &length, err), 0) << err;
  EXPECT_EQ(Take(out, length), "");
  EXPECT_EQ(Ordinal<TextOutFn>(18)(&out, &length, err), -1);
}

// Data sealed for the certificate (3) opens only with its private key (2): the build's key pair.
TEST_F(CryptLibTest, CertificateKeyPairOpensOnlyWhatWasSealedForIt) {
  char err[256] = "";
  char* out = nullptr;
  int length = 0;
  // 64 bytes, well within the 190-byte limit of one RSA block.
  const std::string file_key(64, 'k');
  ASSERT_EQ(Ordinal<DataOutFn>(3)(U(file_key), 64, &out, &length, err), 0) << err;
  const std::string sealed = Take(out, length);
  ASSERT_EQ(Ordinal<DataOutFn>(3)(U(file_key), 64, &out, &length, err), 0) << err;
  // Each sealing uses fresh random padding, so the same input sealed twice gives different bytes.
  EXPECT_NE(Take(out, length), sealed) << "each sealing is randomised";
  // The plain key must not appear anywhere in the sealed bytes.
  EXPECT_EQ(sealed.find(file_key), std::string::npos);

  ASSERT_EQ(Ordinal<DataOutFn>(2)(U(sealed), static_cast<int>(sealed.size()), &out, &length, err),
            0)
      << err;
  EXPECT_EQ(Take(out, length), file_key);

  // Damaged, shortened or never-sealed inputs must all be refused.
  const struct {
    const char* name;
    std::string data;
  } kRefused[] = {
      {"first byte flipped", std::string(1, static_cast<char>(sealed[0] ^ 1)) + sealed.substr(1)},
      {"last byte flipped",
       sealed.substr(0, sealed.size() - 1) + static_cast<char>(sealed.back() ^ 1)},
      {"truncated", sealed.substr(0, sealed.size() - 1)},
      {"plain key", file_key},
  };
  for (const auto& c : kRefused) {
    // Reset so that the check below shows a failed call leaves *out untouched.
    out = nullptr;
    EXPECT_EQ(Ordinal<DataOutFn>(2)(U(c.data), static_cast<int>(c.data.size()), &out, &length, err),
              -1)
        << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
  }
  // Longer than one RSA block: refused rather than cut.
  const std::string too_long(191, 'x');
  // 191 bytes is one over the 190-byte limit.
  EXPECT_EQ(Ordinal<DataOutFn>(3)(U(too_long), 191, &out, &length, err), -1);

  // After logout the login check runs before any decryption, so the message is that fixed text
  // whatever the data.
  Login("");
  EXPECT_EQ(Ordinal<DataOutFn>(2)(U(sealed), static_cast<int>(sealed.size()), &out, &length, err),
            -1);
  EXPECT_STREQ(err, "no certificate in use");
}

}  // namespace
