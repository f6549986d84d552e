/*
 * Reads and writes the business-file format: a magic line, CRLF-terminated "KEY=VALUE" header
 * lines, an empty line, then the body, kept either plain with a SHA-256 checksum or sealed with
 * AES-256-GCM under a key derived by PBKDF2. SaveFile checks the request, assembles the header
 * fields, and seals the body with the finished header as additional authenticated data before
 * writing it through WriteFileAtomically. LoadFile and ReadHeaderField share ReadHeader, which
 * reads the file and splits it with ParseHeader. LoadFile then checks SIZE and MODE and either
 * opens the sealed payload in OpenSealed or checks length and SUM itself. Every failure returns a
 * Result and, through Fail, a readable error text.
 */
#include "finance_file.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "platform_file.h"
#include "session_language.h"

namespace ovfin {
namespace {

// Layout:
//   "OVFIN/1" CRLF, then header lines "KEY=VALUE" CRLF, then an empty line (CRLF), then the
//   payload. Header fields: "#VER", TYPE, MODE ("PLAIN" or "AES-256-GCM"), SIZE (body bytes);
//   plain files add SUM (SHA-256 of the body, hex); sealed files add KDF, ITER, SALT and IV, and
//   their payload is the ciphertext followed by the 16-byte GCM tag. The whole header is the
//   additional authenticated data, so no header field of a sealed file can be changed unnoticed.
constexpr char kMagic[] = "OVFIN/1\r\n";
// The header, including its closing empty line, may take at most this many bytes; a longer one is
// refused rather than searched further.
constexpr size_t kMaxHeader = 4096;
constexpr char kModePlain[] = "PLAIN";
constexpr char kModeGcm[] = "AES-256-GCM";
constexpr char kKdf[] = "PBKDF2-SHA256";
// Rounds of the key derivation written into new files, and the range a file may name. The fuzz
// build lowers them (CMakeLists.txt): the rounds slow down the guessing of a key, which fuzzing
// does not exercise, and at full strength leave a fuzzer a few hundred inputs a second.
#ifndef OV_KDF_ROUNDS
#define OV_KDF_ROUNDS 20000
#define OV_KDF_MIN_ROUNDS 1000
#define OV_KDF_MAX_ROUNDS 2000000
#endif
// ITER of a sealed file is accepted only between kMinIterations and kMaxIterations; new files
// always use kIterations.
constexpr int kIterations = OV_KDF_ROUNDS;
constexpr int kMinIterations = OV_KDF_MIN_ROUNDS;
constexpr int kMaxIterations = OV_KDF_MAX_ROUNDS;
// Salt and IV are stored as hex, so their header values are 32 and 24 characters long; Unhex
// rejects any other length.
constexpr size_t kSaltBytes = 16;
constexpr size_t kIvBytes = 12;
constexpr size_t kTagBytes = 16;
constexpr size_t kKeyBytes = 32;

using Fields = std::map<std::string, std::string>;

// Lets the cipher context be freed by unique_ptr on every early return in Gcm.
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Stores `text` only when the caller passed an error string, and returns `result` unchanged so
// callers can write return Fail(...).
Result Fail(Result result, const std::string& text, std::string* error) {
  if (error) *error = text;
  return result;
}

// Uppercase hex, two digits per byte: for example, byte 0x3A gives "3A". SUM is compared against
// this exact spelling.
std::string Hex(const unsigned char* data, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

// Accepts only exactly `expected` bytes' worth of digits, decoding two characters at a time; a
// pair strtol cannot read to its end fails the whole decode.
bool Unhex(const std::string& text, size_t expected, std::string* out) {
  if (text.size() != expected * 2) return false;
  out->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    char pair[3] = {text[i], text[i + 1], 0};
    char* end = nullptr;
    long value = std::strtol(pair, &end, 16);
    if (end != pair + 2) return false;
    out->push_back(static_cast<char>(value));
  }
  return true;
}

// The hex SHA-256 of `data`, 64 characters long, written into SUM and compared with it on load.
std::string Sha256Hex(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr);
  return Hex(digest, size);
}

// PBKDF2-HMAC-SHA256 stretches the caller's key text with the file's salt into the 32-byte AES-256
// key; false when OpenSSL reports failure.
bool DeriveKey(const std::string& key, const std::string& salt, int iterations,
               unsigned char out[kKeyBytes]) {
  return PKCS5_PBKDF2_HMAC(key.data(), static_cast<int>(key.size()),
                           reinterpret_cast<const unsigned char*>(salt.data()),
                           static_cast<int>(salt.size()), iterations, EVP_sha256(), kKeyBytes,
                           out) == 1;
}

// Seals or opens `in` with AES-256-GCM; `tag` is written when sealing and checked when opening.
bool Gcm(bool seal, const unsigned char* key, const std::string& iv, const std::string& aad,
         const std::string& in, std::string* out, std::string* tag) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  int len = 0;
  auto u = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
  // The cipher and direction are set first, then the IV length (12 bytes here, not the default)
  // before the key and IV. The header is fed as AAD before any payload, so the tag covers it as
  // well.
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, seal ? 1 : 0) !=
          1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()),
                          nullptr) != 1 ||
      EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, key, u(iv), -1) != 1 ||
      EVP_CipherUpdate(ctx.get(), nullptr, &len, u(aad), static_cast<int>(aad.size())) != 1) {
    return false;
  }
  // The output is sized to the input because GCM is a stream mode; an empty body skips the update,
  // since &(*out)[0] would then name no byte.
  out->assign(in.size(), '\0');
  if (!in.empty() &&
      EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(&(*out)[0]), &len, u(in),
                       static_cast<int>(in.size())) != 1) {
    return false;
  }
  // When opening, the expected 16-byte tag has to be set before the final call, and that final
  // call fails when the tag does not match the ciphertext, the AAD, the key or the IV.
  if (!seal && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes,
                                   const_cast<char*>(tag->data())) != 1) {
    return false;
  }
  // GCM's final step writes no output; the buffer only satisfies the call's signature.
  unsigned char final_block[32];
  if (EVP_CipherFinal_ex(ctx.get(), final_block, &len) != 1) return false;
  // The tag exists only after the final call, so it is read last when sealing.
  if (seal) {
    tag->assign(kTagBytes, '\0');
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, &(*tag)[0]) != 1) {
      return false;
    }
  }
  return true;
}

