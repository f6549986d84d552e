/*
 * Reads and writes batch L/C application files through g_Finance. ReadLcFile loads the drafts,
 * refuses a file whose header TYPE is not CREDIT, restores line breaks in the goods text, asks
 * once whether past expected dates move to today and completes each draft's display keys with
 * CompleteDraft. WriteLcFile refuses goods it cannot store, encodes their line breaks and saves
 * the drafts with version "020" and the sum of their amounts. KeepUnshownKeys carries keys from an
 * earlier record that the pages neither show nor compute into an edited one.
 */
#include "credit/lc_file.h"

#include <vector>

#include "base/ov_exception.h"
#include "credit/account_entry.h"
#include "credit/application_faults.h"
#include "credit/application_record.h"
#include "credit/lc_detail_query.h"
#include "credit/list_summary.h"
#include "finance/finance.h"
#include "message/text_lines.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"

const char kLcFileFilter[] =
    "加密的成批信用证申请文件(*.elc)|*.elc|成批信用证申请文件(*.lc)|*.lc";
const char kLcFileVersion[] = "020";
const char kLcFileKind[] = "CREDIT";
const char kMsgNotLcFile[] = "OVCD282";

namespace {

const char kStoredBreak[] = " %";

void AddDateKeys(Record& draft) {
  // EPTDAT and EPTTIM are joined, so "20990110" and "09" give "2099011009"; the flag chooses
  // between the two display forms.
  std::string when = Field(draft, lc_key::kEptdat) + Field(draft, lc_key::kEpttim);
  draft["C_EPTDAT"] = FormatDateTime(when, true);
  draft["U_EPTDAT"] = FormatDateTime(when, false);
}

TFinance& Files() {
  if (g_Finance == nullptr) throw EOvException("OVFR036");
  return *g_Finance;
}

}  // namespace

// Example: "a\r\nb" is stored as "a %b" and read back as "a\r\nb".
std::string StoredGoods(const std::string& goods) { return ReplaceAll(goods, "\r\n", kStoredBreak); }
std::string ReadGoods(const std::string& stored) { return ReplaceAll(stored, kStoredBreak, "\r\n"); }
bool GoodsStorable(const std::string& goods) {
  return goods.find(kStoredBreak) == std::string::npos;
}

void CompleteDraft(Record& draft, const OwnBankRule& own_bank) {
  draft["C_ACCNBR"] = FormatAccountEntry(Field(draft, lc_key::kAccbbk), Field(draft, lc_key::kAccnbr),
                                         Field(draft, lc_key::kCcynbr), "");
  AddDateKeys(draft);
  AddAmountKeys(draft);
  // BNKFLG is "Y" only when a rule is given and accepts the beneficiary bank; an empty rule gives
  // "N".
  draft["BNKFLG"] = own_bank && own_bank(Field(draft, lc_key::kBnfbnk)) ? "Y" : "N";
  if (g_SysProperty == nullptr) throw EOvException("OVFR036");
  // A C_STLCHN name wins and sets STLCHN to its code; otherwise a present STLCHN code gets its
  // name, and with neither nothing is set.
  std::string name = Field(draft, "C_STLCHN");
  if (!name.empty()) {
    draft["STLCHN"] = g_SysProperty->GetStlChn(name);
  } else if (!Field(draft, "STLCHN").empty()) {
    draft["C_STLCHN"] = g_SysProperty->GetC_StlChn(Field(draft, "STLCHN"));
  }
}

void KeepUnshownKeys(const Record& previous, Record& draft) {
  // Computed from the pages' values: kept from before they could contradict them.
  static const char* const kComputed[] = {"C_ACCNBR", "C_EPTDAT", "U_EPTDAT", "C_TRSAMT",
                                          "U_TRSAMT", "C_MGLAMT", "U_MGLAMT", "C_CCYNBR",
                                          "C_ACCBBK", "BNKFLG",   "ADTFLG"};
  for (const auto& [key, value] : previous) {
    // Keys the edited draft already has, and keys ApplicationFieldControl maps to a control, are
    // skipped; only the remaining ones outside kComputed are copied.
    if (draft.count(key) > 0 || !ApplicationFieldControl(key).empty()) continue;
    bool computed = false;
    for (const char* name : kComputed) computed = computed || key == name;
    if (!computed) draft[key] = value;
  }
}

Records ReadLcFile(const std::string& path, const std::string& today, const OwnBankRule& own_bank,
                   const std::function<bool()>& move_to_today) {
  Record header;
  Records drafts = Files().LoadFromFile(path, &header);
  // A business file of another kind under an L/C file's name holds no drafts.
  if (Field(header, "TYPE") != kLcFileKind) throw EOvException(kMsgNotLcFile);
  // The question is asked at most once per file, at the first draft dated before today, and its
  // answer applies to every later past draft; dates compare as strings, which holds for
  // same-length digit dates.
  bool asked = false;
  bool move = false;
  for (Record& draft : drafts) {
    draft[lc_key::kGds] = ReadGoods(Field(draft, lc_key::kGds));
    std::string expected = Field(draft, lc_key::kEptdat);
    if (!expected.empty() && expected < today) {
      if (!asked) {
        // Without a callback the past dates stay as read.
        move = move_to_today && move_to_today();
        asked = true;
      }
      if (move) draft[lc_key::kEptdat] = today;
    }
    CompleteDraft(draft, own_bank);
  }
  return drafts;
}

void WriteLcFile(const std::string& path, const Records& drafts) {
  // Works on a copy, so the caller's drafts keep their line breaks.
  Records stored = drafts;
  std::vector<std::string> amounts;
  for (Record& draft : stored) {
    // A typed " %" would come back as a line break: refused rather than changed.
    if (!GoodsStorable(Field(draft, lc_key::kGds))) {
      // The message code is followed by "  ;" and the draft's YURREF, naming the draft that was
      // refused.
      throw EOvException("OVCD244  ;" + Field(draft, lc_key::kYurref));
    }
    draft[lc_key::kGds] = StoredGoods(Field(draft, lc_key::kGds));
    amounts.push_back(Field(draft, lc_key::kTrsamt));
  }
  // Every draft passed the goods check before this call, so a refused draft means no file is
  // saved; SUM covers each draft's TRSAMT in draft order.
  Files().SaveToFile(path, stored, kLcFileVersion, {{"SUM", SumAmounts(amounts)}});
}
