// TIni, the sectioned key/value text. First byte even: the rest is read by both parsers
// (LoadFromStream and the strict FromString); whatever the reader kept and the writer accepts
// reads back the same. First byte odd: pairs of tricky keys and values; ToString refuses with
// OVMF150 exactly the pairs IsIniPairCarried refuses, and both parsers read the rest back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "message/carried_text.h"
#include "message/ini.h"

namespace {

std::string DumpIni(TIni& ini) {
  std::string out;
  for (const std::string& name : ini.ListSection()) {
    out += "[" + ovfuzz::Printable(name) + "] ";
    for (const auto& [key, value] : ini.GetSection(name)) {
      out += ovfuzz::Printable(key) + "=" + ovfuzz::Printable(value) + ", ";
    }
    out += "\n  ";
  }
  return out;
}

// `text` without the blanks and tabs at its ends, which the readers drop.
std::string ReadForm(const std::string& text) {
  const std::string::size_type first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool SameContent(TIni& a, TIni& b) {
  if (a.ListSection() != b.ListSection()) return false;
  for (const std::string& name : a.ListSection()) {
    if (a.GetSection(name) != b.GetSection(name)) return false;
  }
  return true;
}

// Writes `ini` and reads the text back with both parsers; a refusal must be OVMF150.
void RequireRoundTrip(TIni& ini, bool all_carried) {
  std::string text;
  try {
    text = ini.ToString();
  } catch (const EOvException& error) {
    ovfuzz::RequireNotCarried(error);
    if (all_carried) ovfuzz::Fail("ToString refused carried pairs", error.Message(), DumpIni(ini));
    return;
  }
  TIni loaded;
  loaded.LoadFromStream(text);
  if (!SameContent(ini, loaded)) {
    ovfuzz::Fail("LoadFromStream read the written text back differently", DumpIni(ini),
                 DumpIni(loaded));
  }
  TIni strict;
  strict.FromString(text);
  if (!SameContent(ini, strict)) {
    ovfuzz::Fail("FromString read the written text back differently", DumpIni(ini),
                 DumpIni(strict));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    const std::string text = ovfuzz::AsText(data + 1, size - 1);
    TIni loaded;
    loaded.LoadFromStream(text);
    TIni strict;
    strict.FromString(text);
    // Readers answer every lookup of what they read without failing.
    for (TIni* ini : {&loaded, &strict}) {
      for (int i = 0; i < ini->GetSize(); ++i) {
        const std::string name = ini->GetSectionName(i);
        for (const std::string& key : ini->ListKey(name)) {
          ini->GetProperty(name, key);
        }
      }
    }
    return 0;
  }
  FuzzedDataProvider input(data + 1, size - 1);
  TIni built;
  bool all_carried = true;
  const int pairs = input.ConsumeIntegralInRange<int>(0, 6);
  for (int i = 0; i < pairs && input.remaining_bytes() > 0; ++i) {
    const std::string section = input.ConsumeBool() ? "MAIN" : "OTHER";
    // Both readers trim blanks (and the strict one tabs) around keys and values and skip a
    // line of less than two bytes, as documented: the pairs built are already in that form.
    const std::string key = input.ConsumeBool() ? std::string("KEY") + char('A' + i)
                                                : ReadForm(ovfuzz::TrickyText(input, 3));
    const std::string value = ReadForm(ovfuzz::TrickyText(input, 6));
    if (key.empty() && value.empty()) continue;
    all_carried = all_carried && IsIniPairCarried(key, value);
    built.WriteProperty(section, key, value);
  }
  RequireRoundTrip(built, all_carried);
  return 0;
}
