// The message containers' parsers and writer on 32 MiB texts, beside inih (the distribution's
// C INI parser, linked into this benchmark only) on the same texts and memcpy of the same bytes.
#include <benchmark/benchmark.h>
#include <ini.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "message/ini.h"
#include "message/ini_plus.h"

namespace {

// 32 << 20 is 33,554,432 bytes.
const size_t kTextBytes = 32u << 20;

// A sectioned text of about 32 MiB: sections of 1,000 pairs whose values hold GBK bytes.
const std::string& SectionedText() {
  // Built once on first call and kept for every repetition. Each benchmark calls this before its
  // timed loop, so building is never measured.
  static const std::string text = [] {
    std::string out;
    // The slack allows for the last section, which may run past the target.
    out.reserve(kTextBytes + 4096);
    // The size is checked only between sections, so the text ends on a whole section and is at
    // least kTextBytes long.
    for (int section = 0; out.size() < kTextBytes; ++section) {
      out += "[PARAM" + std::to_string(section) + "]\r\n";
      for (int i = 0; i < 1000; ++i) {
        const std::string n = std::to_string(i);
        // Each line has the form "KEY<i>=value of <i> ", followed by the GBK bytes and a CRLF.
        out += "KEY" + n + "=value of " + n + " \xbc\xd7\xb9\xab\xcb\xbe\r\n";
      }
    }
    return out;
  }();
  return text;
}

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

// A record-set answer whose text is about 32 MiB.
const TIniPlus& LargeAnswer() {
  static const TIniPlus answer = [] {
    // Every record is assumed to be as long as record 100000's text, plus 4 bytes. The loop adds
    // records until their count times that size reaches 32 MiB.
    const size_t record_bytes = TIniPlus::ToString(AnswerRecord(100000), " ;", false).size() + 4;
    TIniPlus built;
    TIniPlus::Records list;
    for (int64_t i = 0; list.size() * record_bytes < kTextBytes; ++i) {
      list.push_back(AnswerRecord(i));
    }
    built.SetVecProperty("NTQRYLCAZ1", list);
    // Adds a second section holding one empty field, next to the record set.
    built.PutField("NTQRYLCAY1", "CTNDTA", "", 0);
    return built;
  }();
  return answer;
}

const std::string& RecordText() {
  // Text produced by the writer itself, so the loading benchmarks parse what ToStream makes.
  static const std::string text = LargeAnswer().ToStream();
  return text;
}

// A record of four short fields, as the bank's item answers and the approval requests carry.
TIniPlus::Record ShortRecord(int64_t i) {
  // PRCFLG is "N" for every third record, and REQNBR cycles through 0 to 999.
  return {{"ERRCOD", ""},
          {"PRCFLG", i % 3 == 0 ? "N" : "Y"},
          {"REQNBR", std::to_string(i % 1000)},
          {"RTNFLG", ""}};
}

// A record-set of about 32 MiB made of such records.
const TIniPlus& ShortFieldAnswer() {
  static const TIniPlus answer = [] {
    const size_t record_bytes = TIniPlus::ToString(ShortRecord(100000), " ;", true).size() + 2;
    TIniPlus built;
    TIniPlus::Records list;
    for (int64_t i = 0; list.size() * record_bytes < kTextBytes; ++i) {
      list.push_back(ShortRecord(i));
    }
    built.SetVecProperty("NTPRCRTNZ1", list);
    return built;
  }();
  return answer;
}

const std::string& ShortFieldText() {
  static const std::string text = ShortFieldAnswer().ToStream();
  return text;
}

void SetBytes(benchmark::State& state, size_t bytes) {
  // Gives the table its bytes-per-second column. The total is the iterations times one text's
  // size.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_IniLoadFromStream(benchmark::State& state) {
  const std::string& text = SectionedText();
  for (auto _ : state) {
    TIni ini;
    ini.LoadFromStream(text);
    benchmark::DoNotOptimize(ini);
  }
  SetBytes(state, text.size());
}

// What inih hands over kept as TIni keeps it: pairs in order per section.
struct InihSections {
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections;
  std::string open_name;
  std::vector<std::pair<std::string, std::string>>* open = nullptr;
};

int KeepPair(void* user, const char* section, const char* name, const char* value) {
  auto* kept = static_cast<InihSections*>(user);
  // Caches a pointer to the open section's vector, so consecutive pairs of one section skip the
  // map lookup. std::map keeps the pointer valid when other sections are inserted.
  if (kept->open == nullptr || kept->open_name != section) {
    kept->open_name = section;
    kept->open = &kept->sections[kept->open_name];
  }
  kept->open->emplace_back(name, value);
  // A nonzero return tells inih to go on parsing.
  return 1;
}

// Counts pairs only, giving a floor for inih's own scanning cost.
int CountPair(void* user, const char*, const char*, const char*) {
  ++*static_cast<size_t*>(user);
  return 1;
}

void InihKeeping(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    InihSections kept;
    // ini_parse_string needs a NUL-terminated text, which c_str supplies.
    ini_parse_string(text.c_str(), KeepPair, &kept);
    benchmark::DoNotOptimize(kept);
  }
  SetBytes(state, text.size());
}

