#include "report_page.h"

#include <ovwin.h>

#include <cstdlib>

#include "message/ini_plus.h"

namespace ovprint {

namespace {

std::string Get(const Record& record, const char* key) {
  auto it = record.find(key);
  return it == record.end() ? std::string() : it->second;
}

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
    report.name = Get(description, "REPNAM");
    report.landscape = Get(description, "ORIENT") == "L";
    for (const Record& row : Section(contents, report.code)) {
      ReportField field;
      field.part = Get(row, "PART").empty() ? "BODY" : Get(row, "PART");
      field.key = Get(row, "FIELD");
      field.caption = Get(row, "TITLE");
      field.width = std::atoi(Get(row, "WIDTH").c_str());
      report.fields.push_back(field);
    }
    reports[report.code] = report;
  }
  return reports;
}

std::string ReportPage(const Report& report, const std::string& data) {
  TIniPlus set;
  set.LoadStream(data, true);
  Records headers = Section(set, "HEADER");
  const Record header = headers.empty() ? Record() : headers.front();
  const std::string title = Get(header, "TITLE").empty() ? report.name : Get(header, "TITLE");

  std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>" + Escaped(title) +
      "</title><style>@page{size:A4 " + (report.landscape ? "landscape" : "portrait") +
      ";margin:12mm}body{font-family:sans-serif;font-size:11px}h1{font-size:16px;"
      "text-align:center}.pair{margin-right:24px}table{border-collapse:collapse;width:100%;"
      "margin:8px 0}th,td{border:1px solid #444;padding:3px;text-align:left}</style></head>"
      "<body><h1>" +
      Escaped(title) + "</h1>" + Pairs(report, "HEAD", header) + "<table><thead><tr>";
  for (const ReportField& field : report.fields) {
    if (field.part != "BODY") continue;
    html += "<th" +
            (field.width > 0 ? " style=\"width:" + std::to_string(field.width) + "px\""
                             : std::string()) +
            ">" + Escaped(field.caption) + "</th>";
  }
  html += "</tr></thead><tbody>";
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
