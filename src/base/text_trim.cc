/*
 * Removes leading and trailing spaces only; an empty or all-space text gives an empty text.
 */
#include "base/text_trim.h"

std::string TrimBlanks(const std::string& text) {
  const std::string::size_type first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
