// The L/C file completion: the goods' stored line breaks and the display keys a loaded draft gets.
// First byte even: the rest is a goods text; one without " %" (which WriteLcFile refuses) comes
// back unchanged through StoredGoods and ReadGoods, and a stored text holds no CR LF. First byte
// odd: a draft of tricky values read from a file is completed; the only failure is EOvException
// (without the code tables the settlement channel raises OVFR036 once the other keys are added).
#include <cstddef>
#include <cstdint>
#include <string>

#include "credit/application_record.h"
#include "credit/lc_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    const std::string goods = ovfuzz::AsText(data + 1, size - 1);
    if (goods.find(" %") != std::string::npos) return 0;
    const std::string stored = StoredGoods(goods);
    if (stored.find("\r\n") != std::string::npos)
      ovfuzz::Fail("a stored goods text holds CR LF", goods, stored);
    if (ReadGoods(stored) != goods)
      ovfuzz::Fail("goods read back differently", goods, ReadGoods(stored));
    return 0;
  }
  FuzzedDataProvider input(data + 1, size - 1);
  Record draft;
  for (const char* key : {lc_key::kAccnbr, lc_key::kEptdat, lc_key::kTrsamt, lc_key::kMglamt,
                          lc_key::kGds, "ACCBBK", "CCYNBR", "BNFBNK", "STLCHN", "C_STLCHN"}) {
    if (input.ConsumeBool()) draft[key] = ovfuzz::TrickyText(input, 4);
  }
  try {
    CompleteDraft(draft, [](const std::string& bank) { return bank.size() % 2 == 0; });
  } catch (const EOvException&) {
  }
  return 0;
}
