// Conversion between Simplified Chinese (GBK, code page 936) and Traditional Chinese (Big5, code
// page 950) text through the host's tables "SysData\GBToBig5.dat" and "SysData\Big5ToGB.dat".
//
// A table holds two bytes per double-byte cell of the source code page, row by lead byte. A cell
// of two zero bytes has no counterpart: the pair is copied unchanged, as is every byte that does
// not start a double-byte character. GbToBig5/Big5ToGb are declared in resources/localize.h.
#ifndef OV_RESOURCES_CHARSET_CONVERT_H_
#define OV_RESOURCES_CHARSET_CONVERT_H_

#include <cstddef>
#include <string>

// Size in bytes of a complete table.
constexpr size_t kGbToBig5TableSize = 126 * 190 * 2;  // lead 0x81..0xFE, trail 0x40..0xFE \ 0x7F
constexpr size_t kBig5ToGbTableSize = 89 * 157 * 2;   // lead 0xA1..0xF9, trail 0x40..0x7E, 0xA1..0xFE

// Converts `text` with a GB-to-Big5 table of any length (cells past its end are copied).
std::string ConvertGbToBig5(const std::string& text, const std::string& table);
// Converts `text` with a Big5-to-GB table of any length.
std::string ConvertBig5ToGb(const std::string& text, const std::string& table);

// True when both tables of the resource folder can be read (read and kept once read).
bool ConversionTablesReadable();

// Forgets the loaded tables so that the next conversion reads them again; tests only.
void ResetConversionTables();

#endif  // OV_RESOURCES_CHARSET_CONVERT_H_
