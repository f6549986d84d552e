// Workbook cells of every kind read as the application record holds dates, amounts, digits,
// hours and flags.
#include "credit/workbook_cells.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of a table test: a label for the failure message, the cell as the sheet hands it over,
// and the text the reader must answer.
struct CellCase {
  const char* name;
  const char* cell;
  const char* expected;
};

TEST(WorkbookCellsTest, DatesReadWhateverTheCellHolds) {
  // Serials 1 to 59 count from 1899-12-31 and serials from 61 onward count from 1899-12-30. The
  // 1900 system counts a 29 February 1900 that the calendar lacks, and serial 60 is that day, so
  // it stays as it is.
  const CellCase kCases[] = {
      {"digits", "20250301", "20250301"},
      {"date number", "45717", "20250301"},
      {"date number with a time", "45717.75", "20250301"},
      {"date number in exponent form", "4.5717E4", "20250301"},
      {"first day of the 1900 system", "1", "19000101"},
      {"day before the one that never was", "59", "19000228"},
      {"day after it", "61", "19000301"},
      {"last day of the system", "2958465", "99991231"},
      {"dashes", "2025-03-01", "20250301"},
      {"slashes without zeros", "2025/3/1", "20250301"},
      {"dots", " 2025.3.1 ", "20250301"},
      {"with a time", "2025-03-01 00:00:00", "20250301"},
      {"Chinese", "2025年3月1日", "20250301"},
      // What reads as no date stays, so the date rule refuses it in its words.
      {"the day that never was", "60", "60"},
      {"no such day", "2025-02-30", "2025-02-30"},
      {"text", "三月一日", "三月一日"},
      {"negative", "-5", "-5"},
      {"beyond the system", "2958466", "2958466"},
      {"month only", "2025-03", "2025-03"},
  };
  for (const CellCase& c : kCases) EXPECT_EQ(CellDate(c.cell), c.expected) << c.name;
}

TEST(WorkbookCellsTest, AmountsReadWhateverTheCellHolds) {
  // A number with at most two decimals passes unchanged; more decimals or an exponent are rounded
  // to cents. 1.2345E-2 is 0.012345, which gives 0.01, and -0.001 gives 0.00 without a sign.
  const CellCase kCases[] = {
      {"whole number", "860000", "860000"},
      {"two decimals", "1234.5", "1234.5"},
      {"binary noise rounds to the nearest cent", "1234.5699999999999", "1234.57"},
      {"noise above", "86000.000000000015", "86000.00"},
      {"exponent", "1.5E3", "1500.00"},
      {"small exponent", "1.2345E-2", "0.01"},
      {"grouped text stays for the amount rules", "1,200,000.00", "1,200,000.00"},
      {"currency sign", "￥1,234.50", "1,234.50"},
      {"currency code", "RMB 1234.50", "1234.50"},
      {"yuan", "1234.50元", "1234.50"},
      {"mistyped stays", "12O,000.00", "12O,000.00"},
      {"negative zero", "-0.001", "0.00"},
  };
  for (const CellCase& c : kCases) EXPECT_EQ(CellAmount(c.cell), c.expected) << c.name;
}

TEST(WorkbookCellsTest, DigitsHoursAndFlags) {
  // An exponent form is written out only when its value is a whole number that fits; 1.5E0 and an
  // exponent far out of range stay as typed.
  const CellCase kDigits[] = {
      {"account as a number", "7.55915678910001E+14", "755915678910001"},
      {"small exponent", "3E0", "3"},
      {"plain", "518000", "518000"},
      {"fraction in exponent form stays", "1.5E0", "1.5E0"},
      {"beyond any account stays", "1E99999999999999999999", "1E99999999999999999999"},
      {"text", "0755-88888888", "0755-88888888"},
  };
  for (const CellCase& c : kDigits) EXPECT_EQ(CellDigits(c.cell), c.expected) << c.name;
  // A time number is a fraction of a day: 0.375 * 24 = 9, read as "09". The hour is cut down, not
  // rounded, so a fraction just below 1 gives 23 rather than 24. A plain "9" stays without a
  // leading zero.
  const CellCase kHours[] = {
      {"time number", "0.375", "09"},         {"time", "9:30", "09"},
      {"two digits", "14:00:00", "14"},       {"plain", "9", "9"},
      {"a day and more stays", "1.5", "1.5"},
      {"a moment before midnight", ".9999999999999998", "23"},
  };
  for (const CellCase& c : kHours) EXPECT_EQ(CellHour(c.cell), c.expected) << c.name;
  // Text in neither list, such as "可以", gets an empty flag rather than a guess.
  const CellCase kFlags[] = {
      {"Y", "Y", "Y"},         {"yes", "yes", "Y"}, {"true", "TRUE", "Y"}, {"one", "1", "Y"},
      {"shi", "是", "Y"},      {"tick", "√", "Y"},  {"N", "n", "N"},       {"no", "No", "N"},
      {"false", "FALSE", "N"}, {"zero", "0", "N"},  {"fou", "否", "N"},    {"other", "可以", ""},
  };
  for (const CellCase& c : kFlags) EXPECT_EQ(CellFlag(c.cell), c.expected) << c.name;
}

}  // namespace
