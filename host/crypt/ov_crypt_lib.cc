// Entry points of the cryptography library stand-in, reached through GetOrdinalProc.
// The call shape of every ordinal is documented in README.md beside this file.
#include <openssl/crypto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "cert_key_pair.h"
#include "primitives.h"
#include "sealed_file.h"

namespace {

// The only algorithm number Symkey accepts; any other makes entry points 19 and 21 return -1
// before the output buffer is touched.
constexpr int kSymkeyAlgorithm = 513;
// The only algorithm number Digest accepts; with it, Digest computes SHA-256, which is 32 bytes.
constexpr int kDigestAlgorithm = 770;
// The size Digest assumes for the caller's output buffer; the digest is checked against it before
// copying.
constexpr size_t kDigestBufferSize = 256;
// Callers must pass error buffers of at least this many bytes; SetError writes at most 255
// characters plus the terminating NUL.
constexpr size_t kErrorBufferSize = 256;

// Process-wide state: the value handed over by LoginThreadInit and the registered threads.
struct LibraryState {
  // Guards both fields below; every read and write of them in this file takes this lock.
  std::mutex mutex;
  // Empty until LoginThreadInit stores a non-empty value. While it is empty, the certificate
  // answers and the library-keyed files (29, 30) fail.
  std::string global_key;
  // Threads that called entry point 31 or 48; being a set, repeated calls from one thread add
  // nothing.
  std::set<std::thread::id> threads;
};

// A function-local static built on first call, so the state exists before any entry point uses it,
// whatever the order of static initialisation.
LibraryState& State() {
  static LibraryState state;
  return state;
}

// Returns a copy taken under the lock, so the caller keeps a stable key even if another thread
// logs in meanwhile.
std::string GlobalKey() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().global_key;
}

// Always returns -1 so that error paths can return its result directly. A null errbuf only skips
// the message.
int SetError(char* errbuf, const std::string& text) {
  if (errbuf != nullptr) std::snprintf(errbuf, kErrorBufferSize, "%s", text.c_str());
  return -1;
}

// A null C string becomes the empty string, which later checks treat as missing: no key, no
// password, unknown field.
std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// A null pointer, or a length of zero or below, gives the empty string, so a negative length never
// reaches the string constructor.
std::string Data(const void* data, int length) {
  if (data == nullptr || length <= 0) return std::string();
  return std::string(static_cast<const char*>(data), static_cast<size_t>(length));
}

// Hands a result to the caller in a buffer it releases with entry point 4.
int GiveBuffer(const std::string& value, char** out, int* out_length, char* errbuf) {
  // Both out-pointers are required; nothing is allocated without them.
  if (out == nullptr || out_length == nullptr) return SetError(errbuf, "no answer buffer given");
  // One extra byte holds a NUL so text answers read as C strings, while *out_length counts only
  // the value: "OvCrypt 1.0" gives 11. The buffer comes from malloc to match std::free in
  // FreeBuffer.
  char* buffer = static_cast<char*>(std::malloc(value.size() + 1));
  if (buffer == nullptr) return SetError(errbuf, "out of memory");
  std::memcpy(buffer, value.data(), value.size());
  buffer[value.size()] = '\0';
  *out = buffer;
  *out_length = static_cast<int>(value.size());
  return 0;
}

// Uppercase, two digits per byte with the high nibble first: the byte 0x3C becomes "3C".
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex.push_back(kDigits[c >> 4]);
    hex.push_back(kDigits[c & 0x0F]);
  }
  return hex;
}

// The stand-in certificate key: derived from the global key, so there is none before login.
bool CertificateKey(std::string* key, std::string* error) {
  const std::string global = GlobalKey();
  if (global.empty()) {
    *error = "no certificate key in use";
    return false;
  }
  // The label keeps this key apart from other digests of the same global key; the result is 32
  // bytes.
  return ovcrypt::Sha256("OvCrypt certificate key:" + global, key, error);
}

