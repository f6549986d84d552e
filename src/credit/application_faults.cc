/*
 * Checks a letter-of-credit application record and names its faults. CheckApplicationItem runs its
 * field checks in a fixed order and returns the first fault as a code and field key. It ends with
 * CarriedFault, which builds the contents document on a copy and turns a raised refusal into the
 * same code-and-key shape; an empty fault means none was found. kApplicationKeys maps field keys
 * to form controls, and ApplicationFieldCaption turns a key into its on-screen caption, loading
 * the form's control strings on each call. FaultMessage uses it to write "CODE  ;caption" for the
 * codes that carry a field.
 */
#include "credit/application_faults.h"

#include <exception>
#include <vector>

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "credit/application_record.h"
#include "credit/contents_document.h"
#include "message/ini_plus.h"
#include "refdata/amount_text.h"
#include "refdata/sys_property.h"
#include "resources/resource_service.h"

// clang-format off
const KeyControl kApplicationKeys[] = {
    {"FCLNBR", "edFCLNBR"},                   {"YURREF", "YurRefEd"},
    {"EPRDAT", "ValidDateEd"},                {"PLCPST", "ValidAddrEd"},
    {"ACCNBR", "AAccountCbx"},                {"CCYNBR", "AAccountCbx"},
    {"ACCBBK", "AAccountCbx"},                {"APPADR", "AAddrEd"},
    {"APPPST", "APostEd"},                    {"BNFNAM", "BNameEd"},
    {"BNFSQN", "RVSNEd"},                     {"BNFPVC", "BPvcCbx"},
    {"BNFCTY", "BCtyCbx"},                    {"BNFDTR", "BDtrEd"},
    {"BNFPST", "BPostEd"},                    {"BNFADR", "BDtrEd"},
    {"BNFACC", "BAccountEd"},                 {"BNFBNK", "BBankEd"},
    {"CTYCOD", "BCtyCbx"},                    {"EPTDAT", "EptDatEd"},
    {"EPTTIM", "EptTimEd"},                   {"SHPFRM", "BeginAddrEd"},
    {"TRNSPT", "EndAddrEd"},                  {"LTTSHP", "LastDateEd"},
    {"CTRNBR", "ConNoEd"},                    {"GDS", "DescribleMo"},
    {"PRDPRS", "BillDateEd"},                 {"TRSAMT", "AMTSEd"},
    {"MGLAMT", "SEAMEd"},                     {"PRTSHP", "AgreeBatchChk"},
    {"TRNSHP", "AgreeTransferChk"},           {"DRFTIM", "CheckBoxyf"},
    {"AVLTYP", "CheckBoxyf"},                 {"DFRTYP", "BillDelayDateRbtn"},
    {"DRFDAY", "BillDelayEd"},                {"SPCDAT", "SpecialDateEd"},
    {"INVOICE", "CheckBox1"},                 {"SEA", "CheckBox2"},
    {"LADINGORIGINAL", "LadingOriginalEd"},   {"LADINGDUPLICATE", "LadingDuplicateEd"},
    {"LADINGCONSIGNEE", "LadingConsigneeEd"}, {"LADINGFEE", "RadioButton203"},
    {"AIR", "AirConsigneeEd"},                {"AIRFEE", "RadioButton301"},
    {"RAIL", "CheckBox4"},                    {"RAILCONSIGNEE", "RailConsigneeEd"},
    {"RAILFEE", "RadioButton403"},            {"POSTAL", "PostalConsigneeEd"},
    {"POSTALANCE", "edOriginaMail"},          {"POSTALDUP", "edDuplicateMail"},
    {"CARGO", "cargoConsigneeEd"},            {"CARGOANCE", "edOriginaCargo"},
    {"CARGODUP", "edDuplicateCargo"},         {"INSURANCE", "insuranceOriginalEd"},
    {"INSURDUP", "insuranceDuplicateEd"},     {"INSURAMT", "insuranceAmtEd"},
    {"INSURTRYE", "insuranceTypeEd"},         {"ENCASEMENT", "encasementEd"},
    {"OTHERBILL", "OtherBillEd"},             {"ATDDAYS", "DaysEd"},
    {"CARGOFLAG", "CheckBox11"},              {"CRTAMTFLAG", "OvCheckBox1"},
    {"UPDOWNFLOAT", "FloatEd"},               {"UPFLOAT", "edUpFloat"},
    {"ATDFLOAT", "edDownFloat"},              {"INVOICEFLAG", "OvCheckBox2"},
    {"NTC", "OtherEd"},                       {"CTTNAM", "PersonEd"},
    {"CTTTEL", "TelEd"},                      {"NTFCH1", "CrtEmlEd"},
    {"NTFCH2", "CrtMobEd"},
};
// clang-format on

const size_t kApplicationKeyCount = sizeof kApplicationKeys / sizeof kApplicationKeys[0];

