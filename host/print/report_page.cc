/*
 * Turns the host's report tables into Report descriptions and renders one report with its data as
 * a printable HTML page. ParseReports reads each description and the content section named by its
 * code; ReportPage loads the data text, takes the first HEADER record for the title and the HEAD
 * and FOOT pairs, and writes one table row per DETAIL record with column widths from ColumnShares.
 * LineWidthMm uses the same paper table as ParseReports.
 */
#include "report_page.h"

#include <ovwin.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "message/ini_plus.h"
#include "session_language.h"

namespace ovprint {

namespace {

// Looks the key up without inserting, so a missing field gives an empty text.
std::string Get(const Record& record, const char* key) {
  auto it = record.find(key);
  return it == record.end() ? std::string() : it->second;
}

// Converts to UTF-8 first, then escapes byte by byte; the four escaped characters are ASCII, so
// multi-byte UTF-8 sequences pass through unchanged.
std::string Escaped(const std::string& ansi) {
  std::string out;
  for (char c : OvCodePageToUtf8(OvDisplayCodePage(), ansi)) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Page margin on every side, in millimetres.
constexpr double kMarginMm = 12;

struct Paper {
  const char* name;
  double width_mm;  // portrait
  double height_mm;
};

// Millimetres in portrait; LineWidthMm swaps them for landscape. PaperOf falls back to index 1, so
// A4 must stay second.
const Paper kPapers[] = {{"A3", 297, 420},       {"A4", 210, 297}, {"A5", 148, 210},
                         {"B4", 250, 353},       {"B5", 176, 250}, {"letter", 215.9, 279.4},
                         {"legal", 215.9, 355.6}};

// The match ignores case, so "letter" and "LETTER" both match; an empty or unknown name gives A4,
// e.g. "Z9" gives 210 by 297.
const Paper& PaperOf(const std::string& name) {
  for (const Paper& paper : kPapers) {
    if (strcasecmp(paper.name, name.c_str()) == 0) return paper;
  }
  return kPapers[1];
}

Records Section(TIniPlus& set, const std::string& name) {
  Records records;
  const int size = set.GetSectionSize(name);
  for (int i = 0; i < size; ++i) {
    Record record;
    set.GetProperty(record, name, i);
    records.push_back(record);
  }
  return records;
}

// Only the fields of `part` are written, each as a bold caption and its header value; with none of
// them no empty div is written.
std::string Pairs(const Report& report, const std::string& part, const Record& header) {
  std::string html;
  for (const ReportField& field : report.fields) {
    if (field.part != part) continue;
    html += "<span class=\"pair\"><b>" + Escaped(field.caption) + "</b> " +
            Escaped(Get(header, field.key.c_str())) + "</span>";
  }
  return html.empty() ? html : "<div class=\"" + part + "\">" + html + "</div>";
}

}  // namespace

// A description without REPCOD is skipped, and a later one with the same code replaces the earlier
// one. Content sections are read only for described codes.
Reports ParseReports(const std::string& rep_content, const std::string& rep_descript) {
  TIniPlus descriptions;
  descriptions.LoadStream(rep_descript, true);
  TIniPlus contents;
  contents.LoadStream(rep_content, true);
  Reports reports;
  for (const Record& description : Section(descriptions, "REPDESCRIPT")) {
    Report report;
    report.code = Get(description, "REPCOD");
    if (report.code.empty()) continue;
    // Host data in the session's language: the English title and captions in an English
    // session, the Chinese ones (in Big5 for Traditional Chinese) otherwise.
    report.name = ovhostlang::Say(Get(description, "REPNAM"), Get(description, "ENGNAM"));
    // Only an exact "L" is landscape; anything else, empty included, is portrait.
    report.landscape = Get(description, "ORIENT") == "L";
    report.paper = PaperOf(Get(description, "PAPER")).name;
    for (const Record& row : Section(contents, report.code)) {
      ReportField field;
      field.part = Get(row, "PART").empty() ? "BODY" : Get(row, "PART");
      field.key = Get(row, "FIELD");
      field.caption = ovhostlang::Say(Get(row, "TITLE"), Get(row, "ENGTITLE"));
      // atoi gives 0 for an empty or non-numeric width, which ColumnShares treats as average
      // width.
      field.width = std::atoi(Get(row, "WIDTH").c_str());
      report.fields.push_back(field);
    }
    reports[report.code] = report;
  }
  return reports;
}

// Example: A4 landscape gives 297 - 24 = 273 mm, as does A3 portrait.
double LineWidthMm(const Report& report) {
  const Paper& paper = PaperOf(report.paper);
  return (report.landscape ? paper.height_mm : paper.width_mm) - 2 * kMarginMm;
}

namespace {

// The columns' shares of the line in percent, in the order of the BODY fields; a column without
// a width counts as one of average width.
std::vector<double> ColumnShares(const Report& report) {
  std::vector<double> widths;
  double given = 0;
  int with_width = 0;
  for (const ReportField& field : report.fields) {
    if (field.part != "BODY") continue;
    widths.push_back(field.width);
    if (field.width > 0) {
      given += field.width;
      ++with_width;
    }
  }
  // With no positive width at all every column counts 1, so they share the line equally.
  const double average = with_width > 0 ? given / with_width : 1;
  double total = 0;
  for (double& width : widths) {
    if (width <= 0) width = average;
    total += width;
  }
  // Example: widths 100, 300 and none give average 200, total 600, shares 16.67, 50 and 33.33.
  for (double& width : widths) width = width * 100 / total;
  return widths;
}

}  // namespace

// Data without a HEADER section gives an empty header, so the title falls back to the report name
// and HEAD and FOOT values are empty.
std::string ReportPage(const Report& report, const std::string& data) {
  TIniPlus set;
  set.LoadStream(data, true);
  Records headers = Section(set, "HEADER");
  const Record header = headers.empty() ? Record() : headers.front();
  const std::string title = Get(header, "TITLE").empty() ? report.name : Get(header, "TITLE");

  // A fixed table layout keeps every column at its share however long a value is; the value
  // wraps inside it, between any two characters when it has no place to break.
  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>" + Escaped(title) +
      "</title><style>@page{size:" + report.paper + " " +
      (report.landscape ? "landscape" : "portrait") +
      ";margin:12mm}body{margin:0;font-family:sans-serif;font-size:11px;"
      "overflow-wrap:anywhere}h1{font-size:16px;text-align:center}.pair{margin-right:24px}"
      "table{border-collapse:collapse;table-layout:fixed;width:100%;margin:8px 0}"
      "th,td{border:1px solid #444;padding:3px;text-align:left;vertical-align:top;"
      "overflow-wrap:anywhere}</style></head><body><h1>" +
      Escaped(title) + "</h1>" + Pairs(report, "HEAD", header) + "<table><thead><tr>";
  // One share per BODY field in the order of the loop below, so `column` stays in range.
  const std::vector<double> shares = ColumnShares(report);
  size_t column = 0;
  for (const ReportField& field : report.fields) {
    if (field.part != "BODY") continue;
    char width[32];
    std::snprintf(width, sizeof width, "%.2f%%", shares[column++]);
    html += std::string("<th style=\"width:") + width + "\">" + Escaped(field.caption) + "</th>";
  }
  html += "</tr></thead><tbody>";
  // A row missing a key gets an empty cell, so every row has as many cells as the header.
  for (const Record& row : Section(set, "DETAIL")) {
    html += "<tr>";
    for (const ReportField& field : report.fields) {
      if (field.part == "BODY") html += "<td>" + Escaped(Get(row, field.key.c_str())) + "</td>";
    }
    html += "</tr>";
  }
  return html + "</tbody></table>" + Pairs(report, "FOOT", header) + "</body></html>";
}

}  // namespace ovprint
