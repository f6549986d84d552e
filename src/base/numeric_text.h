// Numeric text as the host and the module read it.
#ifndef OV_BASE_NUMERIC_TEXT_H_
#define OV_BASE_NUMERIC_TEXT_H_

#include <string>

// Reads a number the way the module reads command numbers and numeric settings: a text of at
// least two characters starting with "0x" or "0X" is hexadecimal from its third character;
// anything else follows C `atol` (leading blanks, optional sign, digits up to the first non-digit,
// no digits gives 0). Values that do not fit are clamped to the long range.
long TextToLong(const std::string& text);

#endif  // OV_BASE_NUMERIC_TEXT_H_
