// The columns of an application workbook and the pages' values of a draft record.
#include <exception>

#include "credit/account_entry.h"
#include "credit/application_faults.h"
#include "credit/application_record.h"
#include "credit/draft_workbook.h"
#include "resources/localize.h"

namespace {

using K = CellKind;

}  // namespace

// clang-format off
const std::vector<WorkbookColumn> kWorkbookColumns = {
    {"FCLNBR", K::kText, nullptr, {}},
    {"YURREF", K::kText, nullptr, {}},
    {"EPRDAT", K::kDate, nullptr, {}},
    {"PLCPST", K::kText, nullptr, {}},
    // The draft editor's account boxes: one caption of the application form names all three.
    {"ACCNBR", K::kDigits, "付款账号", {}},
    {"CCYNBR", K::kText, "币种", {}},
    {"ACCBBK", K::kText, "开户分行", {}},
    {"APPADR", K::kText, nullptr, {}},
    {"APPPST", K::kDigits, nullptr, {}},
    {"BNFNAM", K::kText, nullptr, {}},
    {"BNFSQN", K::kText, nullptr, {}},
    {"BNFPVC", K::kText, nullptr, {}},
    {"BNFCTY", K::kText, nullptr, {}},
    {"BNFDTR", K::kText, nullptr, {}},
    {"BNFPST", K::kDigits, nullptr, {}},
    {"BNFADR", K::kDerived, nullptr, {}},
    {"BNFACC", K::kDigits, nullptr, {}},
    {"BNFBNK", K::kText, nullptr, {}},
    {"CTYCOD", K::kDerived, nullptr, {}},
    {"EPTDAT", K::kDate, nullptr, {}},
    {"EPTTIM", K::kHour, "期望时点", {}},
    {"SHPFRM", K::kText, nullptr, {}},
    {"TRNSPT", K::kText, nullptr, {}},
    {"LTTSHP", K::kDate, nullptr, {}},
    {"CTRNBR", K::kText, nullptr, {}},
    {"GDS", K::kText, nullptr, {}},
    {"PRDPRS", K::kDate, nullptr, {}},
    {"TRSAMT", K::kAmount, nullptr, {}},
    {"MGLAMT", K::kAmount, nullptr, {}},
    {"PRTSHP", K::kFlag, nullptr, {}},
    {"TRNSHP", K::kFlag, nullptr, {}},
    {"DRFTIM", K::kChoice, "付款方式", {{"ST", "SightRbt"}, {"US", "DelayRbt"}, {"NG", "CheckBoxyf"}}},
    {"AVLTYP", K::kDerived, nullptr, {}},
    {"DFRTYP", K::kChoice, "延期付款依据",
     {{"1", "BillDelayDateRbtn"}, {"2", "BillSubmitRbtn"}, {"3", "SpecialDateRbtn"}}},
    {"DRFDAY", K::kDigits, "延期天数", {}},
    {"SPCDAT", K::kDate, nullptr, {}},
    {"INVOICE", K::kFlag, nullptr, {}},
    {"SEA", K::kChoice, nullptr, {{"A", "RadioButton201"}, {"B", "RadioButton202"}}},
    {"LADINGORIGINAL", K::kDigits, nullptr, {}},
    {"LADINGDUPLICATE", K::kDigits, nullptr, {}},
    {"LADINGCONSIGNEE", K::kText, nullptr, {}},
    {"LADINGFEE", K::kChoice, "全套提单 - 运费", {{"N", "RadioButton203"}, {"Y", "RadioButton204"}}},
    {"AIR", K::kText, "空运单 - 收货人", {}},
    {"AIRFEE", K::kChoice, "空运单 - 运费", {{"N", "RadioButton301"}, {"Y", "RadioButton302"}}},
    {"RAIL", K::kChoice, nullptr, {{"A", "RadioButton401"}, {"B", "RadioButton402"}}},
    {"RAILCONSIGNEE", K::kText, nullptr, {}},
    {"RAILFEE", K::kChoice, "陆运单 - 运费", {{"N", "RadioButton403"}, {"Y", "RadioButton404"}}},
    {"POSTAL", K::kText, "邮政收据 - 收货人", {}},
    {"POSTALANCE", K::kDigits, nullptr, {}},
    {"POSTALDUP", K::kDigits, nullptr, {}},
    {"CARGO", K::kText, "承运货物收据 - 收货人", {}},
    {"CARGOANCE", K::kDigits, nullptr, {}},
    {"CARGODUP", K::kDigits, nullptr, {}},
    {"INSURANCE", K::kDigits, "保险单 - 正本", {}},
    {"INSURDUP", K::kDigits, nullptr, {}},
    {"INSURAMT", K::kAmount, nullptr, {}},
    {"INSURTRYE", K::kText, nullptr, {}},
    {"ENCASEMENT", K::kDigits, "装箱单 - 份数", {}},
    {"OTHERBILL", K::kText, nullptr, {}},
    {"ATDDAYS", K::kDigits, nullptr, {}},
    {"CARGOFLAG", K::kFlag, nullptr, {}},
    {"CRTAMTFLAG", K::kFlag, nullptr, {}},
    {"UPDOWNFLOAT", K::kText, nullptr, {}},
    {"UPFLOAT", K::kText, nullptr, {}},
    {"ATDFLOAT", K::kText, nullptr, {}},
    {"INVOICEFLAG", K::kFlag, nullptr, {}},
    {"NTC", K::kText, nullptr, {}},
    {"CTTNAM", K::kText, nullptr, {}},
    {"CTTTEL", K::kDigits, nullptr, {}},
    {"NTFCH1", K::kText, nullptr, {}},
    {"NTFCH2", K::kDigits, nullptr, {}},
};
// clang-format on

