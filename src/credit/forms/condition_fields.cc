/*
 * Lays out and runs the fields the advanced query dialogs share. Rows turns a ConditionPlace into
 * control rows; Build sizes the form, creates those controls and then constructs ConditionFields,
 * whose constructor finds each control by name, stores it in the dialog's published members and
 * wires the enter and exit handlers. The controls therefore have to exist before the constructor
 * runs. Show puts a saved condition on screen; Accept runs the form's exit checks, then the date
 * and amount range checks, and only when all pass writes the condition back.
 */
#include "credit/forms/condition_fields.h"

#include "base/text_trim.h"
#include "credit/forms/query_bar.h"
#include "forms/template_form.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"
#include "toolkit/std_controls.h"

namespace {

// The amount without its display formatting; "" stays "".
std::string PlainAmount(const std::string& text) {
  // Blank input stays "", which WriteTo turns into the default bound; anything else loses its
  // display formatting before it is checked or stored.
  std::string trimmed = TrimBlanks(text);
  return trimmed.empty() ? "" : PrepareAmountField(trimmed);
}

// The fields keep this margin to the dialog's right edge, the buttons to its bottom.
constexpr int kMargin = 18;

}  // namespace

std::vector<TControlRow> ConditionFields::Rows(const ConditionPlace& place) {
  // The x where right-aligned controls end: for a width of 500, right is 482, so the date type
  // combo starting at 232 is 250 wide.
  const int right = place.width - kMargin;
  // The buttons' top sits 44 above the bottom edge: for a height of 300 they start at 256 and, at
  // 25 high, leave 19 below them.
  const int buttons = place.height - 44;
  std::vector<TControlRow> rows = {
      {"TOvEdit", "BgnDatEd", "", "", 16, 16, 90, 21, 8, TTextType::ttDate},
      {"TOvEdit", "EndDatEd", "", "", 124, 16, 90, 21, 8, TTextType::ttDate},
      {"TOvComboBox", "DateTypeCbx", "", "", 232, 16, right - 232, 21},
      {"TOvLabel", "MaxAmtLb", "", "最小金额:", 16, 56, 70, 13},
      {"TOvEdit", "MinAmtEd", "", "", 90, 52, place.minimum_width, 21, 14, TTextType::ttCurrency},
      {"TOvLabel", "MinAmtLb", "", "最大金额:", place.maximum_label_left, 56, 70, 13},
      {"TOvEdit", "MaxAmtEd", "", "", place.maximum_left, 52, right - place.maximum_left, 21, 14,
       TTextType::ttCurrency},
      {"TOvEdit", place.operator_name, "", "", 90, place.operator_top, 150, 21, 20},
  };
  // The dialog's own rows come after the operator and before the note, so they follow it in tab
  // order.
  rows.insert(rows.end(), place.rows.begin(), place.rows.end());
  rows.push_back({"TOvLabel", "NoteLb", "", place.note, 16, place.note_top, right - 16, 13});
  // OK and Cancel are each 84 wide with 8 between them, Cancel ending on the right margin: for
  // right 482, OK spans 306 to 390 and Cancel 398 to 482.
  rows.push_back({"TOvButton", "OkBtn", "", "确定(&O)", right - 176, buttons, 84, 25});
  rows.push_back({"TOvButton", "CancelBtn", "", "取消(&C)", right - 84, buttons, 84, 25});
  return rows;
}

std::unique_ptr<ConditionFields> ConditionFields::Build(TBaseTemplateFrm* form,
                                                        ConditionFieldControls& controls,
                                                        const ConditionPlace& place,
                                                        const DateTypes& types,
                                                        const DateRangeRule& rule) {
  form->SetBounds(0, 0, place.width, place.height);
  const std::vector<TControlRow> rows = Rows(place);
  // The controls must exist before the constructor runs, because the constructor looks each of
  // them up by name.
  BuildControls(*form, rows.data(), rows.size());
  return std::make_unique<ConditionFields>(form, controls, place, types, rule);
}