// Produces the exact header bytes that are both written out and used as AAD. The reader
// authenticates the bytes as they stand in the file, not a rebuilt header.
std::string HeaderText(const Fields& fields) {
  std::string text = kMagic;
  // "#VER" first so a reader that only wants the version finds it on the second line.
  auto version = fields.find("#VER");
  // Written first explicitly, because a caller field such as "!X" would otherwise sort before
  // "#VER" in the map.
  if (version != fields.end()) text += "#VER=" + version->second + "\r\n";
  for (const auto& [key, value] : fields) {
    if (key != "#VER") text += key + "=" + value + "\r\n";
  }
  return text + "\r\n";
}

// CR, LF or "=" inside a name or value would split a header line or shift where the key ends, so
// they are refused.
bool ValidFieldText(const std::string& text) {
  return text.find_first_of("\r\n=") == std::string::npos;
}

// Header fields the library writes itself; a caller's field may not replace them.
bool IsLibraryField(const std::string& name) {
  // Covers every field SaveFile itself sets, so a caller field can neither override MODE or SIZE
  // nor add a SUM to a sealed file.
  for (const char* own : {"#VER", "TYPE", "MODE", "SIZE", "SUM", "KDF", "ITER", "SALT", "IV"}) {
    if (name == own) return true;
  }
  return false;
}

