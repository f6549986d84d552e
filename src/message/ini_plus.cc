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

// Writes into a buffer already sized for everything written. Bytes taken from the store are not
// copied at once: a piece that continues the stretch of the store being taken, and a separator
// that the store holds right there, lengthen the stretch, so pieces that lie in the store as the
// text holds them are copied in one memcpy. Anything else first copies the stretch out.
class TextWriter {
 public:
  TextWriter(std::string_view store, char* at) : store_(store), at_(at) {}
  ~TextWriter() { Flush(); }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // The `size` bytes at `from` in the store.
  void Take(std::size_t from, std::size_t size) {
    if (from != end_) {
      Flush();
      begin_ = from;
    }
    end_ = from + size;
  }
  // A separator (a few bytes, never from the store).
  void Put(std::string_view text) {
    if (store_.size() - end_ >= text.size() && HeldAt(end_, text)) {
      end_ += text.size();
      return;
    }
    Flush();
    Write(text);
  }
  void Put(char c) { Put(std::string_view(&c, 1)); }
  // Text from elsewhere (a section name).
  void PutOther(std::string_view text) {
    Flush();
    Write(text);
  }
  // The value with its line breaks as tokens, as AppendEscaped writes it.
  void PutEscaped(std::string_view value) {
    Flush();
    for (std::string_view::size_type i = 0; i < value.size(); ++i) {
      const char c = value[i];
      if (c == '\r') {
        Write(std::string_view(kCrLfToken, kTokenSize));
        if (ByteIs(value, i + 1, '\n')) ++i;
      } else if (c == '\n') {
        Write(std::string_view(kLfToken, kTokenSize));
      } else {
        *at_++ = c;
      }
    }
  }

 private:
  bool HeldAt(std::size_t at, std::string_view text) const {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (store_[at + i] != text[i]) return false;
    }
    return true;
  }
  void Flush() {
    std::memcpy(at_, store_.data() + begin_, end_ - begin_);
    at_ += end_ - begin_;
    begin_ = end_;
  }
  void Write(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }

  std::string_view store_;
  // The stretch of the store taken but not yet copied.
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  char* at_;
};

}  // namespace

// Reads the record lines of one text into field references: keys and values are referred to
// where they stand in the text, and only pieces holding a token are unescaped into a tail that
// the store places right after the text. The tokens hold neither " ;", "=", "[", "]", ";" nor
// "#", so a line is cut on its escaped form.
class TIniPlus::RecordReader {
 public:
  explicit RecordReader(const std::string& text) : text_(text) {
    // Unescaped pieces are never longer than the pieces, so the store stays within twice the text.
    CheckedSize(2 * text.size());
  }

  // Appends the record of `line` (a view into the text) to `section`.
  void Read(std::string_view line, StoredSection& section) {
    line_end_ = line.data() + line.size();
    next_open_ = nullptr;
    // A CR inside a line is written back as a CR LF token, so such a line's values are measured
    // again; any other value read is written back exactly as it stands in the text.
    const bool holds_cr = std::memchr(line.data(), '\r', line.size()) != nullptr;
    std::vector<StoredField>& fields = section.fields;
    const std::size_t record_begin = fields.size();
    bool in_order = true;
    // Pieces are cut at each " ;"; empty pieces, pieces starting with ";" or "#" and pieces
    // without "=" are skipped; key and value are cut at the first "=".
    for (const char* piece = line.data();;) {
      const char* piece_end = PieceEnd(piece);
      const char* eq = static_cast<const char*>(
          std::memchr(piece, '=', static_cast<std::size_t>(piece_end - piece)));
      if (eq != nullptr && *piece != ';' && *piece != '#') {
        StoredField field;
        Place(piece, eq, &field.key, &field.key_size);
        const char* value = eq + 1;
        Place(value, piece_end, &field.value, &field.value_size);
        field.written_size = holds_cr
                                 ? WrittenSize(KeyOf(field), Bytes(field.value, field.value_size))
                                 : static_cast<std::uint32_t>(piece_end - value);
        if (fields.size() > record_begin && !(KeyOf(fields.back()) < KeyOf(field))) {
          in_order = false;
        }
        fields.push_back(field);
      }
      if (piece_end == line_end_) break;
      piece = piece_end + 2;
    }
    if (!in_order) SortRecord(fields, record_begin);
    section.ends.push_back(static_cast<std::uint32_t>(fields.size()));
  }

  // The unescaped pieces, to be placed right after the text.
  std::string& tail() { return tail_; }

 private:
  // Where the piece starting at `piece` ends: at the next " ;" or at the end of the line.
  const char* PieceEnd(const char* piece) const {
    for (const char* blank = piece;; ++blank) {
      blank = static_cast<const char*>(
          std::memchr(blank, ' ', static_cast<std::size_t>(line_end_ - blank)));
      if (blank == nullptr || blank + 1 >= line_end_) return line_end_;
      if (blank[1] == ';') return blank;
    }
  }

  // True when [begin, end) holds a "<"; pieces are asked for in line order.
  bool HoldsOpen(const char* begin, const char* end) {
    if (next_open_ == nullptr || next_open_ < begin) {
      const void* found = std::memchr(begin, '<', static_cast<std::size_t>(line_end_ - begin));
      next_open_ = found == nullptr ? line_end_ : static_cast<const char*>(found);
    }
    return next_open_ < end;
  }

