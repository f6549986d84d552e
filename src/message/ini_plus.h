// TIniPlus: the record-set container of every bank request and answer.
//
// Named sections (byte-wise name order), each an ordered list of records; a record maps field
// keys to values (byte-wise key order). Text form:
//
//   [NTBUSMODY]
//   BUSCOD=N1 ;BUSMOD=01 ;
//
// Line breaks inside values travel as the tokens "<+Rx7Ytsc/>" (CR LF or lone CR) and
// "<+Nx7Ytsc/>" (LF). Reading reports no error: malformed pieces are skipped and missing
// sections, records or keys read as 0 or "". Writing refuses a field the text cannot carry
// (message/carried_text.h) rather than write a text that reads back differently.
//
// Storage: every key and value lies in one byte store, and each section is a list of field
// references, record after record. A load copies the text into the store once and refers to the
// keys and values where they stand (only values holding tokens are unescaped into the store's
// tail); fields set are stored as a text holds them ("key=value ;", a record closed by its line
// break). A write copies them out into one buffer of the text's exact size, each stretch of the
// store that already reads as the text does in one copy. Records are handed out as `Record`
// copies.
#ifndef OV_MESSAGE_INI_PLUS_H_
#define OV_MESSAGE_INI_PLUS_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/export.h"
#include "base/record.h"

class OV_EXPORT TIniPlus {
 public:
  using Record = ::Record;
  using Records = ::Records;
  using Sections = std::map<std::string, Records>;

  TIniPlus();
  ~TIniPlus();

  // Replaces the whole content by the parse of `text`. With `escapeBreaks` the line breaks that
  // lie inside values (see ReplaceRetChar) are first turned into tokens so they survive the line
  // split. Records before the first header join the first section; a text without a header loads
  // nothing; a repeated section replaces the earlier one.
  void LoadStream(const std::string& text, bool escapeBreaks = false);

  // The whole container as text: "[name]\r\n" then one line per record, fields closed by " ;".
  // Raises EOvException("OVMF150  ;<key>") for the first field that cannot be carried (a value
  // holding " ;" or an escape token, see CheckRecord); nothing is returned then.
  std::string ToStream() const;

  std::vector<std::string> ListSectionName() const;

  // True when the section exists, even empty. Creates nothing.
  bool IsSectionExist(const std::string& section) const;

  // Number of records; a missing section is created empty first.
  int GetSectionSize(const std::string& section);

  // Copies every field of record `index` into `record` (other fields of `record` stay); nothing
  // happens when `index` is out of range. A missing section is created empty first.
  void GetProperty(Record& record, const std::string& section, int index);

  // Field `key` of record `index`; "" when missing. A missing section is created empty first.
  std::string GetField(const std::string& section, const std::string& key, int index);

  // Sets the field in record `index` when it exists; otherwise appends a new record holding only
  // this field (whatever `index` is). Creates the section when missing.
  void PutField(const std::string& section, const std::string& key, const std::string& value,
                int index);

  // Replaces record `index` when it exists, otherwise appends `record`.
  void PutProperty(const std::string& section, const Record& record, int index);

  // Replaces the section's records (creating the section).
  void SetVecProperty(const std::string& section, const Records& records);

  // A copy of the section's records; none when the section is missing (nothing is created).
  Records GetVecProperty(const std::string& section) const;

  // Appends the records of each section of `other` to the section of the same name here.
  void Add(const TIniPlus& other);

  // A copy of every section, for code that walks every record.
  Sections GetSections() const;

  // Raises EOvException("OVMF150  ;<key>") for the first field of `record` (in key order) that
  // a record line cannot carry (IsRecordFieldCarried). Writers of " ;" texts call it first.
  static void CheckRecord(const Record& record);

  // One record: key "=" escaped value per field in key order, joined by `separator`, and closed by
  // one more `separator` when `closeWithSeparator`. A plain formatter (checksums use it too): it
  // checks nothing, so a text meant to be read back is checked with CheckRecord first.
  static std::string ToString(const Record& record, const std::string& separator,
                              bool closeWithSeparator);

  // Several records, each written closed by `separator` and followed by `lineSeparator`.
  static std::string ToString(const Records& records, const std::string& separator,
                              const std::string& lineSeparator);

  // Cuts `text` at each whole `separator`; the rest after the last one is always one more piece.
  static void ParseString(const std::string& text, const std::string& separator,
                          std::vector<std::string>& pieces);

  // Clears `record` and fills it from one record line: empty pieces, pieces starting with ";" or
  // "#" and pieces without "=" are skipped; key and value are cut at the first "=", untrimmed.
  static void ParseString(const std::string& line, Record& record, const std::string& separator);

  // Replaces by the tokens every CR LF, CR or LF that does not end a header line (last other byte
  // "]"), end a record (" ;" before it) or precede a header ("[" after it).
  static std::string ReplaceRetChar(const std::string& text, const std::string& crlfToken,
                                    const std::string& lfToken);

  // The value with its line breaks replaced by the tokens (CR LF and lone CR by the CR LF token).
  static std::string EscapeValue(const std::string& value);

 private:
  // One field of a stored record: where its key and value lie in the store, and how many bytes
  // the value takes once its line breaks are escaped (kNotCarried when no text can carry the
  // field, which ToStream refuses).
  struct StoredField {
    std::uint32_t key;
    std::uint32_t key_size;
    std::uint32_t value;
    std::uint32_t value_size;
    std::uint32_t written_size;
  };
  // The records of one section: their fields one record after another, each record's in key
  // order, and for each record the index one past its last field.
  struct StoredSection {
    std::vector<StoredField> fields;
    std::vector<std::uint32_t> ends;

    std::uint32_t Begin(std::size_t record) const { return record == 0 ? 0 : ends[record - 1]; }
  };
  using StoredSections = std::map<std::string, StoredSection>;
  class RecordReader;

  std::string_view Bytes(std::uint32_t at, std::uint32_t size) const {
    return std::string_view(store_.data() + at, size);
  }
  Record ToRecord(const StoredSection& section, std::size_t index) const;
  Records ToRecords(const StoredSection& section) const;
  // Appends `bytes` to the store and answers where they start.
  std::uint32_t Store(std::string_view bytes);
  StoredField MakeField(const std::string& key, const std::string& value);
  // Fields of `record` in key order, their bytes added to the store.
  void StoreRecord(const Record& record, std::vector<StoredField>& into);
  // Appends `record` to the end of `section`.
  void PushRecord(const Record& record, StoredSection& section);
  // Index in `section.fields` of `key` in record `index`, or where it would go.
  std::uint32_t FindKey(const StoredSection& section, std::size_t index,
                        std::string_view key) const;
  void Forget(const StoredSection& section);
  // A field's bytes with the "=" and separator around them.
  void Forget(const StoredField& field) { unused_ += field.key_size + field.value_size + 3; }
  // Rebuilds the store without the bytes no field refers to, once they make up most of it.
  void CompactWhenWasteful();

  std::string store_;
  std::size_t unused_ = 0;
  StoredSections sections_;
  std::string line_separator_;
  std::string field_separator_;
  std::string crlf_token_;
  std::string lf_token_;
};

#endif  // OV_MESSAGE_INI_PLUS_H_
