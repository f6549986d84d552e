// The overview as a page: its tables, and the chart of amounts by month drawn in SVG.
#include <algorithm>
#include <cstdio>
#include <exception>

#include "credit/lc_overview.h"
#include "credit/message_text.h"
#include "print/display_keys.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"
#include "resources/localize.h"

namespace {

// Colours that print as they show: black lines and text, grey bars.
const char kPageStyle[] =
    "body{font-family:\"SimSun\",\"WenQuanYi Micro Hei\",sans-serif;font-size:13px;color:#000}"
    "h2{font-size:17px;margin:8px 0}h3{font-size:14px;margin:14px 0 6px}"
    "table.grid{border-collapse:collapse;margin-bottom:6px}"
    "table.grid th,table.grid td{border:1px solid #000;padding:3px 8px}"
    "table.grid th{background:#e6e6e6}td.num{text-align:right}tr.total td{font-weight:bold}"
    "table.grid th,table.grid td.num,table.grid td.code{white-space:nowrap}"
    "svg.chart{display:block;max-width:100%;height:auto;margin:4px 0}"
    "svg.chart rect.bar{fill:#595959;stroke:#000}"
    "p.note{color:#333;font-size:12px}"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}"
    "@media print{h3{page-break-after:avoid}svg.chart,table.grid tr{page-break-inside:avoid}}";

// Geometry of the chart, in its own units (it scales to the page).
constexpr int kLeft = 110, kSlot = 56, kRight = 20, kTop = 34, kPlot = 170, kBottom = 44;

// A literal text of the module in the user's language; the base text when it cannot be read.
std::string Text(const char* literal) {
  // Localize may raise; any std::exception falls back to the literal, so the page still builds in
  // the base text.
  try {
    return Localize(literal);
  } catch (const std::exception&) {
    return literal;
  }
}

std::string Escaped(const std::string& text) { return HtmlEscape(text); }

// CentsText gives the plain "1000.50" form, and ShownAmount groups it for display; the tests show
// "1,000.50".
std::string Amount(Cents cents) { return ShownAmount(CentsText(cents)); }

// A whole amount grouped by thousands, for the scale.
std::string WholeAmount(Cents cents) {
  // Cuts the point and two decimals: 100000 cents shows "1,000.00" and becomes "1,000".
  std::string text = Amount(cents);
  return text.size() > 3 ? text.substr(0, text.size() - 3) : text;
}

// "202401" becomes "2024-01"; any text not six characters long is shown unchanged.
std::string Month(const std::string& yyyymm) {
  return yyyymm.size() == 6 ? yyyymm.substr(0, 4) + "-" + yyyymm.substr(4) : yyyymm;
}

// The code stands in for its name when there are no code tables, the code is empty, or the lookup
// gives an empty name or raises.
std::string CurrencyName(const std::string& code) {
  if (g_SysProperty == nullptr || code.empty()) return code;
  try {
    std::string name = g_SysProperty->GetC_CcyNbr(code);
    return name.empty() ? code : name;
  } catch (const std::exception&) {
    return code;
  }
}

// A step of 1, 2, 2.5 or 5 times a power of ten units, in cents: the least that four steps take
// to reach `top`.
Cents ScaleStep(Cents top) {
  // Starts at one unit (100 cents) and grows tenfold until four steps reach `top`. For top 100000:
  // 1, 2, 2.5 and 5 units fail, and so do 10 through 50 and 100 and 200, but 250 units (25000
  // cents) × 4 = 100000 succeeds. A top of 100 cents or less gives 100 at once.
  for (Cents base = 100;; base *= 10) {
    for (int tenths : {10, 20, 25, 50}) {
      // Tenths make 2.5 exact in integers: 25 tenths of base 10000 is 25000 cents.
      const Cents step = base * tenths / 10;
      if (step * 4 >= top) return step;
    }
  }
}

// One decimal for SVG coordinates, e.g. "42.5".
std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// A cell of text that may wrap, of a number (right-aligned) or of a code or date kept on one line.
enum class CellStyle { kText, kNumber, kCode };

// Escapes the text itself, so callers pass raw values; the kind only picks the class that the
// style sheet makes right-aligned (num) or unwrapped (num, code).
std::string Cell(const std::string& text, CellStyle kind = CellStyle::kText) {
  const char* open = kind == CellStyle::kNumber ? "<td class=\"num\">"
                     : kind == CellStyle::kCode ? "<td class=\"code\">"
                                                : "<td>";
  return open + Escaped(text) + "</td>";
}

std::string HeaderRow(const std::vector<const char*>& captions) {
  std::string row = "<tr>";
  for (const char* caption : captions) row += "<th>" + Escaped(Text(caption)) + "</th>";
  return row + "</tr>";
}

