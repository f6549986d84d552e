/*
 * Implements the exported record set by round-tripping through TIniPlus. LoadText parses into a
 * temporary container and copies its sections in; ToText copies the sections out and serializes
 * them, so the text form is the one TIniPlus reads and writes.
 */
#include "message/ov_types.h"

OvIniPlus::OvIniPlus() = default;
OvIniPlus::~OvIniPlus() = default;

void OvIniPlus::Clear() { sections_.clear(); }

void OvIniPlus::LoadText(const OvString& text, bool escapeBreaks) {
  TIniPlus parsed;
  parsed.LoadStream(text, escapeBreaks);
  CopyFromIniPlus(parsed, *this);
}

OvString OvIniPlus::ToText() const {
  TIniPlus container;
  CopyToIniPlus(*this, container);
  return container.ToStream();
}

void CopyToIniPlus(const OvIniPlus& from, TIniPlus& to) {
  // Resets the target first, so sections already in `to` do not survive beside the copied ones.
  to = TIniPlus();
  for (const auto& [name, records] : from.GetSections()) {
    TIniPlus::Records copied;
    copied.reserve(records.size());
    for (const OvProperty& record : records) copied.emplace_back(record.begin(), record.end());
    to.SetVecProperty(name, copied);
  }
}

void CopyFromIniPlus(const TIniPlus& from, OvIniPlus& to) {
  to.Clear();
  for (const auto& [name, records] : from.GetSections()) {
    // operator[] creates the section, so even a section with no records is kept.
    OvIniPlus::Records& copied = to.GetSections()[name];
    copied.reserve(records.size());
    for (const TIniPlus::Record& record : records)
      copied.emplace_back(record.begin(), record.end());
  }
}
