/*
 * Builds the L/C overview from an applicant query's rows, without any transaction of its own. Each
 * row's REQSTS, plus RTNFLG when REQSTS is FIN, makes a state code; a map keyed by that code
 * gathers each state's count and its sums per currency, and StateRank then orders the states. Only
 * rows in the issued state FINS whose EPRDAT reads as a date on or after today feed the
 * per-currency month totals, and of those only the ones within the asked days also join the
 * expiring list. ReadCents turns amounts into exact integer cents and DayNumber turns dates into
 * day numbers, so date differences are whole days.
 */
#include "credit/lc_overview.h"

#include <algorithm>
#include <exception>

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "credit/message_text.h"
#include "refdata/sys_property.h"

namespace {

// The states in the order an application lives through them; any other code comes after them.
const char* const kStateOrder[] = {"OPR",  "ACK",  "AUT",  "BNK",  "NTE", "FINS",
                                   "FINR", "FINF", "FIND", "FINC", "FINB"};

// The only code whose rows reach the expiry list and the month totals: REQSTS "FIN" joined with
// RTNFLG "S".
const char kIssuedState[] = "FINS";

// Index in kStateOrder, or 11, one past the last, for any code not listed, so unknown states sort
// after all known ones.
size_t StateRank(const std::string& code) {
  for (size_t i = 0; i < sizeof kStateOrder / sizeof kStateOrder[0]; ++i) {
    if (code == kStateOrder[i]) return i;
  }
  return sizeof kStateOrder / sizeof kStateOrder[0];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Cents of a plain amount text ("1234.5", "-12.00", "1,234.50"); false when it does not read.
bool ReadCents(const std::string& text, Cents* cents) {
  // Sign, grouping commas, one point and digits are the only characters accepted; a '-' anywhere
  // but first, a second point or a comma after the point fails the read.
  Cents whole = 0;
  int fraction = 0, fraction_digits = 0;
  bool negative = false, point = false, digits = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '-' && i == 0) {
      negative = true;
    } else if (c == ',' && !point) {
      continue;
    } else if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c) && !point) {
      // Refuses a whole part above 2^100 before the next multiply, so the __int128 never
      // overflows.
      if (whole > static_cast<Cents>(1) << 100) return false;
      whole = whole * 10 + (c - '0');
      digits = true;
    } else if (IsDigit(c) && fraction_digits < 2) {
      fraction = fraction * 10 + (c - '0');
      ++fraction_digits;
      digits = true;
    } else if (!IsDigit(c)) {
      return false;
    }
  }
  // A text of signs, commas and points alone, or an empty text, does not read.
  if (!digits) return false;
  // One decimal is tenths: "12.5" gives fraction 50, so 1250 cents.
  if (fraction_digits == 1) fraction *= 10;
  *cents = (whole * 100 + fraction) * (negative ? -1 : 1);
  return true;
}

// Days since 1970-01-01 of a valid "yyyymmdd"; false for any other text.
bool DayNumber(const std::string& date, long* days) {
  // The length and digit check comes first, so stol and stoul always get plain digits.
  if (date.size() != 8 || !std::all_of(date.begin(), date.end(), IsDigit)) return false;
  long y = std::stol(date.substr(0, 4));
  unsigned m = static_cast<unsigned>(std::stoul(date.substr(4, 2)));
  unsigned d = static_cast<unsigned>(std::stoul(date.substr(6, 2)));
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // Month and day are range-checked, February allowing 29 only in leap years, so "20230229" fails.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) {
    return false;
  }
  // Counts years from March, which puts a leap day at the end of its year. Tracing 19700101: y
  // becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4 × 146097 + 135080 − 719468 = 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  *days = era * 146097 + static_cast<long>(doe) - 719468;
  return true;
}

// The text of a state as the list shows it, from the code tables.
std::string StateText(const std::string& reqsts, const std::string& rtnflg) {
  if (g_SysProperty == nullptr) return reqsts == "FIN" ? rtnflg : reqsts;
  try {
    return reqsts == "FIN" ? g_SysProperty->GetC_RtnFlg(rtnflg)
                           : g_SysProperty->GetC_ReqSts(reqsts);
  } catch (const std::exception&) {
    return reqsts == "FIN" ? rtnflg : reqsts;
  }
}

}  // namespace

int ExpiryDaysOf(const std::string& text) {
  // Blanks are trimmed first, so " 45 " reads as 45.
  std::string digits = TrimBlanks(text);
  if (digits.empty()) return kDefaultExpiryDays;
  // More than four characters is refused before stoi runs, so "99999" cannot overflow it. A sign
  // or point fails the digit check; 0 passes.
  if (digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), IsDigit) ||
      std::stoi(digits) > kMaxExpiryDays) {
    throw EOvException(MessageWithParams("OVCD433", std::to_string(kMaxExpiryDays)));
  }
  return std::stoi(digits);
}

