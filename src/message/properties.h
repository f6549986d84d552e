// TProperties: a flat key/value file ("key=value" lines, "#" comments).
#ifndef OV_MESSAGE_PROPERTIES_H_
#define OV_MESSAGE_PROPERTIES_H_

#include <map>
#include <string>

#include "base/export.h"

// Entries are kept in byte-wise key order; a key occurs at most once and the first occurrence in
// a text wins. Keys and values are stored untrimmed. Failures are reported by a false result and
// a failed load leaves the container empty; only an entry the text cannot carry is raised, by
// the writers (message/carried_text.h).
class OV_EXPORT TProperties {
 public:
  TProperties();
  ~TProperties();

  // Reads the file at `path` (an ANSI path, "\\" separators allowed, mapped by the platform layer)
  // whole and parses it. With `create` a missing file is created empty. False when the path does
  // not convert, the file cannot be opened or read, or a line is malformed.
  bool Load(const std::string& path, bool create);

  // Clears, then parses `length` bytes of `chars` (-1: up to the terminating zero). Empty lines
  // and lines starting with "#" are skipped; any other line must pass ParseLine.
  bool LoadFromStream(const char* chars, int length);

  // Adds "key=value" (cut at the first "="). A line without "=" or holding CR/LF clears the
  // container and answers false; a repeated key is ignored.
  bool ParseLine(const std::string& line);

  // Writes "#comment\r\n" (when `comment` is not empty) and ToString() to `path` (ANSI, as for
  // Load), replacing it. True only when every byte was written; a failed write keeps the old file.
  // Raises as ToString before the file is touched.
  bool Save(const std::string& path, const std::string& comment) const;

  // "key=value\r\n" per entry in key order. Raises EOvException("OVMF150  ;<key>") for the first
  // entry that cannot be carried (a line break in key or value, "=" in the key, a key starting
  // with "#"); nothing is returned then.
  std::string ToString() const;

  // Value of `key`; "" when missing.
  std::string GetProperty(const std::string& key) const;
  // Value / key of the i-th entry in key order; "" when out of range.
  std::string GetProperty(int i) const;
  std::string GetKey(int i) const;
  // Key of the first entry (in key order) whose value is `value`; "" when none.
  std::string GetKey(const std::string& value) const;

  // Access to the value of `key`, inserting an empty entry when missing.
  std::string& operator[](const std::string& key);

  // Inserts a new key only; false when the key exists.
  bool AddProperty(const std::string& key, const std::string& value);
  // Changes an existing key only; false when the key is missing.
  bool ModifyProperty(const std::string& key, const std::string& value);
  // Erases the key; false when it was missing.
  bool RemoveProperty(const std::string& key);

  // Position of `key` in key order; -1 when missing.
  int IndexOf(const std::string& key) const;
  bool ContainsKey(const std::string& key) const;

  void Clear();
  bool IsEmpty() const;
  int GetSize() const;

 private:
  std::map<std::string, std::string>::const_iterator At(int i) const;

  std::map<std::string, std::string> entries_;
};

#endif  // OV_MESSAGE_PROPERTIES_H_
