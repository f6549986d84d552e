// Timings of the text forms of the message containers on large answers. The containers assemble
// their texts in a buffer that grows geometrically, so the throughput (bytes per second) should
// stay flat from a few hundred records to 50,000.
#include <benchmark/benchmark.h>

#include <string>

#include "message/ini.h"
#include "message/ini_plus.h"

namespace {

// A record like those of a query answer; the name holds GBK bytes and an escaped line break.
TIniPlus::Record AnswerRecord(int64_t i) {
  const std::string n = std::to_string(i);
  return {{"CCYNBR", "10"},
          {"CRTACC", "7559156789" + n},
          {"CRTNAM", "\xbc\xd7\xb9\xab\xcb\xbe" + n + "\r\n\xd2\xd2"},
          {"LCAAMT", n + ".00"},
          {"REQNBR", "LC2024" + n},
          {"RTNFLG", "Y"}};
}

TIniPlus Answer(int64_t records) {
  TIniPlus answer;
  TIniPlus::Records list;
  list.reserve(static_cast<size_t>(records));
  for (int64_t i = 0; i < records; ++i) list.push_back(AnswerRecord(i));
  answer.SetVecProperty("NTQRYLCAZ1", list);
  answer.PutField("NTQRYLCAY1", "CTNDTA", "", 0);
  return answer;
}

void BM_IniPlusLoadStream(benchmark::State& state) {
  const std::string text = Answer(state.range(0)).ToStream();
  for (auto _ : state) {
    TIniPlus loaded;
    loaded.LoadStream(text);
    benchmark::DoNotOptimize(loaded);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
}

void BM_IniPlusToStream(benchmark::State& state) {
  const TIniPlus answer = Answer(state.range(0));
  size_t size = 0;
  for (auto _ : state) {
    std::string text = answer.ToStream();
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
  state.SetComplexityN(state.range(0));
}

void BM_IniToString(benchmark::State& state) {
  TIni ini;
  for (int64_t i = 0; i < state.range(0); ++i) {
    const std::string n = std::to_string(i);
    ini.AddSection("PARAM" + std::to_string(i % 100), {"KEY" + n + "=value of " + n});
  }
  size_t size = 0;
  for (auto _ : state) {
    std::string text = ini.ToString();
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_IniPlusLoadStream)
    ->RangeMultiplier(5)
    ->Range(400, 50000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniPlusToStream)
    ->RangeMultiplier(5)
    ->Range(400, 50000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniToString)
    ->RangeMultiplier(5)
    ->Range(400, 50000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
