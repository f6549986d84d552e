// A conversion table file cut short (a broken installation or copy) must convert every character
// whose whole cell it still holds and copy every other character unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/charset_convert.h"

namespace {

struct CodePage {
  const char* name;
  size_t table_size;
  std::string (*convert)(const std::string&, const std::string&);
  std::vector<unsigned char> leads;
  std::vector<unsigned char> trails;
};

std::vector<unsigned char> Range(unsigned first, unsigned last, unsigned skip = 0x100) {
  std::vector<unsigned char> bytes;
  for (unsigned b = first; b <= last; ++b) {
    if (b != skip) bytes.push_back(static_cast<unsigned char>(b));
  }
  return bytes;
}

std::vector<unsigned char> Joined(std::vector<unsigned char> a, const std::vector<unsigned char>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A table whose every cell is a distinct non-zero pair, so a converted character shows which
// cell it came from.
std::string NumberedTable(size_t size) {
  std::string table(size, '\0');
  for (size_t cell = 0; cell * 2 < size; ++cell) {
    table[cell * 2] = static_cast<char>(0x80 | (cell >> 8 & 0x7F));
    table[cell * 2 + 1] = static_cast<char>(cell & 0xFF) == 0 ? '\x01' : static_cast<char>(cell);
  }
  return table;
}

// Lengths to try: a stride through the table, and every length around its last cells.
std::vector<size_t> ShortLengths(size_t size) {
  std::vector<size_t> lengths;
  for (size_t n = 0; n < size; n += 997) lengths.push_back(n);
  for (size_t n = size - 5; n < size; ++n) lengths.push_back(n);
  return lengths;
}

TEST(ShortTableTest, CellsPastTheEndCopyTheCharacter) {
  const CodePage pages[] = {
      {"GBK to Big5", kGbToBig5TableSize, ConvertGbToBig5, Range(0x81, 0xFE),
       Range(0x40, 0xFE, 0x7F)},
      {"Big5 to GBK", kBig5ToGbTableSize, ConvertBig5ToGb, Range(0xA1, 0xF9),
       Joined(Range(0x40, 0x7E), Range(0xA1, 0xFE))},
  };
  for (const CodePage& page : pages) {
    // Every double-byte character of the code page, in cell order.
    std::string text;
    for (unsigned char lead : page.leads) {
      for (unsigned char trail : page.trails) {
        text += static_cast<char>(lead);
        text += static_cast<char>(trail);
      }
    }
    ASSERT_EQ(text.size(), page.table_size) << page.name;
    const std::string full = NumberedTable(page.table_size);
    for (size_t length : ShortLengths(page.table_size)) {
      const std::string table = full.substr(0, length);
      const std::string out = page.convert(text, table);
      ASSERT_EQ(out.size(), text.size()) << page.name << " table of " << length;
      for (size_t at = 0; at < text.size(); at += 2) {
        const bool whole_cell = at + 2 <= length;
        const std::string expected = (whole_cell ? full : text).substr(at, 2);
        if (out.compare(at, 2, expected) != 0) {
          ADD_FAILURE() << page.name << " table of " << length << ": cell at " << at;
          break;
        }
      }
    }
  }
}

}  // namespace
