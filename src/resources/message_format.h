// The shape of message keys and the substitution of their parameters.
//
// A key is a 7-character message code, optionally followed by its parameters, each introduced by
// the separator " ;": "OVMF112  ;C:\a.txt" is code "OVMF112" with parameter 0 "C:\a.txt". The text
// between the code and the first separator is padding, never a parameter.
#ifndef OV_RESOURCES_MESSAGE_FORMAT_H_
#define OV_RESOURCES_MESSAGE_FORMAT_H_

#include <string>
#include <vector>

struct MessageKey {
  std::string code;                 // the first seven characters
  std::string padding;              // text between the code and the first " ;"
  std::vector<std::string> params;  // the pieces after each " ;", in order
};

// True when `text` is a message key: exactly seven characters, or longer with a blank eighth.
bool IsMessageKey(const std::string& text);

// Splits a key into code, padding and parameters.
MessageKey SplitMessageKey(const std::string& key);

// Replaces "%n" (n = 0..9) in `text` by parameter n in one pass, so that a parameter's own text is
// never substituted again. A parameter without a placeholder, including any beyond the tenth, is
// appended as "(" parameter ")" unless it is empty; so is non-blank padding, first, so that no
// part of the key is lost.
std::string FormatMessageText(const std::string& text, const MessageKey& key);

#endif  // OV_RESOURCES_MESSAGE_FORMAT_H_
