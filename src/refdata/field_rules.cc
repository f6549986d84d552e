/*
 * Checks form fields byte by byte on GBK text, with lengths counted in bytes. Each validator goes
 * through RunCheck. RunCheck keeps the untrimmed text as the shown text, returns early on an empty
 * trimmed text or a skip, and otherwise lets a check set a message code or rewrite the shown text.
 * The amount validator normalizes and then regroups the amount through the amount-text functions.
 * The bank-name check may also try each keyword translated by a caller's translator. The date
 * helpers turn digit strings into display forms and return any other shape unchanged.
 */
#include "refdata/field_rules.h"

#include <cstring>
#include <exception>

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "message/carried_text.h"
#include "refdata/amount_text.h"
#include "resources/localize.h"

// These are defined outside the unnamed namespace, so they have external linkage and match the
// extern declarations the forms use.
const char kMsgBadAmount[] = "OVMF003";
const char kMsgBadDate[] = "OVMF004";
const char kMsgBadHour[] = "OVMF005";
const char kMsgBadPhone[] = "OVMF008";
const char kMsgBadMobile[] = "OVMF009";
const char kMsgBadPlace[] = "OVMF010";
const char kMsgBadEmail[] = "OVMF011";
const char kMsgBadBank[] = "OVMF012";
const char kMsgBadAccount[] = "OVMF013";
const char kMsgBadFreeText[] = "OVMF151";

