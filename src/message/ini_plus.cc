#include "message/ini_plus.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "message/carried_text.h"
#include "message/text_buffer.h"
#include "message/text_lines.h"

namespace {

// True when the two bytes before `pos` are " ;", the end of a record line.
bool EndsRecord(const std::string& text, std::string::size_type pos) {
  return pos >= 2 && text[pos - 2] == ' ' && text[pos - 1] == ';';
}

bool ByteIs(const std::string& text, std::string::size_type pos, char c) {
  return pos < text.size() && text[pos] == c;
}

void AppendEscaped(TextBuffer& out, const std::string& value) {
  for (std::string::size_type i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\r') {
      out.Append(kCrLfToken);
      if (ByteIs(value, i + 1, '\n')) ++i;
    } else if (c == '\n') {
      out.Append(kLfToken);
    } else {
      out.Append(c);
    }
  }
}

void AppendRecord(TextBuffer& out, const TIniPlus::Record& record, const std::string& separator,
                  bool close) {
  bool first = true;
  for (const auto& [key, value] : record) {
    if (!first) out.Append(separator);
    first = false;
    out.Append(key);
    out.Append('=');
    AppendEscaped(out, value);
  }
  if (close) out.Append(separator);
}

const std::size_t kNotCarried = std::numeric_limits<std::size_t>::max();
const std::size_t kTokenSize = std::strlen(kCrLfToken);  // both tokens are this long

bool TokenAt(const std::string& value, std::string::size_type pos) {
  return value.compare(pos, kTokenSize, kCrLfToken) == 0 ||
         value.compare(pos, kTokenSize, kLfToken) == 0;
}

// The size of `value` once its line breaks are escaped, or kNotCarried when the field is not
// IsRecordFieldCarried. One scan of the value: most bytes are none of the four that matter.
std::size_t CarriedValueSize(const std::string& key, const std::string& value) {
  // The key: no "=", no " ;", no token, no leading ";" or "#".
  if (!key.empty() && (key[0] == ';' || key[0] == '#')) return kNotCarried;
  for (std::string::size_type i = 0; i < key.size(); ++i) {
    const char c = key[i];
    if (c == '=' || (c == ';' && i > 0 && key[i - 1] == ' ') || (c == '<' && TokenAt(key, i))) {
      return kNotCarried;
    }
  }
  std::size_t size = value.size();
  const std::string::size_type count = value.size();
  for (std::string::size_type i = 0; i < count; ++i) {
    const char c = value[i];
    if (static_cast<unsigned char>(c) > '<') continue;
    if (c == ';') {
      if (i > 0 && value[i - 1] == ' ') return kNotCarried;
    } else if (c == '<') {
      if (TokenAt(value, i)) return kNotCarried;
    } else if (c == '\r') {
      if (ByteIs(value, i + 1, '\n')) {
        ++i;
        size += kTokenSize - 2;
      } else {
        size += kTokenSize - 1;
      }
    } else if (c == '\n') {
      size += kTokenSize - 1;
    }
  }
  return size;
}

// Writes into a buffer already sized for everything written.
class TextWriter {
 public:
  explicit TextWriter(char* at) : at_(at) {}

  void Put(char c) { *at_++ = c; }
  void Put(const std::string& text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  // The value with its line breaks as tokens, as AppendEscaped writes it.
  void PutEscaped(const std::string& value) {
    if (std::memchr(value.data(), '\r', value.size()) == nullptr &&
        std::memchr(value.data(), '\n', value.size()) == nullptr) {
      Put(value);
      return;
    }
    for (std::string::size_type i = 0; i < value.size(); ++i) {
      const char c = value[i];
      if (c == '\r') {
        PutToken(kCrLfToken);
        if (ByteIs(value, i + 1, '\n')) ++i;
      } else if (c == '\n') {
        PutToken(kLfToken);
      } else {
        Put(c);
      }
    }
  }

 private:
  void PutToken(const char* token) {
    std::memcpy(at_, token, kTokenSize);
    at_ += kTokenSize;
  }

  char* at_;
};

// Fills `record` from one record line of the text: pieces cut at each " ;", empty pieces, pieces
// starting with ";" or "#" and pieces without "=" skipped, key and value cut at the first "="
// and unescaped; a repeated key keeps its last value.
void ParseRecordLine(std::string_view line, TIniPlus::Record& record) {
  std::string_view::size_type start = 0;
  for (;;) {
    std::string_view::size_type hit = line.find(" ;", start);
    const std::string_view piece =
        line.substr(start, hit == std::string_view::npos ? std::string_view::npos : hit - start);
    if (!piece.empty() && piece[0] != ';' && piece[0] != '#') {
      const std::string_view::size_type eq = piece.find('=');
      if (eq != std::string_view::npos) {
        std::string key = UnescapedPiece(piece.substr(0, eq));
        std::string value = UnescapedPiece(piece.substr(eq + 1));
        // Writers put the keys in order, so the new key usually goes last.
        if (record.empty() || record.rbegin()->first < key) {
          record.emplace_hint(record.end(), std::move(key), std::move(value));
        } else {
          record[std::move(key)] = std::move(value);
        }
      }
    }
    if (hit == std::string_view::npos) return;
    start = hit + 2;
  }
}

}  // namespace

