// The paged approval and applicant queries through the module's list query routine, with the bank
// simulator answering from 10,000 and 100,000 applications, the module's share and the
// simulator's share timed apart; the module alone against a fake bank serving the same pages;
// and a batch of 500 applications approved in packages.
#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bank/bank.h"
#include "base/ov_exception.h"
#include "credit/credit_text_env.h"
#include "credit/list_process.h"
#include "credit/list_query.h"
#include "credit/result_text.h"

namespace {

// Processor time of the calling thread, in seconds: the bank answers on the caller's thread, and
// the machine's other work does not count.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const ovbank::Operator kCaller{"op1", "", ""};

// `count` applications waiting for approval, debiting the company's account.
std::vector<std::string> SubmitWaiting(ovbank::BankState& state, int count) {
  std::vector<std::string> numbers;
  ovbank::InTransaction(state.db(), [&] {
    for (int i = 0; i < count; ++i) {
      ovbank::Application app;
      app.yurref = "REF" + std::to_string(i);
      app.busmod = "M1";
      app.oprlgn = "op1";
      app.fields = {{"TRSAMT", std::to_string(1000 + i) + ".00"},
                    {"ACCNBR", "A1"},
                    {"CCYNBR", "10"},
                    {"ACCBBK", "75"},
                    {"EPTDAT", "20240110"},
                    {"EPTTIM", "09"},
                    {"BNFNAM", "\xd2\xd2\xb9\xab\xcb\xbe"},
                    {"BNFACC", "123"},
                    {"ATHFLG", "N"}};
      numbers.push_back(state.SubmitApplication(app, "\xbe\xad\xb0\xec"));
    }
  });
  return numbers;
}

std::unique_ptr<ovbank::Bank> SeededBank(int count) {
  auto bank = std::make_unique<ovbank::Bank>();
  bank->state().AddAccount({"A1", "75", "10", "R1", "75", "\xbc\xd7"});
  SubmitWaiting(bank->state(), count);
  return bank;
}

// A bank per size, seeded once: the queries change nothing.
ovbank::Bank& BankOf(int count) {
  static std::map<int, std::unique_ptr<ovbank::Bank>> banks;
  std::unique_ptr<ovbank::Bank>& bank = banks[count];
  if (!bank) bank = SeededBank(count);
  return *bank;
}

// The exchange as the communication library makes it (the request's text to the bank, its
// answer's text parsed), adding the time the bank took to `bank_seconds`; every answer text is
// also kept in `answers` when given.
ListExchange BankExchange(ovbank::Bank& bank, double* bank_seconds,
                          std::vector<std::string>* answers = nullptr) {
  return [&bank, bank_seconds, answers](const std::string& transaction, TIniPlus& request,
                                        TIniPlus& answer) {
    const std::string text = request.ToStream();
    const double start = ThreadSeconds();
    ovbank::ExchangeOutcome outcome = bank.Exchange(2002, transaction, text, false, kCaller);
    *bank_seconds += ThreadSeconds() - start;
    if (!outcome.ok) throw EOvException(outcome.error);
    answer.LoadStream(outcome.answer);
    if (answers) answers->push_back(outcome.answer);
  };
}

Record Condition(const ListQuerySpec& spec) {
  Record condition = {{"BGNDAT", "20240101"}, {"ENDDAT", "20241231"}, {"DATFLG", "A"}};
  if (&spec == &kApplicantListQuery) {
    condition["AUTSTR"] = kQuickAutStr;
    condition["RTNSTR"] = kQuickRtnStr;
  }
  return condition;
}

// Runs the whole query; answers the rows received.
size_t RunQuery(const ListQuerySpec& spec, const ListExchange& exchange) {
  Record condition = Condition(spec);
  Records rows;
  RunListQuery(
      spec, condition,
      [&](Records& page, bool) { rows.insert(rows.end(), page.begin(), page.end()); }, nullptr,
      exchange);
  return rows.size();
}

void QueryWithBank(benchmark::State& state, const ListQuerySpec& spec) {
  CreditTextEnv env;
  ovbank::Bank& bank = BankOf(static_cast<int>(state.range(0)));
  double bank_seconds = 0;
  double total_seconds = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    size_t rows = RunQuery(spec, BankExchange(bank, &bank_seconds));
    total_seconds += ThreadSeconds() - start;
    if (rows != static_cast<size_t>(state.range(0))) state.SkipWithError("rows missing");
  }
  state.counters["bank_s"] = benchmark::Counter(bank_seconds, benchmark::Counter::kAvgIterations);
  state.counters["module_s"] =
      benchmark::Counter(total_seconds - bank_seconds, benchmark::Counter::kAvgIterations);
}

// The same query against a fake bank handing out the simulator's pages as they were recorded.
void QueryWithFakeBank(benchmark::State& state, const ListQuerySpec& spec) {
  CreditTextEnv env;
  std::vector<std::string> pages;
  double ignored = 0;
  RunQuery(spec, BankExchange(BankOf(static_cast<int>(state.range(0))), &ignored, &pages));
  for (auto _ : state) {
    size_t next = 0;
    size_t rows = RunQuery(spec, [&](const std::string&, TIniPlus&, TIniPlus& answer) {
      answer.LoadStream(pages.at(next++));
    });
    benchmark::DoNotOptimize(rows);
  }
}

void BM_ApprovalQuery(benchmark::State& state) { QueryWithBank(state, kApprovalListQuery); }
void BM_ApplicantQuery(benchmark::State& state) { QueryWithBank(state, kApplicantListQuery); }
void BM_ApprovalQueryModule(benchmark::State& state) {
  QueryWithFakeBank(state, kApprovalListQuery);
}
void BM_ApplicantQueryModule(benchmark::State& state) {
  QueryWithFakeBank(state, kApplicantListQuery);
}

// A batch of applications approved in packages of 50, as the approval form sends them.
void BM_ApproveBatch(benchmark::State& state) {
  CreditTextEnv env;
  double bank_seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto bank = std::make_unique<ovbank::Bank>();
    bank->state().AddAccount({"A1", "75", "10", "R1", "75", "\xbc\xd7"});
    std::vector<std::string> numbers =
        SubmitWaiting(bank->state(), static_cast<int>(state.range(0)));
    Records records;
    for (const std::string& number : numbers) records.push_back({{"REQNBR", number}});
    ListExchange exchange = BankExchange(*bank, &bank_seconds);
    state.ResumeTiming();
    ProcessSelection(
        numbers, 50,
        [&](const ProcessPackage& package) {
          TIniPlus request = BuildProcessRequest(package.numbers, kAgreeAction, "OK");
          TIniPlus answer;
          exchange("NTPRCLCA", request, answer);
          PackageReply reply;
          for (int i = 0; i < answer.GetSectionSize("NTPRCRTNZ1"); ++i) {
            Record record;
            answer.GetProperty(record, "NTPRCRTNZ1", i);
            reply.outcomes[record["REQNBR"]] = {
                MakeResultText(record, "", kAgreeAction.result_kind), IsFailureRecord(record)};
          }
          return reply;
        },
        "unsent", records);
    benchmark::DoNotOptimize(records);
  }
  state.counters["bank_s"] = benchmark::Counter(bank_seconds, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_ApprovalQuery)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplicantQuery)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApprovalQueryModule)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplicantQueryModule)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApproveBatch)->Arg(500)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
