/*
 * Checks the Base64 unit against the RFC 4648 vectors and round-trips every byte value. It also
 * pins down how the lenient and the strict decoder differ on foreign characters, padding and
 * partial groups.
 */
#include <gtest/gtest.h>

#include <string>

#include "crypto/base64.h"

namespace {

struct Base64Case {
  const char* plain;
  const char* encoded;
};

// RFC 4648, section 10.
constexpr Base64Case kRfc4648Vectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64Test, EncodesAndDecodesRfc4648Vectors) {
  for (const Base64Case& c : kRfc4648Vectors) {
    EXPECT_EQ(Base64Encode(c.plain), c.encoded) << "plain \"" << c.plain << "\"";
    EXPECT_EQ(Base64Decode(c.encoded), c.plain) << "encoded \"" << c.encoded << "\"";
  }
}

// Takes the last `length` bytes of 0..255, so every remainder of length modulo three is met with
// high byte values present. Each encoding must come out in whole groups of four.
TEST(Base64Test, EveryByteValueRoundTrips) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  for (size_t length = 0; length <= bytes.size(); ++length) {
    const std::string piece = bytes.substr(256 - length);
    const std::string text = Base64Encode(piece);
    EXPECT_EQ(text.size() % 4, 0u) << "length " << length;
    EXPECT_EQ(Base64Decode(text), piece) << "length " << length;
  }
}

// "Zm8" gives "fo" because three digits carry two complete bytes; a lone "Z" carries none and
// gives nothing.
TEST(Base64Test, DecodeSkipsForeignCharactersAndStopsAtPadding) {
  const Base64Case cases[] = {
      {"foobar", "Zm9v\r\nYmFy"},
      {"foobar", " Zm9v*YmFy\t"},
      {"fo", "Zm8=Zm9v"},      // text after the first "=" is ignored
      {"", "=Zm9v"},
      {"fo", "Zm8"},           // partial group: its complete bytes only
      {"f", "Zg"},
      {"", "Z"},
      {"\xff", "/w=="},
  };
  for (const Base64Case& c : cases) {
    EXPECT_EQ(Base64Decode(c.encoded), c.plain) << "encoded \"" << c.encoded << "\"";
  }
}

TEST(Base64Test, IndexOfTabCoversExactlyTheAlphabet) {
  const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Casts each value 0..255 to char, so where char is signed the upper half arrives negative and
  // must still give -1.
  for (int c = 0; c < 256; ++c) {
    const size_t pos = alphabet.find(static_cast<char>(c));
    const int expected = pos == std::string::npos || c == 0 ? -1 : static_cast<int>(pos);
    EXPECT_EQ(Base64::IndexOfTAB(static_cast<char>(c)), expected) << "byte " << c;
  }
}

// Every RFC vector must pass strictly and yield the same bytes; each refused text must leave the
// preset output unchanged.
TEST(Base64Test, StrictDecodeRefusesWhatTheLenientOneSkips) {
  for (const Base64Case& c : kRfc4648Vectors) {
    std::string bytes = "untouched";
    EXPECT_TRUE(Base64::TryDecodeStrict(c.encoded, &bytes)) << "encoded \"" << c.encoded << "\"";
    EXPECT_EQ(bytes, c.plain) << "encoded \"" << c.encoded << "\"";
  }
  // "====" has no digits at all: two "=" count as padding, and the first two characters then fail
  // the alphabet check.
  const char* const refused[] = {
      "Zm9v\r\nYmFy",  // a line break inside
      "Zm9v*YmFy",       // a foreign character
      "Zm8=Zm9v",        // padding before the end
      "Zm8",             // a partial group
      "Z===",            // more padding than a group can carry
      "====",
      "Zm9\xff",
      "<html>err</html>",
  };
  for (const char* text : refused) {
    std::string bytes = "untouched";
    EXPECT_FALSE(Base64::TryDecodeStrict(text, &bytes)) << "encoded \"" << text << "\"";
    EXPECT_EQ(bytes, "untouched") << "encoded \"" << text << "\"";
  }
}

}  // namespace
