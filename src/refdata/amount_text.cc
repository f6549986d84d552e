/*
 * Parses amount text and renders it as a grouped figure, in Chinese capital words or in English
 * words; it also compares amounts. NormalizeAmount comes first in each path: it checks the
 * characters, drops commas, spaces and leading zeros, and cuts the fraction to two digits.
 * SplitNormalized then splits the result into sign, integer and fraction. AmountInWords adds a
 * limit of 13 integer digits, and AmountInEnglishWords calls it first only for those refusals.
 */
#include "refdata/amount_text.h"

#include <cstdint>

#include "base/ov_exception.h"
#include "resources/data_text.h"
#include "resources/localize.h"

namespace {

// Thirteen digits stay within the range of IntegerWords and within the trillions of the English
// scales.
constexpr std::size_t kMaxIntegerDigits = 13;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void RaiseNotANumber(const std::string& text) {
  throw EOvException(text + " is not a valid number");
}

// Splits a normalised amount into sign, integer digits and the two fraction digits.
struct AmountParts {
  bool negative = false;
  std::string integer;
  std::string fraction;
};

AmountParts SplitNormalized(const std::string& normalized) {
  AmountParts parts;
  std::string body = normalized;
  if (!body.empty() && body[0] == '-') {
    parts.negative = true;
    body.erase(0, 1);
  }
  const std::string::size_type dot = body.find('.');
  parts.integer = body.substr(0, dot);
  // NormalizeAmount's results always carry a dot, so the "00" default matters only for other
  // input.
  parts.fraction = dot == std::string::npos ? "00" : body.substr(dot + 1);
  return parts;
}

const char* const kDigitWords[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};

// 1..9999 with the place words; one "零" stands for any run of inner zeros.
std::string WordsBelowTenThousand(unsigned value) {
  static const char* const kPlaces[] = {"仟", "佰", "拾", ""};
  static const unsigned kDivisors[] = {1000, 100, 10, 1};
  std::string words;
  bool pending_zero = false;
  for (int i = 0; i < 4; ++i) {
    const unsigned digit = value / kDivisors[i] % 10;
    // Zeros only mark a pending zero once a digit has been written, and one zero word goes before
    // the next nonzero digit. For 1005, the 1 is written with its thousands word, then the zero
    // word, then 5. Trailing zeros add nothing.
    if (digit == 0) {
      if (!words.empty()) pending_zero = true;
      continue;
    }
    if (pending_zero) words += kDigitWords[0];
    pending_zero = false;
    words += kDigitWords[digit];
    words += kPlaces[i];
  }
  return words;
}

// 1 .. 10^16-1 grouped by 万 and 亿; a lower group that does not fill its places starts with "零".
std::string IntegerWords(std::uint64_t value) {
  constexpr std::uint64_t kYi = 100000000;
  constexpr std::uint64_t kWan = 10000;
  // Splits at 10^8 and then at 10^4. For 100005000 the remainder 5000 is below 10^7, so the zero
  // word joins the two groups.
  if (value >= kYi) {
    std::string words = IntegerWords(value / kYi) + "亿";
    const std::uint64_t rest = value % kYi;
    if (rest == 0) return words;
    if (rest < kYi / 10) words += kDigitWords[0];
    return words + IntegerWords(rest);
  }
  if (value >= kWan) {
    std::string words = WordsBelowTenThousand(static_cast<unsigned>(value / kWan)) + "万";
    const std::uint64_t rest = value % kWan;
    if (rest == 0) return words;
    // For 10005 the remainder 5 is below 1000, so the zero word joins the two groups.
    if (rest < kWan / 10) words += kDigitWords[0];
    return words + WordsBelowTenThousand(static_cast<unsigned>(rest));
  }
  return WordsBelowTenThousand(static_cast<unsigned>(value));
}

}  // namespace

std::string NormalizeAmount(const std::string& text) {
  if (text.empty()) return "0.00";
  // One sign at most, and only before the number: a "-" anywhere else would land inside the
  // digits of the result.
  bool seen_number = false;
  bool seen_sign = false;
  for (char c : text) {
    if (c == '-') {
      // Examples: "-1,000" passes, while "1-0" and "--1" raise.
      if (seen_number || seen_sign) RaiseNotANumber(text);
      seen_sign = true;
    } else if (IsDigit(c) || c == '.') {
      seen_number = true;
    } else if (c != ',' && c != ' ') {
      RaiseNotANumber(text);
    }
  }
  std::string result;
  bool significant = false;
  bool seen_dot = false;
  int fraction_digits = 0;
  for (char c : text) {
    if (c == ',' || c == ' ') continue;
    // Until the first significant character, zeros are skipped and the sign is kept. "-007.5"
    // becomes "-7.5" here and "-7.50" after padding.
    if (!significant) {
      if (c == '0') continue;
      if (c == '-') {
        result += c;
        continue;
      }
      significant = true;
      // A number that starts at the dot gets a leading 0, so ".5" becomes "0.50".
      if (c == '.') result += '0';
    }
    if (c == '.') {
      // Later dots are skipped, so "1.2.3" reads as "1.23".
      if (seen_dot) continue;
      seen_dot = true;
      result += c;
      continue;
    }
    result += c;
    // Digits past the second fraction digit are cut, not rounded, so "1.239" gives "1.23".
    if (seen_dot && ++fraction_digits == 2) break;
  }
  // Text of nothing but zeros, separators and a sign gives 0.00 without its sign. "-0.00" keeps
  // its sign, and CompareAmounts treats that as zero.
  if (!significant) return "0.00";
  if (!seen_dot) {
    result += ".00";
  } else if (fraction_digits == 0) {
    result += "00";
  } else if (fraction_digits == 1) {
    result += "0";
  }
  return result;
}

