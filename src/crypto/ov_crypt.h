// TOvCrypt: the module's cryptography service over the host cryptography library.
//
// Every primitive belongs to the host library, bound by ordinal from the handle the host puts
// under "SYS:BASEDLL:OVCRYPT" (call shapes in crypto/ov_crypt_entries.h). The module adds the glue:
// its fixed keys (host settings, see crypt_keys.h), Base64, the plausibility test of its own
// encrypted files, and the parsing of decrypted texts into containers.
//
// Wrappers raise EOvException carrying the library's error text when the library refuses, except
// where noted (SEDigest, GetKeyNo, VerifySignature answer a neutral value instead).
#ifndef OV_CRYPTO_OV_CRYPT_H_
#define OV_CRYPTO_OV_CRYPT_H_

#include <windows.h>

#include <map>
#include <string>

#include "base/export.h"
#include "base/record.h"
#include "crypto/ov_crypt_entries.h"

class TIni;
class TIniPlus;

class OV_EXPORT TOvCrypt {
 public:
  // Binds the library behind `crypt_library` and runs Init(). Raises EOvException("OVFR037") when
  // a required entry point is missing, or the library's text when it refuses the login thread.
  TOvCrypt(HMODULE crypt_library, const std::string& app_name);
  TOvCrypt(const TOvCrypt&) = delete;
  TOvCrypt& operator=(const TOvCrypt&) = delete;

  // Records the calling thread as the main thread (context "SYS:BASE:MAINTHREADID", written when
  // the host context is bound) and runs LoginThreadInit().
  void Init();
  // Hands the registry value "GlobalKey" under HKLM "SOFTWARE\KVR\<app>\Application" (empty when
  // absent) to the library.
  void LoginThreadInit();
  // Registers the calling thread with the library; a thread other than the creating one calls it
  // before any other operation.
  void InitThreadGlobalData();

  DWORD MainThreadId() const { return main_thread_id_; }
  // Error text of the last refused library call ("" when none).
  std::string GetLastError() const { return last_error_; }

  // Length-preserving cipher (code 513). An empty key returns `data` unchanged.
  std::string SymkeyEncrypt(const std::string& data, const std::string& key);
  std::string SymkeyDecrypt(const std::string& data, const std::string& key);
  // RC4 of `data` under `key`; same length.
  std::string RC4_Bytes(const std::string& data, const std::string& key);
  // Digest (code 770) bytes; "" when the library refuses.
  std::string SEDigest(const std::string& data);
  // Upper-case hexadecimal of SEDigest(data); "" when the library refuses.
  std::string GetKYID(const std::string& data);
  std::string SEHMAC_MD5(const std::string& data, const std::string& key);
  std::string SEHMAC_SHA1(const std::string& data, const std::string& key);
  // Base64 of the keyed MD5 of `text` under the module's MD5 key.
  std::string MD5(const std::string& text);
  // RC4 under the module's RC4 key, then Base64; and back.
  std::string EncodeRC4Base64(const std::string& text);
  std::string DecodeRC4Base64(const std::string& text);

  // Certificate and signature services.
  std::string ReadCert();
  std::string GetCertField(const std::string& field);
  std::string MyPublicKey();
  // Key number of the certificate in use; "" when none or when the library refuses.
  std::string GetKeyNo();
  // `signature` receives the Base64 text of the signature of `data`.
  void Sign(const std::string& data, std::string& signature);
  // `signature` is Base64 text as Sign produces it; false when it does not match.
  bool VerifySignature(const std::string& data, const std::string& signature);
  std::string PrivateKeyDecrypt(const std::string& data);
  std::string PublicKeyEncrypt(const std::string& data);
  std::string EncryptDes(const std::string& data, const std::string& key);
  std::string DecryptDes(const std::string& data, const std::string& key);

  // Files in the library's own authenticated format; a missing, damaged or foreign file raises
  // the library's error text.
  void LoadEncryptStream(const std::string& path, std::string& text);
  void SaveEncryptStream(const std::string& path, const std::string& text);
  void LoadEncryptStreamWithKey(const std::string& path, const std::string& key, std::string& text);
  void SaveEncryptStreamWithKey(const std::string& path, const std::string& key,
                                const std::string& text);
  void LoadEncryptStreamWithPwd(const std::string& path, const std::string& password,
                                std::string& text);
  void SaveEncryptStreamWithPwd(const std::string& path, const std::string& password,
                                const std::string& text);
  // LoadEncryptStream, then parsed into `ini` (cleared first) / `ini_plus` / `map` (one "k=v"
  // per CR LF piece, split at the first "=").
  void LoadEncryptIni(const std::string& path, TIni& ini);
  void LoadEncryptIniPlus(const std::string& path, TIniPlus& ini_plus);
  void LoadEncryptProp(const std::string& path, Record& map);