// Splits `data` into header fields and payload. `header_text` receives the exact header bytes.
Result ParseHeader(const std::string& data, Fields* fields, std::string* header_text,
                   std::string* payload, std::string* error) {
  // sizeof counts the terminating zero, so this is the 9 bytes "OVFIN/1" CR LF. A shorter file, an
  // empty one included, fails this compare.
  const size_t magic_size = sizeof(kMagic) - 1;
  if (data.compare(0, magic_size, kMagic) != 0) {
    return Fail(Result::kNotFinanceFile,
                ovhostlang::Say("不是有效的业务文件", "Not a valid business file"), error);
  }
  // The search starts at the magic's own CRLF. For "OVFIN/1\r\n\r\n" that gives end = 7, no header
  // lines, and a later report that "#VER" is missing.
  size_t end = data.find("\r\n\r\n", magic_size - 2);
  if (end == std::string::npos || end + 4 > kMaxHeader) {
    // A file still shorter than the header limit may only be cut short, so it counts as truncated;
    // a longer one with no terminator in range is not a business file.
    return Fail(data.size() < kMaxHeader ? Result::kTruncated : Result::kNotFinanceFile,
                ovhostlang::Say("业务文件头不完整", "The business file's header is incomplete"),
                error);
  }
  fields->clear();
  size_t pos = magic_size;
  // Each pass takes one CRLF-terminated line up to and including the one ending at end; a repeated
  // key keeps its last value.
  while (pos < end + 2) {
    size_t eol = data.find("\r\n", pos);
    std::string line = data.substr(pos, eol - pos);
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) {
      return Fail(Result::kNotFinanceFile,
                  ovhostlang::Say("业务文件头格式错误", "The business file's header is malformed"),
                  error);
    }
    (*fields)[line.substr(0, eq)] = line.substr(eq + 1);
    // Skips the CRLF; the loop ends exactly at end + 2, the start of the empty line.
    pos = eol + 2;
  }
  *header_text = data.substr(0, end + 4);
  *payload = data.substr(end + 4);
  // Only these four are common to both modes; the mode-specific fields are checked by LoadFile and
  // OpenSealed.
  for (const char* required : {"#VER", "TYPE", "MODE", "SIZE"}) {
    if (!fields->count(required)) {
      return Fail(
          Result::kNotFinanceFile,
          ovhostlang::Say("业务文件头缺少字段 ", "The business file's header lacks the field ") +
              required,
          error);
    }
  }
  return Result::kOk;
}

// A header number: decimal digits only (no sign, blank or byte after them, a zero byte included),
// at most `max`.
bool ParseHeaderNumber(const std::string& text, unsigned long long max, unsigned long long* value) {
  // Nineteen digits at most keep the value below 10^19, which fits in unsigned long long, so the
  // accumulation cannot overflow before the max check.
  if (text.empty() || text.size() > 19) return false;
  unsigned long long parsed = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + static_cast<unsigned long long>(c - '0');
  }
  // Values above `max` are refused instead of being clamped.
  if (parsed > max) return false;
  *value = parsed;
  return true;
}

// SIZE is guaranteed present by ParseHeader; a value that is not plain digits or does not fit in
// size_t makes the header invalid.
Result ParseSize(const Fields& fields, size_t* size, std::string* error) {
  unsigned long long value = 0;
  if (!ParseHeaderNumber(fields.at("SIZE"), std::numeric_limits<size_t>::max(), &value)) {
    return Fail(Result::kNotFinanceFile,
                ovhostlang::Say("业务文件头的长度字段无效",
                                "The length field of the business file's header is invalid"),
                error);
  }
  *size = static_cast<size_t>(value);
  return Result::kOk;
}

Result OpenSealed(const Fields& fields, const std::string& header_text, const std::string& payload,
                  size_t size, const std::string& key, std::string* body, std::string* error) {
  // A missing key is reported before the parameters are looked at, so a caller learns it needs a
  // key even for a damaged sealed file.
  if (key.empty()) {
    return Fail(Result::kKeyRequired,
                ovhostlang::Say("加密文件需要密钥", "An encrypted file needs its key"), error);
  }
  std::string salt, iv;
  auto field = [&](const char* name) {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
  };
  unsigned long long iterations = 0;
  // Missing fields read as empty and fail here. The KDF name must match exactly, ITER must be in
  // range, and salt and IV must decode to their exact lengths.
  if (field("KDF") != kKdf || !ParseHeaderNumber(field("ITER"), kMaxIterations, &iterations) ||
      iterations < kMinIterations || !Unhex(field("SALT"), kSaltBytes, &salt) ||
      !Unhex(field("IV"), kIvBytes, &iv)) {
    return Fail(Result::kNotFinanceFile,
                ovhostlang::Say("业务文件的加密参数无效",
                                "The business file's encryption parameters are invalid"),
                error);
  }
  // The payload must be exactly the body plus the 16-byte tag; any longer or shorter file is
  // refused as truncated before the key derivation runs.
  if (payload.size() != size + kTagBytes) {
    return Fail(Result::kTruncated,
                ovhostlang::Say("文件不完整：已被截断或损坏",
                                "The file is incomplete: cut short or damaged"),
                error);
  }
  unsigned char aes_key[kKeyBytes];
  // A derivation failure is reported as a failed check, the same result as a wrong key.
  if (!DeriveKey(key, salt, static_cast<int>(iterations), aes_key)) {
    return Fail(Result::kAuthFailed,
                ovhostlang::Say("无法生成文件密钥", "The file key cannot be derived"), error);
  }
  // The tag is the last 16 bytes; the length check above guarantees it is complete.
  std::string tag = payload.substr(size);
  std::string plain;
  bool opened = Gcm(false, aes_key, iv, header_text, payload.substr(0, size), &plain, &tag);
  // The derived key is wiped whether or not opening succeeded.
  OPENSSL_cleanse(aes_key, sizeof aes_key);
  if (!opened) {
    return Fail(
        Result::kAuthFailed,
        ovhostlang::Say("文件校验失败：内容已被修改或损坏，或密钥不正确",
                        "The file failed its check: altered, damaged or opened with another key"),
        error);
  }
  *body = std::move(plain);
  return Result::kOk;
}

