/*
 * Wraps OpenSSL's EVP calls in string-in, string-out functions that return false and fill an
 * optional error text on failure instead of throwing. One helper, RunCipher, serves the
 * key-derived AES counter-mode cipher, RC4 and DES. RC4 and DES come from a separate library
 * context that loads the legacy provider. The counter-mode key comes from PBKDF2 over the key text
 * and is cached for the last key text seen. AES-GCM sealing and opening, HMAC, SHA-256 and random
 * bytes are thin single-call wrappers.
 */
#include "primitives.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <memory>
#include <mutex>

namespace ovcrypt {
namespace {

// Derivation label and cost of the length-preserving cipher's key schedule.
constexpr char kSymkeyLabel[] = "OvCrypt symmetric key 513";
// Each distinct symmetric key text costs this many PBKDF2 rounds, which is why SymkeyMaterial
// keeps its last result.
constexpr int kSymkeyIterations = 2048;

// Deleters let unique_ptr free contexts and fetched ciphers on every return path, failures
// included.
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

struct CipherFree {
  void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
using FetchedCipher = std::unique_ptr<EVP_CIPHER, CipherFree>;

// Takes the oldest queued OpenSSL error and clears the rest, so a stale error is never attached to
// a later failure. error may be null; the result is always false so callers can return it.
bool Fail(std::string* error, const std::string& what) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (error != nullptr) {
    *error = what;
    if (code != 0) {
      char detail[256];
      ERR_error_string_n(code, detail, sizeof(detail));
      *error += ": ";
      *error += detail;
    }
  }
  return false;
}

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}
unsigned char* Bytes(std::string* s) { return reinterpret_cast<unsigned char*>(s->data()); }

// RC4 and DES live in OpenSSL's legacy provider. They are fetched from a library context of our
// own so that loading the legacy provider does not change what the rest of the process gets.
struct LegacyContext {
  // All three stay null if creation or loading fails; FetchLegacy tests legacy, which is only set
  // once ctx exists.
  OSSL_LIB_CTX* ctx = nullptr;
  OSSL_PROVIDER* legacy = nullptr;
  OSSL_PROVIDER* base = nullptr;

  LegacyContext() {
    ctx = OSSL_LIB_CTX_new();
    if (ctx == nullptr) return;
    legacy = OSSL_PROVIDER_load(ctx, "legacy");
    // Once any provider is loaded explicitly, a library context no longer loads the default
    // provider by itself, so it is loaded here as well.
    base = OSSL_PROVIDER_load(ctx, "default");
  }
  // Unloads the providers before freeing the context that owns them.
  ~LegacyContext() {
    if (legacy != nullptr) OSSL_PROVIDER_unload(legacy);
    if (base != nullptr) OSSL_PROVIDER_unload(base);
    if (ctx != nullptr) OSSL_LIB_CTX_free(ctx);
  }
};

LegacyContext& Legacy() {
  // Built once on first use with thread-safe static initialisation, and kept until the process
  // exits.
  static LegacyContext context;
  return context;
}

FetchedCipher FetchLegacy(const char* name) {
  LegacyContext& legacy = Legacy();
  // A missing legacy provider gives an empty pointer, which the callers turn into a "not
  // available" error.
  if (legacy.legacy == nullptr) return FetchedCipher();
  // Fetched anew on each call and released by FetchedCipher when the caller's call ends.
  return FetchedCipher(EVP_CIPHER_fetch(legacy.ctx, name, nullptr));
}

// One pass of a cipher over `input`; padding only when `pad`.
bool RunCipher(const EVP_CIPHER* cipher, const std::string& key, const std::string& iv,
               bool encrypt, bool pad, const std::string& input, std::string* output,
               std::string* error, const char* what) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return Fail(error, what);
  // The cipher is set first so the key length can be changed before the key is given; RC4 is
  // called with "Key", 3 bytes. An empty iv passes null.
  if (EVP_CipherInit_ex2(ctx.get(), cipher, nullptr, nullptr, encrypt ? 1 : 0, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.size())) != 1 ||
      EVP_CipherInit_ex2(ctx.get(), nullptr, Bytes(key), iv.empty() ? nullptr : Bytes(iv),
                         encrypt ? 1 : 0, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), pad ? 1 : 0) != 1) {
    return Fail(error, what);
  }
  // 32 spare bytes leave room for the extra padding block, which is at most 8 bytes for DES.
  std::string out(input.size() + 32, '\0');
  int written = 0;
  int final_written = 0;
  if (EVP_CipherUpdate(ctx.get(), Bytes(&out), &written, Bytes(input),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), Bytes(&out) + written, &final_written) != 1) {
    return Fail(error, what);
  }
  // Trims to what was written: 9 DES input bytes end as 16, and 9 RC4 bytes stay 9.
  out.resize(static_cast<size_t>(written + final_written));
  *output = std::move(out);
  return true;
}

