/*
 * Splits texts into lines at LF, dropping a CR right before it, and turns the two line-break
 * escape tokens back into CR LF and LF. SplitLines copies each line, while LineReader makes the
 * same cuts but hands out views into the text. ReplaceAll does the work for UnescapeBreaks.
 * AppendUnescaped does both token replacements in one pass over a view, and UnescapedPiece wraps
 * it into a new string.
 */
#include "message/text_lines.h"

#include <cstring>

const char kCrLfToken[] = "<+Rx7Ytsc/>";
const char kLfToken[] = "<+Nx7Ytsc/>";

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  // An empty text gives no lines, but "\n" gives two empty ones; "a\r\nb" gives "a" and "b", and
  // "a\n" gives "a" and "".
  if (text.empty()) return lines;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type lf = text.find('\n', start);
    if (lf == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    std::string::size_type end = lf;
    // The end > start test keeps a line that is only "\r\n" from reaching before its start; such a
    // line comes out empty.
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back(text.substr(start, end - start));
    start = lf + 1;
  }
}

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  // An empty `from` would match at every position without advancing, so the text comes back
  // unchanged.
  if (from.empty()) return text;
  std::string result;
  result.reserve(text.size());
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type hit = text.find(from, start);
    if (hit == std::string::npos) break;
    result.append(text, start, hit - start);
    result += to;
    // Scanning resumes after the match, so inserted text is never searched again: "aaa" with "aa"
    // to "b" gives "ba".
    start = hit + from.size();
  }
  result.append(text, start, std::string::npos);
  return result;
}

std::string UnescapeBreaks(const std::string& text) {
  // Both tokens end with this text, so a text without it holds neither token and is returned as it
  // stands.
  if (text.find("sc/>") == std::string::npos) return text;
  return ReplaceAll(ReplaceAll(text, kCrLfToken, "\r\n"), kLfToken, "\n");
}

bool LineReader::Next(std::string_view* line) {
  // The constructor sets done_ for an empty text, so such a text yields no line, matching
  // SplitLines.
  if (done_) return false;
  const std::size_t rest = static_cast<std::size_t>(end_ - next_);
  const char* lf = static_cast<const char*>(std::memchr(next_, '\n', rest));
  if (lf == nullptr) {
    // Whatever follows the last LF is one more line, even an empty one.
    *line = std::string_view(next_, rest);
    done_ = true;
    return true;
  }
  std::size_t size = static_cast<std::size_t>(lf - next_);
  // The same CR rule as SplitLines, so both produce identical lines.
  if (size > 0 && next_[size - 1] == '\r') --size;
  *line = std::string_view(next_, size);
  next_ = lf + 1;
  return true;
}

void AppendUnescaped(std::string_view text, std::string& out) {
  const char* open = static_cast<const char*>(std::memchr(text.data(), '<', text.size()));
  if (open == nullptr) {
    out.append(text.data(), text.size());
    return;
  }
  // The two tokens cannot overlap and neither replacement can form one, so one pass over the
  // text gives what replacing the CR LF tokens and then the LF tokens gives.
  const std::string_view crlf(kCrLfToken);
  const std::string_view lf(kLfToken);
  std::size_t start = 0;
  // Only positions holding '<' can start a token, so the walk jumps from one '<' to the next.
  std::size_t at = static_cast<std::size_t>(open - text.data());
  while (at != std::string_view::npos) {
    const std::string_view rest = text.substr(at);
    const bool is_crlf = rest.substr(0, crlf.size()) == crlf;
    if (is_crlf || rest.substr(0, lf.size()) == lf) {
      out.append(text.data() + start, at - start);
      out.append(is_crlf ? "\r\n" : "\n");
      start = at + (is_crlf ? crlf.size() : lf.size());
      at = text.find('<', start);
    } else {
      // A '<' that starts neither token stays in the output as part of the next copied stretch.
      at = text.find('<', at + 1);
    }
  }
  // The stretch after the last token, or the whole text after an unmatched '<'.
  out.append(text.data() + start, text.size() - start);
}

std::string UnescapedPiece(std::string_view text) {
  std::string result;
  // Each token is longer than its replacement, so the output never outgrows this reservation.
  result.reserve(text.size());
  AppendUnescaped(text, result);
  return result;
}
