/*
 * Parses message keys into code, padding and parameters, and fills a message text from those
 * parts. SplitMessageKey's output is the input FormatMessageText expects, and TranslateMessage
 * splits a key once and formats it once.
 */
#include "resources/message_format.h"

#include "base/text_trim.h"

namespace {

const char kSeparator[] = " ;";
const size_t kCodeLength = 7;

}  // namespace

bool IsMessageKey(const std::string& text) {
  return text.size() == kCodeLength || (text.size() > kCodeLength && text[kCodeLength] == ' ');
}

MessageKey SplitMessageKey(const std::string& key) {
  MessageKey parts;
  parts.code = key.substr(0, kCodeLength);
  if (key.size() <= kCodeLength) return parts;
  // " ;" holds no byte that can be the trail byte of a GBK character, so a plain search is safe.
  std::string rest = key.substr(kCodeLength);
  size_t at = rest.find(kSeparator);
  parts.padding = rest.substr(0, at);
  while (at != std::string::npos) {
    // Skips the two bytes of the separator. For "OVCD093  ;1 ;10" the rest "  ;1 ;10" gives
    // padding " " and parameters "1" and "10". A trailing " ;" gives one empty last parameter.
    size_t begin = at + 2;
    at = rest.find(kSeparator, begin);
    parts.params.push_back(rest.substr(begin, at == std::string::npos ? at : at - begin));
  }
  return parts;
}

std::string FormatMessageText(const std::string& text, const MessageKey& key) {
  std::vector<bool> used(key.params.size(), false);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only one digit is read, so "%10" is parameter 1 followed by a literal "0".
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
      size_t n = static_cast<size_t>(text[i + 1] - '0');
      if (n < key.params.size()) {
        out += key.params[n];
        used[n] = true;
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  std::string padding = TrimBlanks(key.padding);
  if (!padding.empty()) out += "(" + padding + ")";
  for (size_t n = 0; n < key.params.size(); ++n) {
    if (!used[n] && !key.params[n].empty()) out += "(" + key.params[n] + ")";
  }
  return out;
}
