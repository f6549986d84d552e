// Amounts and dates as typed or received (refdata). An amount text either raises EOvException or
// normalises to "-?digits.dd", stable when normalised again, grouped by FormatAmount without
// changing its digits, and accepted by IsAmount when its integer part fits; the Chinese capitals
// are written for every amount of at most 13 integer digits. Dates and times are checked and
// formatted without failing, and a valid date is formatted as "yyyy-mm-dd".
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/numeric_text.h"
#include "fuzz_support.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"

namespace {

bool IsNormalAmount(const std::string& text) {
  size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const size_t dot = text.find('.');
  if (dot == std::string::npos || dot == i || dot + 3 != text.size()) return false;
  for (size_t k = i; k < text.size(); ++k) {
    if (k != dot && (text[k] < '0' || text[k] > '9')) return false;
  }
  return true;
}

std::string WithoutCommas(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != ',') out.push_back(c);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = ovfuzz::AsText(data, size);
  std::string normal;
  try {
    normal = NormalizeAmount(text);
  } catch (const EOvException&) {
    normal.clear();
  }
  if (!normal.empty()) {
    if (!IsNormalAmount(normal))
      ovfuzz::Fail("a normalised amount has another shape", text, normal);
    if (NormalizeAmount(normal) != normal) ovfuzz::Fail("normalising is not stable", text, normal);
    const std::string grouped = FormatAmount(text);
    if (WithoutCommas(grouped) != normal)
      ovfuzz::Fail("grouping changed the amount", normal, grouped);
    const size_t digits = normal.find('.') - (normal[0] == '-' ? 1 : 0);
    if (digits <= 13) {
      if (!IsAmount(normal)) ovfuzz::Fail("a normalised amount is refused", text, normal);
      if (AmountInWords(text).empty()) ovfuzz::Fail("an amount has no words", normal);
    }
    ValidateAmountField(text, false);
    PrepareAmountField(text);
  }
  if (IsDate(text)) {
    const std::string formatted = FormatDate(text);
    if (formatted.size() != 10 ||
        formatted.substr(0, 4) + formatted.substr(5, 2) + formatted.substr(8, 2) != text) {
      ovfuzz::Fail("a valid date was formatted wrongly", text, formatted);
    }
  } else {
    FormatDate(text);
  }
  FormatDateTime(text, true);
  FormatDateTime(text, false);
  IsTime(text);
  ValidateDateField(text, false);
  ValidateHourField(text, false);
  TextToLong(text);
  return 0;
}
