// The library's own encrypted-file format (entry points 29, 30, 32, 33, 34, 43).
//
// Layout, version 1 (all lengths in bytes):
//   "OVCF"  4   magic
//   0x01    1   format version
//   salt    16  random per file; PBKDF2-HMAC-SHA256(key text, salt, 20000) gives the AES key
//   nonce   12  random per file
//   data    n   AES-256-GCM cipher text of the content
//   tag     16  GCM tag over header (magic .. nonce) and data
// A file that is shorter than 49 bytes, lacks the magic, names another version or fails the tag
// (tampered, truncated, other key) is refused with an error text; nothing of it is returned.
#ifndef OV_HOST_CRYPT_SEALED_FILE_H_
#define OV_HOST_CRYPT_SEALED_FILE_H_

#include <string>

namespace ovcrypt {

// Seals `plain` under `key_text` into the byte layout above.
bool Seal(const std::string& key_text, const std::string& plain, std::string* sealed,
          std::string* error);
// Opens a sealed byte string; false with an error text when it is not intact.
bool Open(const std::string& key_text, const std::string& sealed, std::string* plain,
          std::string* error);

// File forms. `path` is an ANSI (Windows-style) path as the module passes it. Writing replaces the
// file atomically (temporary file, then rename), so a failed write leaves the old file intact.
bool SaveSealedFile(const std::string& path, const std::string& key_text,
                    const std::string& plain, std::string* error);
bool LoadSealedFile(const std::string& path, const std::string& key_text, std::string* plain,
                    std::string* error);

}  // namespace ovcrypt

#endif  // OV_HOST_CRYPT_SEALED_FILE_H_