ConditionFields::ConditionFields(TBaseTemplateFrm* form, ConditionFieldControls& controls,
                                 const ConditionPlace& place, const DateTypes& types,
                                 const DateRangeRule& rule)
    : form_(form),
      controls_(controls),
      operator_(ControlAs<TOvEdit>(*form, place.operator_name)),
      types_(types),
      rule_(rule) {
  controls.BgnDatEd = ControlAs<TOvEdit>(*form, "BgnDatEd");
  controls.EndDatEd = ControlAs<TOvEdit>(*form, "EndDatEd");
  controls.DateTypeCbx = ControlAs<TOvComboBox>(*form, "DateTypeCbx");
  controls.MaxAmtLb = ControlAs<TOvLabel>(*form, "MaxAmtLb");
  controls.MinAmtEd = ControlAs<TOvEdit>(*form, "MinAmtEd");
  controls.MinAmtLb = ControlAs<TOvLabel>(*form, "MinAmtLb");
  controls.MaxAmtEd = ControlAs<TOvEdit>(*form, "MaxAmtEd");
  controls.NoteLb = ControlAs<TOvLabel>(*form, "NoteLb");
  controls.OkBtn = ControlAs<TOvButton>(*form, "OkBtn");
  controls.CancelBtn = ControlAs<TOvButton>(*form, "CancelBtn");
  controls.DateTypeCbx->SetDropDownList(true);
  // The labels' names are crossed over: each names the other amount.
  controls.MaxAmtLb->SetFocusControl(controls.MinAmtEd);
  controls.MinAmtLb->SetFocusControl(controls.MaxAmtEd);
  operator_->SetHint("经办人的用户号");
  controls.CancelBtn->SetCancel(true);

  for (TOvEdit* date : {controls.BgnDatEd, controls.EndDatEd}) {
    // Each handler runs under the form's guard, so a raise from a check goes to the form instead
    // of out of the event.
    date->OnExit = [this, date](TObject*) { form_->RunGuarded([&] { DateExit(date); }); };
  }
  for (TOvEdit* amount : {controls.MinAmtEd, controls.MaxAmtEd}) {
    amount->OnEnter = [this, amount](TObject*) { form_->RunGuarded([&] { AmountEnter(amount); }); };
    amount->OnExit = [this, amount](TObject*) { form_->RunGuarded([&] { AmountExit(amount); }); };
  }
}

void ConditionFields::Show(const Record& condition) {
  controls_.BgnDatEd->SetText(Field(condition, "BGNDAT"));
  controls_.EndDatEd->SetText(Field(condition, "ENDDAT"));
  controls_.DateTypeCbx->SetItems(DateTypeTexts(types_));
  int index = controls_.DateTypeCbx->IndexOf(Field(condition, "C_DATFLG"));
  // IndexOf answers a negative value when no item's text equals C_DATFLG, and the first date type
  // is then chosen.
  controls_.DateTypeCbx->SetItemIndex(index < 0 ? 0 : index);
}

bool ConditionFields::Accept(Record& condition) {
  // The per-field exit checks run before the range checks, and a failure stops at once, so only
  // one refusal is shown.
  if (!form_->CheckAllExits() || !Check()) return false;
  WriteTo(condition);
  // The operator is optional here; blanks are trimmed and an empty text is stored as it is.
  condition["OPRLGN"] = TrimBlanks(operator_->Text());
  return true;
}

bool ConditionFields::Check() {
  ConditionFault dates = CheckDateRange(TrimBlanks(controls_.BgnDatEd->Text()),
                                        TrimBlanks(controls_.EndDatEd->Text()), rule_);
  if (!dates.Accepted()) {
    // The focus goes to the end date only when the fault names ENDDAT; every other key sends it to
    // the begin date.
    QueryBar::ShowFault(dates, dates.key == "ENDDAT" ? controls_.EndDatEd : controls_.BgnDatEd);
    return false;
  }
  ConditionFault amounts = CheckAmountRange(PlainAmount(controls_.MinAmtEd->Text()),
                                            PlainAmount(controls_.MaxAmtEd->Text()));
  if (!amounts.Accepted()) {
    QueryBar::ShowFault(amounts, amounts.key == "MAXAMT" ? controls_.MaxAmtEd : controls_.MinAmtEd);
    return false;
  }
  return true;
}

void ConditionFields::WriteTo(Record& condition) const {
  condition["C_DATFLG"] = controls_.DateTypeCbx->Text();
  // C_DATFLG keeps the shown text, which is what Show later matches, while DATFLG keeps the flag
  // the types map that text to.
  condition["DATFLG"] = DateFlagOf(types_, controls_.DateTypeCbx->Text());
  condition["BGNDAT"] = TrimBlanks(controls_.BgnDatEd->Text());
  condition["ENDDAT"] = TrimBlanks(controls_.EndDatEd->Text());
  std::string min = PlainAmount(controls_.MinAmtEd->Text());
  std::string max = PlainAmount(controls_.MaxAmtEd->Text());
  // Check() has read both as amounts.
  condition["MINAMT"] = min.empty() ? kMinAmountDefault : NormalizeAmount(min);
  condition["MAXAMT"] = max.empty() ? kMaxAmountDefault : NormalizeAmount(max);
}

void ConditionFields::DateExit(TOvEdit* edit) {
  // The check is told whether Cancel has taken the focus, so leaving a date toward Cancel can be
  // judged differently.
  form_->ApplyFieldCheck(
      ValidateDateField(edit->Text(), form_->ActiveControl() == controls_.CancelBtn), edit);
}

// Entering an amount is left to the form, the same way for both amount edits.
void ConditionFields::AmountEnter(TOvEdit* edit) { form_->EnterAmountField(edit); }

void ConditionFields::AmountExit(TOvEdit* edit) {
  form_->ApplyFieldCheck(
      ValidateAmountField(edit->Text(), form_->ActiveControl() == controls_.CancelBtn), edit);
}
