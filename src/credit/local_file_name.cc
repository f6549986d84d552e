#include "credit/local_file_name.h"

namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Length of the character at `at`: 2 for a complete double-byte character, else 1.
size_t CharLength(const std::string& text, size_t at) {
  if (IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
      IsTrailByte(static_cast<unsigned char>(text[at + 1]))) {
    return 2;
  }
  return 1;
}

bool IsForbidden(unsigned char c) {
  static const std::string kForbidden = ":*?\"<>|";
  return c < 0x20 || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string::npos;
}

}  // namespace

std::string BaseNameOf(const std::string& path) {
  size_t start = 0;
  for (size_t at = 0; at < path.size();) {
    size_t length = CharLength(path, at);
    if (length == 1 && (path[at] == '\\' || path[at] == '/')) start = at + 1;
    at += length;
  }
  return path.substr(start);
}

std::string ExtensionOf(const std::string& path) {
  std::string name = BaseNameOf(path);
  size_t dot = name.rfind('.');  // "." is never a trail byte
  return dot == std::string::npos ? "" : name.substr(dot + 1);
}

std::string SafeFileName(const std::string& name) {
  std::string base = BaseNameOf(name);
  std::string out;
  for (size_t at = 0; at < base.size();) {
    size_t length = CharLength(base, at);
    unsigned char c = static_cast<unsigned char>(base[at]);
    if (length == 2) {
      out.append(base, at, 2);
    } else {
      // A lead byte without its trail cannot be a character of the name.
      out += IsForbidden(c) || IsLeadByte(c) || c == 0xFF ? '_' : static_cast<char>(c);
    }
    at += length;
  }
  // Windows drops trailing blanks and dots; leading ones would make "." or ".." or a hidden file.
  size_t first = out.find_first_not_of(" .");
  if (first == std::string::npos) return "_";
  // A trail byte is never a blank or a dot, so trimming cannot split a character.
  size_t last = out.find_last_not_of(" .");
  return out.substr(first, last - first + 1);
}

std::string CachedFileName(const std::string& file_number, const std::string& file_name) {
  std::string number;
  for (char c : file_number) {
    bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    number += plain ? c : '_';
  }
  return number + "-" + SafeFileName(file_name);
}