// "OVK" plus the first 4 key bytes in hex, 11 characters in all. The result is empty when no
// global key is set, and several entry points use that as their login test.
std::string KeyNumber() {
  std::string key;
  std::string error;
  if (!CertificateKey(&key, &error)) return std::string();
  return "OVK" + Hex(key.substr(0, 4));
}

// Fills error only when no global key is set; entry points 2 and 3 run it before touching the key
// pair.
bool CertificateInUse(std::string* error) {
  if (!KeyNumber().empty()) return true;
  *error = "no certificate in use";
  return false;
}

// Only SN depends on the login. An unknown name yields the empty string, which GetCertField
// reports as an error.
std::string CertificateField(const std::string& field) {
  if (field == "CN") return "OvCredit Operator";
  if (field == "O") return "OvCredit Test Corporation";
  if (field == "OU") return "Finance";
  if (field == "C") return "CN";
  if (field == "SN") return KeyNumber();
  if (field == "NOTBEFORE") return "20200101000000";
  if (field == "NOTAFTER") return "20991231235959";
  return std::string();
}

// Adapts a bool-returning helper to the C shape: -1 with the message in errbuf, or 0 with a
// malloc'd copy of value.
int ProduceText(bool ok, const std::string& value, const std::string& error, char** out,
                int* out_length, char* errbuf) {
  if (!ok) return SetError(errbuf, error);
  return GiveBuffer(value, out, out_length, errbuf);
}

// --- Entry points ---

int GetVersion(char** out, int* out_length, char* errbuf) {
  // Needs no login and never depends on library state.
  return GiveBuffer("OvCrypt 1.0", out, out_length, errbuf);
}

// 2 and 3 use the certificate's key pair (cert_key_pair.h); like every certificate answer they
// need a login first.
int PrivateKeyDecrypt(const unsigned char* data, int length, char** out, int* out_length,
                      char* errbuf) {
  std::string plain;
  std::string error;
  // The login check runs first, so before login the error is always "no certificate in use",
  // whatever the data.
  const bool ok =
      CertificateInUse(&error) && ovcrypt::PrivateKeyDecrypt(Data(data, length), &plain, &error);
  return ProduceText(ok, plain, error, out, out_length, errbuf);
}

int PublicKeyEncrypt(const unsigned char* data, int length, char** out, int* out_length,
                     char* errbuf) {
  std::string sealed;
  std::string error;
  // Plain text over 190 bytes is refused. The output is raw binary, so callers must rely on
  // out_length rather than on the NUL.
  const bool ok =
      CertificateInUse(&error) && ovcrypt::CertificateEncrypt(Data(data, length), &sealed, &error);
  return ProduceText(ok, sealed, error, out, out_length, errbuf);
}

// Releases any buffer from GiveBuffer; like std::free, it accepts null.
void FreeBuffer(void* buffer) { std::free(buffer); }

// Always fails with -1 and a fixed message; it is shared by every ordinal routed here.
int NotAvailable(char* errbuf) {
  return SetError(errbuf, "operation not available in this library");
}

int GetCertField(const char* field, char** out, int* out_length, char* errbuf) {
  // Checked before the field name, so every name fails the same way before login.
  if (KeyNumber().empty()) return SetError(errbuf, "no certificate in use");
  const std::string value = CertificateField(Text(field));
  if (value.empty()) return SetError(errbuf, "unknown certificate field: " + Text(field));
  return GiveBuffer(value, out, out_length, errbuf);
}

int MyPublicKey(char** out, int* out_length, char* errbuf) {
  std::string key;
  std::string digest;
  std::string error;
  // Not the RSA key. It is 64 uppercase hex characters from two SHA-256 steps over the global key,
  // so it changes with the login and fails before one.
  const bool ok = CertificateKey(&key, &error) &&
                  ovcrypt::Sha256("OvCrypt public key:" + key, &digest, &error);
  return ProduceText(ok, Hex(digest), error, out, out_length, errbuf);
}

