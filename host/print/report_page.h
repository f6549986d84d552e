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
  int width = 0;
};

struct Report {
  std::string code;
  std::string name;        // title unless the header's TITLE gives one
  bool landscape = false;  // ORIENT "L"
  std::vector<ReportField> fields;
};

using Reports = std::map<std::string, Report>;

// Reads the descriptions (section REPDESCRIPT: REPCOD, REPNAM, ORIENT) and the contents (one
// section per report code: PART, FIELD, TITLE, WIDTH), both record-set texts in the ANSI code
// page. A content section without a description is ignored.
Reports ParseReports(const std::string& rep_content, const std::string& rep_descript);

// The UTF-8 page of report `report` for `data` (record-set text: section HEADER, one record, and
// section DETAIL, the rows; ANSI code page). Every value is escaped.
std::string ReportPage(const Report& report, const std::string& data);

}  // namespace ovprint

#endif  // OV_HOST_PRINT_REPORT_PAGE_H_
