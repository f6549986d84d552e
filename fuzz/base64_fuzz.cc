// Base64, lenient and strict. Any text decodes leniently without failing; a text the strict
// decoder accepts decodes to the same bytes both ways; any bytes encoded decode back unchanged
// both ways, through the string forms and through the buffer forms with buffers of exactly the
// documented size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "crypto/base64.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = ovfuzz::AsText(data, size);

  const std::string lenient = Base64::Decode(text);
  std::string strict;
  if (Base64::TryDecodeStrict(text, &strict) && strict != lenient) {
    ovfuzz::Fail("strict and lenient decoding disagree", text, strict);
  }
  // The buffer form writes at most 3 * length / 4 bytes.
  std::vector<unsigned char> decoded(3 * size / 4);
  const size_t decoded_size = Base64::base64_Decoding(text.data(), size, decoded.data());
  if (decoded_size > decoded.size() ||
      std::string(decoded.begin(), decoded.begin() + decoded_size) != lenient) {
    ovfuzz::Fail("the buffer decoder disagrees with Decode", text);
  }

  const std::string encoded = Base64::Encode(text);
  std::string back;
  if (Base64::Decode(encoded) != text || !Base64::TryDecodeStrict(encoded, &back) || back != text) {
    ovfuzz::Fail("encoded bytes do not decode back", text, encoded);
  }
  std::vector<char> buffer((size + 2) / 3 * 4);
  const size_t encoded_size = Base64::base64_Encoding(data, size, buffer.data());
  if (std::string(buffer.data(), encoded_size) != encoded) {
    ovfuzz::Fail("the buffer encoder disagrees with Encode", text);
  }
  return 0;
}
