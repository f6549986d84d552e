/*
 * Wraps a host-loaded cryptographic library, reaching its entries by ordinal and turning each
 * call's status, error buffer and library-allocated output into a std::string result or an
 * EOvException. The constructor binds the entries and then runs Init, which records the main
 * thread and calls LoginThreadInit with the installation's global key. Most calls share one
 * pattern: an empty error buffer, the call, Refused on a nonzero status, and TakeBuffer for the
 * output. Keyed helpers read their keys from crypt_keys at each call. ModuleCrypt hands out the
 * instance in g_OvCrypt.
 */
#include "crypto/ov_crypt.h"

#include <cstdio>
#include <vector>

#include "base/ov_exception.h"
#include "base/registry_text.h"
#include "crypto/base64.h"
#include "crypto/crypt_keys.h"
#include "hostlink/sys_command.h"
#include "message/ini.h"
#include "message/ini_plus.h"

using namespace ovcrypt_entry;

// Nothing in this file assigns it; ModuleCrypt throws while it is null.
TOvCrypt* g_OvCrypt = nullptr;

namespace {

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

int Length(const std::string& s) { return static_cast<int>(s.size()); }

// The installation's global key, "" when none is set.
std::string ReadGlobalKey(const std::string& app_name) {
  return ReadRegistryText("SOFTWARE\\KVR\\" + app_name + "\\Application", "GlobalKey");
}

}  // namespace

// Binding comes first and Init last, because Init reaches the library through an entry bound here.
// A missing required entry throws before Init runs. Entries bound with false may stay null, and
// the two key-pair calls check for that before use.
TOvCrypt::TOvCrypt(HMODULE crypt_library, const std::string& app_name)
    : library_(crypt_library), app_name_(app_name) {
  get_version_ = Bind<GetVersionFn>(1, false);
  private_key_decrypt_ = Bind<KeyDataFn>(2, false);
  public_key_encrypt_ = Bind<KeyDataFn>(3, false);
  free_buffer_ = Bind<FreeBufferFn>(4, true);
  get_cert_field_ = Bind<GetCertFieldFn>(10, true);
  my_public_key_ = Bind<TextAnswerFn>(14, true);
  rc4_ = Bind<Rc4Fn>(17, true);
  read_cert_ = Bind<TextAnswerFn>(18, true);
  symkey_decrypt_ = Bind<SymkeyFn>(19, true);
  digest_ = Bind<DigestFn>(20, true);
  symkey_encrypt_ = Bind<SymkeyFn>(21, true);
  hmac_md5_ = Bind<KeyedDigestFn>(22, true);
  hmac_sha1_ = Bind<KeyedDigestFn>(23, true);
  sign_ = Bind<SignFn>(25, true);
  load_stream_ = Bind<LoadStreamFn>(29, true);
  save_stream_ = Bind<SaveStreamFn>(30, true);
  init_thread_ = Bind<InitThreadFn>(31, true);
  load_stream_key_ = Bind<LoadStreamWithKeyFn>(32, true);
  save_stream_key_ = Bind<SaveStreamWithKeyFn>(33, true);
  password_key_ = Bind<PasswordStepFn>(34, true);
  verify_ = Bind<VerifyFn>(39, true);
  encrypt_des_ = Bind<DesFn>(41, true);
  decrypt_des_ = Bind<DesFn>(42, true);
  password_material_ = Bind<PasswordStepFn>(43, true);
  login_thread_init_ = Bind<LoginThreadInitFn>(48, true);
  get_key_no_ = Bind<TextAnswerFn>(51, true);
  // Bound only: their presence is part of the library's contract.
  for (unsigned ordinal : {6u, 8u, 16u, 28u, 36u, 40u, 44u, 45u, 46u, 47u, 49u, 50u}) {
    Bind<ReservedFn>(ordinal, false);
  }
  Init();
}

