// List reports of the print library stand-in: the report descriptions and contents of the host's
// parameter tables, and the HTML page of one report.
#ifndef OV_HOST_PRINT_REPORT_PAGE_H_
#define OV_HOST_PRINT_REPORT_PAGE_H_

#include <map>
#include <string>
#include <vector>

namespace ovprint {

// One field of a report: where it stands, its record key, caption and column width (pixels).
struct ReportField {
  std::string part;  // "HEAD" (above the list), "BODY" (a column), "FOOT" (below the list)
  std::string key;
  std::string caption;
  int width =
      0;  // the column's share of the line (pixels at the width the report was laid out for)
};

struct Report {
  std::string code;
  std::string name;          // title unless the header's TITLE gives one
  bool landscape = false;    // ORIENT "L"
  std::string paper = "A4";  // PAPER: A3, A4, A5, B4, B5, letter or legal
  std::vector<ReportField> fields;
};

using Reports = std::map<std::string, Report>;

// Reads the descriptions (section REPDESCRIPT: REPCOD, REPNAM, ENGNAM, ORIENT, PAPER) and the
// contents (one section per report code: PART, FIELD, TITLE, ENGTITLE, WIDTH), both record-set
// texts of the host (GBK). Titles and captions come in the session's language: ENGNAM and
// ENGTITLE in an English session, the Chinese ones otherwise (Big5 under code page 950). A content
// section without a description is ignored; a paper the library does not know is A4.
Reports ParseReports(const std::string& rep_content, const std::string& rep_descript);

// The width the report's lines have on its paper in its orientation, inside the page margins,
// in millimetres.
double LineWidthMm(const Report& report);

// The UTF-8 page of report `report` for `data` (record-set text: section HEADER, one record, and
// section DETAIL, the rows; ANSI code page). Every value is escaped. The columns share the line
// in the proportions of their WIDTH and a value longer than its column wraps, so the list never
// runs past the page's margins.
std::string ReportPage(const Report& report, const std::string& data);

}  // namespace ovprint

#endif  // OV_HOST_PRINT_REPORT_PAGE_H_
