// A workbook of 1,000 applications read into drafts with the draft editor's checks, through the
// staged finance library; and the overview of 100,000 rows of an applicant query drawn as a page.
#include <benchmark/benchmark.h>
#include <ovwin.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "credit/credit_text_env.h"
#include "credit/draft_workbook.h"
#include "credit/forms/draft_files.h"
#include "credit/forms/draft_row_checks.h"
#include "credit/lc_overview.h"
#include "credit/test_workbook.h"
#include "finance/finance.h"
#include "print/record_page.h"

namespace {

// Reads a file from the params directory beside the staged bin directory and passes it through
// OvUtf8ToAnsi; a file that cannot be opened gives an empty text, not an error.
std::string Shipped(const std::string& name) {
  std::ifstream shipped(HostEnv::StageBin() + "/../params/" + name);
  std::stringstream text;
  text << shipped.rdbuf();
  return OvUtf8ToAnsi(text.str());
}

// `count` applications that pass the editor's checks, each field in a column of its caption.
std::vector<std::vector<std::string>> Applications(int count) {
  const std::vector<const char*> keys = {
      "YURREF", "EPTDAT", "EPRDAT", "PLCPST", "ACCNBR", "CCYNBR", "ACCBBK", "APPADR",
      "BNFNAM", "BNFACC", "BNFBNK", "BNFPVC", "BNFCTY", "SHPFRM", "TRNSPT", "LTTSHP",
      "PRDPRS", "CTRNBR", "GDS",    "TRSAMT", "MGLAMT", "PRTSHP", "DRFTIM", "INVOICE",
      "SEA",    "LADINGORIGINAL", "LADINGDUPLICATE", "LADINGCONSIGNEE", "CTTNAM", "CTTTEL"};
  // Row 0 holds one caption per key, in key order, so each data row lists its 30 values in that
  // same order.
  std::vector<std::vector<std::string>> rows(1);
  for (const char* key : keys) rows[0].push_back(WorkbookCaption(key));
  for (int i = 0; i < count; ++i) {
    // YURREF and the contract number carry i, so no two rows repeat; the amount is 10000 + i with
    // ".5", for example "n:10003.5" for row 3.
    rows.push_back({"BOOK" + std::to_string(i), "d:2099-01-10", "d:2099-06-30", "深圳",
                    "n:755915678910001", "人民币", "深圳分行", "深圳市福田区深南大道1号",
                    "杭州远航纺织有限公司", "571908765410201", "示范银行杭州分行", "浙江省", "杭州市",
                    "杭州", "深圳", "2099-05-31", "2099/6/15", "HT-" + std::to_string(i),
                    "真丝面料 3000 米", "n:" + std::to_string(10000 + i) + ".5", "0", "否", "即期",
                    "是", "海运", "n:3", "n:2", "凭指示", "张经理", "0755-88888888"});
  }
  return rows;
}

void BM_ImportWorkbook(benchmark::State& state) {
  CreditTextEnv env;
  // SYSPARAM is filled from the shipped sysparam.ini, and both CITY and NEWCITY get the same
  // city.ini.
  env.host().SetTable("SYSPARAM", Shipped("sysparam.ini"));
  for (const char* table : {"CITY", "NEWCITY"}) env.host().SetTable(table, Shipped("city.ini"));
  TFinance finance(env.host().LoadLibrary(HostEnv::StageBin() + "/Finance.so"), nullptr,
                   "OvCredit");
  const int count = static_cast<int>(state.range(0));
  const std::string path = env.host().PathInRoot("applications.xlsx");
  // The workbook is written once before the loop, so iterations only read it; a failed write flags
  // the run but the loop still executes.
  if (!WriteTestWorkbook(path, Applications(count))) state.SkipWithError("workbook not written");
  const DraftRowChecks checks = DraftEditorRowChecks();
  for (auto _ : state) {
    // The date and time are fixed, so every iteration checks the rows against the same day.
    DraftWorkbook book = ReadDraftWorkbook(finance, path, checks, {}, "20240105",
                                           "20240105093000", DraftBankIsOwn);
    // Fewer drafts than rows means the checks refused some rows.
    if (book.drafts.size() != static_cast<size_t>(count)) state.SkipWithError("rows refused");
    benchmark::DoNotOptimize(book);
  }
}

// Rows of every state, a fifth issued and still open, expiring over two years.
Records QueryRows(int count) {
  const char* const states[][2] = {{"AUT", ""}, {"BNK", ""}, {"FIN", "S"}, {"FIN", "R"},
                                   {"FIN", "C"}};
  Records rows;
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // day cycles over 730 values; the month is 1 + (day % 365) / 31, at most 12, and the day of
    // month is 1 + day % 28, so every date exists. For example, i = 400 gives 20250209.
    const int day = i % 730;
    char expiry[16];
    std::snprintf(expiry, sizeof expiry, "%04d%02d%02d", 2024 + day / 365, 1 + day % 365 / 31,
                  1 + day % 28);
    rows.push_back({{"REQNBR", "RQ" + std::to_string(i)},
                    {"YURREF", "REF" + std::to_string(i)},
                    {"LCCNBR", "LC" + std::to_string(i)},
                    {"BNFNAM", "乙公司"},
                    {"REQSTS", states[i % 5][0]},
                    {"RTNFLG", states[i % 5][1]},
                    {"TRSAMT", std::to_string(1000 + i) + ".00"},
                    {"CCYNBR", i % 10 == 0 ? "32" : "10"},
                    {"EPRDAT", expiry}});
  }
  return rows;
}

void BM_Overview(benchmark::State& state) {
  CreditTextEnv env;
  const Records rows = QueryRows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The timing covers both building the overview and rendering it as a page; the page's lookup
    // callback returns an empty string for every key.
    LcOverview overview = BuildLcOverview(rows, "20240105", kDefaultExpiryDays);
    std::string page = BuildRecordPage(
        OverviewPageRecord(overview), [](const std::string&) { return std::string(); },
        "overview", 936);
    benchmark::DoNotOptimize(page);
  }
}

}  // namespace

BENCHMARK(BM_ImportWorkbook)
    ->Arg(1000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Overview)->Arg(100000)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
