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
  std::string trimmed = TrimBlanks(text);
  return trimmed.empty() ? "" : PrepareAmountField(trimmed);
}

}  // namespace

ConditionFields::ConditionFields(TBaseTemplateFrm* form, const ConditionControls& controls,
                                 const DateTypes& types, const DateRangeRule& rule)
    : form_(form), controls_(controls), types_(types), rule_(rule) {}

void ConditionFields::WireEvents() {
  for (TOvEdit* date : {controls_.begin, controls_.end}) {
    date->OnExit = [this, date](TObject*) { form_->RunGuarded([&] { DateExit(date); }); };
  }
  for (TOvEdit* amount : {controls_.minimum, controls_.maximum}) {
    amount->OnEnter = [this, amount](TObject*) { form_->RunGuarded([&] { AmountEnter(amount); }); };
    amount->OnExit = [this, amount](TObject*) { form_->RunGuarded([&] { AmountExit(amount); }); };
  }
}

void ConditionFields::Show(const Record& condition) {
  controls_.begin->SetText(Field(condition, "BGNDAT"));
  controls_.end->SetText(Field(condition, "ENDDAT"));
  controls_.date_type->SetItems(DateTypeTexts(types_));
  int index = controls_.date_type->IndexOf(Field(condition, "C_DATFLG"));
  controls_.date_type->SetItemIndex(index < 0 ? 0 : index);
}

bool ConditionFields::Check() {
  ConditionFault dates = CheckDateRange(TrimBlanks(controls_.begin->Text()),
                                        TrimBlanks(controls_.end->Text()), rule_);
  if (!dates.Accepted()) {
    QueryBar::ShowFault(dates, dates.key == "ENDDAT" ? controls_.end : controls_.begin);
    return false;
  }
  ConditionFault amounts = CheckAmountRange(PlainAmount(controls_.minimum->Text()),
                                            PlainAmount(controls_.maximum->Text()));
  if (!amounts.Accepted()) {
    QueryBar::ShowFault(amounts, amounts.key == "MAXAMT" ? controls_.maximum : controls_.minimum);
    return false;
  }
  return true;
}

void ConditionFields::WriteTo(Record& condition) const {
  condition["C_DATFLG"] = controls_.date_type->Text();
  condition["DATFLG"] = DateFlagOf(types_, controls_.date_type->Text());
  condition["BGNDAT"] = TrimBlanks(controls_.begin->Text());
  condition["ENDDAT"] = TrimBlanks(controls_.end->Text());
  std::string min = PlainAmount(controls_.minimum->Text());
  std::string max = PlainAmount(controls_.maximum->Text());
  // Check() has read both as amounts.
  condition["MINAMT"] = min.empty() ? kMinAmountDefault : NormalizeAmount(min);
  condition["MAXAMT"] = max.empty() ? kMaxAmountDefault : NormalizeAmount(max);
}

void ConditionFields::DateExit(TOvEdit* edit) {
  form_->ApplyFieldCheck(ValidateDateField(edit->Text(), form_->ActiveControl() == controls_.cancel),
                         edit);
}

void ConditionFields::AmountEnter(TOvEdit* edit) { form_->EnterAmountField(edit); }

void ConditionFields::AmountExit(TOvEdit* edit) {
  form_->ApplyFieldCheck(
      ValidateAmountField(edit->Text(), form_->ActiveControl() == controls_.cancel), edit);
}
