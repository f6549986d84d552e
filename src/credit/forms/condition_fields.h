// The fields the advanced query dialogs share: begin and end dates, date type, minimum and
// maximum amounts, with their exit checks and the checks before the dialog closes with OK.
// The dialog owns it and keeps the controls.
#ifndef OV_CREDIT_FORMS_CONDITION_FIELDS_H_
#define OV_CREDIT_FORMS_CONDITION_FIELDS_H_

#include "base/record.h"
#include "credit/list_query.h"

class TBaseTemplateFrm;
class TOvComboBox;
class TOvEdit;
class TWinControl;

struct ConditionControls {
  TOvEdit* begin;
  TOvEdit* end;
  TOvComboBox* date_type;
  TOvEdit* minimum;
  TOvEdit* maximum;
  const TWinControl* cancel;  // leaving a field for it runs no check
};

class ConditionFields {
 public:
  ConditionFields(TBaseTemplateFrm* form, const ConditionControls& controls,
                  const DateTypes& types, const DateRangeRule& rule);

  // Wires the date edits' exit checks and the amount edits' enter and exit behaviour through the
  // form's event guard.
  void WireEvents();
  // Shows BGNDAT, ENDDAT and the date type whose text is C_DATFLG (else the first).
  void Show(const Record& condition);
  // The dates by the dialog's rule, then the amounts; a refusal is shown and the focus goes to
  // the field it names. Answers whether the dialog may close with OK.
  bool Check();
  // C_DATFLG, DATFLG, BGNDAT, ENDDAT, MINAMT and MAXAMT (plain amounts; an empty minimum gives
  // "0.00", an empty maximum "9999999999999.99") into `condition`.
  void WriteTo(Record& condition) const;

 private:
  void DateExit(TOvEdit* edit);
  void AmountEnter(TOvEdit* edit);
  void AmountExit(TOvEdit* edit);

  TBaseTemplateFrm* form_;
  ConditionControls controls_;
  DateTypes types_;
  DateRangeRule rule_;
};

#endif  // OV_CREDIT_FORMS_CONDITION_FIELDS_H_
