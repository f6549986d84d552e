// The overview of an applicant query's rows: counts and sums by state, the issued L/Cs expiring
// soon, the amounts by month of expiry, and the page the renderer makes of them in each language.
#include "credit/lc_overview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ov_exception.h"
#include "credit/credit_text_env.h"
#include "credit/message_text.h"
#include "print/record_page.h"
#include "resources/localize.h"

namespace {

// REQNBR and LCCNBR derive from yurref, and the currency defaults to "10"; no C_STSFLG is given,
// so state texts come from the code tables.
Record Row(const std::string& yurref, const std::string& reqsts, const std::string& rtnflg,
           const std::string& amount, const std::string& eprdat, const std::string& ccynbr = "10") {
  return {{"REQNBR", "RQ-" + yurref}, {"YURREF", yurref}, {"LCCNBR", "LC-" + yurref},
          {"BNFNAM", "乙公司"},       {"REQSTS", reqsts}, {"RTNFLG", rtnflg},
          {"TRSAMT", amount},         {"CCYNBR", ccynbr}, {"EPRDAT", eprdat}};
}

// Rows of every kind on the 5th of January 2024.
Records SampleRows() {
  // Against 20240105 and 30 days: S-TODAY and S-ALSO fall on day 0, S-USD on day 15 in currency
  // 32, S-LAST on day 30 (in range), S-OUT on day 31 (out), and S-GONE has expired. S-BAD has an
  // unreadable amount and a dashed date; R1 and C1 are finished without being issued.
  return {
      Row("W1", "AUT", "", "100.00", "20240110"),
      Row("W2", "AUT", "", "250.50", "20240111"),
      Row("B1", "BNK", "", "1000.00", "20240301"),
      Row("S-TODAY", "FIN", "S", "300.00", "20240105"),
      Row("S-LAST", "FIN", "S", "400.00", "20240204"),  // the 30th day
      Row("S-OUT", "FIN", "S", "500.00", "20240205"),   // the 31st day
      Row("S-GONE", "FIN", "S", "600.00", "20240104"),  // expired yesterday
      Row("S-ALSO", "FIN", "S", "700.00", "20240105"),
      Row("S-USD", "FIN", "S", "80.00", "20240120", "32"),
      Row("S-BAD", "FIN", "S", "abc", "2024-01-20"),  // no date the overview can read
      Row("R1", "FIN", "R", "900.00", "20240110"),    // refused: never issued
      Row("C1", "FIN", "C", "50.00", "20240110"),
  };
}

std::vector<std::string> References(const LcOverview& overview) {
  std::vector<std::string> references;
  for (const ExpiringLc& lc : overview.expiring) references.push_back(lc.yurref);
  return references;
}

class LcOverviewTest : public ::testing::Test {
 protected:
  // The second argument raises for every name asked of it, so the page has to come from the record
  // alone.
  std::string Page(const LcOverview& overview, unsigned code_page) {
    return BuildRecordPage(
        OverviewPageRecord(overview),
        [](const std::string& name) -> std::string { throw EOvException("no file: " + name); },
        "title", code_page);
  }