namespace {

// The form whose control strings name the fields.
const char kCaptionForm[] = "TCreditApplyForm";

// Controls whose label several document boxes share ("正本", "收货人"): their box comes first.
struct BoxOf {
  // Compared by exact string with the control that a key maps to.
  const char* control;
  // The document-box checkbox whose caption is put in front of the control's caption.
  const char* box;
};
// Each entry makes ApplicationFieldCaption answer "box caption - control caption". A box without a
// caption leaves the control's caption alone.
const BoxOf kBoxes[] = {
    {"LadingOriginalEd", "CheckBox2"},     {"LadingDuplicateEd", "CheckBox2"},
    {"LadingConsigneeEd", "CheckBox2"},    {"RailConsigneeEd", "CheckBox4"},
    {"edOriginaMail", "CheckBox5"},        {"edDuplicateMail", "CheckBox5"},
    {"edOriginaCargo", "CheckBox6"},       {"edDuplicateCargo", "CheckBox6"},
    {"insuranceDuplicateEd", "CheckBox7"},
};

// Controls named by another control's caption: those without a label of their own, and the
// first field of a document box, which the box's caption names alone.
const KeyControl kNamedBy[] = {
    {"FloatEd", "OvCheckBox3"},
    {"BillDelayEd", "BillDelayDateRbtn"},
    {"BillSubmitEd", "BillSubmitRbtn"},
    {"SpecialDateEd", "SpecialDateRbtn"},
    {"EptTimEd", "EptDatEd"},
    {"AirConsigneeEd", "CheckBox3"},
    {"PostalConsigneeEd", "CheckBox5"},
    {"cargoConsigneeEd", "CheckBox6"},
    {"insuranceOriginalEd", "CheckBox7"},
    {"encasementEd", "CheckBox8"},
    {"OtherBillEd", "CheckBox9"},
    {"DaysEd", "CheckBox10"},
    {"OtherEd", "CheckBox12"},
};

// "删除(&D)" -> "删除", "&Add" -> "Add", "A && B" -> "A & B".
std::string WithoutAccelerator(const std::string& caption) {
  // Drops accelerator marks: "(&X)" goes whole, a single '&' is dropped and "&&" keeps one '&'.
  // The result is trimmed of blanks.
  std::string text;
  for (size_t i = 0; i < caption.size(); ++i) {
    // At the "(" of "(&D)", i += 3 plus the loop's increment skip all four characters. A "(&"
    // without ')' three places on keeps the '(' and handles the '&' next.
    if (caption.compare(i, 2, "(&") == 0 && i + 3 < caption.size() && caption[i + 3] == ')') {
      i += 3;
    } else if (caption[i] == '&') {
      // A lone '&' at the end is dropped.
      if (i + 1 < caption.size() && caption[i + 1] == '&') text += caption[++i];
    } else {
      text += caption[i];
    }
  }
  return TrimBlanks(text);
}

// Loaded once per construction and searched linearly; each ApplicationFieldCaption call builds its
// own.
class Captions {
 public:
  // The captions in `charset`; in the user's language when it is 0.
  explicit Captions(int charset) {
    try {
      // Charset 0 loads the user's language; any other value goes to the charset overload.
      strings_ = charset == 0 ? LoadControlStrings(kCaptionForm)
                              : LoadControlStrings(charset, kCaptionForm);
    } catch (const std::exception&) {
      // Emptied on any standard exception, so every lookup answers "" and callers fall back to the
      // key.
      strings_.clear();  // without the resources the key names the field
    }
  }
  // The caption of `control`'s label, else of the control itself; "" when it has none.
  std::string Of(const std::string& control) const {
    // The label control is the control's name plus "Lb". An empty label caption falls back to the
    // control's own caption.
    std::string label = Caption(control + "Lb");
    return label.empty() ? Caption(control) : label;
  }

 private:
  std::string Caption(const std::string& control) const {
    // The first Caption property of a matching control wins.
    for (const ControlString& string : strings_) {
      if (string.control == control && string.property == "Caption") {
        return WithoutAccelerator(string.content);
      }
    }
    return "";
  }
  std::vector<ControlString> strings_;
};

// An amount above zero (or, with `allow_zero`, not below it); a text that is no amount fails.
bool AmountHolds(const std::string& amount, bool allow_zero) {
  try {
    // With allow_zero, "0" holds; without it, only positive amounts hold. A text that
    // CompareAmounts rejects with a standard exception fails.
    int sign = CompareAmounts(amount, "0");
    return allow_zero ? sign >= 0 : sign > 0;
  } catch (const std::exception&) {
    return false;
  }
}

// The code and key of a refusal raised as "CODE  ;KEY".
RecordFault FaultOf(const EOvException& error) {
  const std::string& message = error.Message();
  // For "OVMF150  ;BNFNAM" the code is the first seven characters and " ;" is found at index 8, so
  // the key is "BNFNAM". A message without " ;" gives an empty key.
  size_t separator = message.find(" ;");
  return {message.substr(0, 7),
          separator == std::string::npos ? "" : message.substr(separator + 2)};
}

}  // namespace

RecordFault CarriedFault(const Record& item) {
  // BuildContentsDocument works on a copy, so the caller's record is never changed.
  Record copy = item;
  try {
    BuildContentsDocument(copy);
    TIniPlus::CheckRecord(copy);
  } catch (const EOvException& error) {
    // An EOvException's message is split into code and key; any other standard exception becomes
    // "OVCD246" with no key.
    return FaultOf(error);
  } catch (const std::exception&) {
    return {"OVCD246", ""};
  }
  // An empty fault means the record carries.
  return {};
}

