/*
 * Builds and runs the letter-of-credit application pages shared by the application form and the
 * draft editor. The constructor turns the table of ApplicationControls into controls: the editor
 * drops the application-only controls and everything inside them, and gets its account controls in
 * their place. It then wires exit checks, enabling rules, tolerance and payment choices, amount
 * capitals and the province-to-city list. ReadRecord and WriteRecord move values between the
 * controls and a Record through ApplicationFieldMappings. WriteRecord sets the boxes, applies the
 * enabling rules and only then fills the texts, with filling_ set so that change handlers leave
 * the record's values alone.
 */
#include "credit/forms/application_pages.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>

#include "base/text_trim.h"
#include "credit/account_entry.h"
#include "credit/application_record.h"
#include "credit/lc_file.h"
#include "credit/own_bank.h"
#include "forms/template_form.h"
#include "hostlink/bank_date.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"
#include "toolkit/button_control.h"
#include "toolkit/dialogs.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

// The application form's controls the draft editor leaves out (with everything inside them).
const char* const kApplicationOnly[] = {"ModAlsCbx",   "ViewModeBtn", "ViewLimitBtn",
                                        "AAccountCbx", "QueryAccBtn", "BusAthLst",
                                        "AddBtn",      "DeleteBtn",   "PromiseSht"};

// Compares by content, so a name matches whether or not it shares storage with the table's
// literal.
bool ApplicationOnly(const char* name) {
  for (const char* only : kApplicationOnly) {
    if (std::string(only) == name) return true;
  }
  return false;
}

// The rows of the table `owner`'s pages hold, in table order (the editor's account trio where
// the mode was).
std::vector<const ApplicationControl*> RowsOf(PagesOwner owner) {
  // A control is left out when it is listed or its parent was left out already, so a parent must
  // come before its children in table order for the whole subtree to go.
  std::vector<const ApplicationControl*> rows;
  std::set<std::string> left_out;
  for (const ApplicationControl& control : ApplicationControls()) {
    if (owner == PagesOwner::kDraftEditor) {
      if (ApplicationOnly(control.row.name) || left_out.count(control.row.parent) > 0) {
        left_out.insert(control.row.name);
        // The draft account controls take ModAlsCbx's place in the order, once, even though the
        // box itself and its children are skipped.
        if (std::string(control.row.name) == "ModAlsCbx") {
          for (size_t i = 0; i < kDraftAccountControlCount; ++i) {
            rows.push_back(&kDraftAccountControls[i]);
          }
        }
        continue;
      }
    }
    rows.push_back(&control);
  }
  return rows;
}

// The beneficiary fields a restricted mode only fills from the bank's list.
const char* const kBeneficiaryEdits[] = {"BNameEd", "BAccountEd", "BBankEd", "BDtrEd", "BPostEd"};

// Accepts bytes from '!' to '~' only, so a blank inside the text or any non-ASCII byte refuses it;
// an empty text passes.
bool IsPrintableAscii(const std::string& text) {
  for (unsigned char byte : text) {
    if (byte < '!' || byte > '~') return false;
  }
  return true;
}

// The whole text must parse as a number: "99.5" passes, while "100", "12%" and "" fail; a negative
// value such as "-5" passes.
bool BelowHundred(const std::string& text) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && value < 100;
}

// The outcome of a check of the row's own: the trimmed text, refused with the row's code.
FieldCheck OwnCheck(const std::string& text, bool passes, const char* code) {
  // On success the code is empty; either way the check carries the trimmed text.
  return passes ? FieldCheck{"", text} : FieldCheck{code, text};
}

// A draft's goods text that its L/C file would give back changed: " %" stands for a line break
// there.
const char kMsgGoodsNotStorable[] = "OVCD310";

}  // namespace

// Two plus 7 per byte below 0x80 and 6 per byte at or above it: "AB" gives 2+14=16, and four high
// bytes give 2+24=26.
int LabelTextWidth(const std::string& text) {
  int width = 2;
  for (unsigned char byte : text) width += byte >= 0x80 ? 6 : 7;
  return width;
}

// Built once on first call from every table row, including the application-only ones; rows mapped
// as kNone are left out.
const std::vector<FieldMapping>& ApplicationFieldMappings() {
  static const std::vector<FieldMapping> mappings = [] {
    std::vector<FieldMapping> list;
    for (const ApplicationControl& control : ApplicationControls()) {
      if (control.mapping == RecordMapping::kNone) continue;
      list.push_back({control.row.name, control.key, control.mapping, control.group});
    }
    return list;
  }();
  return mappings;
}