std::string CentsText(Cents cents) {
  bool negative = cents < 0;
  if (negative) cents = -cents;
  std::string digits;
  Cents whole = cents / 100;
  // do-while always writes at least one digit, so 5 cents gives "0" for the whole part.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
    whole /= 10;
  } while (whole > 0);
  int fraction = static_cast<int>(cents % 100);
  // Tracing 123456750 cents: the whole part 1234567 and the fraction 50 give "1234567.50"; −5
  // gives "-0.05".
  return (negative ? "-" : "") + digits + "." + static_cast<char>('0' + fraction / 10) +
         static_cast<char>('0' + fraction % 10);
}

LcOverview BuildLcOverview(const Records& rows, const std::string& today, int within_days) {
  LcOverview overview;
  overview.today = today;
  // −3 becomes 0 and 100000 becomes 3660.
  overview.within_days = std::max(0, std::min(within_days, kMaxExpiryDays));
  overview.rows = rows.size();
  long today_number = 0;
  // When `today` is not a valid date, dated stays false, so no row reaches the expiry list or the
  // month totals.
  const bool dated = DayNumber(today, &today_number);
  std::map<std::string, StateTotal> states;
  std::map<std::string, std::map<std::string, MonthAmount>> months;
  for (const Record& row : rows) {
    const std::string reqsts = Field(row, "REQSTS");
    // RTNFLG is read only for finished applications; for any other state it stays out of the code.
    const std::string rtnflg = reqsts == "FIN" ? Field(row, "RTNFLG") : "";
    const std::string code = reqsts + rtnflg;
    const std::string currency = Field(row, "CCYNBR");
    Cents amount = 0;
    // On failure ReadCents leaves `amount` untouched; the reset makes an unreadable amount count
    // as zero.
    if (!ReadCents(Field(row, "TRSAMT"), &amount)) amount = 0;
    StateTotal& state = states[code];
    // Code and text are set only by the first row of each state; later rows add to the count and
    // the sums.
    if (state.count++ == 0) {
      state.code = code;
      state.text = Field(row, "C_STSFLG");
      if (state.text.empty()) state.text = StateText(reqsts, rtnflg);
    }
    state.sums[currency] += amount;

    long expiry = 0;
    // Rows that are not issued, or whose EPRDAT is not a valid date, are counted by their state
    // only.
    if (code != kIssuedState || !dated || !DayNumber(Field(row, "EPRDAT"), &expiry)) continue;
    const long days_left = expiry - today_number;
    // Already expired: a date the day before today gives −1 and is left out of both lists.
    if (days_left < 0) continue;
    const std::string eprdat = Field(row, "EPRDAT");
    // EPRDAT passed DayNumber, so it has eight digits and its first six are the "yyyymm" month.
    MonthAmount& month = months[currency][eprdat.substr(0, 6)];
    month.month = eprdat.substr(0, 6);
    ++month.count;
    month.amount += amount;
    // Every open issued L/C counts in its month, but only those within within_days days join the
    // expiry list; with 30 days, day 31 is still in the month totals.
    if (days_left > overview.within_days) continue;
    overview.expiring.push_back({Field(row, "REQNBR"), Field(row, "YURREF"), Field(row, "LCCNBR"),
                                 Field(row, "BNFNAM"), currency, amount, eprdat,
                                 static_cast<int>(days_left)});
  }
  // The map hands the states over in code order, and stable_sort keeps that alphabetical order
  // among codes of equal rank, such as unknown ones.
  for (auto& [code, state] : states) overview.states.push_back(std::move(state));
  std::stable_sort(overview.states.begin(), overview.states.end(),
                   [](const StateTotal& a, const StateTotal& b) {
                     return StateRank(a.code) < StateRank(b.code);
                   });
  std::sort(overview.expiring.begin(), overview.expiring.end(),
            [](const ExpiringLc& a, const ExpiringLc& b) {
              // Ties on days left go by YURREF, so two L/Cs expiring today appear in reference
              // order.
              if (a.days_left != b.days_left) return a.days_left < b.days_left;
              return a.yurref < b.yurref;
            });
  // Months come out of the inner map by key, so each currency's list is ascending.
  for (auto& [currency, by_month] : months) {
    std::vector<MonthAmount>& list = overview.months[currency];
    for (auto& [key, month] : by_month) list.push_back(month);
  }
  return overview;
}
