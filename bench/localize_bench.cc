// Localize of a message code beside a raw prepared SQLite lookup of the same row in the same
// resource database.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "credit/credit_text_env.h"
#include "resources/localize.h"

namespace {

// The raw lookup binds these two values to the msgid and charset parameters of its query, so both
// benchmarks fetch the row for the same code.
const char kCode[] = "OVCD085";
const int kCharset = 936;

std::string ResourceFile(CreditTextEnv& env) {
  return env.host().Root() + "/AppData/KVR/Orvane/SysData/resource.cli";
}

void BM_Localize(benchmark::State& state) {
  CreditTextEnv env;
  benchmark::DoNotOptimize(Localize(kCode));  // starts the resource service
  // The untimed call above has already started the service, so each timed iteration measures only
  // a repeat lookup.
  for (auto _ : state) {
    std::string text = Localize(kCode);
    benchmark::DoNotOptimize(text);
  }
}

void BM_RawSqliteLookup(benchmark::State& state) {
  CreditTextEnv env;
  sqlite3* db = nullptr;
  // SQLite may hand back a connection handle even when the open fails, which is why the failure
  // path still closes it.
  if (sqlite3_open_v2(ResourceFile(env).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("resource.cli cannot be opened");
    sqlite3_close(db);
    return;
  }
  sqlite3_stmt* query = nullptr;
  // The statement is prepared once, so each iteration times only the bind, step, copy and reset.
  sqlite3_prepare_v2(db, "select content from msgstrings where msgid = ? and charset = ?", -1,
                     &query, nullptr);
  for (auto _ : state) {
    // SQLITE_STATIC is used because kCode has static storage and outlives every step.
    sqlite3_bind_text(query, 1, kCode, -1, SQLITE_STATIC);
    sqlite3_bind_int(query, 2, kCharset);
    std::string text;
    if (sqlite3_step(query) == SQLITE_ROW) {
      // The content is copied as a blob with its byte count, so the copy does not stop at an
      // embedded NUL; when no row matches, text stays empty.
      text.assign(static_cast<const char*>(sqlite3_column_blob(query, 0)),
                  static_cast<size_t>(sqlite3_column_bytes(query, 0)));
    }
    // Resetting lets the same prepared statement step again in the next iteration.
    sqlite3_reset(query);
    benchmark::DoNotOptimize(text);
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
}

}  // namespace

BENCHMARK(BM_Localize)->Repetitions(3);
BENCHMARK(BM_RawSqliteLookup)->Repetitions(3);