// The free-text rule always runs first on the untrimmed text. The date, amount, hour, e-mail and
// phone kinds then replace its result with their own validator, which also receives skip. The
// other kinds check the trimmed text only when it is neither skipped, empty nor refused already.
FieldCheck CheckControlText(const ApplicationControl& control, const std::string& text,
                            PagesOwner owner, bool skip) {
  const std::string trimmed = TrimBlanks(text);
  FieldCheck check = ValidateFreeTextField(text, skip);
  // The row's own check runs on a text the free-text rule took, unless the field is skipped.
  const bool own = !skip && !trimmed.empty() && check.Accepted();
  switch (control.check) {
    case ExitCheck::kNone:
      break;
    case ExitCheck::kFreeText:
      // The editor's drafts go to L/C files; the goods are checked as their record holds them.
      if (own && owner == PagesOwner::kDraftEditor && control.key == std::string(lc_key::kGds) &&
          !GoodsStorable(JoinMemoLines(text))) {
        check = FieldCheck{kMsgGoodsNotStorable, text};
      }
      break;
    case ExitCheck::kPrintable:
      if (own) check = OwnCheck(trimmed, IsPrintableAscii(trimmed), control.code);
      break;
    case ExitCheck::kOwnBank:
      if (own) check = OwnCheck(trimmed, NamesOwnBank(trimmed, OwnBankNames()), control.code);
      break;
    case ExitCheck::kDigits:
      if (own) check = OwnCheck(trimmed, IsDigits(trimmed), control.code);
      break;
    case ExitCheck::kRate:
      if (own) check = OwnCheck(trimmed, BelowHundred(trimmed), control.code);
      break;
    case ExitCheck::kCalendarDate:
      if (own) check = OwnCheck(trimmed, IsDate(trimmed), control.code);
      break;
    case ExitCheck::kDeferral:
      if (own) {
        // Digits alone are not enough: "0" is refused, and "030" passes because atol reads it as
        // 30.
        check =
            OwnCheck(trimmed, IsDigits(trimmed) && std::atol(trimmed.c_str()) > 0, control.code);
      }
      break;
    case ExitCheck::kDate:
      check = ValidateDateField(text, skip);
      break;
    case ExitCheck::kAmount:
      check = ValidateAmountField(text, skip);
      break;
    case ExitCheck::kHour:
      check = ValidateHourField(text, skip);
      break;
    case ExitCheck::kEmail:
      check = ValidateEmailField(text, skip);
      break;
    case ExitCheck::kPhone:
      check = ValidatePhoneField(text, false, skip);
      break;
    case ExitCheck::kMobile:
      check = ValidatePhoneField(text, true, skip);
      break;
  }
  return check;
}

// rows_ is filled in the initializer, so every later loop sees the owner's rows.
ApplicationPages::ApplicationPages(TBaseTemplateFrm* form, TControl* cancel, PagesOwner owner)
    : form_(form), cancel_(cancel), owner_(owner), rows_(RowsOf(owner)) {
  std::vector<TControlRow> rows;
  // A deque never moves its elements when one is appended, so the c_str pointers already stored in
  // rows stay valid.
  std::deque<std::string> label_names;  // the label rows point into it while they are built
  for (const ApplicationControl* held : rows_) {
    const ApplicationControl& control = *held;
    const TControlRow& row = control.row;
    if (*control.label != '\0') {
      // A row with an empty label gets no label control, and FitLabels skips it by the same test.
      label_names.push_back(std::string(row.name) + "Lb");
      // As wide as its text, at most 88, just left of its control, so that close rows of small
      // fields keep their labels apart (FitLabels widens it for a longer translation).
      int width = std::min(88, LabelTextWidth(control.label));
      // A control at left 200 with a 44-wide label text gets its label at left 152 (200-44-4),
      // three below its top and 13 high.
      rows.push_back({"TOvLabel", label_names.back().c_str(), row.parent, control.label,
                      row.left - width - 4, row.top + 3, width, 13});
    }
    rows.push_back(row);
  }
  // The controls exist only from here, so every Control lookup follows this call.
  BuildControls(*form_, rows.data(), rows.size());
  Control<TOvPageControl>("mainPctr")->SetActivePage(Control<TTabSheet>("proposerSht"));
  Control<TOvUpDown>("RVSNUd")->SetRange(-2000, 0);
  // The city box (and the editor's account boxes) also take a typed text; the others only
  // offer their items.
  for (const char* box : {"BPvcCbx", "ModAlsCbx", "AAccountCbx"}) {
    if (Has(box)) Control<TCustomCombo>(box)->SetDropDownList(true);
  }
  // Clear runs after Wire, so the enabling rules it applies find the handlers' controls in place.
  Wire();
  Clear();
}