std::string WorkbookCaption(const std::string& key) {
  // Scans the table for the first column whose key matches and that has its own caption. For
  // example, "ACCNBR" is answered with its localized caption, while "YURREF" has none and ends at
  // ApplicationFieldCaption("YURREF").
  for (const WorkbookColumn& column : kWorkbookColumns) {
    // A matching key without a caption is passed over like a non-matching one, so such a key also
    // ends up at the general field caption below.
    if (key != column.key || column.caption == nullptr) continue;
    try {
      // Any std::exception from Localize is caught, and the caption is then returned exactly as
      // the table holds it, so a failed lookup still names the header.
      return Localize(column.caption);
    } catch (const std::exception&) {
      return column.caption;
    }
  }
  // Reached both for keys whose column has no caption and for keys the table does not hold at all.
  return ApplicationFieldCaption(key);
}

namespace {

// The buttons an empty page shows chosen (ApplicationPages::Clear), and the empty margin's "0".
const std::pair<const char*, const char*> kEmptyPages[] = {
    {"SightRbt", "Y"},       {"RadioButton201", "Y"}, {"RadioButton203", "Y"},
    {"RadioButton301", "Y"}, {"RadioButton401", "Y"}, {"RadioButton403", "Y"},
    {"SaveBenefChk", "Y"},   {"SEAMEd", "0"},
};

// The tolerance edits the kind given leaves disabled: one rate for both directions disables the
// two apart, rates apart disable the one for both. Given neither or both, all three are open.
void DisableOtherTolerance(const Record& record, ApplicationInput& input) {
  // Example: UPDOWNFLOAT "5" with UPFLOAT and ATDFLOAT empty makes together true and apart false,
  // so OvCheckBox3 is checked and edUpFloat and edDownFloat are disabled.
  bool together = !Field(record, lc_key::kUpDownFloat).empty();
  // Either one-direction field alone is enough: UPFLOAT "3" with the other two empty checks
  // OvCheckBox4 and disables FloatEd.
  bool apart =
      !Field(record, lc_key::kUpFloat).empty() || !Field(record, lc_key::kAtdFloat).empty();
  if (together && !apart) {
    // Written after the record's values have been copied in, so this "Y" replaces whatever a
    // mapping put on the check box.
    input.values["OvCheckBox3"] = "Y";
    input.disabled.insert({"edUpFloat", "edDownFloat"});
  } else if (apart && !together) {
    input.values["OvCheckBox4"] = "Y";
    input.disabled.insert("FloatEd");
  }
}

}  // namespace

// Builds the page values in layers, each overriding the one before: the empty page's defaults,
// then the record's mapped values, then the margin fix, the joined account box and the tolerance
// rules.
ApplicationInput DraftPagesInput(const Record& record, const std::vector<FieldMapping>& mappings) {
  ApplicationInput input;
  // The defaults go in first so that any control the mappings fill replaces them, while a control
  // the record does not map keeps the empty page's choice.
  for (const auto& [control, value] : kEmptyPages) input.values[control] = value;
  // A value from the record replaces the default of the same control, and controls outside
  // kEmptyPages are simply added.
  for (auto& [control, value] : InputOfRecord(record, mappings).values) {
    input.values[control] = value;
  }
  // Runs after the record's values, so whatever they wrote into SEAMEd becomes "0" whenever MGLAMT
  // is empty.
  if (Field(record, lc_key::kMglamt).empty()) input.values["SEAMEd"] = "0";
  // The editor reads its three account boxes as one entry, as the application form's box gives it.
  const std::string account = Field(record, lc_key::kAccnbr);
  // For example, ACCBBK "X", ACCNBR "6225" and CCYNBR "10" give "X", the link symbol, "6225", the
  // link symbol and "10", joined in that order.
  input.values["AAccountCbx"] =
      account.empty() ? ""
                      : Field(record, lc_key::kAccbbk) + kAccountLinkSymbol + account +
                            kAccountLinkSymbol + Field(record, lc_key::kCcynbr);
  // Called last so that its check-box values stand over any value the record mapped onto those
  // boxes.
  DisableOtherTolerance(record, input);
  return input;
}
