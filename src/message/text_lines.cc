#include "message/text_lines.h"

const char kCrLfToken[] = "<+Rx7Ytsc/>";
const char kLfToken[] = "<+Nx7Ytsc/>";

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type lf = text.find('\n', start);
    if (lf == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    std::string::size_type end = lf;
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back(text.substr(start, end - start));
    start = lf + 1;
  }
}

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::string result;
  result.reserve(text.size());
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type hit = text.find(from, start);
    if (hit == std::string::npos) break;
    result.append(text, start, hit - start);
    result += to;
    start = hit + from.size();
  }
  result.append(text, start, std::string::npos);
  return result;
}

std::string UnescapeBreaks(const std::string& text) {
  if (text.find("sc/>") == std::string::npos) return text;
  return ReplaceAll(ReplaceAll(text, kCrLfToken, "\r\n"), kLfToken, "\n");
}
