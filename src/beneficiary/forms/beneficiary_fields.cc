/*
 * Builds the record's input controls on the owning form's panel and maps each record key to its
 * control through kFieldControls, so showing, reading, enabling and focusing fields all walk one
 * table. Exit handlers check a single field as it loses focus, while Accept runs the form's
 * pending exit checks and then CheckBeneficiary on the whole entered record. Province and city
 * choices come from g_SysProperty: provinces are read on the first switch into editing, and cities
 * are reloaded whenever a province is shown or changed. BookMessageText, also used by the editor,
 * falls back to showing the code itself.
 */
#include "beneficiary/forms/beneficiary_fields.h"

#include "forms/template_form.h"
#include "hostlink/common.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"
#include "resources/localize.h"
#include "toolkit/control_table.h"
#include "toolkit/std_controls.h"

namespace {

// The fields panel (744 x 112), three rows of labels and fields in tab order. The widths are the
// record's input lengths.
const TControlRow kFieldRows[] = {
    {"TOvLabel", "CrtSqnLb", "FieldsPnl", "编号", 8, 11, 60, 13},
    {"TOvEdit", "CrtSqnEd", "FieldsPnl", "", 72, 8, 110, 21, 20},
    {"TOvLabel", "CrtNamLb", "FieldsPnl", "名称", 256, 11, 60, 13},
    {"TOvEdit", "CrtNamEd", "FieldsPnl", "", 320, 8, 416, 21, 58, TTextType::ttName},
    {"TOvLabel", "CrtAccLb", "FieldsPnl", "账号", 8, 37, 60, 13},
    {"TOvEdit", "CrtAccEd", "FieldsPnl", "", 72, 34, 176, 21, 35, TTextType::ttAccountNo},
    {"TOvLabel", "CrtBnkLb", "FieldsPnl", "开户行", 256, 37, 60, 13},
    {"TOvEdit", "CrtBnkEd", "FieldsPnl", "", 320, 34, 416, 21, 58, TTextType::ttBankName},
    {"TOvLabel", "CrtPvcLb", "FieldsPnl", "省份", 8, 63, 60, 13},
    {"TOvComboBox", "CrtPvcCbx", "FieldsPnl", "", 72, 60, 150, 21, 20},
    {"TOvLabel", "CrtCtyLb", "FieldsPnl", "城市", 256, 63, 60, 13},
    {"TOvComboBox", "CrtCtyCbx", "FieldsPnl", "", 320, 60, 150, 21, 20},
    {"TOvLabel", "CrtDtrLb", "FieldsPnl", "区县", 490, 63, 60, 13},
    {"TOvEdit", "CrtDtrEd", "FieldsPnl", "", 556, 60, 180, 21, 20},
    {"TOvLabel", "PSCDLb", "FieldsPnl", "邮编", 8, 89, 60, 13},
    {"TOvEdit", "PSCDEd", "FieldsPnl", "", 72, 86, 80, 21, 6},
    {"TOvLabel", "CrtEmlLb", "FieldsPnl", "电子邮件", 164, 89, 60, 13},
    {"TOvEdit", "CrtEmlEd", "FieldsPnl", "", 228, 86, 242, 21, 36, TTextType::ttEmail},
    {"TOvLabel", "CrtMobLb", "FieldsPnl", "手机", 490, 89, 60, 13},
    {"TOvEdit", "CrtMobEd", "FieldsPnl", "", 556, 86, 180, 21, 16, TTextType::ttMobilePhone},
};

// The record field each control shows.
const struct {
  const char* key;
  const char* control;
} kFieldControls[] = {{"CRTSQN", "CrtSqnEd"}, {"CRTNAM", "CrtNamEd"},  {"CRTACC", "CrtAccEd"},
                      {"CRTBNK", "CrtBnkEd"}, {"CRTPVC", "CrtPvcCbx"}, {"CRTCTY", "CrtCtyCbx"},
                      {"CRTDTR", "CrtDtrEd"}, {"PSCD", "PSCDEd"},      {"NTFCH1", "CrtEmlEd"},
                      {"NTFCH2", "CrtMobEd"}};

// Controls that are neither edits nor combo boxes give an empty text.
std::string TextOf(const TWinControl* control) {
  if (auto* edit = dynamic_cast<const TCustomEdit*>(control)) return edit->Text();
  if (auto* combo = dynamic_cast<const TCustomCombo*>(control)) return combo->Text();
  return "";
}

}  // namespace

