/*
 * Encodes bytes to RFC 4648 Base64 with "=" padding and decodes it back, either leniently or
 * strictly. Encode and Decode size a string for the worst case, let the raw-buffer routines write
 * into it, and trim it to the count they return. TryDecodeStrict checks the text's shape first and
 * then reuses the lenient Decode. IndexOfTAB is the one lookup both decoders rely on.
 */
#include "crypto/base64.h"

namespace Base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// Maps by character ranges instead of a table, so any other byte gives -1, "=" and negative char
// values included.
int IndexOfTAB(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

size_t base64_Encoding(const unsigned char* input, size_t length, char* output) {
  size_t out = 0;
  size_t i = 0;
  // Each full group of three bytes becomes four six-bit digits: "foo" is 0x666F6F, split into 25,
  // 38, 61 and 47, which is "Zm9v".
  for (; i + 3 <= length; i += 3) {
    const unsigned group = (input[i] << 16) | (input[i + 1] << 8) | input[i + 2];
    output[out++] = kAlphabet[(group >> 18) & 0x3F];
    output[out++] = kAlphabet[(group >> 12) & 0x3F];
    output[out++] = kAlphabet[(group >> 6) & 0x3F];
    output[out++] = kAlphabet[group & 0x3F];
  }
  // One leftover byte yields two digits and "==", and two leftover bytes yield three digits and
  // "=", so "f" gives "Zg==".
  const size_t rest = length - i;
  if (rest > 0) {
    unsigned group = input[i] << 16;
    if (rest == 2) group |= input[i + 1] << 8;
    output[out++] = kAlphabet[(group >> 18) & 0x3F];
    output[out++] = kAlphabet[(group >> 12) & 0x3F];
    output[out++] = rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    output[out++] = '=';
  }
  return out;
}

size_t base64_Decoding(const char* input, size_t length, unsigned char* output) {
  size_t out = 0;
  unsigned group = 0;
  int digits = 0;
  for (size_t i = 0; i < length && input[i] != '='; ++i) {
    const int value = IndexOfTAB(input[i]);
    if (value < 0) continue;
    group = (group << 6) | static_cast<unsigned>(value);
    if (++digits == 4) {
      output[out++] = static_cast<unsigned char>(group >> 16);
      output[out++] = static_cast<unsigned char>(group >> 8);
      output[out++] = static_cast<unsigned char>(group);
      group = 0;
      digits = 0;
    }
  }
  // A partial group of n digits carries n - 1 complete bytes; a single digit carries none.
  if (digits >= 2) {
    // Shifting the partial group up to 24 bits puts its bytes where a full group would have them:
    // "Zg" is 25 and 32, which becomes 0x660000 and gives 'f'.
    group <<= 6 * (4 - digits);
    output[out++] = static_cast<unsigned char>(group >> 16);
    if (digits == 3) output[out++] = static_cast<unsigned char>(group >> 8);
  }
  return out;
}

std::string Encode(const std::string& bytes) {
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  std::string text((bytes.size() + 2) / 3 * 4, '\0');
  const size_t written = base64_Encoding(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         bytes.size(), text.data());
  text.resize(written);
  return text;
}

std::string Decode(const std::string& text) {
  // Three bytes per four characters, plus slack for a partial group; skipped characters only make
  // the output shorter.
  std::string bytes(text.size() * 3 / 4 + 3, '\0');
  const size_t written =
      base64_Decoding(text.data(), text.size(), reinterpret_cast<unsigned char*>(bytes.data()));
  bytes.resize(written);
  return bytes;
}

bool TryDecodeStrict(const std::string& text, std::string* bytes) {
  if (text.size() % 4 != 0) return false;
  size_t padding = 0;
  // Counts at most two trailing "="; a third one, as in "Z===", is left to the alphabet check
  // below, which refuses it.
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
    ++padding;
  }
  // Every character before the padding must be an alphabet digit, so a "=" anywhere earlier is
  // refused as well.
  for (size_t i = 0; i + padding < text.size(); ++i) {
    if (IndexOfTAB(text[i]) < 0) return false;
  }
  *bytes = Decode(text);
  return true;
}

}  // namespace Base64

// Fixed-name forwarders for host components; they add nothing to the namespace functions.
std::string Base64Encode(const std::string& bytes) { return Base64::Encode(bytes); }

std::string Base64Decode(const std::string& text) { return Base64::Decode(text); }