TIniPlus::TIniPlus()
    : line_separator_("\r\n"),
      field_separator_(" ;"),
      crlf_token_(kCrLfToken),
      lf_token_(kLfToken) {}

TIniPlus::~TIniPlus() = default;

void TIniPlus::LoadStream(const std::string& text, bool escapeBreaks) {
  sections_.clear();
  std::string escaped;
  if (escapeBreaks) escaped = ReplaceRetChar(text, crlf_token_, lf_token_);
  const std::string& source = escapeBreaks ? escaped : text;
  // Lines are read as views into the source; the tokens hold neither " ;", "=", "[", "]", ";"
  // nor "#", so a line is cut and classified on its escaped form and only the names, keys and
  // values kept are unescaped into their own strings.
  std::string name;
  Records collected;
  LineReader lines(source);
  std::string_view line;
  while (lines.Next(&line)) {
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      // Records seen before any header are kept for the first named section.
      if (!name.empty()) {
        sections_[name] = std::move(collected);
        collected.clear();
      }
      name = UnescapedPiece(line.substr(1, line.size() - 2));
      continue;
    }
    collected.emplace_back();
    ParseRecordLine(line, collected.back());
  }
  if (!name.empty() && !collected.empty()) sections_[name] = std::move(collected);
}

std::string TIniPlus::ToStream() const {
  // The first pass checks every field, in the order the text would hold them, and measures the
  // text, so a refused container yields no partial text and the text is written into one
  // buffer of its exact size.
  std::size_t size = 0;
  for (const auto& [name, records] : sections_) {
    size += name.size() + 2 + line_separator_.size();
    for (const Record& record : records) {
      for (const auto& [key, value] : record) {
        const std::size_t value_size = CarriedValueSize(key, value);
        if (value_size == kNotCarried) RaiseNotCarried(key);
        size += key.size() + 1 + value_size + field_separator_.size();
      }
      // A record is closed by one more separator, so an empty one is the separator alone.
      if (record.empty()) size += field_separator_.size();
      size += line_separator_.size();
    }
  }
  std::string text(size, '\0');
  TextWriter out(&text[0]);
  for (const auto& [name, records] : sections_) {
    out.Put('[');
    out.Put(name);
    out.Put(']');
    out.Put(line_separator_);
    for (const Record& record : records) {
      bool first = true;
      for (const auto& [key, value] : record) {
        if (!first) out.Put(field_separator_);
        first = false;
        out.Put(key);
        out.Put('=');
        out.PutEscaped(value);
      }
      out.Put(field_separator_);
      out.Put(line_separator_);
    }
  }
  return text;
}

std::vector<std::string> TIniPlus::ListSectionName() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const auto& entry : sections_) names.push_back(entry.first);
  return names;
}

bool TIniPlus::IsSectionExist(const std::string& section) const {
  return sections_.count(section) > 0;
}

int TIniPlus::GetSectionSize(const std::string& section) {
  return static_cast<int>(sections_[section].size());
}

void TIniPlus::GetProperty(Record& record, const std::string& section, int index) {
  const Records& records = sections_[section];
  if (index < 0 || static_cast<std::size_t>(index) >= records.size()) return;
  for (const auto& field : records[index]) record[field.first] = field.second;
}