int Rc4Bytes(const unsigned char* key, int key_length, const unsigned char* data, int length,
             unsigned char* out, char* errbuf) {
  // With a positive length both buffers are required. out must hold length bytes, since RC4 output
  // is exactly as long as its input.
  if (length > 0 && (data == nullptr || out == nullptr)) return SetError(errbuf, "no data buffer");
  std::string result;
  std::string error;
  // An empty key is refused by Rc4, and its message is passed on through errbuf.
  if (!ovcrypt::Rc4(Data(key, key_length), Data(data, length), &result, &error)) {
    return SetError(errbuf, error);
  }
  // Skipped for empty input, so a null out with length 0 never reaches memcpy.
  if (!result.empty()) std::memcpy(out, result.data(), result.size());
  return 0;
}

int ReadCert(char** out, int* out_length, char* errbuf) {
  const std::string number = KeyNumber();
  if (number.empty()) return SetError(errbuf, "no certificate in use");
  // Semicolon-separated NAME=value pairs with SN first, built from the same values GetCertField
  // returns.
  const std::string cert = "SN=" + number + ";CN=" + CertificateField("CN") +
                           ";O=" + CertificateField("O") + ";OU=" + CertificateField("OU") +
                           ";C=" + CertificateField("C") + ";NOTBEFORE=" +
                           CertificateField("NOTBEFORE") + ";NOTAFTER=" +
                           CertificateField("NOTAFTER");
  return GiveBuffer(cert, out, out_length, errbuf);
}

int Symkey(const char* key, int algorithm, const unsigned char* data, unsigned char* out,
           int length) {
  // Returns a bare -1 with no message, since this shape has no error buffer. A wrong algorithm
  // number or a negative length fails before any work.
  if (algorithm != kSymkeyAlgorithm || length < 0) return -1;
  if (length > 0 && (data == nullptr || out == nullptr)) return -1;
  std::string result;
  std::string error;
  // The cipher keeps length, so out needs exactly length bytes.
  if (!ovcrypt::SymkeyCipher(Text(key), Data(data, length), &result, &error)) return -1;
  if (!result.empty()) std::memcpy(out, result.data(), result.size());
  return 0;
}

// Identical to SymkeyEncrypt: the keystream for a given key text never changes, so applying it a
// second time restores the input.
int SymkeyDecrypt(const char* key, int algorithm, const unsigned char* data, unsigned char* out,
                  int length) {
  return Symkey(key, algorithm, data, out, length);
}

int SymkeyEncrypt(const char* key, int algorithm, const unsigned char* data, unsigned char* out,
                  int length) {
  return Symkey(key, algorithm, data, out, length);
}

int Digest(const unsigned char* data, int length, int algorithm, unsigned char* out,
           int* out_length, char* errbuf) {
  // Unlike the other entry points here, Digest returns 1 on success and 0 on every failure,
  // including an unsupported algorithm.
  if (algorithm != kDigestAlgorithm) {
    SetError(errbuf, "unsupported digest algorithm " + std::to_string(algorithm));
    return 0;
  }
  std::string digest;
  std::string error;
  // A missing buffer short-circuits before hashing and leaves error empty, which is why the
  // message falls back to "no digest buffer".
  if (out == nullptr || out_length == nullptr || !ovcrypt::Sha256(Data(data, length), &digest,
                                                                   &error) ||
      digest.size() > kDigestBufferSize) {
    SetError(errbuf, error.empty() ? "no digest buffer" : error);
    return 0;
  }
  std::memcpy(out, digest.data(), digest.size());
  *out_length = static_cast<int>(digest.size());
  return 1;
}

using HmacFn = bool (*)(const std::string&, const std::string&, std::string*, std::string*);

int KeyedDigest(HmacFn hmac, const unsigned char* data, int length, const unsigned char* key,
                int key_length, unsigned char* out, int* out_length, char* errbuf) {
  // out must hold the whole MAC: 16 bytes for MD5, 20 for SHA-1.
  if (out == nullptr || out_length == nullptr) return SetError(errbuf, "no digest buffer");
  std::string mac;
  std::string error;
  if (!hmac(Data(key, key_length), Data(data, length), &mac, &error)) {
    return SetError(errbuf, error);
  }
  std::memcpy(out, mac.data(), mac.size());
  *out_length = static_cast<int>(mac.size());
  return 0;
}

