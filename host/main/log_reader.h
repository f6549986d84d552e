// Reading back the module's log file: each stored line is Base64 text of the line, encrypted
// first with the log password (the cryptography library's symmetric cipher, code 513) when one
// is set.
#ifndef OV_HOST_MAIN_LOG_READER_H_
#define OV_HOST_MAIN_LOG_READER_H_

#include <string>
#include <vector>

namespace ovhost {

// The cryptography library's symmetric cipher (ordinal 19): `length` bytes of `data` deciphered
// under `key` into `out`; 0 when done.
using LogDecryptFn = int (*)(const char* key, int algorithm, const unsigned char* data,
                             unsigned char* out, int length);

// Base64 decoding as the module encodes: characters outside the alphabet are skipped, "=" ends
// the input, a trailing partial group gives its complete bytes only.
std::string DecodeBase64(const std::string& text);

// One stored line in clear text (the bytes the module wrote, in its code page). With a
// `password` the decoded bytes are deciphered through `decrypt`; throws std::runtime_error when
// the cipher refuses.
std::string DecodeLogLine(const std::string& stored, const std::string& password,
                          LogDecryptFn decrypt);

// Every line of the log file at `path` (UTF-8 path), decoded; empty lines are skipped. Throws
// std::runtime_error naming the file when it cannot be read.
std::vector<std::string> ReadLog(const std::string& path, const std::string& password,
                                 LogDecryptFn decrypt);

}  // namespace ovhost

#endif  // OV_HOST_MAIN_LOG_READER_H_