// Each state's row spans as many table rows as it has currencies; a total block follows with each
// currency summed over all states and the overview's row count.
std::string StateTable(const LcOverview& overview) {
  std::string html = "<table class=\"grid\">" + HeaderRow({"状态", "笔数", "币种", "金额合计"});
  std::map<std::string, Cents> totals;
  for (const StateTotal& state : overview.states) {
    // At least 1, so a state without sums still takes a row.
    const std::string span = std::to_string(std::max<size_t>(1, state.sums.size()));
    html += "<tr><td rowspan=\"" + span + "\">" + Escaped(state.text) + "</td>";
    html += "<td class=\"num\" rowspan=\"" + span + "\">" + std::to_string(state.count) + "</td>";
    bool first = true;
    for (const auto& [currency, sum] : state.sums) {
      // The first currency shares the row opened with the state's name and count; later ones open
      // their own, covered by the rowspan cells.
      if (!first) html += "<tr>";
      html += Cell(CurrencyName(currency)) + Cell(Amount(sum), CellStyle::kNumber) + "</tr>";
      totals[currency] += sum;
      first = false;
    }
    // Two empty cells keep the row at four columns when there is no currency.
    if (state.sums.empty()) html += "<td></td><td></td></tr>";
  }
  const std::string span = std::to_string(std::max<size_t>(1, totals.size()));
  html += "<tr class=\"total\"><td rowspan=\"" + span + "\">" + Escaped(Text("合计")) + "</td>";
  // The count shown is overview.rows, the number of rows the overview was built from.
  html += "<td class=\"num\" rowspan=\"" + span + "\">" + std::to_string(overview.rows) + "</td>";
  bool first = true;
  for (const auto& [currency, sum] : totals) {
    html += std::string(first ? "" : "<tr class=\"total\">") + Cell(CurrencyName(currency)) +
            Cell(Amount(sum), CellStyle::kNumber) + "</tr>";
    first = false;
  }
  if (totals.empty()) html += "<td></td><td></td></tr>";
  return html + "</table>";
}

std::string ExpiringTable(const LcOverview& overview) {
  const std::string days = std::to_string(overview.within_days);
  // The heading names the days asked for, whether or not anything expires.
  std::string html = "<h3>" + Escaped(MessageText(MessageWithParams("OVCD428", days))) + "</h3>";
  // When nothing expires, the OVCD429 note replaces the table and also names the days.
  if (overview.expiring.empty()) {
    return html + "<p>" + Escaped(MessageText(MessageWithParams("OVCD429", days))) + "</p>";
  }
  html += "<table class=\"grid\">" + HeaderRow({"业务参考号", "信用证编号", "受益人名称", "币种",
                                                "开证金额", "有效期", "剩余天数"});
  for (const ExpiringLc& lc : overview.expiring) {
    html += "<tr>" + Cell(lc.yurref, CellStyle::kCode) + Cell(lc.lccnbr, CellStyle::kCode) +
            Cell(lc.beneficiary) + Cell(CurrencyName(lc.currency), CellStyle::kCode) +
            Cell(Amount(lc.amount), CellStyle::kNumber) +
            Cell(FormatDate(lc.expiry), CellStyle::kCode) +
            Cell(std::to_string(lc.days_left), CellStyle::kNumber) + "</tr>";
  }
  return html + "</table>";
}

// One heading, chart and table per currency, in the map's order of currency codes.
std::string MonthSections(const LcOverview& overview) {
  // When no issued L/C is still open, or today was not a valid date, one note replaces all charts.
  if (overview.months.empty()) return "<p>" + Escaped(MessageText("OVCD431")) + "</p>";
  std::string html;
  for (const auto& [currency, months] : overview.months) {
    const std::string title = MessageText(MessageWithParams("OVCD430", CurrencyName(currency)));
    // The chart gets the title raw because OverviewChartSvg escapes it; passing the escaped form
    // would escape it twice.
    html += "<h3>" + Escaped(title) + "</h3>" + OverviewChartSvg(months, title);
    html += "<table class=\"grid\">" + HeaderRow({"到期月份", "笔数", "金额合计"});
    for (const MonthAmount& month : months) {
      html += "<tr>" + Cell(Month(month.month), CellStyle::kCode) +
              Cell(std::to_string(month.count), CellStyle::kNumber) +
              Cell(Amount(month.amount), CellStyle::kNumber) + "</tr>";
    }
    html += "</table>";
  }
  return html;
}

}  // namespace

