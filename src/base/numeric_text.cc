/*
 * Parses a number as decimal or, after a 0x prefix, hexadecimal; errno is cleared first so
 * strtol's ERANGE can be checked afterwards.
 */
#include "base/numeric_text.h"

#include <cerrno>
#include <cstdlib>

long TextToLong(const std::string& text) {
  errno = 0;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return std::strtol(text.c_str() + 2, nullptr, 16);
  }
  return std::strtol(text.c_str(), nullptr, 10);
}
