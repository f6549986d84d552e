// The list reports of the host's report tables printed with the widest values their fields hold:
// laid out by the browser that prints them at the width of their paper's line, no report runs
// past its margins and no value runs out of its column; titles and captions in each session's
// language.
#include "report_page.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>

#include "message/ini_plus.h"
#include "test_files.h"

namespace ovprint {
namespace {

const std::string kDigits35 = "12345678901234567890123456789012345";

// The widest value a report field holds: accounts of 35 digits, references of 30 characters,
// the largest amount, names of 24 Chinese characters; other fields a long Chinese text.
std::string WidestValue(const std::string& key) {
  static const std::map<std::string, std::string> widest = {
      {"BNFACC", kDigits35},
      {"CRTACC", kDigits35},
      {"C_ACCNBR", "上海分行-" + kDigits35 + "-人民币"},
      {"ACCOUNT", "上海分行-" + kDigits35 + "-人民币-上海示范物流有限公司"},
      {"YURREF", "KVR202612130000000000000000001"},
      {"LCCNBR", "LC2720261203000500001"},
      {"REQNBR", "LC20261213000000000001"},
      {"C_TRSAMT", "9,999,999,999,999.99"},
      {"S_C_TRSAMT", "99999999999999999.99"},
      {"OPRDAT", "20261213"},
      {"EPTDAT", "20261213"},
      {"EPRDAT", "20261213"},
      {"C_EPTDAT", "2026-12-13 09:00:00"},
      {"C_OPRDAT", "2026-12-13 09:00:00"},
      {"MAKEDATE", "2026-12-13 09:00:00"},
      {"LGNNAM", "operator20"},
      {"CRTSQN", "000000000012"},
  };
  auto it = widest.find(key);
  return it != widest.end() ? it->second : "广州示范机械制造有限公司天河区示范路一百号示范大厦";
}

std::string SourceFile(const std::string& name) {
  const char* source = std::getenv("OV_SOURCE_DIR");
  return OvUtf8ToAnsi(ReadFileBytes(std::string(source ? source : ".") + "/data/params/" + name));
}

// The report's data: a header with every HEAD and FOOT field, three rows with every column.
std::string WidestData(const Report& report) {
  TIniPlus data;
  Record header;
  Record row;
  for (const ReportField& field : report.fields) {
    (field.part == "BODY" ? row : header)[field.key] = OvUtf8ToAnsi(WidestValue(field.key));
  }
  data.PutProperty("HEADER", header, 0);
  for (int i = 0; i < 3; ++i) data.PutProperty("DETAIL", row, i);
  return data.ToStream();
}

// What overflows when the browser lays `page` out on a line of `width_px` CSS pixels: "none", or
// the page's width and the texts of the cells whose content runs out of them.
std::string Overflow(const std::string& page, int width_px, const TempDir& dir) {
  const char kMeasure[] =
      "<script>const root=document.documentElement;const out=[];"
      "if(root.scrollWidth>root.clientWidth)out.push('page '+root.scrollWidth+'>'+"
      "root.clientWidth);for(const cell of document.querySelectorAll('th,td'))"
      "if(cell.scrollWidth>cell.clientWidth)out.push(cell.textContent);"
      "document.body.setAttribute('data-overflow',out.length?out.join(' / '):'none');</script>";
  std::string measured = page;
  measured.insert(measured.rfind("</body>"), kMeasure);
  WriteFileBytes(dir.PathOf("report.html"), measured);
  const std::string command =
      "timeout 60 chromium --headless --no-sandbox --disable-gpu --no-first-run "
      "--disable-background-networking --user-data-dir=" +
      dir.PathOf("profile") + " --window-size=" + std::to_string(width_px) + ",900 --dump-dom " +
      dir.PathOf("report.html") + " 2>/dev/null";
  std::string dom;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) dom.append(buffer, read);
    pclose(pipe);
  }
  std::smatch found;
  if (!std::regex_search(dom, found, std::regex("data-overflow=\"([^\"]*)\""))) {
    return "not measured (is chromium installed?)";
  }
  return found[1];
}

TEST(ReportPageTest, EveryListFitsItsPage) {
  const Reports reports = ParseReports(SourceFile("repcontent.txt"), SourceFile("repdescript.txt"));
  ASSERT_FALSE(reports.empty());
  TempDir dir("ovreport");
  for (const auto& [code, report] : reports) {
    bool has_columns = false;
    for (const ReportField& field : report.fields) has_columns |= field.part == "BODY";
    if (!has_columns) continue;
    const int line_px = static_cast<int>(LineWidthMm(report) / 25.4 * 96);
    EXPECT_EQ(Overflow(ReportPage(report, WidestData(report)), line_px, dir), "none")
        << code << " on a line of " << line_px << " px";
  }
}

TEST(ReportPageTest, ColumnsShareTheLineByTheirWidths) {
  Report report;
  report.fields = {{"BODY", "A", "a", 100},
                   {"BODY", "B", "b", 300},
                   {"HEAD", "H", "h", 0},
                   {"BODY", "C", "c", 0}};
  const std::string page = ReportPage(report, "");
  // C has no width: it counts as one of average width (200).
  for (const char* width : {"width:16.67%", "width:50.00%", "width:33.33%"}) {
    EXPECT_NE(page.find(width), std::string::npos) << width << "\n" << page;
  }
  EXPECT_NE(page.find("table-layout:fixed"), std::string::npos);
}

TEST(ReportPageTest, PaperAndOrientationGiveTheLine) {
  const Reports reports = ParseReports(
      "[L]\r\nFIELD=A ;\r\n[P]\r\nFIELD=A ;\r\n[X]\r\nFIELD=A ;\r\n",
      "[REPDESCRIPT]\r\nREPCOD=L ;ORIENT=L ;PAPER=A4 ;\r\nREPCOD=P ;ORIENT=P ;PAPER=A3 ;\r\n"
      "REPCOD=X ;ORIENT=P ;PAPER=Z9 ;\r\n");
  EXPECT_DOUBLE_EQ(LineWidthMm(reports.at("L")), 273);
  EXPECT_DOUBLE_EQ(LineWidthMm(reports.at("P")), 273);
  EXPECT_EQ(reports.at("X").paper, "A4");
  EXPECT_DOUBLE_EQ(LineWidthMm(reports.at("X")), 186);
}

const char kDescript[] = "[REPDESCRIPT]\r\nREPCOD=R ;ENGNAM=Results ;REPNAM=处理结果 ;\r\n";
const char kContent[] = "[R]\r\nFIELD=YURREF ;ENGTITLE=Reference ;TITLE=业务参考号 ;\r\n";

TEST(ReportPageTest, TitlesAndCaptionsFollowTheSessionsLanguage) {
  OvSetAnsiCodePage(437);
  Reports english = ParseReports(kContent, kDescript);
  OvSetAnsiCodePage(0);
  ASSERT_EQ(english.count("R"), 1u);
  EXPECT_EQ(english["R"].name, "Results");
  ASSERT_EQ(english["R"].fields.size(), 1u);
  EXPECT_EQ(english["R"].fields[0].caption, "Reference");
  Reports chinese = ParseReports(kContent, kDescript);
  EXPECT_EQ(chinese["R"].name, "处理结果");
  EXPECT_EQ(chinese["R"].fields[0].caption, "业务参考号");
}

}  // namespace
}  // namespace ovprint
