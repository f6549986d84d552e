// The module's Base64 unit: RFC 4648 standard alphabet, "=" padding, no line breaks.
//
// Decoding is lenient the way the host's texts need it: characters outside the alphabet (line
// breaks, blanks) are skipped, the first "=" ends the input, and a trailing partial group yields
// only its complete bytes. Decoding never fails.
#ifndef OV_CRYPTO_BASE64_H_
#define OV_CRYPTO_BASE64_H_

#include <cstddef>
#include <string>

#include "base/export.h"

namespace Base64 {

// Position of `c` in the alphabet, or -1 when it is not a Base64 digit ("=" included).
int IndexOfTAB(char c);

// Encodes `length` bytes of `input` into `output`, which must hold 4 * ceil(length / 3)
// characters; returns the number of characters written (no terminator).
size_t base64_Encoding(const unsigned char* input, size_t length, char* output);

// Decodes `length` characters of `input` into `output`, which must hold 3 * length / 4 bytes;
// returns the number of bytes written.
size_t base64_Decoding(const char* input, size_t length, unsigned char* output);

// String forms of the two above.
std::string Encode(const std::string& bytes);
std::string Decode(const std::string& text);

// Strict decoding, for content that must arrive whole (file data): the text must consist of
// alphabet characters only, in groups of four, with "=" padding (at most two) only at its end.
// Answers false and leaves `bytes` untouched for any other text, which the lenient Decode would
// have turned into bytes by skipping what it does not know.
bool TryDecodeStrict(const std::string& text, std::string* bytes);

}  // namespace Base64

// The Base64 functions other host components bind by name.
OV_EXPORT std::string Base64Encode(const std::string& bytes);
OV_EXPORT std::string Base64Decode(const std::string& text);

#endif  // OV_CRYPTO_BASE64_H_
