/*
 * Prints a record list through an installed renderer when one is set. Otherwise it builds an HTML
 * table of the records' values and hands it to the desktop print with preview. The renderer lives
 * in a function-local static that SetListPrinter replaces and PrintRecordList tests on each call.
 * PrintList copies the rows and carries the header's TITLE into the first one before printing.
 */
#include "credit/forms/list_print.h"

#include <ovwin.h>
#include <windows.h>

#include "toolkit/desktop.h"

namespace {

// Built on first use, so setting or testing the renderer never depends on static initialization
// order.
ListPrinter& Printer() {
  static ListPrinter printer;
  return printer;
}

// One pass, so an inserted entity is never escaped again; "a<b&c" becomes "a&lt;b&amp;c".
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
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

}  // namespace

void SetListPrinter(ListPrinter printer) { Printer() = std::move(printer); }

void PrintRecordList(const std::string& template_name, const Records& records) {
  if (Printer()) {
    Printer()(template_name, records);
    return;
  }
  // The page is shown by the browser, which reads UTF-8.
  std::string html = "<html><head><meta charset=\"UTF-8\"></head><body><table border=\"1\">";
  for (const auto& record : records) {
    html += "<tr>";
    for (const auto& [key, value] : record) {
      // TITLE is not a cell: it names the printed page.
      if (key == "TITLE") continue;
      html += "<td>" + Escaped(OvAnsiToUtf8(value)) + "</td>";
    }
    html += "</tr>";
  }
  html += "</table></body></html>";
  std::string title = template_name;
  // Falls back to the template name when there are no records or the first has no TITLE.
  if (!records.empty() && records.front().count("TITLE")) title = records.front().at("TITLE");
  Desktop().Print(title, html, true);
}

void PrintList(const Records& rows, Record header, const std::string& template_name) {
  Records printed = rows;
  // The title is carried only when the header has a non-empty one and there is a first row to take
  // it.
  if (!printed.empty() && !Field(header, "TITLE").empty()) printed.front()["TITLE"] = header["TITLE"];
  PrintRecordList(template_name, printed);
}