  CreditTextEnv env_;
};

// Five states in StateRank order; FINS holds all seven S- rows, and its yuan sum is 300 + 400 +
// 500 + 600 + 700 + 0 for S-BAD = 2500.00, with S-USD's 80.00 kept under "32".
TEST_F(LcOverviewTest, StatesAreCountedAndSummedPerCurrencyInTheOrderOfTheirLife) {
  LcOverview overview = BuildLcOverview(SampleRows(), "20240105", kDefaultExpiryDays);
  EXPECT_EQ(overview.rows, 12u);
  std::vector<std::string> codes;
  for (const StateTotal& state : overview.states) codes.push_back(state.code);
  EXPECT_EQ(codes, (std::vector<std::string>{"AUT", "BNK", "FINS", "FINR", "FINC"}));
  EXPECT_EQ(overview.states[0].count, 2u);
  EXPECT_EQ(CentsText(overview.states[0].sums.at("10")), "350.50");
  EXPECT_EQ(overview.states[0].text, "等待审批");
  const StateTotal& issued = overview.states[2];
  EXPECT_EQ(issued.count, 7u);
  EXPECT_EQ(CentsText(issued.sums.at("10")), "2500.00") << "an unreadable amount counts as zero";
  EXPECT_EQ(CentsText(issued.sums.at("32")), "80.00");
  EXPECT_EQ(issued.text, "成功");
}

// S-ALSO and S-TODAY tie at day 0 and follow reference order; S-OUT (day 31) and S-GONE (day −1)
// stay out.
TEST_F(LcOverviewTest, IssuedLcsExpiringFromTodayToTheLastDayAskedForAreListedSoonestFirst) {
  LcOverview overview = BuildLcOverview(SampleRows(), "20240105", kDefaultExpiryDays);
  EXPECT_EQ(References(overview),
            (std::vector<std::string>{"S-ALSO", "S-TODAY", "S-USD", "S-LAST"}));
  EXPECT_EQ(overview.expiring[0].days_left, 0);
  EXPECT_EQ(overview.expiring[2].days_left, 15);
  EXPECT_EQ(overview.expiring[3].days_left, 30);
  EXPECT_EQ(CentsText(overview.expiring[3].amount), "400.00");
  // Zero days lists only today's L/Cs; −3 is clamped up to 0 and lists the same.
  EXPECT_EQ(References(BuildLcOverview(SampleRows(), "20240105", 0)),
            (std::vector<std::string>{"S-ALSO", "S-TODAY"}));
  EXPECT_EQ(References(BuildLcOverview(SampleRows(), "20240105", -3)),
            (std::vector<std::string>{"S-ALSO", "S-TODAY"}));
  // The day count is clamped down to 3660. From 20231231 to 20240301 across 29 February is 61
  // days, still inside 61.
  EXPECT_EQ(BuildLcOverview(SampleRows(), "20240105", 100000).within_days, kMaxExpiryDays);
  // Across a year's end and a leap day.
  EXPECT_EQ(BuildLcOverview({Row("Y", "FIN", "S", "1.00", "20240301")}, "20231231", 61)
                .expiring[0]
                .days_left,
            61);
}

// Yuan in January: S-TODAY 300 + S-ALSO 700 = 1000.00 over 2 L/Cs. February: S-LAST 400 + S-OUT
// 500 = 900.00. S-GONE and S-BAD are absent.
TEST_F(LcOverviewTest, OpenIssuedAmountsAreGatheredByMonthOfExpiryPerCurrency) {
  LcOverview overview = BuildLcOverview(SampleRows(), "20240105", kDefaultExpiryDays);
  ASSERT_EQ(overview.months.size(), 2u);
  const std::vector<MonthAmount>& yuan = overview.months.at("10");
  ASSERT_EQ(yuan.size(), 2u);
  EXPECT_EQ(yuan[0].month, "202401");
  EXPECT_EQ(yuan[0].count, 2u);
  EXPECT_EQ(CentsText(yuan[0].amount), "1000.00");
  EXPECT_EQ(yuan[1].month, "202402");
  EXPECT_EQ(CentsText(yuan[1].amount), "900.00") << "beyond the days asked for, still open";
  EXPECT_EQ(overview.months.at("32").size(), 1u);
}

TEST_F(LcOverviewTest, SumsStayExactBeyondWhatADoubleHolds) {
  // Three rows of 999999999999999 cents add to 2999999999999997 cents in the __int128 sums and
  // print digit by digit.
  Records rows(3, Row("M", "FIN", "S", "9999999999999.99", "20240301"));
  LcOverview overview = BuildLcOverview(rows, "20240105", 90);
  EXPECT_EQ(CentsText(overview.states[0].sums.at("10")), "29999999999999.97");
  EXPECT_EQ(CentsText(overview.months.at("10")[0].amount), "29999999999999.97");
  EXPECT_EQ(CentsText(-5), "-0.05");
}

TEST_F(LcOverviewTest, DaysAheadAreAWholeNumberInRange) {
  EXPECT_EQ(ExpiryDaysOf(""), kDefaultExpiryDays);
  EXPECT_EQ(ExpiryDaysOf(" 45 "), 45);
  EXPECT_EQ(ExpiryDaysOf("0"), 0);
  EXPECT_EQ(ExpiryDaysOf("3660"), kMaxExpiryDays);
  // "-1" and "1.5" hold non-digits, "3661" is over the limit, "三十" is not digits, and "99999"
  // fails on length; each raises OVCD433 with 3660.
  for (const char* text : {"-1", "3661", "1.5", "三十", "99999"}) {
    try {
      ExpiryDaysOf(text);
      ADD_FAILURE() << text;
    } catch (const EOvException& e) {
      EXPECT_EQ(e.Message(), "OVCD433  ;3660") << text;
    }
  }
}

TEST_F(LcOverviewTest, ThePageShowsEveryPartInEachLanguageWithNothingFromOutside) {
  Records rows = SampleRows();
  // Row 4 is S-LAST, which is listed as expiring, so its beneficiary reaches the page and must
  // appear escaped.
  rows[4]["BNFNAM"] = "<script>alert(1)</script>&";
  struct Case {
    const char* language;
    unsigned code_page;
    const char* heading;
  };
  // The default language under code page 936, English under 437, and traditional Chinese under
  // 950, whose heading is taken from its own message text.
  for (const Case& c : {Case{"", 936, "信用证概览（截至2024-01-05，当前查询结果共12笔）"},
                        Case{"English", 437, "L/C overview (as of 2024-01-05, 12 rows"},
                        Case{"繁體中文", 950, ""}}) {
    env_.UseLanguage(c.language);
    const std::string page =
        Page(BuildLcOverview(rows, "20240105", kDefaultExpiryDays), c.code_page);
    const std::string heading = *c.heading ? c.heading : MessageText("OVCD426  ;2024-01-05 ;12");
    EXPECT_NE(page.find(heading), std::string::npos) << c.language;
    EXPECT_NE(page.find(MessageText("OVCD427")), std::string::npos) << c.language;
    EXPECT_NE(page.find(MessageText("OVCD428  ;30")), std::string::npos) << c.language;
    EXPECT_NE(page.find(Localize("剩余天数")), std::string::npos) << c.language;
    EXPECT_NE(page.find("S-LAST"), std::string::npos) << c.language;
    // S-OUT appears nowhere, because the month tables show no references.
    EXPECT_EQ(page.find("S-OUT"), std::string::npos) << c.language;
    EXPECT_NE(page.find("<svg class=\"chart\""), std::string::npos) << c.language;
    EXPECT_NE(page.find("<rect class=\"bar\""), std::string::npos) << c.language;
    EXPECT_NE(page.find("2024-02"), std::string::npos) << c.language;
    EXPECT_NE(page.find("print-color-adjust:exact"), std::string::npos) << c.language;
    // No script, nothing fetched, the person's texts escaped.
    EXPECT_EQ(page.find("<script"), std::string::npos) << c.language;
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;&amp;"), std::string::npos);
    for (const char* outside : {"src=", "href=", "url(", "@import"}) {
      EXPECT_EQ(page.find(outside), std::string::npos) << c.language << " " << outside;
    }
  }
}

TEST_F(LcOverviewTest, ThePageSaysWhenNothingExpiresOrIsOpen) {
  // One awaiting row, nothing issued: both notes appear, the expiring one naming 7 days, and no
  // chart is drawn.
  const std::string page =
      Page(BuildLcOverview({Row("W1", "AUT", "", "100.00", "20240110")}, "20240105", 7), 936);
  EXPECT_NE(page.find(MessageText("OVCD429  ;7")), std::string::npos);
  EXPECT_NE(page.find(MessageText("OVCD431")), std::string::npos);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
}

TEST_F(LcOverviewTest, BarsRiseWithTheirAmountsUnderAScaleThatHoldsThem) {
  // Largest month 100000 cents: step 25000 and a scale top of 100000, so the bars are 42.5 and 170
  // high, a ratio of 4, and the top label is "1,000".
  const std::vector<MonthAmount> months = {{"202401", 1, 25000}, {"202402", 3, 100000}};
  const std::string svg = OverviewChartSvg(months, "图");
  // Heights of the bars, in the order drawn.
  std::vector<double> heights;
  // Reads each bar's height attribute in the order the rects appear.
  for (size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) {
    size_t h = svg.find("height=\"", at) + 8;
    heights.push_back(std::stod(svg.substr(h, svg.find('"', h) - h)));
  }
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_NEAR(heights[1] / heights[0], 4.0, 0.01);
  EXPECT_LE(heights[1], 170.0);
  EXPECT_GT(heights[1], 170.0 / 2);
  EXPECT_NE(svg.find(">1,000<"), std::string::npos) << "the scale reaches the largest bar";
  EXPECT_NE(svg.find(">3<"), std::string::npos) << "the count above its bar";
}

}  // namespace