  // Where the bytes of [begin, end) lie once unescaped.
  void Place(const char* begin, const char* end, std::uint32_t* at, std::uint32_t* size) {
    if (!HoldsOpen(begin, end)) {
      *at = static_cast<std::uint32_t>(begin - text_.data());
      *size = static_cast<std::uint32_t>(end - begin);
      return;
    }
    const std::size_t start = tail_.size();
    AppendUnescaped(std::string_view(begin, static_cast<std::size_t>(end - begin)), tail_);
    *at = static_cast<std::uint32_t>(text_.size() + start);
    *size = static_cast<std::uint32_t>(tail_.size() - start);
  }

  std::string_view Bytes(std::uint32_t at, std::uint32_t size) const {
    return at < text_.size() ? std::string_view(text_.data() + at, size)
                             : std::string_view(tail_.data() + (at - text_.size()), size);
  }
  std::string_view KeyOf(const StoredField& field) const {
    return Bytes(field.key, field.key_size);
  }

  // Puts the record's keys in order; a repeated key keeps its last value.
  void SortRecord(std::vector<StoredField>& fields, std::size_t record_begin) const {
    const auto first = fields.begin() + static_cast<std::ptrdiff_t>(record_begin);
    std::stable_sort(first, fields.end(), [&](const StoredField& a, const StoredField& b) {
      return KeyOf(a) < KeyOf(b);
    });
    auto kept = first;
    for (auto it = first; it != fields.end(); ++it) {
      if (it + 1 != fields.end() && KeyOf(*it) == KeyOf(*(it + 1))) continue;
      *kept++ = *it;
    }
    fields.erase(kept, fields.end());
  }

  const std::string& text_;
  std::string tail_;
  const char* line_end_ = nullptr;
  const char* next_open_ = nullptr;
};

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
  RecordReader reader(source);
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
    reader.Read(line, collected);
  }
  if (!name.empty() && !collected.ends.empty()) sections_[name] = std::move(collected);

  // The store: the text, then the unescaped pieces.
  if (escapeBreaks) {
    store_ = std::move(escaped);
  } else {
    store_.reserve(text.size() + reader.tail().size());
    store_.assign(text);
  }
  store_ += reader.tail();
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
  {
    TextWriter out(store_, &text[0]);
    for (const auto& [name, section] : sections_) {
      out.Put('[');
      out.PutOther(name);
      out.Put(']');
      out.Put(line_separator_);
      std::uint32_t index = 0;
      for (const std::uint32_t end : section.ends) {
        for (bool first = true; index < end; ++index, first = false) {
          const StoredField& field = section.fields[index];
          if (!first) out.Put(field_separator_);
          out.Take(field.key, field.key_size);
          out.Put('=');
          if (field.written_size == field.value_size) {
            out.Take(field.value, field.value_size);
          } else {
            out.PutEscaped(Bytes(field.value, field.value_size));
          }
        }
        out.Put(field_separator_);
        out.Put(line_separator_);
      }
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
    PushRecord(Record{{key, value}}, stored);
    return;
  }
  const std::uint32_t at = FindKey(stored, index, key);
  if (at < stored.ends[index] && Bytes(stored.fields[at].key, stored.fields[at].key_size) == key) {
    Forget(stored.fields[at]);
    stored.fields[at] = MakeField(key, value);
  } else {
    stored.fields.insert(stored.fields.begin() + at, MakeField(key, value));
    for (std::size_t record = index; record < stored.ends.size(); ++record) ++stored.ends[record];
  }
  CompactWhenWasteful();
}

void TIniPlus::PutProperty(const std::string& section, const Record& record, int index) {
  StoredSection& stored = sections_[section];
  if (index < 0 || static_cast<std::size_t>(index) >= stored.ends.size()) {
    PushRecord(record, stored);
    return;
  }
  std::vector<StoredField> replacement;
  StoreRecord(record, replacement);
  const auto begin = stored.fields.begin() + stored.Begin(index);
  const auto end = stored.fields.begin() + stored.ends[index];
  for (auto it = begin; it != end; ++it) Forget(*it);
  const std::ptrdiff_t grown = static_cast<std::ptrdiff_t>(replacement.size()) - (end - begin);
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
  for (const Record& record : records) PushRecord(record, stored);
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
  // Stored as the text writes it, "key=value ;", so that fields stored one after another are
  // written in one piece.
  StoredField field;
  field.written_size = WrittenSize(key, value);
  field.key = Store(key);
  field.key_size = static_cast<std::uint32_t>(key.size());
  Store("=");
  field.value = Store(value);
  field.value_size = static_cast<std::uint32_t>(value.size());
  Store(field_separator_);
  return field;
}

void TIniPlus::StoreRecord(const Record& record, std::vector<StoredField>& into) {
  for (const auto& [key, value] : record) into.push_back(MakeField(key, value));
  if (!record.empty()) Store(line_separator_);
}

void TIniPlus::PushRecord(const Record& record, StoredSection& section) {
  StoreRecord(record, section.fields);
  section.ends.push_back(static_cast<std::uint32_t>(section.fields.size()));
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
  // Laid out as MakeField and StoreRecord lay fields out.
  for (auto& entry : sections_) {
    StoredSection& section = entry.second;
    std::uint32_t index = 0;
    for (const std::uint32_t end : section.ends) {
      const bool holds_fields = index < end;
      for (; index < end; ++index) {
        StoredField& field = section.fields[index];
        const auto key = static_cast<std::uint32_t>(compact.size());
        compact.append(store_, field.key, field.key_size);
        compact += '=';
        const auto value = static_cast<std::uint32_t>(compact.size());
        compact.append(store_, field.value, field.value_size);
        compact += field_separator_;
        field.key = key;
        field.value = value;
      }
      if (holds_fields) compact += line_separator_;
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
