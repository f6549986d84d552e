/*
 * Lays out and drives the date query bar of a list form. Rows gives the control rows the form
 * builds, and the constructor then binds those controls by name, so the rows must exist on the
 * form first. Init fills the default dates and the date types. The check, pick, read and write
 * methods then work on the bound edits and combo box. Dates are trimmed on reading, and the shown
 * date type maps to its flag through the bar's types.
 */
#include "credit/forms/query_bar.h"

#include "base/text_trim.h"
#include "forms/template_form.h"
#include "hostlink/common.h"
#include "refdata/field_rules.h"
#include "toolkit/desktop.h"
#include "toolkit/std_controls.h"

namespace {

// The query button follows the date type, the advanced query the query button.
constexpr int kButtonGap = 10;
// Also places AdvanceQueryBtn: it starts at query_left + 80 + 8.
constexpr int kQueryButtonWidth = 80;

}  // namespace

// Date edits and pickers sit at fixed x positions (8, 90, 120, 202). With date_type_left 300 and
// width 100, QueryBtn starts at 410 and AdvanceQueryBtn at 498.
std::vector<TControlRow> QueryBar::Rows(const QueryBarPlace& place) {
  std::vector<TControlRow> rows = {
      {"TOvEdit", "BgnDatEd", "", "", 8, 8, 80, 21, 8, TTextType::ttDate},
      {"TOvButton", place.begin_picker, "", "...", 90, 8, 21, 21},
      {"TOvEdit", "EndDatEd", "", "", 120, 8, 80, 21, 8, TTextType::ttDate},
      {"TOvButton", place.end_picker, "", "...", 202, 8, 21, 21},
  };
  rows.insert(rows.end(), place.beside.begin(), place.beside.end());
  const int query_left = place.date_type_left + place.date_type_width + kButtonGap;
  rows.push_back(
      {"TOvComboBox", "DateTypeCbx", "", "", place.date_type_left, 8, place.date_type_width, 21});
  rows.push_back({"TOvButton", "QueryBtn", "", "查询(&Q)", query_left, 7, kQueryButtonWidth, 23});
  if (place.advanced != nullptr) {
    rows.push_back({"TOvButton", "AdvanceQueryBtn", "", place.advanced,
                    query_left + kQueryButtonWidth + 8, 7, 96, 23});
  }
  return rows;
}

QueryBar::QueryBar(TBaseTemplateFrm* form, const QueryBarPlace& place, const DateTypes& types,
                   const DateRangeRule& rule)
    : form_(form),
      begin_(ControlAs<TOvEdit>(*form, "BgnDatEd")),
      begin_picker_(ControlAs<TOvButton>(*form, place.begin_picker)),
      end_(ControlAs<TOvEdit>(*form, "EndDatEd")),
      end_picker_(ControlAs<TOvButton>(*form, place.end_picker)),
      date_type_(ControlAs<TOvComboBox>(*form, "DateTypeCbx")),
      query_(ControlAs<TOvButton>(*form, "QueryBtn")),
      advanced_(place.advanced == nullptr ? nullptr
                                          : ControlAs<TOvButton>(*form, "AdvanceQueryBtn")),
      types_(types),
      rule_(rule) {
  // A drop-down list takes no typed text, so the date type is always one of the items set by Init.
  date_type_->SetDropDownList(true);
}

void QueryBar::Init(const std::string& today) {
  end_->SetText(today);
  begin_->SetText(PreviousMonthStart(today));
  date_type_->SetItems(DateTypeTexts(types_));
  // Init must follow the constructor; the first date type is selected.
  date_type_->SetItemIndex(0);
}

std::string QueryBar::Begin() const { return TrimBlanks(begin_->Text()); }
std::string QueryBar::End() const { return TrimBlanks(end_->Text()); }
std::string QueryBar::DateTypeText() const { return date_type_->Text(); }
std::string QueryBar::DateFlag() const { return DateFlagOf(types_, date_type_->Text()); }

bool QueryBar::CheckDates() {
  ConditionFault fault = CheckDateRange(Begin(), End(), rule_);
  if (fault.Accepted()) return true;
  // The focus goes to the end date only when the fault names ENDDAT; any other key focuses the
  // begin date.
  ShowFault(fault, fault.key == "ENDDAT" ? end_ : begin_);
  return false;
}

void QueryBar::ShowFault(const ConditionFault& fault, TWinControl* field) {
  Common::ShowMessageCode(fault.code, "", Common::MessageKind::kError);
  field->SetFocus();
}

void QueryBar::CheckDateEdit(TOvEdit* edit, const TWinControl* skip_to) {
  // The check is told whether the focus is leaving for `skip_to`, so exit or cancel is not blocked
  // by a bad date.
  form_->ApplyFieldCheck(ValidateDateField(edit->Text(), form_->ActiveControl() == skip_to), edit);
}

void QueryBar::PickDate(TOvEdit* edit) {
  std::string date = TrimBlanks(edit->Text());
  // The trimmed text opens the calendar, and the edit changes only when a date was picked.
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
  // Matched by the type's text, and an unknown or missing text falls back to the first type.
  int index = date_type_->IndexOf(Field(condition, "C_DATFLG"));
  date_type_->SetItemIndex(index < 0 ? 0 : index);
}
