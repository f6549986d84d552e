#include "message/ini_plus.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "message/carried_text.h"
#include "message/text_buffer.h"
#include "message/text_lines.h"

namespace {

// True when the two bytes before `pos` are " ;", the end of a record line.
bool EndsRecord(const std::string& text, std::string::size_type pos) {
  return pos >= 2 && text[pos - 2] == ' ' && text[pos - 1] == ';';
}

bool ByteIs(std::string_view text, std::string_view::size_type pos, char c) {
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

// The store addresses its bytes with 32-bit offsets and sizes; the top value marks a field no
// text can carry.
constexpr std::uint32_t kNotCarriedSize = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kMaxStoreSize = kNotCarriedSize - 1;

std::uint32_t CheckedSize(std::size_t size) {
  if (size > kMaxStoreSize) throw std::length_error("record set larger than 4 GiB");
  return static_cast<std::uint32_t>(size);
}

bool TokenAt(std::string_view value, std::string_view::size_type pos) {
  return value.compare(pos, kTokenSize, kCrLfToken) == 0 ||
         value.compare(pos, kTokenSize, kLfToken) == 0;
}

// The size of `value` once its line breaks are escaped, or kNotCarried when the field is not
// IsRecordFieldCarried. One scan of the value: most bytes are none of the four that matter.
std::size_t CarriedValueSize(std::string_view key, std::string_view value) {
  // The key: no "=", no " ;", no token, no leading ";" or "#".
  if (!key.empty() && (key[0] == ';' || key[0] == '#')) return kNotCarried;
  for (std::string_view::size_type i = 0; i < key.size(); ++i) {
    const char c = key[i];
    if (c == '=' || (c == ';' && i > 0 && key[i - 1] == ' ') || (c == '<' && TokenAt(key, i))) {
      return kNotCarried;
    }
  }
  std::size_t size = value.size();
  const std::string_view::size_type count = value.size();
  for (std::string_view::size_type i = 0; i < count; ++i) {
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

std::uint32_t WrittenSize(std::string_view key, std::string_view value) {
  const std::size_t size = CarriedValueSize(key, value);
  return size == kNotCarried ? kNotCarriedSize : CheckedSize(size);
}

// Writes into a buffer already sized for everything written.
class TextWriter {
 public:
  explicit TextWriter(char* at) : at_(at) {}

  void Put(char c) { *at_++ = c; }
  void Put(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  // The value with its line breaks as tokens, as AppendEscaped writes it.
  void PutEscaped(std::string_view value) {
    for (std::string_view::size_type i = 0; i < value.size(); ++i) {
      const char c = value[i];
      if (c == '\r') {
        Put(std::string_view(kCrLfToken, kTokenSize));
        if (ByteIs(value, i + 1, '\n')) ++i;
      } else if (c == '\n') {
        Put(std::string_view(kLfToken, kTokenSize));
      } else {
        Put(c);
      }
    }
  }

 private:
  char* at_;
};

}  // namespace

TIniPlus::TIniPlus()
    : line_separator_("\r\n"),
      field_separator_(" ;"),
      crlf_token_(kCrLfToken),
      lf_token_(kLfToken) {}

TIniPlus::~TIniPlus() = default;

void TIniPlus::LoadStream(const std::string& text, bool escapeBreaks) {
  sections_.clear();
  store_.clear();
  unused_ = 0;
  std::string escaped;
  if (escapeBreaks) escaped = ReplaceRetChar(text, crlf_token_, lf_token_);
  const std::string& source = escapeBreaks ? escaped : text;
  // The store becomes the source followed by `tail`: keys and values are referred to where they
  // stand in the source, and only pieces holding a token are unescaped into the tail (never
  // longer than the pieces). The tokens hold neither " ;", "=", "[", "]", ";" nor "#", so a line
  // is cut and classified on its escaped form.
  CheckedSize(2 * source.size());
  std::string tail;
  const auto offset = [&](const char* at) {
    return static_cast<std::uint32_t>(at - source.data());
  };
  const auto bytes = [&](std::uint32_t at, std::uint32_t size) {
    return at < source.size() ? std::string_view(source.data() + at, size)
                              : std::string_view(tail.data() + (at - source.size()), size);
  };
  const auto key_of = [&](const StoredField& field) { return bytes(field.key, field.key_size); };
  // Where the piece's bytes are once unescaped.
  const auto place = [&](const char* begin, const char* end, bool has_token,
                         std::uint32_t* at, std::uint32_t* size) {
    if (!has_token) {
      *at = offset(begin);
      *size = static_cast<std::uint32_t>(end - begin);
      return;
    }
    const std::size_t start = tail.size();
    AppendUnescaped(std::string_view(begin, static_cast<std::size_t>(end - begin)), tail);
    *at = static_cast<std::uint32_t>(source.size() + start);
    *size = static_cast<std::uint32_t>(tail.size() - start);
  };

  std::string name;
  StoredSection collected;
  LineReader lines(source);
  std::string_view line;
  while (lines.Next(&line)) {
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      // Records seen before any header are kept for the first named section.
      if (!name.empty()) {
        sections_[name] = std::move(collected);
        collected = StoredSection();
      }
      name = UnescapedPiece(line.substr(1, line.size() - 2));
      continue;
    }
    // One record: pieces cut at each " ;", empty pieces, pieces starting with ";" or "#" and
    // pieces without "=" skipped, key and value cut at the first "=".
    const char* const line_end = line.data() + line.size();
    // A CR inside a line is written back as a CR LF token, so such a line's values are measured
    // again; any other value read is written back exactly as it stands in the text.
    const bool holds_cr = std::memchr(line.data(), '\r', line.size()) != nullptr;
    const char* open = line.data();  // the next "<" at or after the cursor, or line_end
    const auto holds_token = [&](const char* begin, const char* end) {
      if (open < begin) {
        const void* found = std::memchr(begin, '<', static_cast<std::size_t>(line_end - begin));
        open = found == nullptr ? line_end : static_cast<const char*>(found);
      }
      return open < end;
    };
    open = line.data() - 1;
    const std::size_t record_begin = collected.fields.size();
    bool in_order = true;
    const char* piece = line.data();
    for (;;) {
      const char* piece_end = line_end;
      for (const char* blank = piece;; ++blank) {
        blank = static_cast<const char*>(
            std::memchr(blank, ' ', static_cast<std::size_t>(line_end - blank)));
        if (blank == nullptr || blank + 1 >= line_end) break;
        if (blank[1] == ';') {
          piece_end = blank;
          break;
        }
      }
      if (piece_end > piece && *piece != ';' && *piece != '#') {
        const char* eq = static_cast<const char*>(
            std::memchr(piece, '=', static_cast<std::size_t>(piece_end - piece)));
        if (eq != nullptr) {
          StoredField field;
          place(piece, eq, holds_token(piece, eq), &field.key, &field.key_size);
          const char* value = eq + 1;
          place(value, piece_end, holds_token(value, piece_end), &field.value, &field.value_size);
          if (holds_cr) {
            field.written_size =
                WrittenSize(key_of(field), bytes(field.value, field.value_size));
          } else {
            field.written_size = static_cast<std::uint32_t>(piece_end - value);
          }
          if (collected.fields.size() > record_begin &&
              !(key_of(collected.fields.back()) < key_of(field))) {
            in_order = false;
          }
          collected.fields.push_back(field);
        }
      }
      if (piece_end == line_end) break;
      piece = piece_end + 2;
    }
    if (!in_order) {
      // Keys out of order or repeated: sort them, and a repeated key keeps its last value.
      const auto first = collected.fields.begin() + static_cast<std::ptrdiff_t>(record_begin);
      std::stable_sort(first, collected.fields.end(),
                       [&](const StoredField& a, const StoredField& b) {
                         return key_of(a) < key_of(b);
                       });
      auto kept = first;
      for (auto it = first; it != collected.fields.end(); ++it) {
        if (it + 1 != collected.fields.end() && key_of(*it) == key_of(*(it + 1))) continue;
        *kept++ = *it;
      }
      collected.fields.erase(kept, collected.fields.end());
    }
    collected.ends.push_back(static_cast<std::uint32_t>(collected.fields.size()));
  }
  if (!name.empty() && !collected.ends.empty()) sections_[name] = std::move(collected);

  if (escapeBreaks) {
    store_ = std::move(escaped);
  } else {
    store_.reserve(text.size() + tail.size());
    store_.assign(text);
  }
  store_ += tail;
}

std::string TIniPlus::ToStream() const {
  // The first pass checks every field, in the order the text would hold them, and measures the
  // text, so a refused container yields no partial text and the text is written into one
  // buffer of its exact size.
  std::size_t size = 0;
  for (const auto& [name, section] : sections_) {
    size += name.size() + 2 + line_separator_.size();
    for (const StoredField& field : section.fields) {
      if (field.written_size == kNotCarriedSize) {
        RaiseNotCarried(std::string(Bytes(field.key, field.key_size)));
      }
      size += field.key_size + 1 + field.written_size + field_separator_.size();
    }
    // A record is closed by one more separator, so an empty one is the separator alone.
    for (std::size_t record = 0; record < section.ends.size(); ++record) {
      if (section.Begin(record) == section.ends[record]) size += field_separator_.size();
    }
    size += section.ends.size() * line_separator_.size();
  }
  std::string text(size, '\0');
  TextWriter out(&text[0]);
  for (const auto& [name, section] : sections_) {
    out.Put('[');
    out.Put(name);
    out.Put(']');
    out.Put(line_separator_);
    std::uint32_t index = 0;
    for (const std::uint32_t end : section.ends) {
      for (bool first = true; index < end; ++index, first = false) {
        const StoredField& field = section.fields[index];
        if (!first) out.Put(field_separator_);
        out.Put(Bytes(field.key, field.key_size));
        out.Put('=');
        if (field.written_size == field.value_size) {
          out.Put(Bytes(field.value, field.value_size));
        } else {
          out.PutEscaped(Bytes(field.value, field.value_size));
        }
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
  return static_cast<int>(sections_[section].ends.size());
}

void TIniPlus::GetProperty(Record& record, const std::string& section, int index) {
  const StoredSection& stored = sections_[section];
  if (index < 0 || static_cast<std::size_t>(index) >= stored.ends.size()) return;
  for (std::uint32_t i = stored.Begin(index); i < stored.ends[index]; ++i) {
    const StoredField& field = stored.fields[i];
    record[std::string(Bytes(field.key, field.key_size))] =
        std::string(Bytes(field.value, field.value_size));
  }
}

std::string TIniPlus::GetField(const std::string& section, const std::string& key, int index) {
  const StoredSection& stored = sections_[section];
  if (index < 0 || static_cast<std::size_t>(index) >= stored.ends.size()) return std::string();
  const std::uint32_t at = FindKey(stored, index, key);
  if (at == stored.ends[index]) return std::string();
  const StoredField& field = stored.fields[at];
  if (Bytes(field.key, field.key_size) != key) return std::string();
  return std::string(Bytes(field.value, field.value_size));
}

void TIniPlus::PutField(const std::string& section, const std::string& key,
                        const std::string& value, int index) {
  StoredSection& stored = sections_[section];
  if (index < 0 || static_cast<std::size_t>(index) >= stored.ends.size()) {
    stored.fields.push_back(MakeField(key, value));
    stored.ends.push_back(static_cast<std::uint32_t>(stored.fields.size()));
    return;
  }
  const std::uint32_t at = FindKey(stored, index, key);
  if (at < stored.ends[index] &&
      Bytes(stored.fields[at].key, stored.fields[at].key_size) == key) {
    StoredField& field = stored.fields[at];
    unused_ += field.value_size;
    field.value = Store(value);
    field.value_size = static_cast<std::uint32_t>(value.size());
    field.written_size = WrittenSize(key, value);
  } else {
    stored.fields.insert(stored.fields.begin() + at, MakeField(key, value));
    for (std::size_t record = index; record < stored.ends.size(); ++record) ++stored.ends[record];
  }
  CompactWhenWasteful();
}

void TIniPlus::PutProperty(const std::string& section, const Record& record, int index) {
  StoredSection& stored = sections_[section];
  if (index < 0 || static_cast<std::size_t>(index) >= stored.ends.size()) {
    StoreRecord(record, stored.fields);
    stored.ends.push_back(static_cast<std::uint32_t>(stored.fields.size()));
    return;
  }
  std::vector<StoredField> replacement;
  StoreRecord(record, replacement);
  const auto begin = stored.fields.begin() + stored.Begin(index);
  const auto end = stored.fields.begin() + stored.ends[index];
  for (auto it = begin; it != end; ++it) Forget(*it);
  const std::ptrdiff_t grown =
      static_cast<std::ptrdiff_t>(replacement.size()) - (end - begin);
  stored.fields.insert(stored.fields.erase(begin, end), replacement.begin(), replacement.end());
  for (std::size_t i = index; i < stored.ends.size(); ++i) {
    stored.ends[i] = static_cast<std::uint32_t>(stored.ends[i] + grown);
  }
  CompactWhenWasteful();
}

void TIniPlus::SetVecProperty(const std::string& section, const Records& records) {
  StoredSection& stored = sections_[section];
  Forget(stored);
  stored = StoredSection();
  std::size_t fields = 0;
  for (const Record& record : records) fields += record.size();
  stored.fields.reserve(fields);
  stored.ends.reserve(records.size());
  for (const Record& record : records) {
    StoreRecord(record, stored.fields);
    stored.ends.push_back(static_cast<std::uint32_t>(stored.fields.size()));
  }
  CompactWhenWasteful();
}

TIniPlus::Records TIniPlus::GetVecProperty(const std::string& section) const {
  const auto found = sections_.find(section);
  return found == sections_.end() ? Records() : ToRecords(found->second);
}

TIniPlus::Sections TIniPlus::GetSections() const {
  Sections sections;
  for (const auto& [name, section] : sections_) {
    sections.emplace_hint(sections.end(), name, ToRecords(section));
  }
  return sections;
}

void TIniPlus::Add(const TIniPlus& other) {
  if (&other == this) {
    const TIniPlus copy = other;
    Add(copy);
    return;
  }
  if (other.sections_.empty()) return;
  // The other store comes over whole; its fields keep their places shifted by where it starts.
  const std::uint32_t base = Store(other.store_);
  unused_ += other.unused_;
  for (const auto& [name, section] : other.sections_) {
    StoredSection& mine = sections_[name];
    const auto first = static_cast<std::uint32_t>(mine.fields.size());
    for (StoredField field : section.fields) {
      field.key += base;
      field.value += base;
      mine.fields.push_back(field);
    }
    for (const std::uint32_t end : section.ends) mine.ends.push_back(first + end);
  }
}

TIniPlus::Record TIniPlus::ToRecord(const StoredSection& section, std::size_t index) const {
  Record record;
  for (std::uint32_t i = section.Begin(index); i < section.ends[index]; ++i) {
    const StoredField& field = section.fields[i];
    record.emplace_hint(record.end(), Bytes(field.key, field.key_size),
                        Bytes(field.value, field.value_size));
  }
  return record;
}

TIniPlus::Records TIniPlus::ToRecords(const StoredSection& section) const {
  Records records;
  records.reserve(section.ends.size());
  for (std::size_t i = 0; i < section.ends.size(); ++i) records.push_back(ToRecord(section, i));
  return records;
}

std::uint32_t TIniPlus::Store(std::string_view bytes) {
  const std::uint32_t at = CheckedSize(store_.size());
  CheckedSize(store_.size() + bytes.size());
  store_.append(bytes.data(), bytes.size());
  return at;
}

TIniPlus::StoredField TIniPlus::MakeField(const std::string& key, const std::string& value) {
  StoredField field;
  field.written_size = WrittenSize(key, value);
  field.key = Store(key);
  field.key_size = static_cast<std::uint32_t>(key.size());
  field.value = Store(value);
  field.value_size = static_cast<std::uint32_t>(value.size());
  return field;
}

void TIniPlus::StoreRecord(const Record& record, std::vector<StoredField>& into) {
  for (const auto& [key, value] : record) into.push_back(MakeField(key, value));
}

std::uint32_t TIniPlus::FindKey(const StoredSection& section, std::size_t index,
                                std::string_view key) const {
  const auto begin = section.fields.begin() + section.Begin(index);
  const auto end = section.fields.begin() + section.ends[index];
  const auto found =
      std::lower_bound(begin, end, key, [&](const StoredField& field, std::string_view wanted) {
        return Bytes(field.key, field.key_size) < wanted;
      });
  return static_cast<std::uint32_t>(found - section.fields.begin());
}

void TIniPlus::Forget(const StoredSection& section) {
  for (const StoredField& field : section.fields) Forget(field);
}

void TIniPlus::CompactWhenWasteful() {
  constexpr std::size_t kSmallWaste = 64 * 1024;
  if (unused_ <= kSmallWaste || unused_ * 2 <= store_.size()) return;
  std::string compact;
  compact.reserve(store_.size() - unused_);
  for (auto& entry : sections_) {
    for (StoredField& field : entry.second.fields) {
      const auto key = static_cast<std::uint32_t>(compact.size());
      compact.append(store_, field.key, field.key_size);
      const auto value = static_cast<std::uint32_t>(compact.size());
      compact.append(store_, field.value, field.value_size);
      field.key = key;
      field.value = value;
    }
  }
  store_ = std::move(compact);
  unused_ = 0;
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