// Reads the file at `path` and parses its header as ParseHeader does; an empty path or a file
// that cannot be read fails first.
Result ReadHeader(const std::string& path, Fields* fields, std::string* header_text,
                  std::string* payload, std::string* error) {
  std::string data;
  if (path.empty()) {
    return Fail(Result::kBadArgument, ovhostlang::Say("文件名为空", "The file name is empty"),
                error);
  }
  if (!ReadWholeFile(path, &data)) {
    return Fail(Result::kOpenFailed, ovhostlang::Say("无法读取文件", "The file cannot be read"),
                error);
  }
  return ParseHeader(data, fields, header_text, payload, error);
}

}  // namespace

// Maps each Result to the three-digit code that the module reports.
const char* ResultCode(Result result) {
  switch (result) {
    case Result::kOk: return "000";
    case Result::kBadArgument: return "101";
    case Result::kOpenFailed: return "102";
    case Result::kNotFinanceFile: return "103";
    case Result::kTruncated: return "104";
    case Result::kAuthFailed: return "105";
    case Result::kKeyRequired: return "106";
    case Result::kWriteFailed: return "107";
  }
  // Reached only for a value outside the enumerators, which is reported as a bad argument.
  return "101";
}

Result SaveFile(const std::string& path, const SaveRequest& request, std::string* error) {
  // Kind and version become header values, so they need the same checks as caller fields.
  if (path.empty() || request.kind.empty() || request.version.empty() ||
      !ValidFieldText(request.kind) || !ValidFieldText(request.version)) {
    return Fail(
        Result::kBadArgument,
        ovhostlang::Say("保存业务文件的参数无效", "Invalid arguments for saving a business file"),
        error);
  }
  // SIZE is the plain body length; for a sealed file the ciphertext has the same length, and the
  // tag follows it.
  Fields fields = {{"#VER", request.version},
                   {"TYPE", request.kind},
                   {"SIZE", std::to_string(request.body.size())}};
  // Caller fields are validated one by one; the first bad one fails the save before anything is
  // written.
  for (const auto& [name, value] : request.fields) {
    if (name.empty() || !ValidFieldText(name) || !ValidFieldText(value) || IsLibraryField(name)) {
      return Fail(
          Result::kBadArgument,
          ovhostlang::Say("业务文件头字段无效：", "Invalid header field of the business file: ") +
              name,
          error);
    }
    fields[name] = value;
  }
  // An empty key means a plain file: the body is stored as-is and protected only by its checksum.
  if (request.key.empty()) {
    fields["MODE"] = kModePlain;
    fields["SUM"] = Sha256Hex(request.body);
    return WriteFileAtomically(path, HeaderText(fields) + request.body, error);
  }
  // A fresh salt and IV for each save mean that saving the same body under the same key never
  // reuses a key-IV pair.
  unsigned char salt[kSaltBytes], iv[kIvBytes];
  if (RAND_bytes(salt, sizeof salt) != 1 || RAND_bytes(iv, sizeof iv) != 1) {
    return Fail(Result::kWriteFailed,
                ovhostlang::Say("无法生成随机数", "No random numbers available"), error);
  }
  fields["MODE"] = kModeGcm;
  fields["KDF"] = kKdf;
  fields["ITER"] = std::to_string(kIterations);
  fields["SALT"] = Hex(salt, sizeof salt);
  fields["IV"] = Hex(iv, sizeof iv);
  // The header is complete, SALT and IV included, before sealing, because its exact bytes are the
  // AAD that the reader checks.
  std::string header = HeaderText(fields);
  unsigned char aes_key[kKeyBytes];
  std::string sealed, tag;
  bool ok = DeriveKey(request.key, std::string(reinterpret_cast<char*>(salt), sizeof salt),
                      kIterations, aes_key) &&
            Gcm(true, aes_key, std::string(reinterpret_cast<char*>(iv), sizeof iv), header,
                request.body, &sealed, &tag);
  OPENSSL_cleanse(aes_key, sizeof aes_key);
  if (!ok) {
    return Fail(Result::kWriteFailed, ovhostlang::Say("加密失败", "Encryption failed"), error);
  }
  // The file is the header, the ciphertext, then the tag, in the order that OpenSealed splits it.
  return WriteFileAtomically(path, header + sealed + tag, error);
}