bool Hmac(const EVP_MD* md, const std::string& key, const std::string& data, std::string* mac,
          std::string* error, const char* what) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // HMAC() rejects a null key pointer even for an empty key.
  static const unsigned char kEmpty = 0;
  if (HMAC(md, key.empty() ? &kEmpty : Bytes(key), static_cast<int>(key.size()), Bytes(data),
           data.size(), out, &length) == nullptr) {
    return Fail(error, what);
  }
  // The MAC length follows md: 16 bytes for MD5, 20 for SHA-1, 32 for SHA-256.
  mac->assign(reinterpret_cast<const char*>(out), length);
  return true;
}

}  // namespace

bool Pbkdf2(const std::string& secret, const std::string& salt, int iterations, size_t length,
            std::string* output, std::string* error) {
  std::string out(length, '\0');
  // HMAC-SHA256 is the pseudorandom function; exactly length bytes are produced.
  if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), Bytes(salt),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(length), Bytes(&out)) != 1) {
    return Fail(error, "key derivation failed");
  }
  *output = std::move(out);
  return true;
}

namespace {

// The cipher's key and counter for `key_text`. They depend on the key text alone (the label is
// fixed), so the last derivation is kept: a caller ciphers many values under one key, and each
// derivation costs 2,048 rounds.
bool SymkeyMaterial(const std::string& key_text, std::string* material, std::string* error) {
  // The lock covers both the comparison and the derivation, so no thread ever sees a half-updated
  // cache.
  static std::mutex mutex;
  static std::string last_key;
  static std::string last_material;
  std::lock_guard<std::mutex> lock(mutex);
  // last_key starts empty, so the empty-material test is what forces a derivation on the first
  // call, even for an empty key text.
  if (last_material.empty() || last_key != key_text) {
    std::string derived;
    // 48 bytes: a 32-byte AES-256 key followed by a 16-byte counter block.
    if (!Pbkdf2(key_text, kSymkeyLabel, kSymkeyIterations, 48, &derived, error)) return false;
    last_key = key_text;
    last_material = std::move(derived);
  }
  *material = last_material;
  return true;
}

}  // namespace

bool SymkeyCipher(const std::string& key_text, const std::string& input, std::string* output,
                  std::string* error) {
  std::string material;
  if (!SymkeyMaterial(key_text, &material, error)) return false;
  // Counter mode without padding keeps output as long as input. Since the counter depends only on
  // the key text, the same keystream is used each time, and a second pass undoes the first.
  return RunCipher(EVP_aes_256_ctr(), material.substr(0, 32), material.substr(32), true, false,
                   input, output, error, "symmetric cipher failed");
}

bool Sha256(const std::string& data, std::string* digest, std::string* error) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // EVP_Digest with SHA-256 writes 32 bytes into out.
  if (EVP_Digest(data.data(), data.size(), out, &length, EVP_sha256(), nullptr) != 1) {
    return Fail(error, "digest failed");
  }
  digest->assign(reinterpret_cast<const char*>(out), length);
  return true;
}

bool HmacMd5(const std::string& key, const std::string& data, std::string* mac,
             std::string* error) {
  return Hmac(EVP_md5(), key, data, mac, error, "keyed MD5 failed");
}

bool HmacSha1(const std::string& key, const std::string& data, std::string* mac,
              std::string* error) {
  return Hmac(EVP_sha1(), key, data, mac, error, "keyed SHA-1 failed");
}

bool HmacSha256(const std::string& key, const std::string& data, std::string* mac,
                std::string* error) {
  return Hmac(EVP_sha256(), key, data, mac, error, "keyed SHA-256 failed");
}

