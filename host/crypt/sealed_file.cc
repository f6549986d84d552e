/*
 * Wraps content in a versioned, authenticated container. Seal draws a random salt and nonce,
 * derives an AES key from the key text with PBKDF2, and encrypts with GCM, passing the header as
 * additional data. Open checks the magic, the length and the version, derives the key again from
 * the stored salt and verifies the tag. SaveSealedFile and LoadSealedFile convert the path with
 * OvTryNativePath and add file I/O; saving writes a temporary file and renames it over the target.
 */
#include "sealed_file.h"

#include <ovwin.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "primitives.h"

namespace ovcrypt {
namespace {

constexpr char kMagic[] = "OVCF";
constexpr size_t kMagicSize = 4;
constexpr unsigned char kVersion = 1;
constexpr size_t kSaltSize = 16;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// 4 + 1 + 16 + 12 = 33 bytes; with the 16-byte tag the shortest sealed string is 49 bytes, which
// holds empty content.
constexpr size_t kHeaderSize = kMagicSize + 1 + kSaltSize + kNonceSize;
// Rounds of the key derivation; the fuzz build lowers them (see host/finance/finance_file.cc).
#ifndef OV_KDF_ROUNDS
#define OV_KDF_ROUNDS 20000
#endif
constexpr int kIterations = OV_KDF_ROUNDS;

bool FileKey(const std::string& key_text, const std::string& salt, std::string* key,
             std::string* error) {
  // An empty key text is refused before derivation, so no content is sealed or opened under it.
  if (key_text.empty()) {
    *error = "no key given for the encrypted file";
    return false;
  }
  // 32 bytes is the AES-256 key length that GcmSeal and GcmOpen take.
  return Pbkdf2(key_text, salt, kIterations, 32, key, error);
}

bool NativePath(const std::string& path, std::string* native, std::string* error) {
  if (path.empty() || !OvTryNativePath(path, native)) {
    *error = "invalid file name: " + path;
    return false;
  }
  return true;
}

}  // namespace

bool Seal(const std::string& key_text, const std::string& plain, std::string* sealed,
          std::string* error) {
  std::string salt;
  std::string nonce;
  std::string key;
  // The calls short-circuit in order; on any failure `sealed` is left untouched.
  if (!RandomBytes(kSaltSize, &salt, error) || !RandomBytes(kNonceSize, &nonce, error) ||
      !FileKey(key_text, salt, &key, error)) {
    return false;
  }
  // The header is built byte for byte as Open slices it, and it goes to GcmSeal as additional
  // data, so any change to the magic, version, salt or nonce makes the tag check fail.
  std::string header(kMagic, kMagicSize);
  header.push_back(static_cast<char>(kVersion));
  header += salt;
  header += nonce;
  std::string cipher;
  std::string tag;
  if (!GcmSeal(key, nonce, header, plain, &cipher, &tag, error)) return false;
  *sealed = header + cipher + tag;
  return true;
}

bool Open(const std::string& key_text, const std::string& sealed, std::string* plain,
          std::string* error) {
  // The magic is checked before the length, so a 3-byte input gets the "not an encrypted file"
  // text, while a 48-byte input that starts with the magic is reported as truncated.
  if (sealed.size() < kMagicSize || sealed.compare(0, kMagicSize, kMagic) != 0) {
    *error = "not an encrypted file of this library";
    return false;
  }
  if (sealed.size() < kHeaderSize + kTagSize) {
    *error = "encrypted file is truncated";
    return false;
  }
  const unsigned char version = static_cast<unsigned char>(sealed[kMagicSize]);
  if (version != kVersion) {
    *error = "unsupported encrypted file version " + std::to_string(version);
    return false;
  }
  const std::string header = sealed.substr(0, kHeaderSize);
  const std::string salt = sealed.substr(kMagicSize + 1, kSaltSize);
  const std::string nonce = sealed.substr(kMagicSize + 1 + kSaltSize, kNonceSize);
  // The cipher length is size - 33 - 16, so a 49-byte input gives empty cipher text.
  const std::string cipher = sealed.substr(kHeaderSize, sealed.size() - kHeaderSize - kTagSize);
  const std::string tag = sealed.substr(sealed.size() - kTagSize);
  std::string key;
  if (!FileKey(key_text, salt, &key, error)) return false;
  // GcmOpen's own error is replaced, since a wrong key and damaged bytes both fail the same tag
  // check.
  if (!GcmOpen(key, nonce, header, cipher, tag, plain, error)) {
    *error = "encrypted file is damaged or the key is wrong";
    return false;
  }
  return true;
}

bool SaveSealedFile(const std::string& path, const std::string& key_text,
                    const std::string& plain, std::string* error) {
  std::string native;
  std::string sealed;
  if (!NativePath(path, &native, error) || !Seal(key_text, plain, &sealed, error)) return false;
  // The temporary name is the native path plus ".tmp", so a leftover file of that name is
  // truncated and reused.
  const std::string temp = native + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(sealed.data(), static_cast<std::streamsize>(sealed.size()));
    // The stream is closed before it is tested, so errors from the final flush also count as a
    // failed write.
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      *error = "cannot write file " + path;
      return false;
    }
  }
  // The target is touched only by this rename, after the whole sealed content is written. On
  // failure the temporary file is removed.
  if (std::rename(temp.c_str(), native.c_str()) != 0) {
    *error = "cannot replace file " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool LoadSealedFile(const std::string& path, const std::string& key_text, std::string* plain,
                    std::string* error) {
  std::string native;
  if (!NativePath(path, &native, error)) return false;
  std::ifstream in(native, std::ios::binary);
  if (!in) {
    *error = "cannot open file " + path;
    return false;
  }
  const std::string sealed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching end of file sets eof and fail but not bad, so only a real read error is reported
  // here.
  if (in.bad()) {
    *error = "cannot read file " + path;
    return false;
  }
  std::string opened;
  if (!Open(key_text, sealed, &opened, error)) {
    *error += ": " + path;
    return false;
  }
  *plain = std::move(opened);
  return true;
}

}  // namespace ovcrypt
