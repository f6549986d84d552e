// Call shapes of the host cryptography library's entry points, bound by ordinal.
//
// Conventions: texts are zero-terminated; `errbuf` is a 256-byte buffer the library fills on
// failure; `char** out, int* out_length` answers a buffer the library allocated, which the caller
// copies and gives back through entry point 4. Unless noted, 0 means done and -1 failed.
#ifndef OV_CRYPTO_OV_CRYPT_ENTRIES_H_
#define OV_CRYPTO_OV_CRYPT_ENTRIES_H_

namespace ovcrypt_entry {

constexpr int kErrorBufferSize = 256;
constexpr int kSymkeyAlgorithm = 513;
constexpr int kDigestAlgorithm = 770;
constexpr int kDigestBufferSize = 256;
constexpr int kKeyedDigestBufferSize = 64;

// 1: library version text.
using GetVersionFn = int (*)(char** out, int* out_length, char* errbuf);
// 2 / 3: decryption with the private key of the certificate in use / encryption for it.
using KeyDataFn = int (*)(const unsigned char* data, int length, char** out, int* out_length,
                          char* errbuf);
// 4: releases a buffer the library answered.
using FreeBufferFn = void (*)(void* buffer);
// 6, 8, 16, 28, 36, 40, 44-47, 49, 50: bound only.
using ReservedFn = int (*)(char* errbuf);
// 10: a named field of the current certificate.
using GetCertFieldFn = int (*)(const char* field, char** out, int* out_length, char* errbuf);
// 14, 18, 51: public key text, certificate text, key number ("" when none).
using TextAnswerFn = int (*)(char** out, int* out_length, char* errbuf);
// 17: RC4; `out` receives `length` bytes.
using Rc4Fn = int (*)(const unsigned char* key, int key_length, const unsigned char* data,
                      int length, unsigned char* out, char* errbuf);
// 19 / 21: length-preserving symmetric cipher (algorithm 513); `out` receives `length` bytes.
using SymkeyFn = int (*)(const char* key, int algorithm, const unsigned char* data,
                         unsigned char* out, int length);
// 20: digest (algorithm 770) into a 256-byte buffer. Answers a success flag (nonzero = done).
using DigestFn = int (*)(const unsigned char* data, int length, int algorithm, unsigned char* out,
                         int* out_length, char* errbuf);
// 22 / 23: keyed MD5 / SHA-1 into a 64-byte buffer.
using KeyedDigestFn = int (*)(const unsigned char* data, int length, const unsigned char* key,
                              int key_length, unsigned char* out, int* out_length, char* errbuf);
// 25: signature bytes of `data`.
using SignFn = KeyDataFn;
// 29 / 30: the library's encrypted file under its own key.
using LoadStreamFn = int (*)(const char* path, char** out, int* out_length, char* errbuf);
using SaveStreamFn = int (*)(const char* path, const char* data, int length, char* errbuf);
// 31: registers the calling thread.
using InitThreadFn = int (*)(char* errbuf);
// 32 / 33: the library's encrypted file under a given key.
using LoadStreamWithKeyFn = int (*)(const char* path, const char* key, char** out,
                                    int* out_length, char* errbuf);
using SaveStreamWithKeyFn = int (*)(const char* path, const char* key, const char* data,
                                    int length, char* errbuf);
// 43 then 34: password to key material, key material to the key text for 32 / 33.
using PasswordStepFn = int (*)(const char* input, char** out, int* out_length, char* errbuf);
// 39: 0 when `signature` (raw bytes) is the signature of `data`.
using VerifyFn = int (*)(const unsigned char* data, int length, const unsigned char* signature,
                         int signature_length, char* errbuf);
// 41 / 42: DES of `data` under `key`.
using DesFn = int (*)(const char* key, const unsigned char* data, int length, char** out,
                      int* out_length, char* errbuf);
// 48: hands over the registry value "GlobalKey".
using LoginThreadInitFn = int (*)(const char* global_key, char* errbuf);

}  // namespace ovcrypt_entry

#endif  // OV_CRYPTO_OV_CRYPT_ENTRIES_H_