// A label whose caption now needs more room keeps its right edge and grows leftward. It stops 4
// short of the nearest control on its left that shares its height band, and never starts left of
// 4. Example: right edge 196, caption width 70: it wants left 126, but a control ending at 140
// moves it to 144, so the width is 52.
void ApplicationPages::FitLabels() {
  for (const ApplicationControl* held : rows_) {
    if (*held->label == '\0') continue;
    auto* label = Control<TOvLabel>(std::string(held->row.name) + "Lb");
    const int right = label->Left() + label->Width();
    const int wanted = LabelTextWidth(label->Caption());
    if (wanted <= label->Width()) continue;
    // The room reaches left to the nearest control beside it on the parent.
    int room_left = 4;
    for (const TControl* other : label->Parent()->Controls()) {
      if (other == label) continue;
      // Two controls are beside each other when their vertical spans overlap.
      const bool beside = other->Top() < label->Top() + label->Height() &&
                          label->Top() < other->Top() + other->Height();
      const int other_right = other->Left() + other->Width();
      // Only controls that end at or before the label's left edge limit its room.
      if (beside && other_right <= label->Left()) room_left = std::max(room_left, other_right + 4);
    }
    const int left = std::max(room_left, right - wanted);
    label->SetBounds(left, label->Top(), right - left, label->Height());
    // Right-justified text stays against the control even when the label is still narrower than
    // its text.
    label->SetAlignment(TAlignment::kRightJustify);
    label->SetRetainAlignment(true);
  }
}

// Linear search of the owner's rows; null for a name outside them, such as a control the editor
// left out.
const ApplicationControl* ApplicationPages::RowOf(const std::string& name) const {
  for (const ApplicationControl* control : rows_) {
    if (name == control->row.name) return control;
  }
  return nullptr;
}

void ApplicationPages::Wire() {
  for (const ApplicationControl* control : rows_) {
    // Every row with a check is taken as an edit.
    if (control->check == ExitCheck::kNone) continue;
    auto* edit = Control<TCustomEdit>(control->row.name);
    edit->OnExit = [this, edit](TObject*) { form_->RunGuarded([&] { CheckField(edit); }); };
  }
  for (const EnablingRule& rule : kDocumentEnablingRules) {
    Control<TControl>(rule.box)->OnClick = [this, &rule](TObject*) {
      form_->RunGuarded([&] { BoxClicked(rule); });
    };
  }
  // The extra-invoice box re-applies the remarks rule, as its own click does.
  Control<TControl>("OvCheckBox2")->OnClick = [this](TObject*) {
    form_->RunGuarded([&] { BoxClicked(kDocumentEnablingRules.back()); });
  };
  for (const char* box : {"CheckBox11", "OvCheckBox1", "OvCheckBox3", "OvCheckBox4"}) {
    std::string name = box;
    Control<TControl>(box)->OnClick = [this, name](TObject*) {
      form_->RunGuarded([&] { ToleranceClicked(name); });
    };
  }
  for (const char* button : {"CheckBoxyf", "SightRbt", "DelayRbt", "BillDelayDateRbtn",
                             "BillSubmitRbtn", "SpecialDateRbtn"}) {
    Control<TControl>(button)->OnClick = [this](TObject*) {
      form_->RunGuarded([&] { PaymentClicked(); });
    };
  }
  auto* amount = Control<TCustomEdit>("AMTSEd");
  auto* margin = Control<TCustomEdit>("SEAMEd");
  auto* insured = Control<TCustomEdit>("insuranceAmtEd");
  // Only the amount and margin show capitals; the insured amount shares just the entry handling
  // below.
  amount->OnChange = [this](TObject*) { ShowCapitals("AMTSEd", "AMTSChineseLb"); };
  margin->OnChange = [this](TObject*) { ShowCapitals("SEAMEd", "SEAMChineseLb"); };
  for (TCustomEdit* edit : {amount, margin, insured}) {
    edit->OnEnter = [this, edit](TObject*) {
      form_->RunGuarded([&] { form_->EnterAmountField(edit); });
    };
  }
  Control<TCustomCombo>("BPvcCbx")->OnChange = [this](TObject*) {
    form_->RunGuarded([&] { LoadCities(); });
  };
  auto* hour = Control<TCustomEdit>("EptTimEd");
  // Pads a one-character hour on entry: "9" becomes "09".
  hour->OnEnter = [hour](TObject*) {
    std::string text = TrimBlanks(hour->Text());
    if (text.size() == 1) hour->SetText("0" + text);
  };
  auto* expected = Control<TCustomEdit>("EptDatEd");
  expected->OnChange = [this, expected, hour](TObject*) {
    form_->RunGuarded([&] {
      // A date other than the bank's today resets the hour to "00"; while WriteRecord or
      // WriteRecordKeeping fill, the record's hour stays.
      if (!filling_ && TrimBlanks(expected->Text()) != BankToday()) hour->SetText("00");
    });
  };
  auto* name = Control<TCustomEdit>("BNameEd");
  // The hint repeats the trimmed name, so a name longer than the edit can be read in full.
  name->OnChange = [name](TObject*) { name->SetHint(TrimBlanks(name->Text())); };
}