// Looks each entry up by ordinal, not by name. With no library every lookup is null, so the first
// required entry throws and the object is never built.
template <typename Fn>
Fn TOvCrypt::Bind(unsigned ordinal, bool required) {
  FARPROC entry =
      library_ == nullptr ? nullptr : GetProcAddress(library_, MAKEINTRESOURCEA(ordinal));
  if (entry == nullptr && required) throw EOvException("OVFR037");
  // Through void(*)(): the entry's real shape is the one documented for its ordinal.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(entry));
}

// Keeps the library's own message when it wrote one, else "<operation> failed", and always throws
// it. This keeps last_error_ equal to the thrown text, and callers rely on it never returning.
void TOvCrypt::Refused(const char* errbuf, const char* operation) {
  last_error_ = (errbuf != nullptr && errbuf[0] != '\0') ? std::string(errbuf)
                                                         : std::string(operation) + " failed";
  throw EOvException(last_error_);
}

// Copies `length` bytes from a buffer the library allocated, then hands the buffer back through
// the library's free entry even when length is zero or less. A null buffer gives an empty string
// and nothing is freed.
std::string TOvCrypt::TakeBuffer(char* buffer, int length) {
  std::string value;
  if (buffer != nullptr) {
    if (length > 0) value.assign(buffer, static_cast<size_t>(length));
    free_buffer_(buffer);
  }
  return value;
}

// Records the constructing thread as the main thread, in the object and, when the context is
// bound, in the host settings, before the login step that may throw.
void TOvCrypt::Init() {
  main_thread_id_ = GetCurrentThreadId();
  if (SysCommand::IsBound()) {
    SysCommand::WriteInt("SYS:BASE:MAINTHREADID", static_cast<int32_t>(main_thread_id_));
  }
  LoginThreadInit();
}

void TOvCrypt::LoginThreadInit() {
  char errbuf[kErrorBufferSize] = "";
  std::string global_key = ReadGlobalKey(app_name_);
  const int rc = login_thread_init_(global_key.c_str(), errbuf);
  // Overwrites the key's characters, because destroying the string does not clear its memory. It
  // does so before the status check, so a refusal leaves no copy behind either.
  global_key.assign(global_key.size(), '\0');
  if (rc != 0) Refused(errbuf, "LoginThreadInit");
}

void TOvCrypt::InitThreadGlobalData() {
  char errbuf[kErrorBufferSize] = "";
  if (init_thread_(errbuf) != 0) Refused(errbuf, "InitThreadGlobalData");
}

std::string TOvCrypt::SymkeyEncrypt(const std::string& data, const std::string& key) {
  // An empty key or empty data passes the data through unchanged. The output is sized exactly to
  // the input, so the result keeps the input's length, and a refusal carries no library message.
  if (key.empty() || data.empty()) return data;
  std::string out(data.size(), '\0');
  if (symkey_encrypt_(key.c_str(), kSymkeyAlgorithm, Bytes(data),
                      reinterpret_cast<unsigned char*>(out.data()), Length(data)) != 0) {
    Refused(nullptr, "SymkeyEncrypt");
  }
  return out;
}

std::string TOvCrypt::SymkeyDecrypt(const std::string& data, const std::string& key) {
  if (key.empty() || data.empty()) return data;
  std::string out(data.size(), '\0');
  if (symkey_decrypt_(key.c_str(), kSymkeyAlgorithm, Bytes(data),
                      reinterpret_cast<unsigned char*>(out.data()), Length(data)) != 0) {
    Refused(nullptr, "SymkeyDecrypt");
  }
  return out;
}

// Serves both directions; empty data answers empty without a call, but an empty key is still
// passed on.
std::string TOvCrypt::RC4_Bytes(const std::string& data, const std::string& key) {
  if (data.empty()) return data;
  char errbuf[kErrorBufferSize] = "";
  std::string out(data.size(), '\0');
  if (rc4_(Bytes(key), Length(key), Bytes(data), Length(data),
           reinterpret_cast<unsigned char*>(out.data()), errbuf) != 0) {
    Refused(errbuf, "RC4");
  }
  return out;
}

