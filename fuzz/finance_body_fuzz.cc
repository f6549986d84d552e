// The business file body: "#" header line, then one record a line, fields joined by " ;".
// The module (TFinance::BuildBodyText / ParseBodyText) and the finance stand-in (ovfin::FormatBody
// / ParseBody, and the spreadsheet form BodyToCsv / CsvToBody) must agree.
//
// First byte 0: the rest is a body read by the module; what was read is written again (or refused
// with OVMF150 exactly for a field not carried) and reads back the same on both sides. First byte
// 1: a spreadsheet text; what CsvToBody accepts goes through BodyToCsv and back unchanged.
// Otherwise: tricky header and records; the module refuses with OVMF150 exactly what
// IsRecordFieldCarried refuses, and its text reads back unchanged on both sides.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "body_text.h"
#include "finance/finance.h"
#include "fuzz_support.h"
#include "message/carried_text.h"

namespace {

bool AllCarried(const Records& records) {
  for (const Record& record : records) {
    for (const auto& [key, value] : record) {
      if (!IsRecordFieldCarried(key, value)) return false;
    }
  }
  return true;
}

// Both sides read `text` as `header` and `records`.
void RequireBothRead(const std::string& text, const Record& header, const Records& records) {
  Record module_header;
  Records module_records;
  TFinance::ParseBodyText(text, &module_header, &module_records);
  if (module_header != header || module_records != records) {
    ovfuzz::Fail("the module reads the body back differently",
                 ovfuzz::Dump({header}) + ovfuzz::Dump(records),
                 ovfuzz::Dump({module_header}) + ovfuzz::Dump(module_records));
  }
  ovfin::Record library_header;
  std::vector<ovfin::Record> library_records;
  ovfin::ParseBody(text, &library_header, &library_records);
  if (library_header != header || library_records != records) {
    ovfuzz::Fail("the finance library reads the module's body differently",
                 ovfuzz::Dump({header}) + ovfuzz::Dump(records),
                 ovfuzz::Dump({library_header}) + ovfuzz::Dump(library_records));
  }
}

void CheckWrite(const Record& header, const Records& records, bool must_accept) {
  std::string text;
  try {
    text = TFinance::BuildBodyText(header, records);
  } catch (const EOvException& error) {
    ovfuzz::RequireNotCarried(error);
    if (must_accept) {
      ovfuzz::Fail("BuildBodyText refused carried fields", error.Message(),
                   ovfuzz::Dump({header}) + ovfuzz::Dump(records));
    }
    return;
  }
  // Keys with line breaks pass the writer on purpose but are written raw (left open, README.md).
  for (const Record& record : records) {
    for (const auto& field : record) {
      if (field.first.find_first_of("\r\n") != std::string::npos) return;
    }
  }
  for (const auto& field : header) {
    if (field.first.find_first_of("\r\n") != std::string::npos) return;
  }
  Records expected;
  for (const Record& record : ovfuzz::AsReadBack(records)) {
    // A record without fields is an empty line, which both readers skip.
    if (!record.empty()) expected.push_back(record);
  }
  RequireBothRead(text, ovfuzz::AsReadBack({header}).front(), expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest = ovfuzz::AsText(data + 1, size - 1);
  if (data[0] == 0) {
    Record header;
    Records records;
    TFinance::ParseBodyText(rest, &header, &records);
    // Unlike the record-set reader, the body reader keeps a key holding a break token.
    CheckWrite(header, records, AllCarried({header}) && AllCarried(records));
    return 0;
  }
  if (data[0] == 1) {
    std::string body;
    if (!ovfin::CsvToBody(rest, &body)) return 0;
    // Compared as records: empty lines of a body carry nothing.
    std::string again;
    ovfin::Record header;
    ovfin::Record header_again;
    std::vector<ovfin::Record> records;
    std::vector<ovfin::Record> records_again;
    ovfin::ParseBody(body, &header, &records);
    // Left open (README.md): a field with an empty key does not survive the sheet.
    if (header.count("") != 0) return 0;
    for (const ovfin::Record& record : records) {
      if (record.count("") != 0) return 0;
    }
    // Left open (README.md): a body of some shapes (a key-less field, no columns) is written by
    // BodyToCsv as a sheet CsvToBody refuses; only a sheet read again is compared.
    if (!ovfin::CsvToBody(ovfin::BodyToCsv(body), &again)) return 0;
    ovfin::ParseBody(again, &header_again, &records_again);
    if (header != header_again || records != records_again) {
      ovfuzz::Fail("a spreadsheet body does not come back", body, again);
    }
    return 0;
  }
  FuzzedDataProvider input(data + 1, size - 1);
  const Record header = ovfuzz::TrickyRecord(input, 3);
  Records records;
  const int count = input.ConsumeIntegralInRange<int>(0, 3);
  for (int i = 0; i < count; ++i) records.push_back(ovfuzz::TrickyRecord(input, 4));
  CheckWrite(header, records, AllCarried({header}) && AllCarried(records));
  return 0;
}