int HmacMd5(const unsigned char* data, int length, const unsigned char* key, int key_length,
            unsigned char* out, int* out_length, char* errbuf) {
  return KeyedDigest(ovcrypt::HmacMd5, data, length, key, key_length, out, out_length, errbuf);
}

int HmacSha1(const unsigned char* data, int length, const unsigned char* key, int key_length,
             unsigned char* out, int* out_length, char* errbuf) {
  return KeyedDigest(ovcrypt::HmacSha1, data, length, key, key_length, out, out_length, errbuf);
}

// HMAC-SHA256 keyed with the certificate key gives 32 raw bytes, which verify only while the same
// global key is logged in.
bool Signature(const std::string& data, std::string* signature, std::string* error) {
  std::string key;
  return CertificateKey(&key, error) && ovcrypt::HmacSha256(key, data, signature, error);
}

int Sign(const unsigned char* data, int length, char** out, int* out_length, char* errbuf) {
  std::string signature;
  std::string error;
  const bool ok = Signature(Data(data, length), &signature, &error);
  return ProduceText(ok, signature, error, out, out_length, errbuf);
}

int LoadEncryptStreamWithKey(const char* path, const char* key, char** out, int* out_length,
                             char* errbuf) {
  std::string plain;
  std::string error;
  // A null path or key is passed on as empty text, and the sealed-file code decides the outcome.
  const bool ok = ovcrypt::LoadSealedFile(Text(path), Text(key), &plain, &error);
  return ProduceText(ok, plain, error, out, out_length, errbuf);
}

int SaveEncryptStreamWithKey(const char* path, const char* key, const char* data, int length,
                             char* errbuf) {
  std::string error;
  if (!ovcrypt::SaveSealedFile(Text(path), Text(key), Data(data, length), &error)) {
    return SetError(errbuf, error);
  }
  return 0;
}

int LoadEncryptStream(const char* path, char** out, int* out_length, char* errbuf) {
  // The global key itself is the file key text, so a file saved under one login opens only under
  // the same global key.
  const std::string key = GlobalKey();
  if (key.empty()) return SetError(errbuf, "library not logged in: no global key");
  return LoadEncryptStreamWithKey(path, key.c_str(), out, out_length, errbuf);
}

int SaveEncryptStream(const char* path, const char* data, int length, char* errbuf) {
  const std::string key = GlobalKey();
  if (key.empty()) return SetError(errbuf, "library not logged in: no global key");
  return SaveEncryptStreamWithKey(path, key.c_str(), data, length, errbuf);
}

// Only records the calling thread; it takes no other action and always returns 0.
int InitThreadGlobalData(char* errbuf) {
  (void)errbuf;
  std::lock_guard<std::mutex> lock(State().mutex);
  State().threads.insert(std::this_thread::get_id());
  return 0;
}

// Password to key, step one: a digest of the password (never stored or returned in clear).
int PasswordMaterial(const char* password, char** out, int* out_length, char* errbuf) {
  // An empty or null password fails with -1 before any hashing.
  if (Text(password).empty()) return SetError(errbuf, "empty password");
  std::string digest;
  std::string error;
  // The answer is 64 hex characters (32 digest bytes), exactly the length PasswordKey accepts.
  const bool ok = ovcrypt::Sha256("OvCrypt password:" + Text(password), &digest, &error);
  return ProduceText(ok, Hex(digest), error, out, out_length, errbuf);
}

// Password to key, step two: the key text used with entry points 32 and 33.
int PasswordKey(const char* material, char** out, int* out_length, char* errbuf) {
  // Only the length is checked, not whether the characters are hex. The key text is "PWD1:" plus
  // the material, 69 characters.
  if (Text(material).size() != 64) return SetError(errbuf, "invalid password material");
  return GiveBuffer("PWD1:" + Text(material), out, out_length, errbuf);
}

