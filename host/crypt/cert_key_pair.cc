/*
 * Seals short data with the public key of a certificate and opens it with the matching private
 * key, both read as PEM files from the key pair folder. CertificateEncrypt takes the public key
 * out of the certificate and PrivateKeyDecrypt takes the private key, each reading its file anew
 * on every call with nothing cached. Both run one RSA-OAEP pass, with SHA-256 as the digest and
 * for MGF1, through RunOaep. On any failure the OpenSSL error queue is cleared and a reason is
 * left in `error`.
 */
#include "cert_key_pair.h"

#include <dlfcn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace ovcrypt {
namespace {

// File names inside KeyPairDir: the private key, and the certificate that supplies the public key.
constexpr char kKeyFile[] = "ovcrypt-key.pem";
constexpr char kCertFile[] = "ovcrypt-cert.pem";

// Deleters for unique_ptr, so keys and contexts are freed on every early return in RunOaep and the
// loaders.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

// Clears OpenSSL's error queue so a failure here leaves no old entries for later OpenSSL calls; it
// always answers false, so callers can write `return Fail(...)`.
bool Fail(std::string* error, const std::string& what) {
  ERR_clear_error();
  if (error != nullptr) *error = what;
  return false;
}

// Opens a PEM file of the key pair folder; null when it cannot be opened.
FILE* OpenPem(const char* name) { return std::fopen((KeyPairDir() + "/" + name).c_str(), "rb"); }

Pkey LoadPrivateKey() {
  FILE* file = OpenPem(kKeyFile);
  if (file == nullptr) return Pkey();
  // The file is closed whether or not the read worked; a failed read gives an empty Pkey, which
  // the caller tests.
  Pkey key(PEM_read_PrivateKey(file, nullptr, nullptr, nullptr));
  std::fclose(file);
  return key;
}

Pkey LoadPublicKey() {
  FILE* file = OpenPem(kCertFile);
  if (file == nullptr) return Pkey();
  // Only the first certificate in the file is read.
  X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  if (cert == nullptr) return Pkey();
  // X509_get_pubkey returns its own reference, so the key stays valid after the certificate is
  // freed below.
  Pkey key(X509_get_pubkey(cert));
  X509_free(cert);
  return key;
}

// One RSA-OAEP (SHA-256) pass with `key`: encryption or decryption.
bool RunOaep(EVP_PKEY* key, bool encrypt, const std::string& input, std::string* output) {
  PkeyCtx ctx(EVP_PKEY_CTX_new(key, nullptr));
  if (!ctx) return false;
  const int ready = encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get());
  // Padding and both digests are set after init on the same context. The other side must also use
  // OAEP with SHA-256 for both the digest and MGF1, or decryption fails.
  if (ready != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
      EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) != 1 ||
      EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) != 1) {
    return false;
  }
  const auto* in = reinterpret_cast<const unsigned char*>(input.data());
  size_t length = 0;
  auto run = [&](unsigned char* out) {
    return encrypt ? EVP_PKEY_encrypt(ctx.get(), out, &length, in, input.size())
                   : EVP_PKEY_decrypt(ctx.get(), out, &length, in, input.size());
  };
  // The first call, with a null output, only reports a size bound; for a 2048-bit key, encryption
  // reports 256 bytes.
  if (run(nullptr) != 1) return false;
  std::string result(length, '\0');
  if (run(reinterpret_cast<unsigned char*>(result.data())) != 1) return false;
  // The second decryption call reports the real plaintext length, which is below the first call's
  // bound, so the string is shrunk to it.
  result.resize(length);
  *output = std::move(result);
  return true;
}

}  // namespace

std::string KeyPairDir() {
  Dl_info info{};
  // Without dladdr data the relative folder "Cert" is used, which resolves against the working
  // directory.
  if (dladdr(reinterpret_cast<void*>(&KeyPairDir), &info) == 0 || info.dli_fname == nullptr) {
    return "Cert";
  }
  const std::filesystem::path library(info.dli_fname);
  // Two levels up from the library file, then Cert: a library at /a/lib/x.so gives /a/Cert.
  return (library.parent_path().parent_path() / "Cert").string();
}

bool CertificateEncrypt(const std::string& plain, std::string* sealed, std::string* error) {
  Pkey key = LoadPublicKey();
  if (!key) return Fail(error, "no certificate installed in " + KeyPairDir());
  if (!RunOaep(key.get(), true, plain, sealed)) {
    // OAEP with SHA-256 on a 2048-bit key accepts at most 256 − 2·32 − 2 = 190 bytes; longer input
    // ends here.
    return Fail(error, "data too long for the certificate key, or encryption failed");
  }
  return true;
}

bool PrivateKeyDecrypt(const std::string& sealed, std::string* plain, std::string* error) {
  Pkey key = LoadPrivateKey();
  if (!key) return Fail(error, "no certificate private key installed in " + KeyPairDir());
  // Wrong key and altered data are one answer: OAEP tells nothing more.
  if (!RunOaep(key.get(), false, sealed, plain))
    return Fail(error, "private-key decryption failed");
  return true;
}

}  // namespace ovcrypt
