/*
 * Turns the text of spreadsheet cells into the forms application fields take: dates as "yyyymmdd",
 * amounts to the cent, long digit strings, two-digit hours and Y/N flags. Each public function
 * first strips blanks, tabs and line breaks with Trimmed, then uses IsSheetNumber to tell the
 * plain numbers a sheet stores from typed text. What a function does not recognise comes back as
 * the trimmed text, except in CellFlag, which answers "". Dates go through day counts since 1970,
 * so the sheet's 1900 date numbers and typed dates end in one form.
 */
#include "credit/workbook_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/text_trim.h"

namespace {

// The largest date number of the 1900 date system (9999-12-31).
constexpr double kLastDateNumber = 2958465;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// A plain decimal number as a sheet stores it: optional "-", digits, optional fraction, optional
// exponent. No grouping, no blanks.
bool IsSheetNumber(const std::string& text) {
  // Digits before and after the point are counted together, so "5." and ".5" pass but "." and "-"
  // do not. An exponent needs a digit, and any character left over, such as a grouping comma,
  // refuses the text.
  size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == text.size();
}

bool HasExponent(const std::string& text) { return text.find_first_of("Ee") != std::string::npos; }

std::string Trimmed(const std::string& cell) {
  std::string text = TrimBlanks(cell);
  // Tabs and line breaks around a typed value are no part of it.
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // Counts from a year that begins in March, so the leap day falls last. 1970-01-01 gives 0 and
  // 1900-01-01 gives -25567.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

std::string CivilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
  char text[48];
  std::snprintf(text, sizeof text, "%04ld%02u%02u", y, m, d);
  return text;
}

// Years 1 to 9999; 29 February only in leap years, so 1900 has none and 2000 has one.
bool ValidDay(long y, unsigned m, unsigned d) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// A date number of the 1900 system: its day 60 is the 29th of February 1900 that never was.
std::string DateOfNumber(double number) {
  // Date numbers 1 to 2958465 are accepted, with any fraction (time of day) dropped. 59 is
  // 1900-02-28, 61 is 1900-03-01, and 45658 is 20250101.
  if (number < 1 || number >= kLastDateNumber + 1) return "";
  long serial = static_cast<long>(std::floor(number));
  if (serial == 60) return "";
  long days = serial < 60 ? serial - 1 : serial - 2;  // days after 1900-01-01
  return CivilFromDays(DaysFromCivil(1900, 1, 1) + days);
}

// "2025-3-1", "2025/03/01", "2025.3.1", "2025年3月1日", a time of day after a blank ignored.
std::string DateOfText(const std::string& text) {
  std::vector<long> parts;
  size_t i = 0;
  const std::string year_mark = "年", month_mark = "月", day_mark = "日";
  while (i < text.size() && parts.size() < 3) {
    size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    // Each part has one to four digits. Separators may mix, and 年 and 月 are accepted only after
    // the year and the month.
    if (i == start || i - start > 4) return "";
    parts.push_back(std::atol(text.substr(start, i - start).c_str()));
    if (parts.size() == 3) break;
    if (i < text.size() && (text[i] == '-' || text[i] == '/' || text[i] == '.')) {
      ++i;
    } else if (parts.size() == 1 && text.compare(i, year_mark.size(), year_mark) == 0) {
      i += year_mark.size();
    } else if (parts.size() == 2 && text.compare(i, month_mark.size(), month_mark) == 0) {
      i += month_mark.size();
    } else {
      return "";
    }
  }
  if (parts.size() != 3) return "";
  if (text.compare(i, day_mark.size(), day_mark) == 0) i += day_mark.size();
  // After the day only a blank or a T may follow, so "2025-03-01 08:00" and "2025-03-01T08:00"
  // both pass.
  if (i < text.size() && text[i] != ' ' && text[i] != 'T') return "";
  if (!ValidDay(parts[0], static_cast<unsigned>(parts[1]), static_cast<unsigned>(parts[2]))) {
    return "";
  }
  char out[80];
  std::snprintf(out, sizeof out, "%04ld%02ld%02ld", parts[0], parts[1], parts[2]);
  return out;
}

// The part of `text` after `prefix` when it starts with it.
bool DropPrefix(std::string& text, const std::string& prefix) {
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  text = Trimmed(text.substr(prefix.size()));
  return true;
}

bool DropSuffix(std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size() ||
      text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  text = Trimmed(text.substr(0, text.size() - suffix.size()));
  return true;
}

// Number of digits after the point of a plain decimal (no exponent).
size_t Decimals(const std::string& text) {
  size_t dot = text.find('.');
  return dot == std::string::npos ? 0 : text.size() - dot - 1;
}

}  // namespace

