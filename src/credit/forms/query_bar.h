// The query bar of a list form: begin and end date edits with their pickers and the date type.
// The form owns it and keeps the controls and their event names; its handlers forward here.
#ifndef OV_CREDIT_FORMS_QUERY_BAR_H_
#define OV_CREDIT_FORMS_QUERY_BAR_H_

#include <string>

#include "base/record.h"
#include "credit/list_query.h"

class TBaseTemplateFrm;
class TOvComboBox;
class TOvEdit;
class TWinControl;

class QueryBar {
 public:
  // The controls belong to `form`. `types` lists the date types, `rule` how the dates are
  // checked before a query.
  QueryBar(TBaseTemplateFrm* form, TOvEdit* begin, TOvEdit* end, TOvComboBox* date_type,
           const DateTypes& types, const DateRangeRule& rule);

  // The dates from the first day of the previous month to `today`; the date types with the first
  // selected. Raises what the message texts raise.
  void Init(const std::string& today);

  // The trimmed dates and the date type as shown.
  std::string Begin() const;
  std::string End() const;
  std::string DateTypeText() const;
  std::string DateFlag() const;

  // Checks the dates by the bar's rule; a refusal is shown and the focus goes to the date it
  // names. Answers whether the dates may be queried.
  bool CheckDates();
  // Shows a refused condition and focuses `field`.
  static void ShowFault(const ConditionFault& fault, TWinControl* field);

  // The exit check of a date edit: skipped when the focus moves to `skip_to` (the form's exit or
  // cancel button).
  void CheckDateEdit(TOvEdit* edit, const TWinControl* skip_to);
  // Lets the person pick the date of `edit` from a calendar.
  static void PickDate(TOvEdit* edit);

  // BGNDAT, ENDDAT and DATFLG of the bar into `condition` (C_DATFLG, the text of the type, is
  // only written by the advanced query).
  void WriteTo(Record& condition) const;
  // The dates and the date type (by C_DATFLG) of `condition` into the bar.
  void ReadFrom(const Record& condition);

 private:
  TBaseTemplateFrm* form_;
  TOvEdit* begin_;
  TOvEdit* end_;
  TOvComboBox* date_type_;
  DateTypes types_;
  DateRangeRule rule_;
};

#endif  // OV_CREDIT_FORMS_QUERY_BAR_H_
