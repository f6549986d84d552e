// Trimming of field and message texts.
#ifndef OV_BASE_TEXT_TRIM_H_
#define OV_BASE_TEXT_TRIM_H_

#include <string>

// The text without the blanks (spaces only) at its start and end; tabs and line breaks stay.
std::string TrimBlanks(const std::string& text);

#endif  // OV_BASE_TEXT_TRIM_H_
