// What `ov_bench` measured, kept per benchmark so that the ratios against the goals can be
// printed side by side once every benchmark ran. Each benchmark runs three times; the best of the
// three counts, since the machine is shared with other work.
#ifndef OV_BENCH_BENCH_RESULTS_H_
#define OV_BENCH_BENCH_RESULTS_H_

#include <map>
#include <string>

// The best run of one benchmark: processor seconds per iteration and its counters per iteration.
struct BestRun {
  double seconds = 0;
  std::map<std::string, double> counters;
};

// Best runs by benchmark name and arguments ("BM_IniLoad", "BM_ApprovalQuery/100000").
const std::map<std::string, BestRun>& BestRuns();

// Seconds of `name`'s best run; 0 when it did not run.
double BestSeconds(const std::string& name);
// Counter `counter` of `name`'s best run; 0 when missing.
double BestCounter(const std::string& name, const std::string& counter);

#endif  // OV_BENCH_BENCH_RESULTS_H_