// Any std::exception from the lookup turns into the code itself, so an unknown code appears as it
// is.
std::string BookMessageText(const std::string& code) {
  try {
    return Localize(code, 0, true);
  } catch (const std::exception&) {
    return code;
  }
}

// The controls are created on `form` from kFieldRows and fetched by name; the province box becomes
// a drop-down list, so typing cannot enter a province.
BeneficiaryFields::BeneficiaryFields(TBaseTemplateFrm* form, TControl* skip)
    : form_(form), skip_(skip) {
  BuildControls(*form, kFieldRows);
  CrtSqnEd = ControlAs<TOvEdit>(*form, "CrtSqnEd");
  CrtNamEd = ControlAs<TOvEdit>(*form, "CrtNamEd");
  CrtAccEd = ControlAs<TOvEdit>(*form, "CrtAccEd");
  CrtBnkEd = ControlAs<TOvEdit>(*form, "CrtBnkEd");
  CrtPvcCbx = ControlAs<TOvComboBox>(*form, "CrtPvcCbx");
  CrtCtyCbx = ControlAs<TOvComboBox>(*form, "CrtCtyCbx");
  CrtDtrEd = ControlAs<TOvEdit>(*form, "CrtDtrEd");
  PSCDEd = ControlAs<TOvEdit>(*form, "PSCDEd");
  CrtEmlEd = ControlAs<TOvEdit>(*form, "CrtEmlEd");
  CrtMobEd = ControlAs<TOvEdit>(*form, "CrtMobEd");
  CrtPvcCbx->SetDropDownList(true);
}

void BeneficiaryFields::LoadProvinces() {
  // The leading empty entry lets a record without a province be chosen and shown.
  std::vector<std::string> provinces = {""};
  if (g_SysProperty != nullptr) {
    for (const auto& entry : g_SysProperty->GetProvince(false)) provinces.push_back(entry.second);
  }
  CrtPvcCbx->SetItems(provinces);
}

void BeneficiaryFields::LoadCities(const std::string& province) {
  std::vector<std::string> cities;
  // With no province or no g_SysProperty, the city list is left empty.
  if (g_SysProperty != nullptr && !province.empty()) {
    for (const auto& entry : g_SysProperty->GetCities(province, false)) {
      cities.push_back(entry.second);
    }
  }
  // The current city text is kept across the item change so a shown or typed city survives.
  const std::string text = CrtCtyCbx->Text();
  CrtCtyCbx->SetItems(cities);
  CrtCtyCbx->SetText(text);
}

void BeneficiaryFields::Show(const Record& record) {
  for (const auto& field : kFieldControls) {
    TWinControl* control = ControlOf(field.key);
    const std::string value = Field(record, field.key);
    // Combo boxes are not edits, so the province and city are set separately below.
    if (auto* edit = dynamic_cast<TCustomEdit*>(control)) edit->SetText(value);
    if (field.control == std::string("CrtPvcCbx")) {
      // A province the list lacks (an imported record) still shows as it is.
      if (CrtPvcCbx->IndexOf(value) < 0) CrtPvcCbx->AddItem(value);
      CrtPvcCbx->SetText(value);
      // Clearing the city before loading the cities means the restore in LoadCities yields an
      // empty city; the CRTCTY entry, which comes after CRTPVC in kFieldControls, then sets the
      // real one.
      CrtCtyCbx->SetText("");
      LoadCities(value);
    }
    if (field.control == std::string("CrtCtyCbx")) CrtCtyCbx->SetText(value);
  }
}

Record BeneficiaryFields::Entered() const {
  Record record;
  // Every key of kFieldControls is present in the result, empty when nothing was entered.
  for (const auto& field : kFieldControls) record[field.key] = TextOf(ControlOf(field.key));
  return record;
}

void BeneficiaryFields::Enable(BookMode mode) {
  const bool editing = mode != BookMode::kBrowse;
  // Province and city texts are saved around the load, since replacing the province items would
  // otherwise lose a shown value.
  if (editing && !provinces_loaded_) {
    // Read once, when first needed: a form that only lists the book needs no parameter table.
    const std::string province = CrtPvcCbx->Text(), city = CrtCtyCbx->Text();
    LoadProvinces();
    provinces_loaded_ = true;
    if (CrtPvcCbx->IndexOf(province) < 0) CrtPvcCbx->AddItem(province);
    CrtPvcCbx->SetText(province);
    LoadCities(province);
    CrtCtyCbx->SetText(city);
  }
  for (const auto& field : kFieldControls) ControlOf(field.key)->SetEnabled(editing);
  // The number is editable only when adding, because rows are matched to records by it.
  CrtSqnEd->SetEnabled(mode == BookMode::kAdd);
}

