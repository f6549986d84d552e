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

namespace {

// The form whose control strings name the fields.
const char kCaptionForm[] = "TCreditApplyForm";

// Keys composed from several controls, or filled from a box, and the control a person corrects.
struct KeyControl {
  const char* key;
  const char* control;
};
const KeyControl kKeyControls[] = {
    {"BNFADR", "BDtrEd"},      {"CTYCOD", "BCtyCbx"},     {"ACCNBR", "AAccountCbx"},
    {"CCYNBR", "AAccountCbx"}, {"ACCBBK", "AAccountCbx"},
};

// Controls whose label several document boxes share ("正本", "收货人"): their box comes first.
struct BoxOf {
  const char* control;
  const char* box;
};
const BoxOf kBoxes[] = {
    {"LadingOriginalEd", "CheckBox2"},     {"LadingDuplicateEd", "CheckBox2"},
    {"LadingConsigneeEd", "CheckBox2"},    {"RailConsigneeEd", "CheckBox4"},
    {"edOriginaMail", "CheckBox5"},        {"edDuplicateMail", "CheckBox5"},
    {"edOriginaCargo", "CheckBox6"},       {"edDuplicateCargo", "CheckBox6"},
    {"insuranceDuplicateEd", "CheckBox7"},
};

// Controls without a label of their own and the control whose caption names them.
const KeyControl kNamedBy[] = {
    {"FloatEd", "OvCheckBox3"},         {"BillDelayEd", "BillDelayDateRbtn"},
    {"BillSubmitEd", "BillSubmitRbtn"}, {"SpecialDateEd", "SpecialDateRbtn"},
    {"EptTimEd", "EptDatEd"},
};

// "删除(&D)" -> "删除", "&Add" -> "Add", "A && B" -> "A & B".
std::string WithoutAccelerator(const std::string& caption) {
  std::string text;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption.compare(i, 2, "(&") == 0 && i + 3 < caption.size() && caption[i + 3] == ')') {
      i += 3;
    } else if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') text += caption[++i];
    } else {
      text += caption[i];
    }
  }
  return TrimBlanks(text);
}

class Captions {
 public:
  // The captions in `charset`; in the user's language when it is 0.
  explicit Captions(int charset) {
    try {
      strings_ = charset == 0 ? LoadControlStrings(kCaptionForm)
                              : LoadControlStrings(charset, kCaptionForm);
    } catch (const std::exception&) {
      strings_.clear();  // without the resources the key names the field
    }
  }
  // The caption of `control`'s label, else of the control itself; "" when it has none.
  std::string Of(const std::string& control) const {
    std::string label = Caption(control + "Lb");
    return label.empty() ? Caption(control) : label;
  }

 private:
  std::string Caption(const std::string& control) const {
    for (const ControlString& string : strings_) {
      if (string.control == control && string.property == "Caption") {
        return WithoutAccelerator(string.content);
      }
    }
    return "";
  }
  std::vector<ControlString> strings_;
};

std::string ControlOfKey(const std::string& key) {
  for (const KeyControl& entry : kKeyControls) {
    if (key == entry.key) return entry.control;
  }
  const ApplicationField* field = FindApplicationField(key);
  return field != nullptr ? field->control : "";
}

// An amount above zero (or, with `allow_zero`, not below it); a text that is no amount fails.
bool AmountHolds(const std::string& amount, bool allow_zero) {
  try {
    int sign = CompareAmounts(amount, "0");
    return allow_zero ? sign >= 0 : sign > 0;
  } catch (const std::exception&) {
    return false;
  }
}

// The code and key of a refusal raised as "CODE  ;KEY".
RecordFault FaultOf(const EOvException& error) {
  const std::string& message = error.Message();
  size_t separator = message.find(" ;");
  return {message.substr(0, 7),
          separator == std::string::npos ? "" : message.substr(separator + 2)};
}

}  // namespace

RecordFault CarriedFault(const Record& item) {
  Record copy = item;
  try {
    BuildContentsDocument(copy);
    TIniPlus::CheckRecord(copy);
  } catch (const EOvException& error) {
    return FaultOf(error);
  } catch (const std::exception&) {
    return {"OVCD246", ""};
  }
  return {};
}

RecordFault CheckApplicationItem(const Record& item, const Records* permitted) {
  if (TrimBlanks(Field(item, lc_key::kYurref)).empty()) return {"OVCD333", lc_key::kYurref};
  // An account typed into a draft without its currency: the bank takes no application without one.
  if (TrimBlanks(Field(item, lc_key::kCcynbr)).empty()) return {"OVCD450", lc_key::kCcynbr};
  if (!AmountHolds(Field(item, lc_key::kTrsamt), false)) return {"OVCD334", lc_key::kTrsamt};
  std::string margin = Field(item, lc_key::kMglamt);
  if (!AmountHolds(margin.empty() ? "0" : margin, true)) return {"OVCD335", lc_key::kMglamt};
  if (item.count(lc_key::kInsurance) > 0 && !AmountHolds(Field(item, lc_key::kInsurAmt), false)) {
    return {"OVCD336", lc_key::kInsurAmt};
  }
  if (CityNotOfProvince(Field(item, lc_key::kBnfpvc), Field(item, lc_key::kBnfcty))) {
    return {"OVCD332", lc_key::kBnfcty};
  }
  if (permitted != nullptr && !IsPermittedBeneficiary(Field(item, lc_key::kBnfnam),
                                                      Field(item, lc_key::kBnfacc), *permitted)) {
    return {"OVCD338", lc_key::kBnfsqn};
  }
  return CarriedFault(item);
}

bool CityNotOfProvince(const std::string& province, const std::string& city) {
  if (TrimBlanks(city).empty() || g_SysProperty == nullptr) return false;
  try {
    TSysProperty::NameMap cities = g_SysProperty->GetCities(TrimBlanks(province), false);
    if (cities.empty()) return false;
    for (const auto& entry : cities) {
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
    if (TrimBlanks(Field(record, "CRTNAM")) == TrimBlanks(name) &&
        TrimBlanks(Field(record, "CRTACC")) == TrimBlanks(account)) {
      return true;
    }
  }
  return false;
}

std::string ApplicationFieldControl(const std::string& key) { return ControlOfKey(key); }

std::string ApplicationFieldCaption(const std::string& key) {
  return ApplicationFieldCaption(key, 0);
}

std::string ApplicationFieldCaption(const std::string& key, int charset) {
  std::string control = ControlOfKey(key);
  if (control.empty()) return key;
  Captions captions(charset);
  std::string named_by = control;
  for (const KeyControl& entry : kNamedBy) {
    if (control == entry.key) named_by = entry.control;
  }
  std::string caption = captions.Of(named_by);
  if (caption.empty()) return key;
  for (const BoxOf& entry : kBoxes) {
    if (control != entry.control) continue;
    std::string box = captions.Of(entry.box);
    if (!box.empty()) caption = box + " - " + caption;
  }
  return caption;
}

std::string FaultMessage(const RecordFault& fault) {
  if (fault.code == "OVCD246" || fault.code == "OVMF150") {
    return fault.code + "  ;" + ApplicationFieldCaption(fault.key);
  }
  return fault.code;
}
