// The overview of the company's L/Cs, drawn from the rows of an applicant query's result (no
// transaction of its own): counts and sums by state, the issued L/Cs that expire soon, and the
// amounts of the issued L/Cs still open by month of expiry, as a page for the page renderer
// (src/print) with the chart drawn in SVG.
#ifndef OV_CREDIT_LC_OVERVIEW_H_
#define OV_CREDIT_LC_OVERVIEW_H_

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "base/record.h"

// The days ahead the person looks when the overview opens.
constexpr int kDefaultExpiryDays = 30;
// The most days ahead that can be asked for.
constexpr int kMaxExpiryDays = 3660;

// The days ahead a person typed: digits from 0 to kMaxExpiryDays, blanks around them ignored, an
// empty text kDefaultExpiryDays. Raises "OVCD433" (the largest number) for any other text.
int ExpiryDaysOf(const std::string& text);

// An amount in cents, wide enough for the sum of any number of rows of the largest amount.
using Cents = __int128;

// "1234567.50" for 123456750 cents: the plain two-decimal amount text.
std::string CentsText(Cents cents);

// One state of the result: REQSTS, or for a finished application "FIN" and its RTNFLG.
struct StateTotal {
  std::string code;  // "AUT", "BNK", "FINS", ...
  std::string text;  // as the list shows it (C_STSFLG)
  size_t count = 0;
  std::map<std::string, Cents> sums;  // by currency code (CCYNBR)
};

// An issued L/C (state final, accepted) that expires within the days asked for.
struct ExpiringLc {
  std::string reqnbr, yurref, lccnbr, beneficiary, currency;
  Cents amount = 0;
  std::string expiry;  // "yyyymmdd"
  int days_left = 0;   // 0: expires today
};

// The issued L/Cs still open that expire in one month, in one currency.
struct MonthAmount {
  std::string month;  // "yyyymm"
  size_t count = 0;
  Cents amount = 0;
};

struct LcOverview {
  std::string today;  // the bank's date, "yyyymmdd"
  int within_days = kDefaultExpiryDays;
  size_t rows = 0;
  std::vector<StateTotal> states;    // in the order of the states' life, unknown ones after
  std::vector<ExpiringLc> expiring;  // soonest first, then by reference
  std::map<std::string, std::vector<MonthAmount>> months;  // by currency, months ascending
};

// The overview of `rows` (list records of the applicant query: REQNBR, YURREF, LCCNBR, BNFNAM,
// REQSTS, RTNFLG, CCYNBR, TRSAMT, EPRDAT; C_STSFLG when the list gave it) on `today`, listing the
// issued L/Cs that expire from today to `within_days` later (clamped to 0..kMaxExpiryDays). An
// amount that does not read counts as zero; a row without a valid expiry date is counted by its
// state only. State texts come from the code tables when a row has none. Never raises.
LcOverview BuildLcOverview(const Records& rows, const std::string& today, int within_days);

// The bar chart of `months` (one currency) as an SVG element: one bar a month, its height the
// amount, the count above it and the month below, a scale of amounts on the left; black and
// greys that print as they show, no script and nothing from outside. `title` heads it (escaped).
std::string OverviewChartSvg(const std::vector<MonthAmount>& months, const std::string& title);

// The page of the overview for the page renderer: "_format" the body (headings, tables and a chart
// per currency, every text from the resource texts in the user's language and every value
// escaped) and "_css" its style, print included. BuildRecordPage (or WriteRecordPage) makes it a
// page; ShowRecord shows it in a web view.
Record OverviewPageRecord(const LcOverview& overview);

#endif  // OV_CREDIT_LC_OVERVIEW_H_