// Fields outside the owner's rows pass. While the cancel control is active the check runs with
// skip, so leaving a field to cancel is not blocked by its content.
bool ApplicationPages::CheckField(TCustomEdit* field) {
  const ApplicationControl* row = RowOf(field->Name());
  if (row == nullptr) return true;
  const bool skip = form_->ActiveControl() == cancel_;
  return form_->ApplyFieldCheck(CheckControlText(*row, field->Text(), owner_, skip), field);
}

// Checking the box enables its controls. Unchecking disables them and empties the edits among
// them, while other controls keep their state.
void ApplicationPages::BoxClicked(const EnablingRule& rule) {
  bool checked = Control<TButtonControl>(rule.box)->Checked();
  for (const char* name : rule.controls) {
    auto* control = Control<TControl>(name);
    control->SetEnabled(checked);
    if (checked) continue;
    if (auto* edit = dynamic_cast<TCustomEdit*>(control)) edit->Clear();
  }
}

// After the exclusion both kinds may still be unchecked; ApplyTolerances then reads the final
// state.
void ApplicationPages::ToleranceClicked(const std::string& sender) {
  auto* together = Control<TButtonControl>("OvCheckBox3");
  auto* apart = Control<TButtonControl>("OvCheckBox4");
  // The kinds exclude each other: the one just checked unchecks the other.
  if (sender == "OvCheckBox3" && together->Checked()) apart->SetChecked(false);
  if (sender == "OvCheckBox4" && apart->Checked()) together->SetChecked(false);
  ApplyTolerances();
}

// FloatEd opens unless the apart kind is chosen, and the upper and lower edits open unless the
// together kind is. Example: CheckBox11 and OvCheckBox3 checked: FloatEd enabled, edUpFloat and
// edDownFloat disabled and cleared.
void ApplicationPages::ApplyTolerances() {
  auto* together = Control<TButtonControl>("OvCheckBox3");
  auto* apart = Control<TButtonControl>("OvCheckBox4");
  bool any = Control<TButtonControl>("CheckBox11")->Checked() ||
             Control<TButtonControl>("OvCheckBox1")->Checked();
  // Without a tolerance no kind stays chosen, so none is left checked and disabled to decide
  // which edits a tolerance checked later enables.
  if (!any) {
    together->SetChecked(false);
    apart->SetChecked(false);
  }
  together->SetEnabled(any);
  apart->SetEnabled(any);
  // The edits follow the kind chosen; before one is chosen all three are open.
  auto enable = [this](const char* name, bool on) {
    auto* edit = Control<TCustomEdit>(name);
    edit->SetEnabled(on);
    if (!on) edit->Clear();
  };
  enable("FloatEd", any && !apart->Checked());
  enable("edUpFloat", any && !together->Checked());
  enable("edDownFloat", any && !together->Checked());
}

