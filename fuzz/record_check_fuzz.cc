// The finance stand-in's record check "RECV" (beneficiary records). First byte even: the rest is
// a body text as a file brings it; the check answers one text per record and good exactly when
// every text is empty. First byte odd: tricky records written by the module's BuildBodyText; the
// check sees as many records as were written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "body_text.h"
#include "finance/finance.h"
#include "fuzz_support.h"
#include "record_check.h"

namespace {

void Check(const std::string& text, size_t records) {
  std::vector<std::string> errors;
  const bool good = ovfin::CheckRecords("RECV", text, &errors);
  if (errors.size() != records) {
    ovfuzz::Fail("the check answered another number of texts than records", text,
                 std::to_string(errors.size()) + " texts, " + std::to_string(records) + " records");
  }
  bool all_empty = true;
  for (const std::string& error : errors) all_empty = all_empty && error.empty();
  if (good != all_empty) ovfuzz::Fail("the check's answer contradicts its texts", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    const std::string text = ovfuzz::AsText(data + 1, size - 1);
    ovfin::Record header;
    std::vector<ovfin::Record> records;
    ovfin::ParseBody(text, &header, &records);
    Check(text, records.size());
    return 0;
  }
  FuzzedDataProvider input(data + 1, size - 1);
  static const char* const kKeys[] = {"CRTSQN", "CRTNAM", "CRTACC", "CRTBNK", "CRTPVC",
                                      "CRTCTY", "CRTDTR", "PSCD",   "NTFCH1", "NTFCH2"};
  Records records;
  const int count = input.ConsumeIntegralInRange<int>(0, 4);
  for (int i = 0; i < count; ++i) {
    Record record;
    for (const char* key : kKeys) {
      if (input.ConsumeBool()) record[key] = ovfuzz::TrickyText(input, 4);
    }
    record["CRTSQN"] = std::to_string(input.ConsumeIntegralInRange<int>(0, 3));
    records.push_back(record);
  }
  std::string text;
  try {
    text = TFinance::BuildBodyText(Record(), records);
  } catch (const EOvException& error) {
    ovfuzz::RequireNotCarried(error);
    return 0;
  }
  Check(text, records.size());
  return 0;
}