// Drawn in a viewBox of its own units, so the style's max-width scales it to the page; the scale
// is four ScaleSteps, so the largest bar never rises above the top grid line.
std::string OverviewChartSvg(const std::vector<MonthAmount>& months, const std::string& title) {
  // One 56-unit slot per month between a 110-unit left margin for the scale labels and a 20-unit
  // right margin, never under 400: two months need 242 and get 400.
  const int width = std::max(400, kLeft + static_cast<int>(months.size()) * kSlot + kRight);
  // 34 + 170 + 44 = 248: room for the counts above, the plot, then the month labels.
  const int height = kTop + kPlot + kBottom;
  Cents top = 0;
  for (const MonthAmount& month : months) top = std::max(top, month.amount);
  // At least 100 cents, so an empty or all-zero list still gets a one-unit step instead of zero.
  const Cents step = ScaleStep(std::max<Cents>(top, 100));
  const double full = static_cast<double>(step * 4);
  // y grows downward: 0 cents maps to the base line at 204 and the full scale to 34. With full
  // 100000, 25000 cents lies at 204 − 42.5 = 161.5.
  auto y_of = [&](Cents cents) { return kTop + kPlot - kPlot * static_cast<double>(cents) / full; };
  const std::string size = std::to_string(width) + " " + std::to_string(height);
  std::string svg = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(width) + "\" height=\"" + std::to_string(height) +
                    "\" viewBox=\"0 0 " + size + "\" role=\"img\" aria-label=\"" + Escaped(title) +
                    "\">";
  svg += "<title>" + Escaped(title) + "</title>";
  svg += "<g font-size=\"11\" fill=\"#000\">";
  // Five grid lines, for 0 through four steps; the base line is black and the rest are light grey.
  for (int i = 0; i <= 4; ++i) {
    const std::string y = Num(y_of(step * i));
    svg += "<line x1=\"" + std::to_string(kLeft) + "\" y1=\"" + y + "\" x2=\"" +
           std::to_string(width - kRight) + "\" y2=\"" + y + "\" stroke=\"" +
           (i == 0 ? "#000" : "#bfbfbf") + "\" stroke-width=\"1\"/>";
    // Labels end 6 units left of the plot and sit 4 units below their line so they line up with it
    // in the 11-unit font.
    svg += "<text x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + Num(y_of(step * i) + 4) +
           "\" text-anchor=\"end\">" + Escaped(WholeAmount(step * i)) + "</text>";
  }
  for (size_t i = 0; i < months.size(); ++i) {
    const MonthAmount& month = months[i];
    // Bars are inset 10 units in their slot, which leaves them 36 wide with 20 units between them;
    // `center` is a bar's middle for both of its labels.
    const int x = kLeft + static_cast<int>(i) * kSlot + 10;
    const double y = y_of(month.amount);
    const int center = x + (kSlot - 20) / 2;
    // The height reaches down to the base line; the title gives a hover text of month and amount.
    svg += "<rect class=\"bar\" x=\"" + std::to_string(x) + "\" y=\"" + Num(y) + "\" width=\"" +
           std::to_string(kSlot - 20) + "\" height=\"" + Num(kTop + kPlot - y) + "\">" + "<title>" +
           Escaped(Month(month.month) + " " + Amount(month.amount)) + "</title></rect>";
    svg += "<text x=\"" + std::to_string(center) + "\" y=\"" + Num(y - 4) +
           "\" text-anchor=\"middle\">" + std::to_string(month.count) + "</text>";
    svg += "<text x=\"" + std::to_string(center) + "\" y=\"" + std::to_string(kTop + kPlot + 16) +
           "\" text-anchor=\"middle\">" + Escaped(Month(month.month)) + "</text>";
  }
  // The vertical axis, from the top grid line down to the base line along the plot's left edge.
  svg += "<line x1=\"" + std::to_string(kLeft) + "\" y1=\"" + std::to_string(kTop) + "\" x2=\"" +
         std::to_string(kLeft) + "\" y2=\"" + std::to_string(kTop + kPlot) +
         "\" stroke=\"#000\" stroke-width=\"1\"/>";
  return svg + "</g></svg>";
}

Record OverviewPageRecord(const LcOverview& overview) {
  // The date and the row count join the code as parameters, e.g. "OVCD426  ;2024-01-05 ;12".
  const std::string heading =
      MessageText("OVCD426  ;" + FormatDate(overview.today) + " ;" + std::to_string(overview.rows));
  std::string body = "<h2>" + Escaped(heading) + "</h2>";
  body += "<h3>" + Escaped(MessageText("OVCD427")) + "</h3>" + StateTable(overview);
  body += ExpiringTable(overview);
  body += MonthSections(overview);
  body += "<p class=\"note\">" + Escaped(MessageText("OVCD432")) + "</p>";
  // The renderer takes the body from "_format" and the style from "_css".
  return {{"_format", body}, {"_css", kPageStyle}};
}
