/*
 * Turns message codes into display text, falling back to the bare code, and joins a code with up
 * to two parameters.
 */
#include "credit/message_text.h"

#include <exception>

#include "resources/localize.h"

std::string MessageText(const std::string& code) {
  try {
    return Localize(code, 0, true);
  } catch (const std::exception&) {
    return code;
  }
}

std::string MessageWithParams(const std::string& code, const std::string& first,
                              const std::string& second) {
  std::string text = code + "  ;" + first;
  if (!second.empty()) text += " ;" + second;
  return text;
}
