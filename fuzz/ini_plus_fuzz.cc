// TIniPlus, the record-set text of every bank request and answer and of the local store.
//
// First byte even: the rest is a text read by both parse paths (with and without escaped breaks);
// what was read must be writable and read back the same. First byte odd: the rest builds records
// of tricky fields; ToStream either refuses with OVMF150 exactly when a field is not carried, or
// writes a text both parse paths read back unchanged. Whatever ToStream writes, of a text read,
// of records set or of records edited in place, is byte for byte what the plain record formatter
// writes of the same records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "message/carried_text.h"
#include "message/ini_plus.h"

namespace {

std::string DumpSections(const TIniPlus::Sections& sections) {
  std::string out;
  for (const auto& [name, records] : sections) {
    out += "[" + ovfuzz::Printable(name) + "] " + ovfuzz::Dump(records);
  }
  return out;
}

// What a text can give back of `sections`: a record that holds no field is written as an empty
// line, which every reader skips, and a section left without records is a bare header, which
// reads as no section; line breaks in values come back as the tokens carry them.
TIniPlus::Sections AsReadBack(const TIniPlus::Sections& sections) {
  TIniPlus::Sections kept;
  for (const auto& [name, records] : sections) {
    Records out;
    for (const Record& record : ovfuzz::AsReadBack(records)) {
      if (!record.empty()) out.push_back(record);
    }
    if (!out.empty()) kept[name] = out;
  }
  return kept;
}

// Both parse paths read `text`, written from `written`, back as AsReadBack(written) says.
void RequireReadBack(const TIniPlus& written, const std::string& text) {
  const TIniPlus::Sections expected = AsReadBack(written.GetSections());
  for (bool escape_breaks : {false, true}) {
    TIniPlus read;
    read.LoadStream(text, escape_breaks);
    if (AsReadBack(read.GetSections()) != expected) {
      ovfuzz::Fail(escape_breaks ? "ToStream text read back (escaped breaks) differs"
                                 : "ToStream text read back differs",
                   DumpSections(written.GetSections()), DumpSections(read.GetSections()));
    }
  }
}

// The text the plain formatter (TIniPlus::ToString) makes of `sections`.
std::string PlainText(const TIniPlus::Sections& sections) {
  std::string text;
  for (const auto& [name, records] : sections) {
    text += "[" + name + "]\r\n" + TIniPlus::ToString(records, " ;", "\r\n");
  }
  return text;
}

void RequireSameBytes(const TIniPlus& container, const std::string& written) {
  const std::string plain = PlainText(container.GetSections());
  if (written != plain) {
    ovfuzz::Fail("ToStream wrote other bytes than the plain formatter", written, plain);
  }
}

bool AllCarried(const TIniPlus::Sections& sections) {
  for (const auto& entry : sections) {
    for (const Record& record : entry.second) {
      for (const auto& [key, value] : record) {
        if (!IsRecordFieldCarried(key, value)) return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    const std::string text = ovfuzz::AsText(data + 1, size - 1);
    for (bool escape_breaks : {false, true}) {
      TIniPlus read;
      read.LoadStream(text, escape_breaks);
      // Section names are the program's; ToStream checks fields only. A damaged text read with
      // escaped breaks can give a name holding a line break, which no header line carries (left
      // open, see README.md).
      bool names_carried = true;
      const TIniPlus::Sections sections = read.GetSections();
      for (const auto& entry : sections) {
        names_carried = names_carried && entry.first.find_first_of("\r\n]") == std::string::npos;
        // Keys too: a key read with a line break is written raw (keys are not escaped).
        for (const Record& record : entry.second) {
          for (const auto& field : record) {
            names_carried = names_carried && field.first.find_first_of("\r\n") == std::string::npos;
          }
        }
      }
      if (!names_carried) continue;
      std::string written;
      try {
        written = read.ToStream();
      } catch (const EOvException& error) {
        ovfuzz::Fail("ToStream refused what LoadStream read", error.Message(),
                     DumpSections(sections));
      }
      RequireSameBytes(read, written);
      RequireReadBack(read, written);
    }
    return 0;
  }
  FuzzedDataProvider input(data + 1, size - 1);
  TIniPlus built;
  const int sections = input.ConsumeIntegralInRange<int>(1, 3);
  for (int s = 0; s < sections; ++s) {
    Records records;
    const int count = input.ConsumeIntegralInRange<int>(0, 3);
    for (int r = 0; r < count; ++r) records.push_back(ovfuzz::TrickyRecord(input, 4));
    built.SetVecProperty(std::string("SECTION") + static_cast<char>('A' + s), records);
  }
  std::string written;
  try {
    written = built.ToStream();
  } catch (const EOvException& error) {
    ovfuzz::RequireNotCarried(error);
    if (AllCarried(built.GetSections())) {
      ovfuzz::Fail("ToStream refused carried fields", error.Message(),
                   DumpSections(built.GetSections()));
    }
    return 0;
  }
  RequireSameBytes(built, written);
  // Edited in place: a field put into the first record and the records added again, so that
  // fields lie in the store out of the order they are written in.
  TIniPlus edited = built;
  edited.PutField("SECTIONA", input.ConsumeBool() ? "A" : "ZZ", ovfuzz::TrickyText(input, 4), 0);
  edited.Add(built);
  try {
    RequireSameBytes(edited, edited.ToStream());
  } catch (const EOvException& error) {
    ovfuzz::RequireNotCarried(error);
  }
  // Keys with line breaks pass the writer on purpose but are written raw (left open, README.md).
  bool keys_plain = true;
  for (const auto& entry : built.GetSections()) {
    for (const Record& record : entry.second) {
      for (const auto& field : record) {
        keys_plain = keys_plain && field.first.find_first_of("\r\n") == std::string::npos;
      }
    }
  }
  if (!keys_plain) return 0;
  RequireReadBack(built, written);
  return 0;
}
