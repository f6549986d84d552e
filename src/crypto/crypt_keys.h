// The module's fixed keys, as settings of the host configuration.
//
// Each key is read from a text key of the host context at every use; an absent or empty key, an
// unbound context or a refused read gives the default. Keys are never logged or shown.
#ifndef OV_CRYPTO_CRYPT_KEYS_H_
#define OV_CRYPTO_CRYPT_KEYS_H_

#include <string>

// Key of TOvCrypt::MD5: "SYS:SECURITY:MD5KEY", default "kvq51724683".
std::string CryptMd5Key();
// Key of EncodeRC4Base64/DecodeRC4Base64: "SYS:SECURITY:RC4KEY", default "kvq517".
std::string CryptRc4Key();
// Key of the module's encrypted text files: "SYS:SECURITY:FILEKEY", default "kvqtoral3542716".
std::string CryptFileKey();

#endif  // OV_CRYPTO_CRYPT_KEYS_H_