// Unlike the HMAC readers, this does not throw: the error text goes to last_error_ and the answer
// is empty. The length check keeps a reported size from reaching past the fixed buffer.
std::string TOvCrypt::SEDigest(const std::string& data) {
  char errbuf[kErrorBufferSize] = "";
  unsigned char out[kDigestBufferSize];
  int length = 0;
  if (digest_(Bytes(data), Length(data), kDigestAlgorithm, out, &length, errbuf) == 0 ||
      length < 0 || length > kDigestBufferSize) {
    last_error_ = errbuf;
    return std::string();
  }
  return std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(length));
}

// Writes each digest byte as two uppercase hex digits, so n bytes give 2n characters (0x0A becomes
// "0A"), and an empty digest gives an empty text.
std::string TOvCrypt::GetKYID(const std::string& data) {
  std::string hex;
  for (unsigned char c : SEDigest(data)) {
    char pair[3];
    std::snprintf(pair, sizeof(pair), "%02X", c);
    hex += pair;
  }
  return hex;
}

// Throws both on a nonzero status and when the reported length lies outside the fixed buffer, so
// the copy below stays inside it.
std::string TOvCrypt::SEHMAC_MD5(const std::string& data, const std::string& key) {
  char errbuf[kErrorBufferSize] = "";
  unsigned char out[kKeyedDigestBufferSize];
  int length = 0;
  if (hmac_md5_(Bytes(data), Length(data), Bytes(key), Length(key), out, &length, errbuf) != 0 ||
      length < 0 || length > kKeyedDigestBufferSize) {
    Refused(errbuf, "SEHMAC_MD5");
  }
  return std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(length));
}

std::string TOvCrypt::SEHMAC_SHA1(const std::string& data, const std::string& key) {
  char errbuf[kErrorBufferSize] = "";
  unsigned char out[kKeyedDigestBufferSize];
  int length = 0;
  if (hmac_sha1_(Bytes(data), Length(data), Bytes(key), Length(key), out, &length, errbuf) != 0 ||
      length < 0 || length > kKeyedDigestBufferSize) {
    Refused(errbuf, "SEHMAC_SHA1");
  }
  return std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(length));
}

// Despite the name, answers the keyed digest from SEHMAC_MD5 under CryptMd5Key, Base64-encoded.
std::string TOvCrypt::MD5(const std::string& text) {
  return Base64Encode(SEHMAC_MD5(text, CryptMd5Key()));
}

// Both RC4 helpers apply the same RC4_Bytes call with the same key, one before Base64 and one
// after. The decode side is the lenient one, so stray characters in the text are skipped.
std::string TOvCrypt::EncodeRC4Base64(const std::string& text) {
  return Base64Encode(RC4_Bytes(text, CryptRc4Key()));
}

std::string TOvCrypt::DecodeRC4Base64(const std::string& text) {
  return RC4_Bytes(Base64Decode(text), CryptRc4Key());
}

// The output-buffer pattern used by the certificate, key, stream and DES calls: the library
// allocates *out and reports its length, then TakeBuffer copies and frees it. On a nonzero status
// Refused throws before any buffer is taken.
std::string TOvCrypt::ReadCert() {
  char errbuf[kErrorBufferSize] = "";
  char* out = nullptr;
  int length = 0;
  if (read_cert_(&out, &length, errbuf) != 0) Refused(errbuf, "ReadCert");
  return TakeBuffer(out, length);
}

std::string TOvCrypt::GetCertField(const std::string& field) {
  char errbuf[kErrorBufferSize] = "";
  char* out = nullptr;
  int length = 0;
  if (get_cert_field_(field.c_str(), &out, &length, errbuf) != 0) Refused(errbuf, "GetCertField");
  return TakeBuffer(out, length);
}