RecordFault CheckApplicationItem(const Record& item, const Records* permitted) {
  // The first failing check is returned, so a record with several faults reports only the earliest
  // in this order.
  if (TrimBlanks(Field(item, lc_key::kYurref)).empty()) return {"OVCD333", lc_key::kYurref};
  // An account typed into a draft without its currency: the bank takes no application without one.
  if (TrimBlanks(Field(item, lc_key::kCcynbr)).empty()) return {"OVCD450", lc_key::kCcynbr};
  if (!AmountHolds(Field(item, lc_key::kTrsamt), false)) return {"OVCD334", lc_key::kTrsamt};
  std::string margin = Field(item, lc_key::kMglamt);
  // An empty margin counts as zero, which is allowed; a present margin must not be negative.
  if (!AmountHolds(margin.empty() ? "0" : margin, true)) return {"OVCD335", lc_key::kMglamt};
  // The insurance amount is checked only when the record holds the kInsurance key, and must then
  // be above zero.
  if (item.count(lc_key::kInsurance) > 0 && !AmountHolds(Field(item, lc_key::kInsurAmt), false)) {
    return {"OVCD336", lc_key::kInsurAmt};
  }
  if (CityNotOfProvince(Field(item, lc_key::kBnfpvc), Field(item, lc_key::kBnfcty))) {
    return {"OVCD332", lc_key::kBnfcty};
  }
  // A null permitted list skips the beneficiary check. A refused beneficiary is reported against
  // the kBnfsqn key.
  if (permitted != nullptr && !IsPermittedBeneficiary(Field(item, lc_key::kBnfnam),
                                                      Field(item, lc_key::kBnfacc), *permitted)) {
    return {"OVCD338", lc_key::kBnfsqn};
  }
  // CarriedFault runs last, only once every field check has passed.
  return CarriedFault(item);
}

bool CityNotOfProvince(const std::string& province, const std::string& city) {
  // A blank city, or no code tables, is never a mismatch.
  if (TrimBlanks(city).empty() || g_SysProperty == nullptr) return false;
  try {
    TSysProperty::NameMap cities = g_SysProperty->GetCities(TrimBlanks(province), false);
    // An empty city list, or one that fails to load, gives false. Only a known list that lacks the
    // city reports a mismatch.
    if (cities.empty()) return false;
    for (const auto& entry : cities) {
      // Compares the trimmed city with each map value, not with its keys.
      if (entry.second == TrimBlanks(city)) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool IsPermittedBeneficiary(const std::string& name, const std::string& account,
                            const Records& permitted) {
  for (const Record& record : permitted) {
    // Name and account must both match, after trimming, in the same record.
    if (TrimBlanks(Field(record, "CRTNAM")) == TrimBlanks(name) &&
        TrimBlanks(Field(record, "CRTACC")) == TrimBlanks(account)) {
      return true;
    }
  }
  return false;
}

std::string ApplicationFieldControl(const std::string& key) {
  // The first matching key wins; an unknown key gives an empty control. Several keys can share a
  // control, as ACCNBR, CCYNBR and ACCBBK all map to AAccountCbx.
  for (const KeyControl& entry : kApplicationKeys) {
    if (key == entry.key) return entry.control;
  }
  return "";
}

std::string ApplicationFieldCaption(const std::string& key) {
  return ApplicationFieldCaption(key, 0);
}

std::string ApplicationFieldCaption(const std::string& key, int charset) {
  std::string control = ApplicationFieldControl(key);
  // A key outside kApplicationKeys is its own caption, returned before any resources are loaded.
  if (control.empty()) return key;
  Captions captions(charset);
  std::string named_by = control;
  // A control listed in kNamedBy takes its caption from the named control. So "AIR" maps to
  // AirConsigneeEd and shows CheckBox3's caption.
  for (const KeyControl& entry : kNamedBy) {
    if (control == entry.key) named_by = entry.control;
  }
  std::string caption = captions.Of(named_by);
  // No caption in the resources falls back to the key.
  if (caption.empty()) return key;
  // "LADINGORIGINAL" maps to LadingOriginalEd, which is listed under CheckBox2. Its caption
  // therefore becomes CheckBox2's caption, " - ", and its own label's caption.
  for (const BoxOf& entry : kBoxes) {
    if (control != entry.control) continue;
    std::string box = captions.Of(entry.box);
    if (!box.empty()) caption = box + " - " + caption;
  }
  return caption;
}

std::string FaultMessage(const RecordFault& fault) {
  // Only these two codes carry a field to name. CarriedFault's "OVCD246" has an empty key, which
  // maps to no control, so the message reads "OVCD246  ;" with nothing after it.
  if (fault.code == "OVCD246" || fault.code == "OVMF150") {
    return fault.code + "  ;" + ApplicationFieldCaption(fault.key);
  }
  // Every other code is returned alone, and its key is dropped.
  return fault.code;
}
