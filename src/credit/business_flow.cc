/*
 * Fetches an application's flow steps, adds display keys to each, caches them by request number
 * and lays them out as caption/value rows. FlowOf answers from the cache or fetches once, and
 * FlowRows turns steps into rows with a blank row between steps.
 */
#include "credit/business_flow.h"

#include "base/ov_exception.h"
#include "comm/ov_com.h"
#include "credit/account_entry.h"
#include "credit/message_text.h"
#include "message/ini_plus.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"
#include "resources/data_text.h"

std::vector<Record> FetchFlow(const std::string& reqnbr) {
  // Both globals are needed, the connection to send and the system property for the channel name,
  // and the check happens before anything is sent.
  if (g_OvCom == nullptr || g_SysProperty == nullptr) throw EOvException("OVFR036");
  TIniPlus request;
  TIniPlus answer;
  request.PutField("NTQBSHSTX", "REQNBR", reqnbr, 0);
  g_OvCom->Comm(2002, "NTQBSHST", request, answer);
  std::vector<Record> steps;
  int count = answer.GetSectionSize("NTQBSHSTZ");
  for (int i = 0; i < count; ++i) {
    Record step;
    answer.GetProperty(step, "NTQBSHSTZ", i);
    step["C_USRREL"] = RelatedCompanyName(Field(step, "USRREL"));
    step["C_OPRDAT"] = FormatDateTime(Field(step, "OPRDAT") + Field(step, "OPRTIM"), true);
    step["C_OPRCHN"] = g_SysProperty->GetC_OprChn(Field(step, "OPRCHN"));
    // The step's name is the bank's text ("审批同意"), shown in the user's language.
    step["OPRALS"] = TranslateBankText(Field(step, "OPRALS"));
    steps.push_back(step);
  }
  return steps;
}

// The returned reference points into the cache and stays valid while that entry stays, since
// inserting other keys into a std::map does not move it.
const std::vector<Record>& FlowOf(const std::string& reqnbr, FlowCache& cache) {
  auto found = cache.find(reqnbr);
  if (found != cache.end()) return found->second;
  // Since C++17 the right side of the assignment runs first, so a fetch that raises leaves no
  // entry in the cache.
  return cache[reqnbr] = FetchFlow(reqnbr);
}

std::vector<FlowRow> FlowRows(const std::vector<Record>& steps) {
  struct Line {
    const char* code;
    const char* key;
    bool only_when_present;
  };
  static const Line kLines[] = {{"OVMF132", "LGNNAM", false},   {"OVMF133", "USRNAM", false},
                                {"OVMF134", "C_USRREL", true},  {"OVMF135", "C_OPRDAT", false},
                                {"OVMF136", "C_OPRCHN", false}, {"OVMF137", "OPRALS", false},
                                {"OVMF701", "GRTDSP", true},    {"OVMF138", "OPRNAR", false}};
  std::vector<FlowRow> rows;
  for (size_t i = 0; i < steps.size(); ++i) {
    // Separator rows go only between steps, never before the first or after the last; no steps
    // give no rows.
    if (i > 0) rows.emplace_back("", "");
    for (const Line& line : kLines) {
      std::string value = Field(steps[i], line.key);
      // Only the optional lines are skipped when empty, and the others are written even when
      // empty: a step with neither optional value gives 6 rows, a step with both gives 8.
      if (line.only_when_present && value.empty()) continue;
      rows.emplace_back(MessageText(line.code), value);
    }
  }
  return rows;
}
