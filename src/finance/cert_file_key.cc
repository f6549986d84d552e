/*
 * Makes, seals and opens the per-file key of certificate-keyed business files. NewCertFileKey
 * draws random bytes and answers their hexadecimal text, and that text itself is the key.
 * SealCertFileKey encrypts it for the certificate and hex-encodes the result for the header field.
 * OpenCertFileKey reverses this: hex-decode, then private-key decryption through ModuleCrypt.
 */
#include "finance/cert_file_key.h"

#include <random>

#include "base/ov_exception.h"
#include "crypto/ov_crypt.h"

const char kCertKeyField[] = "#CERTKEY";

namespace {

constexpr int kKeyBytes = 32;

// Upper-case, two digits per byte with the high nibble first; for example byte 0x3A gives "3A".
std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex.push_back(kDigits[c >> 4]);
    hex.push_back(kDigits[c & 0x0F]);
  }
  return hex;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Accepts either letter case. Empty text, an odd length or any non-hex character all raise the
// same "bad sealed key field".
std::string FromHex(const std::string& hex) {
  if (hex.empty() || hex.size() % 2 != 0) throw EOvException("bad sealed key field");
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) throw EOvException("bad sealed key field");
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

}  // namespace

// 32 bytes become a 64-character key text.
std::string NewCertFileKey() {
  // The system's entropy source (getrandom on Linux): each file gets a key of its own.
  std::random_device source;
  std::string bytes;
  while (bytes.size() < kKeyBytes) bytes.push_back(static_cast<char>(source() & 0xFF));
  return ToHex(bytes);
}

std::string SealCertFileKey(const std::string& key) {
  return ToHex(ModuleCrypt().PublicKeyEncrypt(key));
}

std::string OpenCertFileKey(const std::string& sealed_hex) {
  return ModuleCrypt().PrivateKeyDecrypt(FromHex(sealed_hex));
}
