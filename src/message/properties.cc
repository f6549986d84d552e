/*
 * Reads and writes a flat key=value file held in a byte-ordered map. Load reads the whole file
 * through an ANSI-path open and hands the bytes to LoadFromStream, which cuts them into lines and
 * passes each one to ParseLine; any bad line empties the map. ToString checks every entry with
 * IsPropertyCarried before assembling the text in a TextBuffer. Save puts the comment in front and
 * replaces the file whole. Index-based lookups walk the map from its start, so they take linear
 * time.
 */
#include "message/properties.h"

#include <ovwin.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "message/carried_text.h"
#include "message/text_buffer.h"
#include "message/text_lines.h"
#include "message/whole_file.h"

namespace {

// The deleter closes the file on every early return in Load.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file an ANSI path names, as the platform's "A" functions would; null when the name
// does not convert or the file does not open.
FilePtr OpenAnsi(const std::string& path, const char* mode) {
  std::string mapped;
  // An empty path is refused before any conversion is tried.
  if (path.empty() || !OvTryNativePath(path, &mapped)) return nullptr;
  return FilePtr(std::fopen(mapped.c_str(), mode));
}

}  // namespace

TProperties::TProperties() = default;
TProperties::~TProperties() = default;

bool TProperties::Load(const std::string& path, bool create) {
  Clear();
  // "a+b" creates a missing file without truncating an existing one and still allows reading; "rb"
  // fails on a missing file.
  FilePtr file = OpenAnsi(path, create ? "a+b" : "rb");
  if (!file) return false;
  // The size comes from seeking to the end. ftell answers -1 on failure, which the next check
  // catches.
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
  std::string text(static_cast<std::size_t>(size), '\0');
  // A short read fails the load. An empty file skips fread and parses as empty text.
  if (size > 0 && std::fread(&text[0], 1, text.size(), file.get()) != text.size()) return false;
  return LoadFromStream(text.data(), static_cast<int>(text.size()));
}

bool TProperties::LoadFromStream(const char* chars, int length) {
  Clear();
  // A null pointer succeeds only when the length is not positive, and the map stays empty.
  if (chars == nullptr) return length <= 0;
  const std::size_t size = length < 0 ? std::strlen(chars) : static_cast<std::size_t>(length);
  // Cut at every LF; one CR at the end of each line belongs to its break, the last line's too
  // (a file may end in a bare CR). Any other CR is refused by ParseLine.
  const std::string text(chars, size);
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    // Steps past the LF. When no LF remains, begin moves past the end and the loop stops. For
    // example, "A=1\r\nB=2\r" gives the lines "A=1" and "B=2".
    begin = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line holding only CR is empty by this point and is skipped like a blank line.
    if (line.empty() || line[0] == '#') continue;
    if (!ParseLine(line)) return false;
  }
  return true;
}

bool TProperties::ParseLine(const std::string& line) {
  const std::string::size_type eq = line.find('=');
  // A line that still holds a CR fails here and empties the map. For example, "A=1\r\r\n" keeps
  // "A=1\r" after its one break CR is dropped.
  if (eq == std::string::npos || line.find_first_of("\r\n") != std::string::npos) {
    Clear();
    return false;
  }
  // emplace leaves an existing key untouched, so the first occurrence wins; neither side is
  // trimmed.
  entries_.emplace(line.substr(0, eq), line.substr(eq + 1));
  return true;
}

bool TProperties::Save(const std::string& path, const std::string& comment) const {
  TextBuffer out;
  if (!comment.empty()) {
    out.Append('#');
    out.Append(comment);
    out.Append("\r\n", 2);
  }
  // ToString raises before anything is written when an entry cannot be carried.
  out.Append(ToString());
  const std::string text = out.Take();
  // Written beside the target and renamed over it, so a failed write keeps the old file.
  return ReplaceWholeFile(path, text);
}

std::string TProperties::ToString() const {
  // Every entry is checked before any text is built, so a raise leaves no partial output.
  for (const auto& [key, value] : entries_) {
    if (!IsPropertyCarried(key, value)) RaiseNotCarried(key);
  }
  TextBuffer out;
  for (const auto& [key, value] : entries_) {
    out.Append(key);
    out.Append('=');
    out.Append(value);
    out.Append("\r\n", 2);
  }
  return out.Take();
}

std::string TProperties::GetProperty(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? std::string() : it->second;
}

std::map<std::string, std::string>::const_iterator TProperties::At(int i) const {
  // Out-of-range indexes map to end(), which the callers turn into "".
  if (i < 0 || i >= GetSize()) return entries_.end();
  // std::next walks the map, so this is linear in i.
  return std::next(entries_.begin(), i);
}

std::string TProperties::GetProperty(int i) const {
  const auto it = At(i);
  return it == entries_.end() ? std::string() : it->second;
}

std::string TProperties::GetKey(int i) const {
  const auto it = At(i);
  return it == entries_.end() ? std::string() : it->first;
}

std::string TProperties::GetKey(const std::string& value) const {
  for (const auto& entry : entries_) {
    // Returns the first match in key order, not in insertion order.
    if (entry.second == value) return entry.first;
  }
  return std::string();
}

std::string& TProperties::operator[](const std::string& key) { return entries_[key]; }

bool TProperties::AddProperty(const std::string& key, const std::string& value) {
  return entries_.emplace(key, value).second;
}

bool TProperties::ModifyProperty(const std::string& key, const std::string& value) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  it->second = value;
  return true;
}

bool TProperties::RemoveProperty(const std::string& key) { return entries_.erase(key) > 0; }

int TProperties::IndexOf(const std::string& key) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return -1;
  // The position is counted from the map's start, so this is linear.
  return static_cast<int>(std::distance(entries_.begin(), it));
}

bool TProperties::ContainsKey(const std::string& key) const { return entries_.count(key) > 0; }

void TProperties::Clear() { entries_.clear(); }

bool TProperties::IsEmpty() const { return entries_.empty(); }

int TProperties::GetSize() const { return static_cast<int>(entries_.size()); }
