// Workbook cells as a person's spreadsheet leaves them (credit/workbook_cells.h). Each reader
// answers without failing, and what it answers is either a part of the cell as it stands or a
// value of its kind: a valid date "yyyymmdd", an amount rounded to "-?digits.dd", written-out
// digits, a two-digit hour; a flag is "Y", "N" or "".
#include <cstddef>
#include <cstdint>
#include <string>

#include "credit/workbook_cells.h"
#include "fuzz_support.h"
#include "refdata/field_rules.h"

namespace {

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsRounded(const std::string& text) {
  const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() < start + 4 || text[text.size() - 3] != '.') return false;
  return AllDigits(text.substr(start, text.size() - 3 - start)) &&
         AllDigits(text.substr(text.size() - 2));
}

bool PartOf(const std::string& cell, const std::string& value) {
  return cell.find(value) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string cell = ovfuzz::AsText(data, size);
  const std::string date = CellDate(cell);
  if (!PartOf(cell, date) && !IsDate(date)) ovfuzz::Fail("a date read is no date", cell, date);
  const std::string amount = CellAmount(cell);
  if (!PartOf(cell, amount) && !IsRounded(amount)) {
    ovfuzz::Fail("a rounded amount has another shape", cell, amount);
  }
  const std::string digits = CellDigits(cell);
  if (!PartOf(cell, digits) && !AllDigits(digits)) {
    ovfuzz::Fail("written-out digits are not digits", cell, digits);
  }
  const std::string hour = CellHour(cell);
  if (!PartOf(cell, hour) && !(hour.size() == 2 && AllDigits(hour) && hour < "24")) {
    ovfuzz::Fail("an hour read is no hour", cell, hour);
  }
  const std::string flag = CellFlag(cell);
  if (flag != "Y" && flag != "N" && !flag.empty()) ovfuzz::Fail("a flag is neither", cell, flag);
  return 0;
}