// Eight digits are taken as a date as they stand, without a calendar check. Other plain numbers
// are date numbers, so "45658" gives "20250101". A number out of range, or text no form matches,
// comes back unchanged.
std::string CellDate(const std::string& cell) {
  std::string text = Trimmed(cell);
  if (text.size() == 8 && AllDigits(text)) return text;
  if (IsSheetNumber(text)) {
    std::string date = DateOfNumber(std::strtod(text.c_str(), nullptr));
    return date.empty() ? text : date;
  }
  std::string date = DateOfText(text);
  return date.empty() ? text : date;
}

std::string CellAmount(const std::string& cell) {
  std::string text = Trimmed(cell);
  // At most one currency sign is dropped, then the 元 suffix.
  for (const char* sign : {"￥", "RMB", "CNY"}) {
    if (DropPrefix(text, sign)) break;
  }
  DropSuffix(text, "元");
  // A value with at most two decimals and no exponent keeps its own text, so "12.5" stays "12.5".
  // Anything else is rounded: "12.345000001" to "12.35" and "1.5E3" to "1500.00".
  if (!IsSheetNumber(text) || (!HasExponent(text) && Decimals(text) <= 2)) return text;
  // A number the sheet computed or keeps in binary: its nearest cents.
  double value = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) return text;
  char rounded[64];
  std::snprintf(rounded, sizeof rounded, "%.2f", value);
  return std::string(rounded) == "-0.00" ? "0.00" : rounded;
}

std::string CellDigits(const std::string& cell) {
  std::string text = Trimmed(cell);
  // Only unsigned numbers in exponent form are rewritten; others come back as given.
  if (!IsSheetNumber(text) || !HasExponent(text) || text[0] == '-') return text;
  // Written out from the mantissa's digits, so that no digit passes through binary.
  size_t e = text.find_first_of("Ee");
  std::string mantissa = text.substr(0, e);
  long exponent = std::strtol(text.c_str() + e + 1, nullptr, 10);
  if (exponent > 40 || exponent < -40) return text;
  size_t dot = mantissa.find('.');
  std::string digits = mantissa;
  long point = static_cast<long>(mantissa.size());
  if (dot != std::string::npos) {
    digits.erase(dot, 1);
    point = static_cast<long>(dot);
  }
  // Example: "6.2258801E+15" has digits 62258801 and point 1 + 15 = 16, so eight zeros follow,
  // giving "6225880100000000".
  point += exponent;
  if (point < static_cast<long>(digits.size()) || point > 40) return text;  // not a whole number
  digits.append(static_cast<size_t>(point) - digits.size(), '0');
  size_t first = digits.find_first_not_of('0');
  // Leading zeros are dropped; all zeros give "0".
  return first == std::string::npos ? "0" : digits.substr(first);
}

std::string CellHour(const std::string& cell) {
  std::string text = Trimmed(cell);
  // Only a number with a point or exponent counts as a fraction of a day, so "0.375" gives "09". A
  // whole "8" goes on to the colon test and comes back as "8".
  if (IsSheetNumber(text) && (text.find('.') != std::string::npos || HasExponent(text))) {
    double day = std::strtod(text.c_str(), nullptr);
    if (day >= 0 && day < 1) {
      char hour[12];
      // The allowance for a fraction stored a hair under its hour must not carry a moment
      // before midnight into hour 24.
      const int whole = std::clamp(static_cast<int>(std::floor(day * 24 + 1e-9)), 0, 23);
      std::snprintf(hour, sizeof hour, "%02d", whole);
      return hour;
    }
    return text;
  }
  size_t colon = text.find(':');
  // One or two digits before the first colon make the hour: "8:30" gives "08" and "14:05" gives
  // "14".
  if (colon != std::string::npos && colon > 0 && colon <= 2 && AllDigits(text.substr(0, colon))) {
    std::string hour = text.substr(0, colon);
    return hour.size() == 1 ? "0" + hour : hour;
  }
  return text;
}

std::string CellFlag(const std::string& cell) {
  std::string text = Trimmed(cell);
  // Only ASCII letters are upper-cased, so "yes" and "True" match, while multi-byte text is
  // compared as given.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (const char* yes : {"Y", "YES", "TRUE", "1", "是", "√"}) {
    if (text == yes) return "Y";
  }
  for (const char* no : {"N", "NO", "FALSE", "0", "否"}) {
    if (text == no) return "N";
  }
  return "";
}