// A deferral-basis edit is enabled only when payment is deferred and its own button is checked;
// every other basis edit is cleared.
void ApplicationPages::PaymentClicked() {
  auto* negotiation = Control<TButtonControl>("CheckBoxyf");
  auto* sight = Control<TButtonControl>("SightRbt");
  auto* delay = Control<TButtonControl>("DelayRbt");
  // Negotiation needs a deferral basis: deferred payment is chosen and fixed.
  if (negotiation->Checked() && !delay->Checked()) delay->SetChecked(true);
  sight->SetEnabled(!negotiation->Checked());
  delay->SetEnabled(!negotiation->Checked());
  bool deferred = delay->Checked();
  for (const char* name :
       {"BillDelayDateRbtn", "BillSubmitRbtn", "SpecialDateRbtn", "DayLb1", "DayLb2"}) {
    Control<TControl>(name)->SetEnabled(deferred);
  }
  struct Basis {
    const char* button;
    const char* edit;
  } bases[] = {{"BillDelayDateRbtn", "BillDelayEd"},
               {"BillSubmitRbtn", "BillSubmitEd"},
               {"SpecialDateRbtn", "SpecialDateEd"}};
  for (const Basis& basis : bases) {
    bool on = deferred && Control<TButtonControl>(basis.button)->Checked();
    auto* edit = Control<TCustomEdit>(basis.edit);
    edit->SetEnabled(on);
    if (!on) edit->Clear();
  }
}

// The document rules first, then tolerances, then payment, so each group settles from the boxes'
// current state.
void ApplicationPages::ApplyEnablingRules() {
  for (const EnablingRule& rule : kDocumentEnablingRules) BoxClicked(rule);
  ApplyTolerances();
  PaymentClicked();
}

// An empty amount or one AmountInUserWords rejects leaves the caption empty.
void ApplicationPages::ShowCapitals(const char* amount_edit, const char* label) {
  std::string text = TrimBlanks(Control<TCustomEdit>(amount_edit)->Text());
  std::string words;
  try {
    if (!text.empty()) words = AmountInUserWords(text);
  } catch (const std::exception&) {
    words.clear();  // what cannot be read yet shows no capitals; the exit check tells why
  }
  Control<TOvLabel>(label)->SetCaption(words);
}

// The city list is emptied first, so an empty province or missing system properties leaves no
// stale cities. Only the city names are listed, not their codes.
void ApplicationPages::LoadCities() {
  auto* cities = Control<TCustomCombo>("BCtyCbx");
  cities->ClearItems();
  std::string province = Control<TCustomCombo>("BPvcCbx")->Text();
  if (province.empty() || g_SysProperty == nullptr) return;
  for (const auto& [code, name] : g_SysProperty->GetCities(province, false)) cities->AddItem(name);
}

// Every row's value is read, enabled or not, and the names of disabled controls are collected
// alongside for BuildApplicationRecord.
ApplicationInput ApplicationPages::ReadInput() const {
  ApplicationInput input;
  for (const ApplicationControl* held : rows_) {
    const ApplicationControl& control = *held;
    TComponent* found = form_->FindComponent(control.row.name);
    auto* as_control = dynamic_cast<TControl*>(found);
    if (as_control != nullptr && !as_control->Enabled()) input.disabled.insert(control.row.name);
    // The memo is tried before the edit, so a control that would pass as both is read as lines
    // joined by "\n".
    if (auto* memo = dynamic_cast<TCustomMemo*>(found)) {
      std::string joined;
      for (const std::string& line : memo->Lines()) joined += (joined.empty() ? "" : "\n") + line;
      input.values[control.row.name] = joined;
    } else if (auto* edit = dynamic_cast<TCustomEdit*>(found)) {
      input.values[control.row.name] = edit->Text();
    } else if (auto* combo = dynamic_cast<TCustomCombo*>(found)) {
      input.values[control.row.name] = combo->Text();
    } else if (auto* button = dynamic_cast<TButtonControl*>(found)) {
      // A checked button reads "Y", an unchecked one "".
      input.values[control.row.name] = button->Checked() ? "Y" : "";
    }
  }
  if (owner_ == PagesOwner::kDraftEditor) {
    std::string account = TrimBlanks(Control<TCustomCombo>("DbtAccCbx")->Text());
    // The editor has no AAccountCbx of its own, so its value is assembled as bank, link symbol,
    // account, link symbol, currency, or "" without an account.
    input.values["AAccountCbx"] =
        account.empty() ? ""
                        : TrimBlanks(Control<TCustomCombo>("DbtBbkCbx")->Text()) +
                              kAccountLinkSymbol + account + kAccountLinkSymbol +
                              TrimBlanks(Control<TCustomCombo>("CcyNbrCbx")->Text());
  }
  return input;
}

