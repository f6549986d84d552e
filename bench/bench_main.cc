// Entry point of `ov_bench`: runs every benchmark three times, prints Google Benchmark's usual
// table, then the ratios against their goals from the best of three runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_results.h"

namespace {

// A function-local static, created on first use and shared by the reporter, which writes it, and
// the readers below.
std::map<std::string, BestRun>& MutableBestRuns() {
  static std::map<std::string, BestRun> runs;
  return runs;
}

// Keeps the fastest repetition of each benchmark while the console shows them all.
class BestOfReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Skips the aggregate rows that repetitions add, runs with an error, and runs with zero
      // iterations, which would otherwise divide by zero below.
      if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred) continue;
      std::string name = run.run_name.function_name;
      // With arguments the key becomes for example "BM_ApprovalQuery/100000", the form PrintRatios
      // asks for.
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      // Processor time of the benchmark's thread: the wall clock of a machine shared with other
      // builds counts their work too.
      const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      BestRun& best = MutableBestRuns()[name];
      // Zero means the name has not been seen yet. Only a strictly faster run replaces the kept
      // one, so three runs of 3.1, 2.9 and 3.0 ms keep 2.9.
      if (best.seconds != 0 && best.seconds <= seconds) continue;
      best.seconds = seconds;
      // The counters are replaced together with the time, so both always come from the same
      // repetition.
      best.counters.clear();
      for (const auto& [key, counter] : run.counters) {
        // Counters flagged as averages are already per iteration.
        best.counters[key] = counter.value;
      }
    }
    // Passes every run on to the console reporter, which prints the usual table.
    ConsoleReporter::ReportRuns(runs);
  }
};

void PrintRatio(const char* what, double ratio, const char* goal, bool met) {
  std::printf("%-62s %9.3f   %-18s %s\n", what, ratio, goal, met ? "met" : "NOT MET");
}

// Ratio of `over` to `under` (0 when either is missing).
double Ratio(double over, double under) { return over > 0 && under > 0 ? over / under : 0; }

void PrintRatios() {
  std::printf(
      "\nRatios, best of three runs by processor time (2 cores shared with other builds)\n");
  std::printf("%-62s %9s   %-18s %s\n", "what", "ratio", "goal", "");
  // Throughput ratios: the same bytes on both sides, so the inverse ratio of the times.
  const double ini = Ratio(BestSeconds("BM_InihLoad"), BestSeconds("BM_IniLoadFromStream"));
  PrintRatio("TIni::LoadFromStream / inih building the same sections", ini, ">= 1", ini >= 1);
  const double ini_bare = Ratio(BestSeconds("BM_InihScan"), BestSeconds("BM_IniLoadFromStream"));
  PrintRatio("  (against inih keeping nothing, for reference)", ini_bare, "-", true);
  const double plus = Ratio(BestSeconds("BM_InihLoadRecordText"), BestSeconds("BM_IniPlusLoad"));
  PrintRatio("TIniPlus::LoadStream / inih on the record-set text", plus, ">= 1", plus >= 1);
  const double plus_bare =
      Ratio(BestSeconds("BM_InihScanRecordText"), BestSeconds("BM_IniPlusLoad"));
  PrintRatio("  (against inih keeping nothing, for reference)", plus_bare, "-", true);
  // memcpy's time over ToStream's: a goal of 0.1 asks ToStream to reach a tenth of memcpy's
  // throughput.
  const double to_stream = Ratio(BestSeconds("BM_Memcpy"), BestSeconds("BM_IniPlusToStreamLarge"));
  PrintRatio("TIniPlus::ToStream / memcpy of the same bytes", to_stream, ">= 0.1",
             to_stream >= 0.1);
  const double to_stream_short =
      Ratio(BestSeconds("BM_MemcpyShortFields"), BestSeconds("BM_IniPlusToStreamShortFields"));
  PrintRatio("  records of four short fields", to_stream_short, ">= 0.1", to_stream_short >= 0.1);
  const double localize = Ratio(BestSeconds("BM_RawSqliteLookup"), BestSeconds("BM_Localize"));
  PrintRatio("Localize of a message code / raw prepared SQLite lookup", localize, ">= 2",
             localize >= 2);
  // The row count grows tenfold, so at most 11 allows nearly linear growth: 0.5 s and then 5.2 s
  // give 10.4, which is met.
  for (const char* query : {"BM_ApprovalQuery", "BM_ApplicantQuery"}) {
    const std::string name = query;
    const std::string small = name + "/10000";
    const std::string large = name + "/100000";
    const double total = Ratio(BestSeconds(large), BestSeconds(small));
    // substr(3) drops the "BM_" prefix from the printed name.
    PrintRatio((name.substr(3) + " 100,000 rows / 10,000 rows").c_str(), total, "<= 11",
               total > 0 && total <= 11);
    const double module = Ratio(BestCounter(large, "module_s"), BestCounter(small, "module_s"));
    PrintRatio("  module's share", module, "<= 11", module > 0 && module <= 11);
    const double bank = Ratio(BestCounter(large, "bank_s"), BestCounter(small, "bank_s"));
    PrintRatio("  simulator's share", bank, "<= 11", bank > 0 && bank <= 11);
    // The same query against a fake bank, for example "BM_ApprovalQueryModule/10000".
    const std::string fake = name + "Module";
    const double alone = Ratio(BestSeconds(fake + "/100000"), BestSeconds(fake + "/10000"));
    PrintRatio("  module alone against a fake bank", alone, "<= 11", alone > 0 && alone <= 11);
  }
  std::printf("%-62s %9.3f s  (no goal)\n", "batch of 500 approved in packages of 50",
              BestSeconds("BM_ApproveBatch/500"));
  const double print = BestCounter("BM_PrintToPdf", "wall_s");
  PrintRatio("a page printed to PDF through the kept Chromium, wall s", print, "<= 0.3 s",
             print > 0 && print <= 0.3);
  const double import = BestSeconds("BM_ImportWorkbook/1000");
  std::printf("%-62s %9.3f s  %-16s %s\n", "workbook of 1,000 applications read, checks included",
              import, "<= 1 s", import > 0 && import <= 1 ? "met" : "NOT MET");
  const double overview = BestSeconds("BM_Overview/100000");
  std::printf("%-62s %9.3f s  %-16s %s\n", "overview of 100,000 rows drawn as a page", overview,
              "<= 1 s", overview > 0 && overview <= 1 ? "met" : "NOT MET");
}

}  // namespace

const std::map<std::string, BestRun>& BestRuns() { return MutableBestRuns(); }

double BestSeconds(const std::string& name) {
  auto found = BestRuns().find(name);
  return found == BestRuns().end() ? 0 : found->second.seconds;
}

double BestCounter(const std::string& name, const std::string& counter) {
  auto found = BestRuns().find(name);
  if (found == BestRuns().end()) return 0;
  auto value = found->second.counters.find(counter);
  return value == found->second.counters.end() ? 0 : value->second;
}

int main(int argc, char** argv) {
  // The host stand-ins the Localize and query benchmarks start come from this build's stage.
  setenv("OV_STAGE_DIR", OV_DEFAULT_STAGE_DIR, /*overwrite=*/0);
  benchmark::Initialize(&argc, argv);
  // An argument Google Benchmark does not know ends the program with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BestOfReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Runs only after every benchmark has run, since each ratio compares two of them; a benchmark
  // left out by a filter reads as 0.
  PrintRatios();
  return 0;
}
