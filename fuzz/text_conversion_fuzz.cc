// The platform's text conversions (win/ovwin.h: GBK and Big5 to and from UTF-8, strict and
// lenient) and the GB/Big5 conversion through the host's tables (resources/charset_convert.h),
// on any bytes. A text a strict conversion accepts comes back the other way as the same text (a
// UTF-8 text byte for byte, a code-page text as bytes that read the same); a lenient
// conversion answers valid text of its target (and the strict answer where there is one); a
// table conversion keeps the length and every byte that is not a converted character, and every
// character it converts is one of the target code page.
#include <ovwin.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_support.h"
#include "resources/charset_convert.h"

namespace {

std::string ReadTable(const char* name) {
  std::ifstream in(std::string(OV_FUZZ_SYSDATA_DIR) + "/" + name, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) ovfuzz::Fail("the conversion table cannot be read", name);
  return bytes;
}

bool ValidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                    : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

void CheckCodePage(UINT code_page, const std::string& bytes) {
  const std::string name = std::to_string(code_page);
  // The bytes as text of the code page.
  const std::string lenient = OvCodePageToUtf8(code_page, bytes);
  if (!ValidUtf8(lenient)) ovfuzz::Fail(("lenient decode is no UTF-8 " + name).c_str(), bytes, lenient);
  std::string utf8;
  if (OvTryCodePageToUtf8(code_page, bytes, &utf8)) {
    if (utf8 != lenient) ovfuzz::Fail(("strict and lenient decode differ " + name).c_str(), bytes, utf8);
    // Big5 holds a few characters twice (the box drawings at 0xF9F9..0xF9FE repeat 0xA2A4..):
    // those come back as their first code, which reads as the same text.
    std::string back;
    std::string again;
    if (!OvTryUtf8ToCodePage(code_page, utf8, &back) ||
        !OvTryCodePageToUtf8(code_page, back, &again) || again != utf8) {
      ovfuzz::Fail(("a decoded text does not encode back " + name).c_str(), bytes, back);
    }
  }
  // The bytes as UTF-8.
  const std::string encoded_lenient = OvUtf8ToCodePage(code_page, bytes);
  std::string decoded;
  if (!OvTryCodePageToUtf8(code_page, encoded_lenient, &decoded)) {
    ovfuzz::Fail(("a lenient encode is no text of the code page " + name).c_str(), bytes,
                 encoded_lenient);
  }
  std::string encoded;
  if (OvTryUtf8ToCodePage(code_page, bytes, &encoded)) {
    if (encoded != encoded_lenient) {
      ovfuzz::Fail(("strict and lenient encode differ " + name).c_str(), bytes, encoded);
    }
    if (decoded != bytes) ovfuzz::Fail(("an encoded text does not decode back " + name).c_str(), bytes, decoded);
  }
}

// `out` is `in` converted through a table: the same length, and character by character (as
// `is_pair` splits `in`) either unchanged or a character of `target` the strict conversion reads.
void CheckTable(const char* what, const std::string& in, const std::string& out,
                bool (*is_pair)(unsigned char, unsigned char), UINT target) {
  if (out.size() != in.size()) ovfuzz::Fail(what, in, out);
  size_t i = 0;
  while (i < in.size()) {
    const bool pair = i + 1 < in.size() && is_pair(static_cast<unsigned char>(in[i]),
                                                   static_cast<unsigned char>(in[i + 1]));
    const size_t length = pair ? 2 : 1;
    const std::string from = in.substr(i, length);
    const std::string to = out.substr(i, length);
    std::string utf8;
    if (to != from && (!pair || !OvTryCodePageToUtf8(target, to, &utf8))) {
      ovfuzz::Fail(what, from, to);
    }
    i += length;
  }
}

bool GbPair(unsigned char lead, unsigned char trail) {
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

bool Big5Pair(unsigned char lead, unsigned char trail) {
  return lead >= 0xA1 && lead <= 0xF9 &&
         ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string gb_to_big5 = ReadTable("GBToBig5.dat");
  static const std::string big5_to_gb = ReadTable("Big5ToGB.dat");
  const std::string bytes = ovfuzz::AsText(data, size);
  CheckCodePage(936, bytes);
  CheckCodePage(950, bytes);
  CheckTable("GB to Big5 left a byte or wrote no Big5 character", bytes,
             ConvertGbToBig5(bytes, gb_to_big5), GbPair, 950);
  CheckTable("Big5 to GB left a byte or wrote no GBK character", bytes,
             ConvertBig5ToGb(bytes, big5_to_gb), Big5Pair, 936);
  // A table of any length (a damaged or short file) converts without reading past its end.
  const size_t cut = size == 0 ? 0 : data[0] * 97u;
  CheckTable("GB to Big5 with a short table", bytes,
             ConvertGbToBig5(bytes, gb_to_big5.substr(0, cut)), GbPair, 950);
  return 0;
}