Record ApplicationPages::ReadRecord() const {
  return BuildApplicationRecord(ReadInput(), ApplicationFieldMappings());
}

// Clear first, so controls the record does not mention keep their defaults rather than earlier
// content.
void ApplicationPages::WriteRecord(const Record& record) {
  Clear();
  ApplicationInput input = InputOfRecord(record, ApplicationFieldMappings());
  // Boxes first, so the rules enable the fields before they are filled.
  for (const auto& [name, value] : input.values) {
    if (auto* button = dynamic_cast<TButtonControl*>(form_->FindComponent(name))) {
      // Only "Y" checks a button; any other value, "" included, unchecks it.
      button->SetChecked(value == "Y");
    }
  }
  ApplyEnablingRules();
  // In the table's order, which puts a control before those whose content depends on it (the
  // province before its cities, the expected date before its hour); what a value would start
  // (the beneficiary number's look-up, the hour's reset) waits, so the record's values stand.
  filling_ = true;
  for (const ApplicationControl* held : rows_) {
    auto value = input.values.find(held->row.name);
    if (value == input.values.end()) continue;
    TComponent* found = form_->FindComponent(held->row.name);
    if (auto* edit = dynamic_cast<TCustomEdit*>(found)) {
      edit->SetText(value->second);
    } else if (auto* combo = dynamic_cast<TCustomCombo*>(found)) {
      combo->SetText(value->second);
      // The cities are loaded right after the province, so the city combo that comes later in the
      // table is filled against its own list.
      if (value->first == "BPvcCbx") LoadCities();
    }
  }
  filling_ = false;
  if (owner_ == PagesOwner::kDraftEditor) WriteDraftAccount(record);
}

// Gathers the rows carrying the keys plus each key's field control, where the form has it; the set
// merges the two where they name the same control.
std::set<std::string> ApplicationPages::ControlsOfKeys(const std::set<std::string>& keys) const {
  std::set<std::string> controls;
  for (const ApplicationControl* row : rows_) {
    if (keys.count(row->key) > 0) controls.insert(row->row.name);
  }
  for (const std::string& key : keys) {
    const std::string control = ApplicationFieldControl(key);
    if (Has(control)) controls.insert(control);
  }
  return controls;
}

// Only edit texts of the kept keys are saved, and after the record is written each one is restored
// only where its edit is still enabled under the record's rules.
void ApplicationPages::WriteRecordKeeping(const Record& record, const std::set<std::string>& kept) {
  std::map<std::string, std::string> texts;
  for (const std::string& name : ControlsOfKeys(kept)) {
    if (auto* edit = dynamic_cast<TCustomEdit*>(form_->FindComponent(name))) {
      texts[name] = edit->Text();
    }
  }
  WriteRecord(record);
  // In the table's order, as WriteRecord fills: the expected date before its hour.
  filling_ = true;
  for (const ApplicationControl* row : rows_) {
    auto text = texts.find(row->row.name);
    if (text == texts.end()) continue;
    auto* edit = Control<TCustomEdit>(row->row.name);
    if (edit->Enabled()) edit->SetText(text->second);
  }
  filling_ = false;
}

// The left-out controls still count as read, disabled ones included, but their values go in empty.
Record ApplicationPages::ReadRecordWithout(const std::set<std::string>& left_out) const {
  ApplicationInput input = ReadInput();
  for (const std::string& name : ControlsOfKeys(left_out)) {
    auto value = input.values.find(name);
    if (value != input.values.end()) value->second.clear();
  }
  return BuildApplicationRecord(input, ApplicationFieldMappings());
}

// Checks the enabled rows in table order and stops at the first refusal, so at most one field is
// reported; disabled and left-out fields are not checked.
bool ApplicationPages::CheckFieldsWithout(const std::set<std::string>& left_out) {
  const std::set<std::string> skipped = ControlsOfKeys(left_out);
  for (const ApplicationControl* row : rows_) {
    if (row->check == ExitCheck::kNone || skipped.count(row->row.name) > 0) continue;
    auto* field = Control<TCustomEdit>(row->row.name);
    if (field->Enabled() && !CheckField(field)) return false;
  }
  return true;
}

