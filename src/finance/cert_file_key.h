// The key of a certificate-keyed business file (library version "021"): a fresh random key per
// file, kept in the file's header sealed for the certificate in use, so only the holder of the
// certificate's private key opens the file.
#ifndef OV_FINANCE_CERT_FILE_KEY_H_
#define OV_FINANCE_CERT_FILE_KEY_H_

#include <string>

// Header field of the library that holds the sealed key (upper-case hexadecimal).
extern const char kCertKeyField[];

// A fresh file key text: 32 random bytes in hexadecimal.
std::string NewCertFileKey();

// `key` sealed for the certificate in use (the cryptography service's PublicKeyEncrypt), as the
// header field's value. Raises the library's reason when there is no certificate.
std::string SealCertFileKey(const std::string& key);

// The file key from the header field's value (the cryptography service's PrivateKeyDecrypt).
// Raises EOvException when the value is not hexadecimal or the private key refuses it.
std::string OpenCertFileKey(const std::string& sealed_hex);

#endif  // OV_FINANCE_CERT_FILE_KEY_H_
