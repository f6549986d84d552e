// What a person entered into the pages of an application, as plain values by control name, and
// the application record built from it.
//
// The forms read their controls into an ApplicationInput; building the record, the submission
// checks and the own-bank rule work on it without the toolkit.
#ifndef OV_CREDIT_APPLICATION_INPUT_H_
#define OV_CREDIT_APPLICATION_INPUT_H_

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/record.h"

// The values of an application's controls: an edit's or combo box's text (a memo's lines joined
// by "\n"), "Y" for a checked box or radio button and "" for an unchecked one; the names of the
// controls that are disabled.
struct ApplicationInput {
  std::map<std::string, std::string> values;
  std::set<std::string> disabled;

  // The value of `control`, trimmed of blanks; "" when unknown.
  std::string Text(const std::string& control) const;
  bool Checked(const std::string& control) const { return Text(control) == "Y"; }
  bool Enabled(const std::string& control) const { return disabled.count(control) == 0; }
};

// How a control's value becomes a record field.
enum class RecordMapping {
  kNone,    // the control holds no field of its own
  kText,    // trimmed text
  kAmount,  // NormalizeAmount of the text ("" stays "")
  kHour,    // two digits, "00" when empty
  kLines,   // a memo: each line trimmed, joined by one blank
  kFlagYN,  // a box: "Y" checked, "N" not
  kFlagY,   // a box: "Y" when checked, else the key is absent
};

// One control that fills a record field: the field is written only while `group` (a box; "" for
// none) is checked.
struct FieldMapping {
  const char* control;
  const char* key;
  RecordMapping mapping;
  const char* group;
};

// Reads the payment and account entries the fields of the table cannot say alone.
struct RecordContext {
  // The account entry's readers (AccountOf, CurrencyOf, BranchOf by default).
  std::string (*account_of)(const std::string& entry) = nullptr;
  std::string (*currency_of)(const std::string& entry) = nullptr;
  std::string (*branch_of)(const std::string& entry) = nullptr;
  // The city code of a province and city (the code tables by default).
  std::string (*city_code_of)(const std::string& province, const std::string& city) = nullptr;
};

// A memo's text as its record field holds it (RecordMapping::kLines): each line trimmed, the
// lines that are not empty joined by one blank.
std::string JoinMemoLines(const std::string& text);

// The application record of `input`: every mapped field whose group is checked (or that has
// none), then the account (ACCNBR, CCYNBR, ACCBBK from "AAccountCbx"), the composed BNFADR and
// CTYCOD, the payment kind (DRFTIM, AVLTYP, DFRTYP, DRFDAY, SPCDAT), the document kinds chosen by
// radio buttons (SEA, LADINGFEE, AIRFEE, RAIL, RAILFEE) and the tolerances (written while
// "CheckBox11" or "OvCheckBox1" is checked). Raises what NormalizeAmount and the readers raise.
Record BuildApplicationRecord(const ApplicationInput& input,
                              const std::vector<FieldMapping>& mappings,
                              const RecordContext& context = RecordContext());

// The controls' values for `record`, the inverse of BuildApplicationRecord for the mapped and
// radio-chosen fields (the account entry and composed keys are left to the form).
ApplicationInput InputOfRecord(const Record& record, const std::vector<FieldMapping>& mappings);

#endif  // OV_CREDIT_APPLICATION_INPUT_H_