bool BeneficiaryFields::Accept(BookMode mode, const Records& book, Record* record) {
  // Pending field checks on the form run first; only then is the whole record checked against the
  // book for this mode.
  if (!form_->CheckAllExits()) return false;
  BookCheck check = CheckBeneficiary(Entered(), mode, book, record);
  if (check.Accepted()) return true;
  Common::ShowMessageCode(check.message, "", Common::MessageKind::kError);
  // FocusField ignores a key with no control, because ControlOf returns null for it.
  FocusField(check.field);
  return false;
}

void BeneficiaryFields::FocusField(const std::string& key) {
  if (TWinControl* control = ControlOf(key)) control->SetFocus();
}

TWinControl* BeneficiaryFields::ControlOf(const std::string& key) const {
  for (const auto& field : kFieldControls) {
    // Linear search over kFieldControls; an unknown key gives null.
    if (key == field.key) return ControlAs<TWinControl>(*form_, field.control);
  }
  return nullptr;
}

void BeneficiaryFields::CheckEdit(TCustomEdit* field, const FieldCheck& check) {
  // The free-text check runs only when the field's own check passed, so one error is shown at a
  // time.
  if (!form_->ApplyFieldCheck(check, field)) return;
  // What the record format cannot carry is refused here, before the record is ever accepted.
  form_->ApplyFieldCheck(ValidateFreeTextField(field->Text(), false), field);
}

// Number, name, district and post code have no check of their own; their text goes unchanged into
// the free-text check.
void BeneficiaryFields::NumberExit() { CheckEdit(CrtSqnEd, FieldCheck{"", CrtSqnEd->Text()}); }
void BeneficiaryFields::NameExit() { CheckEdit(CrtNamEd, FieldCheck{"", CrtNamEd->Text()}); }
void BeneficiaryFields::DistrictExit() { CheckEdit(CrtDtrEd, FieldCheck{"", CrtDtrEd->Text()}); }
void BeneficiaryFields::PostCodeExit() { CheckEdit(PSCDEd, FieldCheck{"", PSCDEd->Text()}); }
void BeneficiaryFields::AccountExit() {
  CheckEdit(CrtAccEd, ValidateAccountField(CrtAccEd->Text(), false));
}
void BeneficiaryFields::BankExit() {
  CheckEdit(CrtBnkEd, ValidateBankNameField(CrtBnkEd->Text(), false, UserLanguageKeywords()));
}
void BeneficiaryFields::EmailExit() {
  CheckEdit(CrtEmlEd, ValidateEmailField(CrtEmlEd->Text(), false));
}
void BeneficiaryFields::MobileExit() {
  CheckEdit(CrtMobEd, ValidatePhoneField(CrtMobEd->Text(), true, false));
}

void BeneficiaryFields::ProvinceChange() {
  // The old city belongs to the previous province, so it is cleared before that province's cities
  // load.
  CrtCtyCbx->SetText("");
  LoadCities(CrtPvcCbx->Text());
}

void BeneficiaryFields::CityEnter() {
  // Cities are loaded here only when the list is still empty.
  if (CrtCtyCbx->Items().empty()) LoadCities(CrtPvcCbx->Text());
}

void BeneficiaryFields::CityExit() {
  // The skip flag is set when focus is moving to the control given at construction, and it is
  // passed to both checks.
  const bool to_skip = skip_ != nullptr && form_->ActiveControl() == skip_;
  FieldCheck check = ValidatePlaceField(CrtCtyCbx->Text(), to_skip);
  if (check.Accepted()) check = ValidateFreeTextField(check.text, to_skip);
  // The checked text is written back only when it differs, and the form's input error flag follows
  // the result.
  if (CrtCtyCbx->Text() != check.text) CrtCtyCbx->SetText(check.text);
  form_->SetInputError(!check.Accepted());
  if (check.Accepted()) return;
  Common::ShowMessageCode(check.message, "", Common::MessageKind::kError);
  // On rejection the error is shown and focus returns to the city box.
  CrtCtyCbx->SetFocus();
}
