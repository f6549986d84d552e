#include "message/ini_plus.h"

#include "message/carried_text.h"
#include "message/text_buffer.h"
#include "message/text_lines.h"

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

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

}  // namespace

TIniPlus::TIniPlus()
    : line_separator_("\r\n"),
      field_separator_(" ;"),
      crlf_token_(kCrLfToken),
      lf_token_(kLfToken) {}

TIniPlus::~TIniPlus() = default;

void TIniPlus::LoadStream(const std::string& text, bool escapeBreaks) {
  sections_.clear();
  const std::string source = escapeBreaks ? ReplaceRetChar(text, crlf_token_, lf_token_) : text;
  std::string name;
  Records collected;
  for (const std::string& raw : SplitLines(source)) {
    const std::string line = ReplaceAll(ReplaceAll(raw, crlf_token_, "\r\n"), lf_token_, "\n");
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      // Records seen before any header are kept for the first named section.
      if (!name.empty()) {
        sections_[name] = collected;
        collected.clear();
      }
      name = line.substr(1, line.size() - 2);
      continue;
    }
    Record record;
    ParseString(line, record, field_separator_);
    collected.push_back(std::move(record));
  }
  if (!name.empty() && !collected.empty()) sections_[name] = collected;
}

std::string TIniPlus::ToStream() const {
  // Checked before anything is built, so a refused container yields no partial text.
  for (const auto& entry : sections_) {
    for (const Record& record : entry.second) CheckRecord(record);
  }
  TextBuffer out;
  for (const auto& [name, records] : sections_) {
    out.Append('[');
    out.Append(name);
    out.Append(']');
    out.Append(line_separator_);
    for (const Record& record : records) {
      AppendRecord(out, record, field_separator_, true);
      out.Append(line_separator_);
    }
  }
  return out.Take();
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
    const char c = text[i];
    if (!IsBreak(c)) {
      last_other = c;
      out.Append(c);
      ++i;
      continue;
    }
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
