// The text, record and record-set types of the module's exported communication and cryptography
// interfaces, for callers outside the module.
#ifndef OV_MESSAGE_OV_TYPES_H_
#define OV_MESSAGE_OV_TYPES_H_

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/export.h"
#include "message/ini_plus.h"

// A byte string with the standard string's interface. Converts to and from std::string by
// copying the bytes.
class OV_EXPORT OvString : public std::string {
 public:
  OvString() = default;
  // A null pointer gives the empty text.
  OvString(const char* text) : std::string(text != nullptr ? text : "") {}
  OvString(const char* bytes, std::size_t size) : std::string(bytes, size) {}
  OvString(const std::string& text) : std::string(text) {}
  OvString(std::string&& text) : std::string(std::move(text)) {}
};

// A record: field key to value, keys in byte-wise order.
using OvProperty = std::map<OvString, OvString>;

// A polymorphic record set with the text form of TIniPlus. Callers outside the module use it
// through its virtual operations; the module also walks its sections directly.
class OV_EXPORT OvIniPlus {
 public:
  using Records = std::vector<OvProperty>;
  using Sections = std::map<OvString, Records>;

  OvIniPlus();

  // First slot; the module does not call it. Removes every section.
  virtual void Clear();

  // Second slot: replaces the content by the parse of `text` (TIniPlus::LoadStream).
  virtual void LoadText(const OvString& text, bool escapeBreaks);

  // Third slot: the content as text (TIniPlus::ToStream).
  virtual OvString ToText() const;

  virtual ~OvIniPlus();

  Sections& GetSections() { return sections_; }
  const Sections& GetSections() const { return sections_; }

 private:
  Sections sections_;
};

// Copies between the exported record set and the module's own container.
void CopyToIniPlus(const OvIniPlus& from, TIniPlus& to);
void CopyFromIniPlus(const TIniPlus& from, OvIniPlus& to);

#endif  // OV_MESSAGE_OV_TYPES_H_
