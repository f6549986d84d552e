/*
 * Turns the values entered on the application pages into the flat application record, and turns a
 * record back into page values. BuildApplicationRecord walks the mapping table in order and writes
 * each field whose group box holds. It then adds the keys no single control gives: the account
 * readers, the composed address and city code, the payment terms and the radio-chosen document
 * kinds. InputOfRecord walks the same table the other way, then sets the radio buttons from the
 * stored kinds.
 */
#include "credit/application_input.h"

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "credit/account_entry.h"
#include "refdata/amount_text.h"
#include "refdata/sys_property.h"

std::string ApplicationInput::Text(const std::string& control) const {
  auto found = values.find(control);
  return found == values.end() ? std::string() : TrimBlanks(found->second);
}

namespace {

// A group names one box or several joined by "|"; it holds while any of them is checked.
bool GroupHolds(const ApplicationInput& input, const std::string& group) {
  // An empty group always holds. Otherwise each name between bars is tested in turn, so
  // "CheckBox2|CheckBox3" holds when either box is "Y". Scanning while start <= size also tests
  // the part after the last bar, so a name without a bar is tested as the whole string.
  if (group.empty()) return true;
  size_t start = 0;
  while (start <= group.size()) {
    size_t end = group.find('|', start);
    if (end == std::string::npos) end = group.size();
    if (input.Checked(group.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string JoinMemoLines(const std::string& text) {
  std::string joined;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // The trailing "\r" is dropped before trimming, so "\r\n" line ends join like "\n" ones. For
    // example " a \r\n\r\nb" gives "a b".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = TrimBlanks(line);
    if (!line.empty()) joined += (joined.empty() ? "" : " ") + line;
    start = end + 1;
  }
  return joined;
}

namespace {

std::string CityCode(const std::string& province, const std::string& city) {
  // Raises "OVFR036" when the system properties are not loaded, so no record is built.
  if (g_SysProperty == nullptr) throw EOvException("OVFR036");
  return g_SysProperty->GetCtyCod(province, city, false);
}

// A kind chosen by two radio buttons: the first one's value when it is checked, else the
// second's.
std::string Chosen(const ApplicationInput& input, const char* first, const char* first_value,
                   const char* second_value) {
  // When neither button is checked, the second value is written.
  return input.Checked(first) ? first_value : second_value;
}

void AddPaymentTerms(const ApplicationInput& input, Record& record) {
  // Negotiation wins: with CheckBoxyf checked, DelayRbt is not read. With neither checked the
  // terms are sight (ST/SP), and no deferral fields are written.
  bool negotiation = input.Checked("CheckBoxyf");
  bool deferred = !negotiation && input.Checked("DelayRbt");
  record["DRFTIM"] = negotiation ? "NG" : deferred ? "US" : "ST";
  record["AVLTYP"] = negotiation ? "NG" : deferred ? "DP" : "SP";
  if (!negotiation && !deferred) return;
  // Only the first checked basis counts. For example, DelayRbt and BillSubmitRbtn checked with
  // BillSubmitEd "30" give US, DP, DFRTYP "2" and DRFDAY "30". With no basis checked, DFRTYP stays
  // absent.
  if (input.Checked("BillDelayDateRbtn")) {
    record["DFRTYP"] = "1";
    record["DRFDAY"] = input.Text("BillDelayEd");
  } else if (input.Checked("BillSubmitRbtn")) {
    record["DFRTYP"] = "2";
    record["DRFDAY"] = input.Text("BillSubmitEd");
  } else if (input.Checked("SpecialDateRbtn")) {
    record["DFRTYP"] = "3";
    record["SPCDAT"] = input.Text("SpecialDateEd");
  }
}

void AddChosenKinds(const ApplicationInput& input, Record& record) {
  if (input.Checked("CheckBox2")) {
    record["SEA"] = Chosen(input, "RadioButton201", "A", "B");
    record["LADINGFEE"] = Chosen(input, "RadioButton203", "N", "Y");
  }
  if (input.Checked("CheckBox3")) record["AIRFEE"] = Chosen(input, "RadioButton301", "N", "Y");
  if (input.Checked("CheckBox4")) {
    record["RAIL"] = Chosen(input, "RadioButton401", "A", "B");
    record["RAILFEE"] = Chosen(input, "RadioButton403", "N", "Y");
  }
}

void SetRadio(ApplicationInput& input, const std::string& value, const char* first,
              const char* first_value, const char* second) {
  // Any value but `first_value`, empty or absent included, selects the second button. Both buttons
  // are written, so exactly one of the pair is "Y".
  bool is_first = value == first_value;
  input.values[first] = is_first ? "Y" : "";
  input.values[second] = is_first ? "" : "Y";
}

}  // namespace

Record BuildApplicationRecord(const ApplicationInput& input,
                              const std::vector<FieldMapping>& mappings,
                              const RecordContext& context) {
  Record record;
  for (const FieldMapping& field : mappings) {
    // A row whose group box is not checked leaves its key absent rather than empty.
    if (field.mapping == RecordMapping::kNone || !GroupHolds(input, field.group)) continue;
    std::string text = input.Text(field.control);
    switch (field.mapping) {
      case RecordMapping::kText:
        record[field.key] = text;
        break;
      case RecordMapping::kAmount:
        record[field.key] = text.empty() ? "" : NormalizeAmount(text);
        break;
      case RecordMapping::kHour:
        // A one-digit hour gets a leading zero, so "7" becomes "07"; a longer text is kept as it
        // is.
        record[field.key] = text.empty() ? "00" : text.size() == 1 ? "0" + text : text;
        break;
      case RecordMapping::kLines: {
        auto found = input.values.find(field.control);
        record[field.key] = JoinMemoLines(found == input.values.end() ? "" : found->second);
        break;
      }
      case RecordMapping::kFlagYN:
        record[field.key] = input.Checked(field.control) ? "Y" : "N";
        break;
      case RecordMapping::kFlagY:
        if (input.Checked(field.control)) record[field.key] = "Y";
        break;
      case RecordMapping::kNone:
        break;
    }
  }
  std::string entry = input.Text("AAccountCbx");
  // A null reader in `context` falls back to the default one. These keys are written after the
  // table's rows, so they replace a mapped value of the same key.
  record["ACCNBR"] = (context.account_of ? context.account_of : AccountOf)(entry);
  record["CCYNBR"] = (context.currency_of ? context.currency_of : CurrencyOf)(entry);
  record["ACCBBK"] = (context.branch_of ? context.branch_of : BranchOf)(entry);
  std::string province = input.Text("BPvcCbx"), city = input.Text("BCtyCbx");
  // Province, city and district are joined with no separator, so "P", "C" and "D" give "PCD".
  record["BNFADR"] = province + city + input.Text("BDtrEd");
  record["CTYCOD"] = (context.city_code_of ? context.city_code_of : CityCode)(province, city);
  AddPaymentTerms(input, record);
  AddChosenKinds(input, record);
  return record;
}

ApplicationInput InputOfRecord(const Record& record, const std::vector<FieldMapping>& mappings) {
  ApplicationInput input;
  for (const FieldMapping& field : mappings) {
    if (field.mapping == RecordMapping::kNone) continue;
    auto found = record.find(field.key);
    bool present = found != record.end();
    if (field.mapping == RecordMapping::kFlagYN || field.mapping == RecordMapping::kFlagY) {
      // Only exactly "Y" checks the box; "N" and an absent key both give "".
      input.values[field.control] = present && found->second == "Y" ? "Y" : "";
      continue;
    }
    input.values[field.control] = present ? found->second : "";
    // A group of several boxes cannot tell which box held the field, so it is left as it is.
    std::string group = field.group;
    // A field of a single box's group checks its box when the record holds it.
    if (present && !group.empty() && group.find('|') == std::string::npos) {
      input.values[group] = "Y";
    }
  }
  std::string drftim = Field(record, "DRFTIM");
  // NG checks both CheckBoxyf and DelayRbt. DRFTIM "US" checks only DelayRbt, and any other value,
  // absent included, checks SightRbt.
  input.values["CheckBoxyf"] = drftim == "NG" ? "Y" : "";
  input.values["DelayRbt"] = drftim == "NG" || drftim == "US" ? "Y" : "";
  input.values["SightRbt"] = input.values["DelayRbt"].empty() ? "Y" : "";
  std::string dfrtyp = Field(record, "DFRTYP");
  input.values["BillDelayDateRbtn"] = dfrtyp == "1" ? "Y" : "";
  input.values["BillSubmitRbtn"] = dfrtyp == "2" ? "Y" : "";
  input.values["SpecialDateRbtn"] = dfrtyp == "3" ? "Y" : "";
  // Only the edit of the stored basis is filled; the other two stay absent.
  if (dfrtyp == "1") input.values["BillDelayEd"] = Field(record, "DRFDAY");
  if (dfrtyp == "2") input.values["BillSubmitEd"] = Field(record, "DRFDAY");
  if (dfrtyp == "3") input.values["SpecialDateEd"] = Field(record, "SPCDAT");
  if (record.count("SEA")) {
    input.values["CheckBox2"] = "Y";
    SetRadio(input, Field(record, "SEA"), "RadioButton201", "A", "RadioButton202");
    // A missing LADINGFEE selects RadioButton204, because only "N" selects the first button.
    SetRadio(input, Field(record, "LADINGFEE"), "RadioButton203", "N", "RadioButton204");
  }
  if (record.count("AIR"))
    SetRadio(input, Field(record, "AIRFEE"), "RadioButton301", "N", "RadioButton302");
  if (record.count("RAIL")) {
    input.values["CheckBox4"] = "Y";
    SetRadio(input, Field(record, "RAIL"), "RadioButton401", "A", "RadioButton402");
    SetRadio(input, Field(record, "RAILFEE"), "RadioButton403", "N", "RadioButton404");
  }
  if (record.count("CARGOFLAG")) input.values["CheckBox11"] = "Y";
  if (record.count("CRTAMTFLAG")) input.values["OvCheckBox1"] = "Y";
  return input;
}
