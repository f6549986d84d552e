// TProperties, the flat key/value file. First byte even: the rest is a file's text; what a
// successful load read is written again and reads back the same, and a failed load leaves the
// container empty. First byte odd: tricky entries; ToString refuses with OVMF150 exactly the
// entries IsPropertyCarried refuses, and the rest reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "message/carried_text.h"
#include "message/properties.h"

namespace {

std::string DumpProperties(const TProperties& properties) {
  std::string out;
  for (int i = 0; i < properties.GetSize(); ++i) {
    out += ovfuzz::Printable(properties.GetKey(i)) + "=" +
           ovfuzz::Printable(properties.GetProperty(i)) + ", ";
  }
  return out;
}

bool SameContent(const TProperties& a, const TProperties& b) {
  if (a.GetSize() != b.GetSize()) return false;
  for (int i = 0; i < a.GetSize(); ++i) {
    if (a.GetKey(i) != b.GetKey(i) || a.GetProperty(i) != b.GetProperty(i)) return false;
  }
  return true;
}

void RequireRoundTrip(const TProperties& properties, bool all_carried) {
  std::string text;
  try {
    text = properties.ToString();
  } catch (const EOvException& error) {
    ovfuzz::RequireNotCarried(error);
    if (all_carried) {
      ovfuzz::Fail("ToString refused carried entries", error.Message(), DumpProperties(properties));
    }
    return;
  }
  TProperties read;
  if (!read.LoadFromStream(text.data(), static_cast<int>(text.size())) ||
      !SameContent(properties, read)) {
    ovfuzz::Fail("the written text reads back differently", DumpProperties(properties),
                 DumpProperties(read));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    TProperties read;
    const bool loaded =
        read.LoadFromStream(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    if (!loaded) {
      if (!read.IsEmpty()) ovfuzz::Fail("a failed load kept entries", DumpProperties(read));
      return 0;
    }
    RequireRoundTrip(read, true);
    return 0;
  }
  FuzzedDataProvider input(data + 1, size - 1);
  TProperties built;
  bool all_carried = true;
  const int entries = input.ConsumeIntegralInRange<int>(0, 6);
  for (int i = 0; i < entries && input.remaining_bytes() > 0; ++i) {
    const std::string key =
        input.ConsumeBool() ? std::string("key.") + char('a' + i) : ovfuzz::TrickyText(input, 3);
    const std::string value = ovfuzz::TrickyText(input, 6);
    if (built.AddProperty(key, value)) all_carried = all_carried && IsPropertyCarried(key, value);
  }
  RequireRoundTrip(built, all_carried);
  return 0;
}