// Empties edits and TOvCheckBox boxes, then sets the defaults: sight payment, the listed radio
// buttons, the save-beneficiary box and a margin of "0". The application's attachment list,
// promise choice and browser are reset only for the application owner, and the enabling rules then
// follow those defaults.
void ApplicationPages::Clear() {
  for (const ApplicationControl* control : rows_) {
    TComponent* found = form_->FindComponent(control->row.name);
    if (auto* edit = dynamic_cast<TCustomEdit*>(found)) edit->Clear();
    if (auto* button = dynamic_cast<TOvCheckBox*>(found)) button->SetChecked(false);
  }
  for (const char* name : {"BPvcCbx", "BCtyCbx", "AAccountCbx", "DbtAccCbx", "CcyNbrCbx",
                           "DbtBbkCbx"}) {
    if (!Has(name)) continue;
    Control<TCustomCombo>(name)->SetItemIndex(-1);
    Control<TCustomCombo>(name)->SetText("");
  }
  Control<TCustomCombo>("BCtyCbx")->ClearItems();
  Control<TOvLabel>("AMTSChineseLb")->SetCaption("");
  Control<TOvLabel>("SEAMChineseLb")->SetCaption("");
  for (const char* name : {"SightRbt", "RadioButton201", "RadioButton203", "RadioButton301",
                           "RadioButton401", "RadioButton403"}) {
    Control<TButtonControl>(name)->SetChecked(true);
  }
  Control<TButtonControl>("SaveBenefChk")->SetChecked(true);
  Control<TCustomEdit>("SEAMEd")->SetText("0");
  if (owner_ == PagesOwner::kApplication) {
    Control<TOvListBox>("BusAthLst")->ClearItems();
    for (const char* name : {"RadioButtonAccept", "RadioButtonUnAccept"}) {
      Control<TButtonControl>(name)->SetChecked(false);
    }
    Control<TOvWebBrowser>("IePromise")->Navigate("about:blank");
  }
  ApplyEnablingRules();
}

void ApplicationPages::ShowFailure(const SubmissionCheck& check) {
  Control<TOvPageControl>("mainPctr")->SetActivePage(Control<TTabSheet>(check.page));
  std::string focus = check.focus;
  // The editor's account is typed or chosen in DbtAccCbx.
  if (focus == "AAccountCbx" && owner_ == PagesOwner::kDraftEditor) focus = "DbtAccCbx";
  // An empty focus only switches the page.
  if (!focus.empty()) Control<TWinControl>(focus)->SetFocus();
}

// Each edit is set only when its text differs, so an unchanged value starts no change handler.
void ApplicationPages::FillBeneficiary(const Record& beneficiary) {
  struct Pair {
    const char* control;
    const char* field;
  } pairs[] = {{"RVSNEd", "CRTSQN"},   {"BNameEd", "CRTNAM"}, {"BAccountEd", "CRTACC"},
               {"BBankEd", "CRTBNK"},  {"BDtrEd", "CRTDTR"},  {"BPostEd", "PSCD"},
               {"CrtEmlEd", "NTFCH1"}, {"CrtMobEd", "NTFCH2"}};
  for (const Pair& pair : pairs) {
    auto* edit = Control<TCustomEdit>(pair.control);
    // RVSNEd's own change event looks the number up again; leave it when it already shows it.
    if (edit->Text() != Field(beneficiary, pair.field))
      edit->SetText(Field(beneficiary, pair.field));
  }
  auto* province = Control<TCustomCombo>("BPvcCbx");
  // A province or city missing from its list is kept as typed text; the cities are reloaded
  // between the two so the city is looked up in the new province's list.
  province->SetItemIndex(province->IndexOf(Field(beneficiary, "CRTPVC")));
  if (province->ItemIndex() < 0) province->SetText(Field(beneficiary, "CRTPVC"));
  LoadCities();
  auto* city = Control<TCustomCombo>("BCtyCbx");
  city->SetItemIndex(city->IndexOf(Field(beneficiary, "CRTCTY")));
  if (city->ItemIndex() < 0) city->SetText(Field(beneficiary, "CRTCTY"));
}

void ApplicationPages::SetBeneficiaryReadOnly(bool read_only) {
  for (const char* name : kBeneficiaryEdits) Control<TCustomEdit>(name)->SetReadOnly(read_only);
  // The province and city boxes are disabled instead of made read-only.
  for (const char* name : {"BPvcCbx", "BCtyCbx"}) Control<TControl>(name)->SetEnabled(!read_only);
}
