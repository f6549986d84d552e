// Values of workbook cells as the application record holds them. The spreadsheet library hands a
// cell over as the text the sheet stores: a number as its digits ("45678", "1.2345E+4"), a formula
// as its cached result (never evaluated), a text as it was typed. These readers take a cell of any
// kind: a date typed as text or kept as a date number, an amount typed with separators or kept as
// a number. What does not read as its kind is answered as it stands (trimmed), so that the field
// check of the application pages refuses it in its own words.
#ifndef OV_CREDIT_WORKBOOK_CELLS_H_
#define OV_CREDIT_WORKBOOK_CELLS_H_

#include <string>

// A date as "yyyymmdd": "20250301"; a date number of the 1900 date system (days since
// 1899-12-30, a fraction being the time of day; "45717", "45717.5", "4.5717E4"); a text "2025-3-1",
// "2025/03/01", "2025.3.1" or "2025年3月1日", a time of day after it ignored.
std::string CellDate(const std::string& cell);

// An amount: a number with more than two decimals or an exponent is rounded to cents
// ("1234.5699999"
// -> "1234.57", "1.5E3" -> "1500.00"); a currency sign in front ("￥", "RMB", "CNY") and "元"
// behind are dropped; anything else (grouped digits "1,234.50") as it stands, for the amount rules.
std::string CellAmount(const std::string& cell);

// Digits kept as a number (accounts, post codes, counts): a number in exponent form written out
// ("7.55915678910001E+14" -> "755915678910001"); anything else as it stands.
std::string CellDigits(const std::string& cell);

// An hour of the day: a time number (a fraction of a day, "0.375" -> "09") or a time "9:00" ->
// "09"; anything else as it stands.
std::string CellHour(const std::string& cell);

// A yes/no cell: "Y" for "Y", "YES", "TRUE", "1", "是", "√"; "N" for "N", "NO", "FALSE", "0",
// "否" (ASCII case ignored); "" for any other text.
std::string CellFlag(const std::string& cell);

#endif  // OV_CREDIT_WORKBOOK_CELLS_H_