std::string TOvCrypt::MyPublicKey() {
  char errbuf[kErrorBufferSize] = "";
  char* out = nullptr;
  int length = 0;
  if (my_public_key_(&out, &length, errbuf) != 0) Refused(errbuf, "MyPublicKey");
  return TakeBuffer(out, length);
}

std::string TOvCrypt::GetKeyNo() {
  char errbuf[kErrorBufferSize] = "";
  char* out = nullptr;
  int length = 0;
  // A refusal gives an empty key number with the error kept in last_error_; it is not thrown.
  if (get_key_no_(&out, &length, errbuf) != 0) {
    last_error_ = errbuf;
    return std::string();
  }
  return TakeBuffer(out, length);
}

void TOvCrypt::Sign(const std::string& data, std::string& signature) {
  char errbuf[kErrorBufferSize] = "";
  char* out = nullptr;
  int length = 0;
  if (sign_(Bytes(data), Length(data), &out, &length, errbuf) != 0) Refused(errbuf, "Sign");
  signature = Base64Encode(TakeBuffer(out, length));
}

// A nonzero status answers false and records the library's message rather than throwing. The
// signature text is decoded leniently first.
bool TOvCrypt::VerifySignature(const std::string& data, const std::string& signature) {
  char errbuf[kErrorBufferSize] = "";
  const std::string raw = Base64Decode(signature);
  if (verify_(Bytes(data), Length(data), Bytes(raw), Length(raw), errbuf) != 0) {
    last_error_ = errbuf;
    return false;
  }
  return true;
}

std::string TOvCrypt::PrivateKeyDecrypt(const std::string& data) {
  char errbuf[kErrorBufferSize] = "";
  char* out = nullptr;
  int length = 0;
  // Both key-pair entries are optional at binding, so a library without them is refused here by
  // name instead of being called through null.
  if (private_key_decrypt_ == nullptr) Refused(nullptr, "PrivateKeyDecrypt");
  if (private_key_decrypt_(Bytes(data), Length(data), &out, &length, errbuf) != 0) {
    Refused(errbuf, "PrivateKeyDecrypt");
  }
  return TakeBuffer(out, length);
}

std::string TOvCrypt::PublicKeyEncrypt(const std::string& data) {
  char errbuf[kErrorBufferSize] = "";
  char* out = nullptr;
  int length = 0;
  if (public_key_encrypt_ == nullptr) Refused(nullptr, "PublicKeyEncrypt");
  if (public_key_encrypt_(Bytes(data), Length(data), &out, &length, errbuf) != 0) {
    Refused(errbuf, "PublicKeyEncrypt");
  }
  return TakeBuffer(out, length);
}

std::string TOvCrypt::EncryptDes(const std::string& data, const std::string& key) {
  char errbuf[kErrorBufferSize] = "";
  char* out = nullptr;
  int length = 0;
  if (encrypt_des_(key.c_str(), Bytes(data), Length(data), &out, &length, errbuf) != 0) {
    Refused(errbuf, "EncryptDes");
  }
  return TakeBuffer(out, length);
}

std::string TOvCrypt::DecryptDes(const std::string& data, const std::string& key) {
  char errbuf[kErrorBufferSize] = "";
  char* out = nullptr;
  int length = 0;
  if (decrypt_des_(key.c_str(), Bytes(data), Length(data), &out, &length, errbuf) != 0) {
    Refused(errbuf, "DecryptDes");
  }
  return TakeBuffer(out, length);
}

void TOvCrypt::LoadEncryptStream(const std::string& path, std::string& text) {
  char errbuf[kErrorBufferSize] = "";
  char* out = nullptr;
  int length = 0;
  if (load_stream_(path.c_str(), &out, &length, errbuf) != 0) {
    Refused(errbuf, "LoadEncryptStream");
  }
  text = TakeBuffer(out, length);
}