Result LoadFile(const std::string& path, const std::string& key, std::string* body,
                std::string* error) {
  // Cleared first, so every failure path below leaves the body empty.
  body->clear();
  Fields fields;
  std::string header_text, payload;
  size_t size = 0;
  Result result = ReadHeader(path, &fields, &header_text, &payload, error);
  if (result == Result::kOk) result = ParseSize(fields, &size, error);
  if (result != Result::kOk) return result;
  // MODE is guaranteed by ParseHeader, so operator[] here does not insert anything.
  const std::string& mode = fields["MODE"];
  if (mode == kModeGcm) return OpenSealed(fields, header_text, payload, size, key, body, error);
  if (mode != kModePlain) {
    return Fail(Result::kNotFinanceFile,
                ovhostlang::Say("未知的文件保护方式", "Unknown protection of the file"), error);
  }
  // A reader that holds a key expects a sealed file: a plain one in its place was not written
  // under that key, and accepting it would let anyone replace a protected file unnoticed.
  if (!key.empty()) {
    return Fail(Result::kAuthFailed,
                ovhostlang::Say("文件校验失败：应为加密文件，但文件未加密",
                                "The file failed its check: it should be encrypted but is not"),
                error);
  }
  if (payload.size() != size) {
    return Fail(Result::kTruncated,
                ovhostlang::Say("文件不完整：已被截断或损坏",
                                "The file is incomplete: cut short or damaged"),
                error);
  }
  // A missing SUM reads as an empty string and never equals the 64-character digest, so the load
  // fails as altered.
  if (Sha256Hex(payload) != fields["SUM"]) {
    return Fail(Result::kAuthFailed,
                ovhostlang::Say("文件校验失败：内容已被修改或损坏",
                                "The file failed its check: altered or damaged"),
                error);
  }
  *body = std::move(payload);
  return Result::kOk;
}

// Passes the platform writer's error text through unchanged and maps its failure to kWriteFailed.
Result WriteFileAtomically(const std::string& path, const std::string& data, std::string* error) {
  std::string text;
  if (!WritePlatformFile(path, data, &text)) return Fail(Result::kWriteFailed, text, error);
  return Result::kOk;
}

// Reads in binary mode so CR LF and zero bytes come back exactly as stored.
bool ReadWholeFile(const std::string& path, std::string* data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Only a hard read error fails here; an empty file gives an empty string and true.
  if (in.bad()) return false;
  *data = buffer.str();
  return true;
}

// Only the header is parsed; the payload is neither measured nor decrypted, so this also works on
// sealed files without the key.
Result ReadHeaderField(const std::string& path, const std::string& field, std::string* value,
                       std::string* error) {
  value->clear();
  Fields fields;
  std::string header_text, payload;
  Result result = ReadHeader(path, &fields, &header_text, &payload, error);
  if (result != Result::kOk) return result;
  // A field absent from the header fails as kNotFinanceFile and leaves `value` empty.
  auto it = fields.find(field);
  if (it == fields.end()) {
    return Fail(Result::kNotFinanceFile,
                ovhostlang::Say("文件头没有该字段", "The file's header has no such field"), error);
  }
  *value = it->second;
  return Result::kOk;
}

}  // namespace ovfin
