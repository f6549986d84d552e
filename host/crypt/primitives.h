// OpenSSL-backed primitives of the cryptography library stand-in.
//
// Every function answers false and fills `error` on failure; none throws.
#ifndef OV_HOST_CRYPT_PRIMITIVES_H_
#define OV_HOST_CRYPT_PRIMITIVES_H_

#include <string>

namespace ovcrypt {

// Length-preserving symmetric cipher (algorithm code 513): AES-256-CTR whose key and counter block
// are derived from `key_text` with PBKDF2-HMAC-SHA256 under a fixed label, so the same key text
// always gives the same keystream. Encryption and decryption are the same operation.
bool SymkeyCipher(const std::string& key_text, const std::string& input, std::string* output,
                  std::string* error);

// SHA-256 (digest code 770).
bool Sha256(const std::string& data, std::string* digest, std::string* error);

// Keyed digests.
bool HmacMd5(const std::string& key, const std::string& data, std::string* mac, std::string* error);
bool HmacSha1(const std::string& key, const std::string& data, std::string* mac,
              std::string* error);
bool HmacSha256(const std::string& key, const std::string& data, std::string* mac,
                std::string* error);

// RC4 keystream cipher (legacy provider); output has the input's length.
bool Rc4(const std::string& key, const std::string& input, std::string* output, std::string* error);

// Single DES in CBC mode with PKCS#7 padding (legacy provider). The 8-byte key is the first eight
// bytes of the key text, zero-padded; the IV is zero, as the callers carry no IV.
bool DesEncrypt(const std::string& key, const std::string& plain, std::string* cipher,
                std::string* error);
bool DesDecrypt(const std::string& key, const std::string& cipher, std::string* plain,
                std::string* error);

// PBKDF2-HMAC-SHA256 of `secret` with `salt`.
bool Pbkdf2(const std::string& secret, const std::string& salt, int iterations, size_t length,
            std::string* output, std::string* error);

// AES-256-GCM with a 12-byte nonce and a 16-byte tag. Decryption fails when the tag does not
// match the key, nonce, additional data and cipher text.
bool GcmSeal(const std::string& key, const std::string& nonce, const std::string& aad,
             const std::string& plain, std::string* cipher, std::string* tag, std::string* error);
bool GcmOpen(const std::string& key, const std::string& nonce, const std::string& aad,
             const std::string& cipher, const std::string& tag, std::string* plain,
             std::string* error);

// Cryptographically strong random bytes.
bool RandomBytes(size_t length, std::string* output, std::string* error);

}  // namespace ovcrypt

#endif  // OV_HOST_CRYPT_PRIMITIVES_H_
