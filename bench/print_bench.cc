// A page printed to PDF through the Chromium the host keeps running, as the desktops and the
// print library print: the time from the page to its PDF, on the wall clock (the work is
// Chromium's, in another process).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "html_pdf.h"

namespace {

// A page of an application's size: a title, a table of sixty rows.
std::string ApplicationSizedPage() {
  std::string html =
      "<html><head><meta charset=\"UTF-8\"><title>Domestic L/C</title></head>"
      "<body leftmargin=\"30\"><h1>Domestic L/C Application</h1><table>";
  for (int i = 0; i < 60; ++i) {
    html += "<tr><td><b>Field " + std::to_string(i) + ":</b><u>value " + std::to_string(i) +
            "</u></td><td><b>Other:</b><u>text</u></td></tr>";
  }
  return html + "</table></body></html>";
}

void BM_PrintToPdf(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "ov_bench_print";
  fs::create_directories(dir);
  ovpdf::PageSetup setup;
  setup.header = "Domestic Letter of Credit";
  setup.footer = "&p/&P";
  const std::string page = ApplicationSizedPage();
  std::string error;
  // The first print starts the browser, which the desktop starts when it starts.
  if (ovpdf::PageToPdf(page, dir.string(), "warm", setup, &error).empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  double wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::string pdf = ovpdf::PageToPdf(page, dir.string(), "page", setup, &error);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (pdf.empty()) state.SkipWithError(error.c_str());
  }
  state.counters["wall_s"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}
BENCHMARK(BM_PrintToPdf)->Iterations(20)->Repetitions(3);

}  // namespace