 private:
  template <typename Fn>
  Fn Bind(unsigned ordinal, bool required);
  // Records the library's error and raises it.
  [[noreturn]] void Refused(const char* errbuf, const char* operation);
  std::string TakeBuffer(char* buffer, int length);
  std::string PasswordKey(const std::string& password);

  HMODULE library_;
  std::string app_name_;
  DWORD main_thread_id_ = 0;
  std::string last_error_;

  ovcrypt_entry::GetVersionFn get_version_ = nullptr;             // 1
  ovcrypt_entry::KeyDataFn private_key_decrypt_ = nullptr;        // 2
  ovcrypt_entry::KeyDataFn public_key_encrypt_ = nullptr;         // 3
  ovcrypt_entry::FreeBufferFn free_buffer_ = nullptr;             // 4
  ovcrypt_entry::GetCertFieldFn get_cert_field_ = nullptr;        // 10
  ovcrypt_entry::TextAnswerFn my_public_key_ = nullptr;           // 14
  ovcrypt_entry::Rc4Fn rc4_ = nullptr;                            // 17
  ovcrypt_entry::TextAnswerFn read_cert_ = nullptr;               // 18
  ovcrypt_entry::SymkeyFn symkey_decrypt_ = nullptr;              // 19
  ovcrypt_entry::DigestFn digest_ = nullptr;                      // 20
  ovcrypt_entry::SymkeyFn symkey_encrypt_ = nullptr;              // 21
  ovcrypt_entry::KeyedDigestFn hmac_md5_ = nullptr;               // 22
  ovcrypt_entry::KeyedDigestFn hmac_sha1_ = nullptr;              // 23
  ovcrypt_entry::SignFn sign_ = nullptr;                          // 25
  ovcrypt_entry::LoadStreamFn load_stream_ = nullptr;             // 29
  ovcrypt_entry::SaveStreamFn save_stream_ = nullptr;             // 30
  ovcrypt_entry::InitThreadFn init_thread_ = nullptr;             // 31
  ovcrypt_entry::LoadStreamWithKeyFn load_stream_key_ = nullptr;  // 32
  ovcrypt_entry::SaveStreamWithKeyFn save_stream_key_ = nullptr;  // 33
  ovcrypt_entry::PasswordStepFn password_key_ = nullptr;          // 34
  ovcrypt_entry::VerifyFn verify_ = nullptr;                      // 39
  ovcrypt_entry::DesFn encrypt_des_ = nullptr;                    // 41
  ovcrypt_entry::DesFn decrypt_des_ = nullptr;                    // 42
  ovcrypt_entry::PasswordStepFn password_material_ = nullptr;     // 43
  ovcrypt_entry::LoginThreadInitFn login_thread_init_ = nullptr;  // 48
  ovcrypt_entry::TextAnswerFn get_key_no_ = nullptr;              // 51
};

// The module-wide instance: created by InitModule (`g_OvCrypt = new TOvCrypt(...)`), deleted and
// reset to null at clean-up. The file routines below and the log use it.
extern TOvCrypt* g_OvCrypt;

// g_OvCrypt, or EOvException("OVFR037") when the module has none.
TOvCrypt& ModuleCrypt();

// The module's own encrypted text files: the content under SymkeyEncrypt with the module's file
// key, nothing else in the file. Reading a missing file creates it empty and answers "". Raises
// "read file error:" + path when the file cannot be read, "非法文件：" + path when neither one nor
// two decryptions give plausible text.
void ReadOvEncryptedFile(const std::string& path, std::string& content);
// Replaces the file with the encrypted content; raises "write file error:" + path on failure and,
// leaving the file as it was, for content that is not plausible text (IsPlausibleText), which the
// reader could not give back.
void WriteOvEncryptedFile(const std::string& path, const std::string& content);

// True when `text` is plausible decrypted text: every byte with the high bit set starts a
// double-byte character, every other byte is TAB, LF, CR or printable ASCII.
bool IsPlausibleText(const std::string& text);

#endif  // OV_CRYPTO_OV_CRYPT_H_