std::string FormatAmount(const std::string& text) {
  const AmountParts parts = SplitNormalized(NormalizeAmount(text));
  std::string grouped;
  const std::size_t size = parts.integer.size();
  for (std::size_t i = 0; i < size; ++i) {
    // A comma goes before each digit that starts a group of three counted from the right, so
    // 1234567 gives 1,234,567.
    if (i > 0 && (size - i) % 3 == 0) grouped += ',';
    grouped += parts.integer[i];
  }
  return (parts.negative ? "-" : "") + grouped + "." + parts.fraction;
}

std::string ShownAmount(const std::string& text) {
  try {
    return FormatAmount(text);
  } catch (const EOvException&) {
    // Text that is not a number is shown as given.
    return text;
  }
}

std::string AmountInWords(const std::string& text) {
  const AmountParts parts = SplitNormalized(NormalizeAmount(text));
  bool all_digits = parts.integer.size() <= kMaxIntegerDigits && parts.fraction.size() == 2;
  for (char c : parts.integer + parts.fraction) all_digits = all_digits && IsDigit(c);
  // Refuses more than 13 integer digits, so 10000000000000 raises.
  if (!all_digits) RaiseNotANumber(text);

  const std::uint64_t yuan = std::stoull(parts.integer);
  const int jiao = parts.fraction[0] - '0';
  const int fen = parts.fraction[1] - '0';
  // Zero of either sign gives the zero-yuan text with no minus word.
  if (yuan == 0 && jiao == 0 && fen == 0) return "零元整";

  std::string words = parts.negative ? "负" : "";
  if (yuan > 0) words += IntegerWords(yuan) + "元";
  if (jiao > 0) {
    words += kDigitWords[jiao];
    words += "角";
  } else if (fen > 0 && yuan > 0) {
    words += kDigitWords[0];
  }
  if (fen > 0) {
    words += kDigitWords[fen];
    words += "分";
  } else {
    // Without fen the text ends in the whole word, also after jiao, as for 1.50.
    words += "整";
  }
  return words;
}

namespace {

const char* const kEnglishOnes[] = {"",        "ONE",     "TWO",       "THREE",    "FOUR",
                                    "FIVE",    "SIX",     "SEVEN",     "EIGHT",    "NINE",
                                    "TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                                    "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
const char* const kEnglishTens[] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                                    "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};

// 1..999 in words.
std::string EnglishBelowThousand(unsigned value) {
  std::string words;
  auto add = [&words](const std::string& word) {
    if (!words.empty()) words += " ";
    words += word;
  };
  // For 345 this gives THREE HUNDRED, then FORTY joined to -FIVE by a hyphen.
  if (value >= 100) add(std::string(kEnglishOnes[value / 100]) + " HUNDRED");
  value %= 100;
  if (value >= 20) {
    add(kEnglishTens[value / 10]);
    if (value % 10 != 0) words += std::string("-") + kEnglishOnes[value % 10];
  } else if (value > 0) {
    add(kEnglishOnes[value]);
  }
  return words;
}

}  // namespace

std::string AmountInEnglishWords(const std::string& text) {
  AmountInWords(text);  // the same refusals
  const AmountParts parts = SplitNormalized(NormalizeAmount(text));
  std::uint64_t value = std::stoull(parts.integer);
  static const char* const kScales[] = {"", " THOUSAND", " MILLION", " BILLION", " TRILLION"};
  std::string words;
  for (int scale = 4; scale >= 0; --scale) {
    std::uint64_t divisor = 1;
    // Groups of three run from trillions down, and zero groups are skipped, so 1000001 gives ONE
    // MILLION ONE.
    for (int i = 0; i < scale; ++i) divisor *= 1000;
    const unsigned group = static_cast<unsigned>(value / divisor % 1000);
    if (group == 0) continue;
    if (!words.empty()) words += " ";
    words += EnglishBelowThousand(group) + kScales[scale];
  }
  if (words.empty()) words = "ZERO";
  // Cents are written as a fraction of 100: 12.05 gives TWELVE AND 05/100 ONLY.
  if (parts.fraction != "00") words += " AND " + parts.fraction + "/100";
  // A negative zero gets no MINUS.
  if (parts.negative && (value != 0 || parts.fraction != "00")) words = "MINUS " + words;
  return words + " ONLY";
}

std::string AmountInUserWords(const std::string& text) {
  int charset = 936;
  try {
    // If the charset cannot be read, 936 stays and the Chinese words are used.
    charset = GetCurrentCharset();
  } catch (const EOvException&) {
  }
  if (charset == 437) return AmountInEnglishWords(text);
  return GbkToUserText(AmountInWords(text));
}

int CompareAmounts(const std::string& left, const std::string& right) {
  std::string a = NormalizeAmount(left), b = NormalizeAmount(right);
  bool a_negative = !a.empty() && a[0] == '-', b_negative = !b.empty() && b[0] == '-';
  if (a_negative) a.erase(0, 1);
  if (b_negative) b.erase(0, 1);
  // A negative zero is zero.
  if (a == "0.00") a_negative = false;
  if (b == "0.00") b_negative = false;
  if (a_negative != b_negative) return a_negative ? -1 : 1;
  // Both values are normalised and unsigned, so the longer integer part is the larger. Equal
  // lengths compare as text because the fraction always has two digits.
  int order = a.size() != b.size() ? (a.size() < b.size() ? -1 : 1) : a.compare(b);
  if (order != 0) order = order < 0 ? -1 : 1;
  // For two negatives, the order of the magnitudes is reversed.
  return a_negative ? -order : order;
}
