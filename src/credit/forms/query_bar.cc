#include "credit/forms/query_bar.h"

#include "base/text_trim.h"
#include "forms/template_form.h"
#include "hostlink/common.h"
#include "refdata/field_rules.h"
#include "toolkit/desktop.h"
#include "toolkit/std_controls.h"

QueryBar::QueryBar(TBaseTemplateFrm* form, TOvEdit* begin, TOvEdit* end, TOvComboBox* date_type,
                   const DateTypes& types, const DateRangeRule& rule)
    : form_(form), begin_(begin), end_(end), date_type_(date_type), types_(types), rule_(rule) {}

void QueryBar::Init(const std::string& today) {
  end_->SetText(today);
  begin_->SetText(PreviousMonthStart(today));
  date_type_->SetItems(DateTypeTexts(types_));
  date_type_->SetItemIndex(0);
}

std::string QueryBar::Begin() const { return TrimBlanks(begin_->Text()); }
std::string QueryBar::End() const { return TrimBlanks(end_->Text()); }
std::string QueryBar::DateTypeText() const { return date_type_->Text(); }
std::string QueryBar::DateFlag() const { return DateFlagOf(types_, date_type_->Text()); }

bool QueryBar::CheckDates() {
  ConditionFault fault = CheckDateRange(Begin(), End(), rule_);
  if (fault.Accepted()) return true;
  ShowFault(fault, fault.key == "ENDDAT" ? end_ : begin_);
  return false;
}

void QueryBar::ShowFault(const ConditionFault& fault, TWinControl* field) {
  Common::ShowMessageCode(fault.code, "", Common::MessageKind::kError);
  field->SetFocus();
}

void QueryBar::CheckDateEdit(TOvEdit* edit, const TWinControl* skip_to) {
  form_->ApplyFieldCheck(ValidateDateField(edit->Text(), form_->ActiveControl() == skip_to), edit);
}

void QueryBar::PickDate(TOvEdit* edit) {
  std::string date = TrimBlanks(edit->Text());
  if (Desktop().PickDate(&date)) edit->SetText(date);
}

void QueryBar::WriteTo(Record& condition) const {
  condition["BGNDAT"] = Begin();
  condition["ENDDAT"] = End();
  condition["DATFLG"] = DateFlag();
}

void QueryBar::ReadFrom(const Record& condition) {
  begin_->SetText(Field(condition, "BGNDAT"));
  end_->SetText(Field(condition, "ENDDAT"));
  int index = date_type_->IndexOf(Field(condition, "C_DATFLG"));
  date_type_->SetItemIndex(index < 0 ? 0 : index);
}
