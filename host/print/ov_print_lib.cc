// The print library stand-in ("SYS:BASEDLL:PRINT"), bound by name: list reports described by the
// host's report tables, rendered as HTML and printed to PDF files in the host's print folder.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "html_pdf.h"
#include "ovprint_api.h"
#include "report_page.h"

#define OV_HOST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct State {
  std::mutex mutex;
  bool initialised = false;
  std::string config;
  ovprint::Reports reports;
  OvPrintObserver observer = nullptr;
  void* observer_context = nullptr;
};

State& Library() {
  static State state;
  return state;
}

int Fail(char* errbuf, const std::string& text) {
  if (errbuf) std::snprintf(errbuf, 256, "%s", text.c_str());
  return 0;
}

}  // namespace

OV_HOST_EXPORT int SetConfigInfo(const char* config, char* /*errbuf*/) {
  std::lock_guard<std::mutex> lock(Library().mutex);
  Library().config = config ? config : "";
  return 1;
}

OV_HOST_EXPORT int InitPrint(const char* rep_content, const char* rep_descript,
                             const char* /*app_name*/, const char* /*login_name*/,
                             const char* /*param*/, HWND /*app_window*/, char* errbuf) {
  if (!rep_content || !rep_descript) return Fail(errbuf, "InitPrint: no report tables");
  std::lock_guard<std::mutex> lock(Library().mutex);
  Library().reports = ovprint::ParseReports(rep_content, rep_descript);
  Library().initialised = true;
  return 1;
}

OV_HOST_EXPORT int Setup(HWND /*owner*/, char* /*errbuf*/) { return 1; }

OV_HOST_EXPORT int Preview(const char* report, const char* data, char* errbuf) {
  std::string html;
  OvPrintObserver observer = nullptr;
  void* context = nullptr;
  {
    std::lock_guard<std::mutex> lock(Library().mutex);
    if (!Library().initialised)
      return Fail(errbuf, "Preview: the print library is not initialised");
    const std::string name = report ? report : "";
    auto it = Library().reports.find(name);
    if (it == Library().reports.end()) {
      return Fail(errbuf, "Preview: no report description for \"" + name + "\"");
    }
    html = ovprint::ReportPage(it->second, data ? data : "");
    observer = Library().observer;
    context = Library().observer_context;
  }
  // A list report numbers its pages at their foot; its paper and margins are its own.
  ovpdf::PageSetup setup;
  setup.footer = "&p/&P";
  setup.margin_top = setup.margin_bottom = setup.margin_left = setup.margin_right = 0.5;
  std::string error;
  const std::string pdf = ovpdf::PageToPdf(html, ovpdf::PrintFolder(), report, setup, &error);
  if (pdf.empty()) return Fail(errbuf, error);
  if (observer) observer(pdf.c_str(), context);
  return 1;
}

OV_HOST_EXPORT void OvPrintSetObserver(OvPrintObserver observer, void* context) {
  std::lock_guard<std::mutex> lock(Library().mutex);
  Library().observer = observer;
  Library().observer_context = context;
}