bool Rc4(const std::string& key, const std::string& input, std::string* output,
         std::string* error) {
  // Refused before fetching, so an empty key never reaches the cipher.
  if (key.empty()) return Fail(error, "RC4 needs a key");
  FetchedCipher rc4 = FetchLegacy("RC4");
  if (!rc4) return Fail(error, "RC4 is not available (OpenSSL legacy provider missing)");
  // A stream cipher, so this one call serves both directions.
  return RunCipher(rc4.get(), key, std::string(), true, false, input, output, error,
                   "RC4 failed");
}

namespace {

bool Des(const std::string& key_text, bool encrypt, const std::string& input, std::string* output,
         std::string* error) {
  FetchedCipher des = FetchLegacy("DES-CBC");
  if (!des) return Fail(error, "DES is not available (OpenSSL legacy provider missing)");
  // Cut to 8 bytes and padded with zeros: "abc" becomes "abc" followed by five zero bytes.
  std::string key = key_text.substr(0, 8);
  key.resize(8, '\0');
  // A zero IV and padding on make ciphertext a multiple of 8 bytes; decryption strips the padding
  // and fails if it is malformed.
  return RunCipher(des.get(), key, std::string(8, '\0'), encrypt, true, input, output, error,
                   encrypt ? "DES encryption failed" : "DES decryption failed");
}

}  // namespace

bool DesEncrypt(const std::string& key, const std::string& plain, std::string* cipher,
                std::string* error) {
  return Des(key, true, plain, cipher, error);
}

bool DesDecrypt(const std::string& key, const std::string& cipher, std::string* plain,
                std::string* error) {
  return Des(key, false, cipher, plain, error);
}

bool GcmSeal(const std::string& key, const std::string& nonce, const std::string& aad,
             const std::string& plain, std::string* cipher, std::string* tag,
             std::string* error) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  // GCM adds no bytes to the ciphertext, so the 16 spare bytes are only headroom.
  std::string out(plain.size() + 16, '\0');
  std::string mac(16, '\0');
  // The nonce length must be set before the key and nonce are given. AAD passed with a null output
  // is authenticated but not encrypted.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()),
                          nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &length, Bytes(aad), static_cast<int>(aad.size())) !=
          1 ||
      EVP_EncryptUpdate(ctx.get(), Bytes(&out), &length, Bytes(plain),
                        static_cast<int>(plain.size())) != 1) {
    return Fail(error, "encryption failed");
  }
  int final_length = 0;
  // The 16-byte tag can only be read after the final step.
  if (EVP_EncryptFinal_ex(ctx.get(), Bytes(&out) + length, &final_length) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, mac.data()) != 1) {
    return Fail(error, "encryption failed");
  }
  out.resize(static_cast<size_t>(length + final_length));
  *cipher = std::move(out);
  *tag = std::move(mac);
  return true;
}

bool GcmOpen(const std::string& key, const std::string& nonce, const std::string& aad,
             const std::string& cipher, const std::string& tag, std::string* plain,
             std::string* error) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  std::string out(cipher.size() + 16, '\0');
  // A mutable copy, since the tag-setting control call takes a non-const pointer.
  std::string mac = tag;
  // The expected tag must be set before the final step, which is where it is checked.
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()),
                          nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) != 1 ||
      EVP_DecryptUpdate(ctx.get(), nullptr, &length, Bytes(aad), static_cast<int>(aad.size())) !=
          1 ||
      EVP_DecryptUpdate(ctx.get(), Bytes(&out), &length, Bytes(cipher),
                        static_cast<int>(cipher.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(mac.size()),
                          mac.data()) != 1) {
    return Fail(error, "decryption failed");
  }
  int final_length = 0;
  // A tag mismatch ends here with one fixed message, whether the key, nonce, AAD, tag or
  // ciphertext was wrong; the queued OpenSSL errors are dropped.
  if (EVP_DecryptFinal_ex(ctx.get(), Bytes(&out) + length, &final_length) != 1) {
    ERR_clear_error();
    if (error != nullptr) *error = "wrong key or damaged data";
    return false;
  }
  out.resize(static_cast<size_t>(length + final_length));
  *plain = std::move(out);
  return true;
}

bool RandomBytes(size_t length, std::string* output, std::string* error) {
  std::string out(length, '\0');
  // Bytes come from OpenSSL's default random generator; a failure leaves *output unchanged.
  if (RAND_bytes(Bytes(&out), static_cast<int>(length)) != 1) {
    return Fail(error, "random generator failed");
  }
  *output = std::move(out);
  return true;
}

}  // namespace ovcrypt
