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
#ifndef OV_MESSAGE_INI_PLUS_H_
#define OV_MESSAGE_INI_PLUS_H_

#include <map>
#include <string>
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

  // Appends the records of each section of `other` to the section of the same name here.
  void Add(const TIniPlus& other);

  // Read access to all sections, for code that walks every record.
  const Sections& GetSections() const { return sections_; }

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
  Sections sections_;
  std::string line_separator_;
  std::string field_separator_;
  std::string crlf_token_;
  std::string lf_token_;
};

#endif  // OV_MESSAGE_INI_PLUS_H_