std::string TIniPlus::GetField(const std::string& section, const std::string& key, int index) {
  const Records& records = sections_[section];
  if (index < 0 || static_cast<std::size_t>(index) >= records.size()) return std::string();
  const auto it = records[index].find(key);
  return it == records[index].end() ? std::string() : it->second;
}

void TIniPlus::PutField(const std::string& section, const std::string& key,
                        const std::string& value, int index) {
  Records& records = sections_[section];
  if (index >= 0 && static_cast<std::size_t>(index) < records.size()) {
    records[index][key] = value;
  } else {
    records.push_back(Record{{key, value}});
  }
}

void TIniPlus::PutProperty(const std::string& section, const Record& record, int index) {
  Records& records = sections_[section];
  if (index >= 0 && static_cast<std::size_t>(index) < records.size()) {
    records[index] = record;
  } else {
    records.push_back(record);
  }
}

void TIniPlus::SetVecProperty(const std::string& section, const Records& records) {
  sections_[section] = records;
}

void TIniPlus::Add(const TIniPlus& other) {
  if (&other == this) {
    const TIniPlus copy = other;
    Add(copy);
    return;
  }
  for (const auto& [name, records] : other.sections_) {
    Records& mine = sections_[name];
    mine.insert(mine.end(), records.begin(), records.end());
  }
}

void TIniPlus::CheckRecord(const Record& record) {
  for (const auto& [key, value] : record) {
    if (!IsRecordFieldCarried(key, value)) RaiseNotCarried(key);
  }
}

std::string TIniPlus::ToString(const Record& record, const std::string& separator,
                               bool closeWithSeparator) {
  TextBuffer out;
  AppendRecord(out, record, separator, closeWithSeparator);
  return out.Take();
}

std::string TIniPlus::ToString(const Records& records, const std::string& separator,
                               const std::string& lineSeparator) {
  TextBuffer out;
  for (const Record& record : records) {
    AppendRecord(out, record, separator, true);
    out.Append(lineSeparator);
  }
  return out.Take();
}

void TIniPlus::ParseString(const std::string& text, const std::string& separator,
                           std::vector<std::string>& pieces) {
  if (separator.empty()) {
    pieces.push_back(text);
    return;
  }
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type hit = text.find(separator, start);
    if (hit == std::string::npos) break;
    pieces.push_back(text.substr(start, hit - start));
    start = hit + separator.size();
  }
  pieces.push_back(text.substr(start));
}

void TIniPlus::ParseString(const std::string& line, Record& record, const std::string& separator) {
  record.clear();
  std::vector<std::string> pieces;
  ParseString(line, separator, pieces);
  for (const std::string& piece : pieces) {
    if (piece.empty() || piece[0] == ';' || piece[0] == '#') continue;
    const std::string::size_type eq = piece.find('=');
    if (eq == std::string::npos) continue;
    record[piece.substr(0, eq)] = piece.substr(eq + 1);
  }
}

std::string TIniPlus::ReplaceRetChar(const std::string& text, const std::string& crlfToken,
                                     const std::string& lfToken) {
  TextBuffer out;
  char last_other = '\0';
  std::string::size_type i = 0;
  while (i < text.size()) {
    // The bytes up to the next line break go over as they stand, in one piece.
    std::string::size_type stop = text.find_first_of("\r\n", i);
    if (stop == std::string::npos) stop = text.size();
    if (stop > i) {
      out.Append(text.data() + i, stop - i);
      last_other = text[stop - 1];
      i = stop;
      if (i == text.size()) break;
    }
    const char c = text[i];
    const bool crlf = c == '\r' && ByteIs(text, i + 1, '\n');
    const std::string::size_type width = crlf ? 2 : 1;
    const bool keep = last_other == ']' || ByteIs(text, i + width, '[') || EndsRecord(text, i);
    if (keep) {
      out.Append(text.data() + i, width);
    } else {
      out.Append(c == '\n' ? lfToken : crlfToken);
    }
    i += width;
  }
  return out.Take();
}

std::string TIniPlus::EscapeValue(const std::string& value) {
  TextBuffer out;
  AppendEscaped(out, value);
  return out.Take();
}