namespace {

// Place-name suffixes, each in GBK and in Big5 so the check works under both character sets.
// The Big5 forms are written as bytes because the sources are compiled to GBK.
const char* const kPlaceSuffixes[] = {
    "市",   "\xa5\xab",         "县",   "\xbf\xa4",         "州",   "\xa6\x7b",
    "盟",   "\xb7\xf9",         "地区", "\xa6\x61\xb0\xcf", "口岸", "\xa4\x66\xa9\xa4",
    "林区", "\xaa\x4c\xb0\xcf", "台湾", "\xa5\x78\xc6\x57", "单位", "\xb3\xe6\xa6\xec",
};

// Matched as substrings, so any text containing "行" already passes. Keywords are tried in this
// order, each in its base form first.
const char* const kBankKeywords[] = {
    "行",
    "信用社",
    "合作社",
    "联社",
    "信托",
    "金库",
    "农信社",
    "结算公司",
    "邮政储汇",
    "中国银联",
    "财务",
    "中国外汇交易中心",
    "信托投资公司",
    "电子联行转换中心",
    "中国人民银行国库",
    "支付系统收费专户",
    "中银香港",
    "公开市场业务操作室",
    "备付金",
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Does no checking of its own. Every caller has already confirmed the bytes are digits and passes
// at most four of them, so the int cannot overflow.
int DigitsValue(const std::string& text, std::size_t pos, std::size_t count) {
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `month` must be 1..12. IsDate checks this before calling, so kDays is never indexed out of
  // range.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// An empty text passes, because no byte is refused.
bool AllOf(const std::string& text, bool (*allowed)(char)) {
  for (char c : text) {
    if (!allowed(c)) return false;
  }
  return true;
}

// The steps every validator shares; `check` sees the trimmed text and may rewrite the field.
template <typename Check>
FieldCheck RunCheck(const std::string& text, bool to_skip, Check check) {
  // The result starts accepted and shows the untrimmed text. Surrounding blanks therefore stay
  // unless the check rewrites `text`.
  FieldCheck result{std::string(), text};
  const std::string trimmed = TrimBlanks(text);
  // A skip still returns the field untouched, so leaving for cancel or exit never changes what the
  // field shows.
  if (trimmed.empty() || to_skip) return result;
  check(trimmed, result);
  return result;
}

FieldCheck SimpleCheck(const std::string& text, bool to_skip, bool (*predicate)(const std::string&),
                       const char* message) {
  return RunCheck(text, to_skip, [&](const std::string& trimmed, FieldCheck& result) {
    if (!predicate(trimmed)) result.message = message;
  });
}

// `text` with its ASCII letters upper-cased; the bytes of a double-byte character (lead byte
// above 0x80) are left as they are.
std::string UpperAsciiLetters(const std::string& text) {
  std::string upper = text;
  for (size_t i = 0; i < upper.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(upper[i]);
    if (byte > 0x80) {
      // Steps past the trail byte.
      ++i;
    } else if (byte >= 'a' && byte <= 'z') {
      upper[i] = static_cast<char>(byte - 'a' + 'A');
    }
  }
  return upper;
}

bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// True when `text` holds the ASCII `word` in any case, starting at a character boundary.
bool HoldsAsciiWord(const std::string& text, const std::string& word) {
  // Both sides are upper-cased, so "Bank" matches "BANK" and "bank".
  const std::string upper = UpperAsciiLetters(text);
  const std::string wanted = UpperAsciiLetters(word);
  for (size_t i = 0; i + wanted.size() <= upper.size(); ++i) {
    if (upper.compare(i, wanted.size(), wanted) == 0) return true;
    // Moves two bytes past a lead byte, so a match is only tried at the start of a character,
    // never on a trail byte.
    if (static_cast<unsigned char>(upper[i]) > 0x80) ++i;
  }
  return false;
}

}  // namespace

bool IsDigits(const std::string& text) { return AllOf(text, IsDigit); }

// "20240229" reads year 2024, month 2, day 29. 2024 is a leap year, so 29 days are allowed. Year 0
// is refused by `year >= 1`.
bool IsDate(const std::string& text) {
  if (text.size() != 8 || !IsDigits(text)) return false;
  const int year = DigitsValue(text, 0, 4);
  const int month = DigitsValue(text, 4, 2);
  const int day = DigitsValue(text, 6, 2);
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsTime(const std::string& text) {
  if (text.size() != 6 || !IsDigits(text)) return false;
  return DigitsValue(text, 0, 2) <= 23 && DigitsValue(text, 2, 2) <= 59 &&
         DigitsValue(text, 4, 2) <= 59;
}

// Unlike NormalizeAmount, this accepts a leading "+". ".5" leaves an empty integer part and fails,
// while "1." passes with an empty fraction. The integer part may have at most 13 digits.
bool IsAmount(const std::string& text) {
  std::string body = text;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.erase(0, 1);
  const std::string::size_type dot = body.find('.');
  const std::string integer = body.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? std::string() : body.substr(dot + 1);
  return !integer.empty() && integer.size() < 14 && fraction.size() < 3 && IsDigits(integer) &&
         IsDigits(fraction);
}

// Only the length and the allowed bytes are checked. The order and count of separators are not.
bool IsPhone(const std::string& text) {
  if (text.size() < 6 || text.size() > 22) return false;
  return AllOf(text, [](char c) { return IsDigit(c) || std::strchr("-() ", c) != nullptr; });
}

bool IsMobile(const std::string& text) { return text.size() >= 8 && IsDigits(text); }

bool IsEmail(const std::string& text) {
  // The "@" search comes first, so an empty text returns false before back() is read.
  return text.find('@') != std::string::npos && text.back() != '@' && text.size() < 36;
}

bool IsAccount(const std::string& text) {
  if (text.empty() || text.size() > 35) return false;
  return AllOf(text, [](char c) {
    return IsDigit(c) || IsAsciiLetter(c) || c == '-' || c == '(' || c == ')';
  });
}

// Only the last byte is tested, against every byte of every suffix. A text therefore passes
// whenever its final byte appears anywhere in the table.
bool IsPlaceName(const std::string& text) {
  if (text.empty() || text.size() > 21) return false;
  const char last = text.back();
  // Needed because std::strchr also finds a suffix's terminating null, so a last byte of 0 would
  // otherwise match every suffix.
  if (last == '\0') return false;
  for (const char* suffix : kPlaceSuffixes) {
    if (std::strchr(suffix, last) != nullptr) return true;
  }
  return false;
}

KeywordTranslator UserLanguageKeywords() {
  // The returned function calls Localize once for each keyword it is given.
  return [](const std::string& keyword) { return Localize(keyword); };
}

// Each keyword is tried in its base form and then, with a translator, in its translated form. A
// translator that raises or returns an empty text only skips that keyword's translation.
bool IsBankName(const std::string& text, const KeywordTranslator& translate) {
  for (const char* keyword : kBankKeywords) {
    if (text.find(keyword) != std::string::npos) return true;
    if (!translate) continue;
    std::string translated;
    try {
      translated = translate(keyword);
    } catch (const std::exception&) {
      continue;  // an unavailable translation leaves the base keyword only
    }
    // Required: find("") returns 0, so an empty translation would make every text a bank name.
    if (translated.empty()) continue;
    // An English keyword names a bank in any case ("Bank", "BANK").
    if (IsAscii(translated) ? HoldsAsciiWord(text, translated)
                            : text.find(translated) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// NormalizeAmount accepts any number of integer digits, so IsAmount is what enforces the 13-digit
// limit. "12345678901234" normalizes to "12345678901234.00", fails IsAmount, and keeps its text
// with "OVMF003". The catch keeps the validator from raising.
FieldCheck ValidateAmountField(const std::string& text, bool to_skip) {
  return RunCheck(text, to_skip, [](const std::string& trimmed, FieldCheck& result) {
    try {
      const std::string amount = NormalizeAmount(trimmed);
      if (IsAmount(amount)) {
        result.text = FormatAmount(amount);
        return;
      }
    } catch (const EOvException&) {
      // an unreadable amount is reported like any other invalid one
    }
    result.message = kMsgBadAmount;
  });
}

// The untrimmed text goes to NormalizeAmount, which ignores blanks anyway. A blank-only text is
// returned as it is rather than becoming "0.00".
std::string PrepareAmountField(const std::string& text) {
  if (TrimBlanks(text).empty()) return text;
  try {
    return NormalizeAmount(text);
  } catch (const EOvException&) {
    return text;
  }
}

FieldCheck ValidateDateField(const std::string& text, bool to_skip) {
  return SimpleCheck(text, to_skip, IsDate, kMsgBadDate);
}

// A one-byte hour is padded and written back before any check, so "a" is shown as "0a" along with
// the message.
FieldCheck ValidateHourField(const std::string& text, bool to_skip) {
  return RunCheck(text, to_skip, [](const std::string& trimmed, FieldCheck& result) {
    std::string hour = trimmed;
    if (hour.size() == 1) {
      hour.insert(0, 1, '0');
      result.text = hour;
    }
    // Leading zeros are allowed ("007"); compare the significant digits without overflow.
    const std::string::size_type first = hour.find_first_not_of('0');
    // "007" gives significant digits "7". All zeros gives "0". Checking the size first keeps
    // DigitsValue within two digits.
    const std::string significant = first == std::string::npos ? "0" : hour.substr(first);
    const bool below_24 = IsDigits(hour) && significant.size() <= 2 &&
                          DigitsValue(significant, 0, significant.size()) < 24;
    if (!below_24) result.message = kMsgBadHour;
  });
}

FieldCheck ValidatePhoneField(const std::string& text, bool mobile, bool to_skip) {
  // The mobile rule runs only after the general phone rule passes. "138-1234-5678" is a valid
  // phone but gets "OVMF009" when `mobile` is set.
  return RunCheck(text, to_skip, [mobile](const std::string& trimmed, FieldCheck& result) {
    if (!IsPhone(trimmed)) {
      result.message = kMsgBadPhone;
    } else if (mobile && !IsMobile(trimmed)) {
      result.message = kMsgBadMobile;
    }
  });
}

FieldCheck ValidatePlaceField(const std::string& text, bool to_skip) {
  return SimpleCheck(text, to_skip, IsPlaceName, kMsgBadPlace);
}

FieldCheck ValidateEmailField(const std::string& text, bool to_skip) {
  return SimpleCheck(text, to_skip, IsEmail, kMsgBadEmail);
}

FieldCheck ValidateBankNameField(const std::string& text, bool to_skip,
                                 const KeywordTranslator& translate) {
  // `translate` is captured by reference; RunCheck calls the check before returning, while the
  // reference is still valid.
  return RunCheck(text, to_skip, [&translate](const std::string& trimmed, FieldCheck& result) {
    if (!IsBankName(trimmed, translate)) result.message = kMsgBadBank;
  });
}

FieldCheck ValidateAccountField(const std::string& text, bool to_skip) {
  return SimpleCheck(text, to_skip, IsAccount, kMsgBadAccount);
}

FieldCheck ValidateFreeTextField(const std::string& text, bool to_skip) {
  // The whole text is checked, not the trimmed one: a form may keep the blank in front of ";".
  FieldCheck result{std::string(), text};
  if (!to_skip && HoldsRecordSeparator(text)) result.message = kMsgBadFreeText;
  return result;
}

std::string FormatDate(const std::string& date) {
  // Only the shape is checked, not the calendar: "20241399" becomes "2024-13-99".
  if (date.size() != 8 || !IsDigits(date)) return date;
  return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

std::string FormatDateTime(const std::string& text, bool display) {
  // The first eight bytes must be a real date. Otherwise the whole text is returned, for example
  // when the month is 13.
  if (text.size() < 8 || !IsDate(text.substr(0, 8))) return text;
  std::string time = text.substr(8);
  if (time.empty()) return FormatDate(text.substr(0, 8));
  // The time part must have an even number of digits, at most six. The digits themselves are not
  // range-checked.
  if (time.size() % 2 != 0 || time.size() > 6 || !IsDigits(time)) return text;
  // Missing minutes and seconds are filled with zeros: "09" becomes "090000", which gives "09:00"
  // or "09:00:00".
  time.resize(6, '0');
  std::string result =
      FormatDate(text.substr(0, 8)) + " " + time.substr(0, 2) + ":" + time.substr(2, 2);
  if (display) result += ":" + time.substr(4, 2);
  return result;
}
