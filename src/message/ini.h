// TIni: the sectioned key/value text container.
//
// A text of "[SECTION]" headers followed by "key=value" lines. Sections are kept in byte-wise
// name order; each holds its pairs in insertion order, duplicates included. Texts are 8-bit in
// the system code page and are never converted. Reading reports no error: malformed lines
// become pairs with an empty key and missing entries read as "". Writing refuses a pair the text
// cannot carry (message/carried_text.h).
#ifndef OV_MESSAGE_INI_H_
#define OV_MESSAGE_INI_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/export.h"

class OV_EXPORT TIni {
 public:
  using Pair = std::pair<std::string, std::string>;
  using Pairs = std::vector<Pair>;

  TIni();
  ~TIni();

  // Removes all sections.
  void Clear();

  // Clears, then reads `text` line by line: blanks trimmed, ";"/"#" lines skipped, headers
  // trimmed, lines before the first header dropped, repeated sections merged.
  void LoadFromStream(const std::string& text);

  // Clears, then reads `text` with the strict parser: header names untrimmed, each section body
  // parsed by ParseVecPair, a repeated section replacing the earlier one.
  void FromString(const std::string& text);

  // "[name]\r\n" then "key=value\r\n" per pair, sections in name order; nothing escaped. Raises
  // EOvException("OVMF150  ;<key>") for the first pair that cannot be carried (a line break in
  // key or value, an escape token in the value, "=" in the key, a comment or header mark leading
  // the key); nothing is returned then.
  std::string ToString() const;

  // Appends AddVecPair of `lines` to section `name`, creating it when missing.
  void AddSection(const std::string& name, const std::vector<std::string>& lines);

  // Cuts each line at its first "=" into trimmed key and value ("" key when there is no "=").
  void AddVecPair(Pairs& pairs, const std::vector<std::string>& lines) const;

  // One "key = value" line; escape tokens in the value become line breaks. A line without "="
  // gives the empty pair.
  Pair ParsePairStr(const std::string& line) const;

  // Appends the pairs of a multi-line body: comment lines and lines shorter than two bytes
  // (after leading blanks and tabs) are skipped.
  void ParseVecPair(const std::string& body, Pairs& pairs) const;

  // Value of the first pair with `key` in `section`; "" when missing.
  std::string GetProperty(const std::string& section, const std::string& key) const;

  // Key of the first pair whose value is `value`; "" when none.
  std::string GetKey(const std::string& section, const std::string& value) const;

  bool ContainsKey(const std::string& section, const std::string& key) const;

  // Replaces the value of the first pair with `key`, or appends the pair; creates the section.
  void WriteProperty(const std::string& section, const std::string& key, const std::string& value);

  // Appends the map's pairs (in key order) to the section, creating it when missing.
  void AddProperty(const std::string& section, const std::map<std::string, std::string>& values);

  // Replaces the whole section by exactly the map's pairs.
  void WriteProperty(const std::string& section, const std::map<std::string, std::string>& values);

  // Copy of the section's pairs; a missing section is created empty first.
  Pairs GetSection(const std::string& section);

  // The section as a map (the last of repeated keys wins); a missing section is created first.
  std::map<std::string, std::string> GetSectionAsProperty(const std::string& section);

  // True only when the section exists and holds at least one pair.
  bool HasSection(const std::string& section) const;

  std::vector<std::string> ListSection() const;
  std::vector<std::string> ListKey(const std::string& section) const;

  // Name of the i-th section in name order; "" when `i` is out of range.
  std::string GetSectionName(int i) const;

  int GetSize() const;

  // Remove blanks (0x20 only; tabs, CR and LF are kept) from the left, right or both ends.
  static std::string TrimLeft(const std::string& s);
  static std::string TrimRight(const std::string& s);
  static std::string Trim(const std::string& s);

 private:
  const Pairs* Find(const std::string& section) const;

  std::map<std::string, Pairs> sections_;
};

#endif  // OV_MESSAGE_INI_H_