int VerifySignature(const unsigned char* data, int length, const unsigned char* signature,
                    int signature_length, char* errbuf) {
  std::string expected;
  std::string error;
  // Recomputes the expected signature from the data, so verification fails with the same error as
  // Sign before login.
  if (!Signature(Data(data, length), &expected, &error)) return SetError(errbuf, error);
  // The length must equal 32 exactly; CRYPTO_memcmp takes the same time wherever the bytes differ.
  if (signature == nullptr || static_cast<size_t>(signature_length) != expected.size() ||
      CRYPTO_memcmp(signature, expected.data(), expected.size()) != 0) {
    return SetError(errbuf, "signature does not match");
  }
  return 0;
}

int EncryptDes(const char* key, const unsigned char* data, int length, char** out,
               int* out_length, char* errbuf) {
  std::string cipher;
  std::string error;
  // Keys longer than 8 characters are cut and shorter ones padded with zeros, so "deskey12" and
  // "deskey123" encrypt alike.
  const bool ok = ovcrypt::DesEncrypt(Text(key), Data(data, length), &cipher, &error);
  return ProduceText(ok, cipher, error, out, out_length, errbuf);
}

int DecryptDes(const char* key, const unsigned char* data, int length, char** out,
               int* out_length, char* errbuf) {
  std::string plain;
  std::string error;
  const bool ok = ovcrypt::DesDecrypt(Text(key), Data(data, length), &plain, &error);
  return ProduceText(ok, plain, error, out, out_length, errbuf);
}

int LoginThreadInit(const char* global_key, char* errbuf) {
  (void)errbuf;
  std::lock_guard<std::mutex> lock(State().mutex);
  // Replaces any earlier key; a null or empty key logs out, after which certificate answers and
  // entry points 29 and 30 fail.
  State().global_key = Text(global_key);
  State().threads.insert(std::this_thread::get_id());
  return 0;
}

int GetKeyNo(char** out, int* out_length, char* errbuf) {
  // Does not fail for lack of login: before login it returns 0 with an empty string.
  return GiveBuffer(KeyNumber(), out, out_length, errbuf);
}

// Converts a function pointer to void*; callers must cast it back to the exact signature of that
// ordinal before calling.
template <typename Fn>
void* Entry(Fn fn) {
  return reinterpret_cast<void*>(fn);
}

}  // namespace

// Exported with C linkage and default visibility so it can be found by name; any ordinal not
// listed below gives null.
extern "C" __attribute__((visibility("default"))) void* GetOrdinalProc(unsigned ordinal) {
  switch (ordinal) {
    case 1: return Entry(GetVersion);
    case 2: return Entry(PrivateKeyDecrypt);
    case 3: return Entry(PublicKeyEncrypt);
    case 4: return Entry(FreeBuffer);
    case 10: return Entry(GetCertField);
    case 14: return Entry(MyPublicKey);
    case 17: return Entry(Rc4Bytes);
    case 18: return Entry(ReadCert);
    case 19: return Entry(SymkeyDecrypt);
    case 20: return Entry(Digest);
    case 21: return Entry(SymkeyEncrypt);
    case 22: return Entry(HmacMd5);
    case 23: return Entry(HmacSha1);
    case 25: return Entry(Sign);
    case 29: return Entry(LoadEncryptStream);
    case 30: return Entry(SaveEncryptStream);
    case 31: return Entry(InitThreadGlobalData);
    case 32: return Entry(LoadEncryptStreamWithKey);
    case 33: return Entry(SaveEncryptStreamWithKey);
    case 34: return Entry(PasswordKey);
    case 39: return Entry(VerifySignature);
    case 41: return Entry(EncryptDes);
    case 42: return Entry(DecryptDes);
    case 43: return Entry(PasswordMaterial);
    case 48: return Entry(LoginThreadInit);
    case 51: return Entry(GetKeyNo);
    // These twelve ordinals resolve to NotAvailable, which always fails with -1, while unlisted
    // ones such as 0 and 52 give null.
    case 6: case 8: case 16: case 28: case 36: case 40:
    case 44: case 45: case 46: case 47: case 49: case 50:
      return Entry(NotAvailable);
    default: return nullptr;
  }
}