void TOvCrypt::SaveEncryptStream(const std::string& path, const std::string& text) {
  char errbuf[kErrorBufferSize] = "";
  if (save_stream_(path.c_str(), text.data(), Length(text), errbuf) != 0) {
    Refused(errbuf, "SaveEncryptStream");
  }
}

void TOvCrypt::LoadEncryptStreamWithKey(const std::string& path, const std::string& key,
                                        std::string& text) {
  char errbuf[kErrorBufferSize] = "";
  char* out = nullptr;
  int length = 0;
  if (load_stream_key_(path.c_str(), key.c_str(), &out, &length, errbuf) != 0) {
    Refused(errbuf, "LoadEncryptStreamWithKey");
  }
  text = TakeBuffer(out, length);
}

void TOvCrypt::SaveEncryptStreamWithKey(const std::string& path, const std::string& key,
                                        const std::string& text) {
  char errbuf[kErrorBufferSize] = "";
  if (save_stream_key_(path.c_str(), key.c_str(), text.data(), Length(text), errbuf) != 0) {
    Refused(errbuf, "SaveEncryptStreamWithKey");
  }
}

// Derives the key in two library steps: the password gives intermediate material, and the second
// entry turns that material into the key. Reusing out and length is possible because TakeBuffer
// has already copied and freed the first buffer.
std::string TOvCrypt::PasswordKey(const std::string& password) {
  char errbuf[kErrorBufferSize] = "";
  char* out = nullptr;
  int length = 0;
  if (password_material_(password.c_str(), &out, &length, errbuf) != 0) {
    Refused(errbuf, "PasswordKey");
  }
  const std::string material = TakeBuffer(out, length);
  if (password_key_(material.c_str(), &out, &length, errbuf) != 0) {
    Refused(errbuf, "PasswordKey");
  }
  return TakeBuffer(out, length);
}

void TOvCrypt::LoadEncryptStreamWithPwd(const std::string& path, const std::string& password,
                                        std::string& text) {
  LoadEncryptStreamWithKey(path, PasswordKey(password), text);
}

void TOvCrypt::SaveEncryptStreamWithPwd(const std::string& path, const std::string& password,
                                        const std::string& text) {
  SaveEncryptStreamWithKey(path, PasswordKey(password), text);
}

// Clears the ini first so nothing from an earlier load survives; LoadEncryptStream throws before
// the ini is touched.
void TOvCrypt::LoadEncryptIni(const std::string& path, TIni& ini) {
  std::string text;
  LoadEncryptStream(path, text);
  ini.Clear();
  ini.LoadFromStream(text);
}

void TOvCrypt::LoadEncryptIniPlus(const std::string& path, TIniPlus& ini_plus) {
  std::string text;
  LoadEncryptStream(path, text);
  ini_plus.LoadStream(text, false);
}

// Splits on CRLF only and cuts each line at its first "=". The lines a=1, b, an empty one and
// c=x=y give a = "1", b = "" and c = "x=y". A repeated key keeps its last value, and entries
// already in map stay unless overwritten.
void TOvCrypt::LoadEncryptProp(const std::string& path, Record& map) {
  std::string text;
  LoadEncryptStream(path, text);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string piece = text.substr(start, end - start);
    const size_t eq = piece.find('=');
    if (eq != std::string::npos) {
      map[piece.substr(0, eq)] = piece.substr(eq + 1);
    } else if (!piece.empty()) {
      map[piece] = std::string();
    }
    // Steps over the two-character separator. After the last line this passes the end and stops
    // the loop, and a lone LF stays inside its line.
    start = end + 2;
  }
}

// Answers the instance g_OvCrypt points to; while it is null, throws the same code the constructor
// uses for a missing required entry.
TOvCrypt& ModuleCrypt() {
  if (g_OvCrypt == nullptr) throw EOvException("OVFR037");
  return *g_OvCrypt;
}
