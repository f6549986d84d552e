#include "message/carried_text.h"

#include "base/ov_exception.h"
#include "message/text_lines.h"

const char kMsgValueNotCarried[] = "OVMF150";

namespace {

bool HoldsBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// True when the first byte of `text` (with `skip_blanks`, the first that is no blank) is one of
// `bytes`.
bool StartsWithAnyOf(const std::string& text, const char* bytes, bool skip_blanks) {
  const std::string::size_type first = skip_blanks ? text.find_first_not_of(' ') : 0;
  return first < text.size() && std::string(bytes).find(text[first]) != std::string::npos;
}

}  // namespace

bool HoldsBreakToken(const std::string& text) {
  return text.find(kCrLfToken) != std::string::npos || text.find(kLfToken) != std::string::npos;
}

bool HoldsRecordSeparator(const std::string& text) {
  return text.find(" ;") != std::string::npos || HoldsBreakToken(text);
}

bool IsRecordFieldCarried(const std::string& key, const std::string& value) {
  // A value ending in a blank is safe: the search for " ;" finds the blank of the separator that
  // follows first, so the value keeps its blank. Line breaks in keys are left alone: keys are the
  // program's names, and a reader with `escapeBreaks` hands back keys holding breaks that must
  // stay writable; every key a reader produced passes.
  return !HoldsRecordSeparator(value) && !HoldsRecordSeparator(key) &&
         key.find('=') == std::string::npos && !StartsWithAnyOf(key, ";#", false);
}

bool IsIniPairCarried(const std::string& key, const std::string& value) {
  // The line parser, the one every caller uses, skips leading blanks before it looks for a
  // comment or header mark (the strict one also skips tabs).
  // Lines end at LF only, and the CR right before an LF goes with it: a CR inside a text stays,
  // one at the end of a value would be taken for part of the line end.
  const bool value_ends_with_cr = !value.empty() && value.back() == '\r';
  return key.find('\n') == std::string::npos && value.find('\n') == std::string::npos &&
         !value_ends_with_cr && !HoldsBreakToken(value) && key.find('=') == std::string::npos &&
         !StartsWithAnyOf(key, ";#[", true);
}

bool IsPropertyCarried(const std::string& key, const std::string& value) {
  return !HoldsBreak(key) && !HoldsBreak(value) && key.find('=') == std::string::npos &&
         !StartsWithAnyOf(key, "#", false);
}

void RaiseNotCarried(const std::string& key) {
  throw EOvException(std::string(kMsgValueNotCarried) + "  ;" + key);
}
