/*
 * Parses and writes the sectioned key/value text held in sections_, a map from section name to
 * that section's pairs in insertion order. Two readers refill it from scratch. LoadFromStream
 * walks lines and trims blanks, merges repeated sections and creates a section only when a pair
 * arrives. FromString scans bytes with a small line-state machine to find header lines and hands
 * each section's raw body to ParseVecPair, so a repeated section replaces the earlier one and a
 * header with no pairs still makes an empty section. ToString checks every pair before writing any
 * byte. The lookups share Find, while GetSection and GetSectionAsProperty index the map and so
 * create what they ask for.
 */
#include "message/ini.h"

#include <iterator>
#include <string_view>

#include "message/carried_text.h"
#include "message/text_buffer.h"
#include "message/text_lines.h"

namespace {

// Used by FromString and ParseVecPair, where tabs count as leading blanks, unlike the Trim family,
// which strips 0x20 only.
bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// `s` without blanks (0x20 only) at either end, as TIni::Trim.
std::string_view TrimBlanks(std::string_view s) {
  // Works on a view so LoadFromStream trims without copying; e.g. "  a b " gives first 2 and last
  // 4, so substr(2, 3) is "a b".
  const std::string_view::size_type first = s.find_first_not_of(' ');
  // An empty or all-blank view yields an empty view, so find_last_not_of below always finds a
  // byte.
  if (first == std::string_view::npos) return std::string_view();
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

TIni::TIni() = default;
TIni::~TIni() = default;

void TIni::Clear() { sections_.clear(); }

std::string TIni::TrimLeft(const std::string& s) {
  const std::string::size_type first = s.find_first_not_of(' ');
  // npos means `s` is empty or all blanks, which gives "".
  return first == std::string::npos ? std::string() : s.substr(first);
}

std::string TIni::TrimRight(const std::string& s) {
  const std::string::size_type last = s.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

// Either order gives the same result; trimming the right first leaves TrimLeft a shorter string to
// copy.
std::string TIni::Trim(const std::string& s) { return TrimLeft(TrimRight(s)); }

void TIni::LoadFromStream(const std::string& text) {
  // Nothing from an earlier load survives.
  Clear();
  // Lines are read as views into `text`; only the names, keys and values kept are copied.
  std::string open_name;
  Pairs* open = nullptr;  // the open section's pairs, created when its first line arrives
  LineReader lines(text);
  std::string_view line;
  while (lines.Next(&line)) {
    // Blanks are trimmed before the CR is dropped, so "k=v \r" keeps its last blank here; the key
    // and value are trimmed again below.
    line = TrimBlanks(line);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Comment marks are tested after trimming, so " ;x" is a comment too.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    // A header needs both brackets at the trimmed ends; "[A] x" is no header and, lacking "=",
    // becomes a pair with an empty key.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      // "[ A ]" opens "A"; "[ ]" gives an empty name, and the check below then drops that
      // section's lines.
      open_name.assign(TrimBlanks(line.substr(1, line.size() - 2)));
      // Resetting here means a header with no lines never creates its section: "[A]\r\n[B]\r\nk=v"
      // yields only B.
      open = nullptr;
      continue;
    }
    if (open_name.empty()) continue;
    // A repeated section goes on where the earlier one ended.
    if (open == nullptr) open = &sections_[open_name];
    // Cut at the first "=": "a=b=c" gives key "a" and value "b=c".
    const std::string_view::size_type eq = line.find('=');
    if (eq == std::string_view::npos) {
      open->emplace_back(std::string(), std::string(TrimBlanks(line)));
    } else {
      open->emplace_back(std::string(TrimBlanks(line.substr(0, eq))),
                         std::string(TrimBlanks(line.substr(eq + 1))));
    }
  }
}

void TIni::FromString(const std::string& text) {
  Clear();
  // kStart skips blanks and tabs until the first byte; "[" moves to kHeader, anything else to
  // kOrdinary, which ignores the rest of the line.
  enum class LineState { kStart, kHeader, kOrdinary };
  LineState state = LineState::kStart;
  std::string::size_type line_start = 0;
  std::string::size_type name_start = 0;
  // Index of the last "]" on a header line; a byte other than blank, tab or CR after it sets
  // junk_after_close, which a later "]" clears, so "[A]x]" is a header named "A]x".
  std::string::size_type last_close = std::string::npos;
  bool junk_after_close = false;
  // The pending section is the latest header's, its body starting at body_start.
  bool has_pending = false;
  std::string pending_name;
  std::string::size_type body_start = 0;

  auto line_is_header = [&] {
    return state == LineState::kHeader && last_close != std::string::npos && !junk_after_close;
  };
  // Stores the pending section's body, which ends right before the current line.
  auto store_pending = [&](std::string::size_type body_end) {
    // Before the first header nothing is pending, so text there is dropped.
    if (!has_pending) return;
    std::string body;
    if (body_end > body_start) body = text.substr(body_start, body_end - body_start);
    Pairs pairs;
    ParseVecPair(body, pairs);
    // Assignment, so a repeated header replaces the earlier section.
    sections_[pending_name] = pairs;
  };
  auto open_header = [&](std::string::size_type next_body) {
    // The body before this header ends before its LF and the CR in front of that LF.
    std::string::size_type body_end = line_start > 0 ? line_start - 1 : 0;
    if (body_end > body_start && text[body_end - 1] == '\r') --body_end;
    store_pending(body_end);
    // The bytes between "[" and the last "]", untrimmed.
    pending_name = text.substr(name_start, last_close - name_start);
    has_pending = true;
    body_start = next_body;
  };

  for (std::string::size_type i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      // A header is recognised only at its LF or at the end of the text.
      if (line_is_header()) open_header(i + 1);
      state = LineState::kStart;
      last_close = std::string::npos;
      junk_after_close = false;
      line_start = i + 1;
      continue;
    }
    switch (state) {
      case LineState::kStart:
        if (IsBlankOrTab(c)) break;
        if (c == '[') {
          state = LineState::kHeader;
          name_start = i + 1;
        } else {
          state = LineState::kOrdinary;
        }
        break;
      case LineState::kHeader:
        if (c == ']') {
          last_close = i;
          junk_after_close = false;
        } else if (last_close != std::string::npos && !IsBlankOrTab(c) && c != '\r') {
          junk_after_close = true;
        }
        break;
      case LineState::kOrdinary:
        break;
    }
  }
  // A last line without an LF may still be a header.
  if (line_is_header()) {
    open_header(text.size());
    // open_header stored the section before; this last one has no body, so it is created here
    // directly.
    sections_[pending_name];  // a header on the last line makes an empty section
  } else {
    // The body runs to the end of the text; a trailing CR LF is removed by ParseVecPair.
    store_pending(text.size());
  }
}

std::string TIni::ToString() const {
  // Every pair is checked before any byte is appended, so a refused container yields no text at
  // all.
  for (const auto& entry : sections_) {
    for (const Pair& pair : entry.second) {
      if (!IsIniPairCarried(pair.first, pair.second)) RaiseNotCarried(pair.first);
    }
  }
  TextBuffer out;
  // Sections come out in map order, byte-wise by name, not in load order.
  for (const auto& [name, pairs] : sections_) {
    out.Append('[');
    out.Append(name);
    out.Append("]\r\n", 3);
    for (const Pair& pair : pairs) {
      out.Append(pair.first);
      out.Append('=');
      out.Append(pair.second);
      out.Append("\r\n", 2);
    }
  }
  return out.Take();
}

void TIni::AddSection(const std::string& name, const std::vector<std::string>& lines) {
  AddVecPair(sections_[name], lines);
}

// Unlike ParsePairStr, a line without "=" is kept as ("", trimmed line) and nothing is unescaped.
void TIni::AddVecPair(Pairs& pairs, const std::vector<std::string>& lines) const {
  for (const std::string& line : lines) {
    const std::string::size_type eq = line.find('=');
    if (eq == std::string::npos) {
      pairs.emplace_back(std::string(), Trim(line));
    } else {
      pairs.emplace_back(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    }
  }
}

TIni::Pair TIni::ParsePairStr(const std::string& line) const {
  const std::string::size_type eq = line.find('=');
  // The empty pair returned here is still appended by ParseVecPair.
  if (line.empty() || eq == std::string::npos) return Pair();
  Pair pair(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
  // Only the value is unescaped; the key is kept as it stands.
  pair.second = UnescapeBreaks(pair.second);
  return pair;
}

void TIni::ParseVecPair(const std::string& body, Pairs& pairs) const {
  std::string::size_type start = 0;
  while (start < body.size()) {
    std::string::size_type end = body.find('\n', start);
    const bool closed = end != std::string::npos;
    std::string::size_type next = closed ? end + 1 : body.size();
    if (!closed) end = body.size();
    // A closed line loses the CR before its LF; the unterminated last line keeps it.
    if (closed && end > start && body[end - 1] == '\r') --end;
    std::string::size_type first = start;
    while (first < end && IsBlankOrTab(body[first])) ++first;
    const bool comment = first < end && (body[first] == '#' || body[first] == ';');
    // "a" is skipped, but "ab" reaches ParsePairStr and, having no "=", adds an empty pair.
    if (!comment && end - first >= 2)
      pairs.push_back(ParsePairStr(body.substr(first, end - first)));
    start = next;
  }
}

// Never inserts, unlike GetSection; nullptr means the section is missing.
const TIni::Pairs* TIni::Find(const std::string& section) const {
  const auto it = sections_.find(section);
  return it == sections_.end() ? nullptr : &it->second;
}

// Linear scan; among repeated keys the first wins.
std::string TIni::GetProperty(const std::string& section, const std::string& key) const {
  if (const Pairs* pairs = Find(section)) {
    for (const Pair& pair : *pairs) {
      if (pair.first == key) return pair.second;
    }
  }
  return std::string();
}

std::string TIni::GetKey(const std::string& section, const std::string& value) const {
  if (const Pairs* pairs = Find(section)) {
    for (const Pair& pair : *pairs) {
      if (pair.second == value) return pair.first;
    }
  }
  return std::string();
}

bool TIni::ContainsKey(const std::string& section, const std::string& key) const {
  if (const Pairs* pairs = Find(section)) {
    for (const Pair& pair : *pairs) {
      if (pair.first == key) return true;
    }
  }
  return false;
}

// Only the first pair with `key` changes; later duplicates keep their values.
void TIni::WriteProperty(const std::string& section, const std::string& key,
                         const std::string& value) {
  Pairs& pairs = sections_[section];
  for (Pair& pair : pairs) {
    if (pair.first == key) {
      pair.second = value;
      return;
    }
  }
  pairs.emplace_back(key, value);
}

void TIni::AddProperty(const std::string& section,
                       const std::map<std::string, std::string>& values) {
  // Existing keys are not replaced, so duplicates can arise.
  Pairs& pairs = sections_[section];
  for (const auto& entry : values) pairs.emplace_back(entry.first, entry.second);
}

void TIni::WriteProperty(const std::string& section,
                         const std::map<std::string, std::string>& values) {
  // An empty map leaves the section existing but empty, which HasSection reports as false.
  sections_.erase(section);
  AddProperty(section, values);
}

// operator[] inserts a missing section, so ListSection and GetSize count it afterwards.
TIni::Pairs TIni::GetSection(const std::string& section) { return sections_[section]; }

std::map<std::string, std::string> TIni::GetSectionAsProperty(const std::string& section) {
  std::map<std::string, std::string> values;
  for (const Pair& pair : sections_[section]) values[pair.first] = pair.second;
  return values;
}

bool TIni::HasSection(const std::string& section) const {
  const Pairs* pairs = Find(section);
  // A section created empty by GetSection reads as absent.
  return pairs != nullptr && !pairs->empty();
}

std::vector<std::string> TIni::ListSection() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const auto& entry : sections_) names.push_back(entry.first);
  return names;
}

std::vector<std::string> TIni::ListKey(const std::string& section) const {
  std::vector<std::string> keys;
  if (const Pairs* pairs = Find(section)) {
    for (const Pair& pair : *pairs) keys.push_back(pair.first);
  }
  return keys;
}

std::string TIni::GetSectionName(int i) const {
  if (i < 0 || i >= GetSize()) return std::string();
  auto it = sections_.begin();
  // Walks the map from its start, linear in `i`.
  std::advance(it, i);
  return it->first;
}

int TIni::GetSize() const { return static_cast<int>(sections_.size()); }
