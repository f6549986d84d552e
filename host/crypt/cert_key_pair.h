// The stand-in certificate's key pair: an RSA key and its self-signed certificate, made by the
// build for the example user (openssl, at build time) and staged beside Bin/ as
// Cert/ovcrypt-key.pem and Cert/ovcrypt-cert.pem. The private key is never part of the sources.
//
// Every function answers false and fills `error` on failure; none throws.
#ifndef OV_HOST_CRYPT_CERT_KEY_PAIR_H_
#define OV_HOST_CRYPT_CERT_KEY_PAIR_H_

#include <string>

namespace ovcrypt {

// The folder holding the key pair: Cert/ beside the Bin/ folder this library was loaded from.
std::string KeyPairDir();

// RSA-OAEP (SHA-256) encryption of `plain` for the certificate's public key. At most 190 bytes
// fit one block; longer data is refused.
bool CertificateEncrypt(const std::string& plain, std::string* sealed, std::string* error);

// The inverse with the private key; refuses data sealed for another key or altered.
bool PrivateKeyDecrypt(const std::string& sealed, std::string* plain, std::string* error);

}  // namespace ovcrypt

#endif  // OV_HOST_CRYPT_CERT_KEY_PAIR_H_