void InihCounting(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    size_t pairs = 0;
    ini_parse_string(text.c_str(), CountPair, &pairs);
    benchmark::DoNotOptimize(pairs);
  }
  SetBytes(state, text.size());
}

void BM_InihLoad(benchmark::State& state) { InihKeeping(state, SectionedText()); }
void BM_InihScan(benchmark::State& state) { InihCounting(state, SectionedText()); }
void BM_InihLoadRecordText(benchmark::State& state) { InihKeeping(state, RecordText()); }
void BM_InihScanRecordText(benchmark::State& state) { InihCounting(state, RecordText()); }

void BM_IniPlusLoad(benchmark::State& state) {
  const std::string& text = RecordText();
  for (auto _ : state) {
    TIniPlus loaded;
    loaded.LoadStream(text);
    benchmark::DoNotOptimize(loaded);
  }
  SetBytes(state, text.size());
}

void BM_IniPlusLoadEscapingBreaks(benchmark::State& state) {
  const std::string& text = RecordText();
  for (auto _ : state) {
    TIniPlus loaded;
    // Parses the same text with LoadStream's second argument set to true.
    loaded.LoadStream(text, true);
    benchmark::DoNotOptimize(loaded);
  }
  SetBytes(state, text.size());
}

void BM_IniPlusToStreamLarge(benchmark::State& state) {
  const TIniPlus& answer = LargeAnswer();
  // The size is taken inside the loop and used afterwards, since the text is built anew on each
  // iteration.
  size_t size = 0;
  for (auto _ : state) {
    std::string text = answer.ToStream();
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  SetBytes(state, size);
}

void BM_IniPlusToStreamShortFields(benchmark::State& state) {
  const TIniPlus& answer = ShortFieldAnswer();
  size_t size = 0;
  for (auto _ : state) {
    std::string text = answer.ToStream();
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  SetBytes(state, size);
}

void CopyInto(benchmark::State& state, const std::string& source) {
  for (auto _ : state) {
    // A fresh buffer each time, as ToStream returns a fresh text.
    std::string copy(source.size(), '\0');
    std::memcpy(&copy[0], source.data(), source.size());
    benchmark::DoNotOptimize(copy);
  }
  SetBytes(state, source.size());
}

void BM_Memcpy(benchmark::State& state) { CopyInto(state, RecordText()); }
void BM_MemcpyShortFields(benchmark::State& state) { CopyInto(state, ShortFieldText()); }

}  // namespace

// Three repetitions per benchmark give BestOfReporter the three runs it chooses from; milliseconds
// set only the table's unit.
BENCHMARK(BM_IniLoadFromStream)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_InihLoad)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_InihScan)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_IniPlusLoad)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_IniPlusLoadEscapingBreaks)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_InihLoadRecordText)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_InihScanRecordText)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_IniPlusToStreamLarge)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_IniPlusToStreamShortFields)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_MemcpyShortFields)->Unit(benchmark::kMillisecond)->Repetitions(3);
