// What the advanced query dialogs share: begin and end dates, date type, minimum and maximum
// amounts, the operator, the note and the OK and Cancel buttons, with their exit checks and the
// checks before the dialog closes with OK. The piece makes its control rows at the place a dialog
// gives and binds them into the dialog's published members (ConditionFieldControls); the dialog
// owns it and keeps its own controls and handlers.
#ifndef OV_CREDIT_FORMS_CONDITION_FIELDS_H_
#define OV_CREDIT_FORMS_CONDITION_FIELDS_H_

#include <memory>
#include <vector>

#include "base/record.h"
#include "credit/list_query.h"
#include "toolkit/control_table.h"

class TBaseTemplateFrm;
class TOvButton;
class TOvComboBox;
class TOvEdit;
class TOvLabel;

// The shared controls under the names both dialogs publish; a dialog derives from it.
struct ConditionFieldControls {
  TOvEdit* BgnDatEd = nullptr;
  TOvEdit* EndDatEd = nullptr;
  TOvComboBox* DateTypeCbx = nullptr;
  TOvLabel* MaxAmtLb = nullptr;  // carries "最小金额:" and belongs to MinAmtEd
  TOvEdit* MinAmtEd = nullptr;
  TOvLabel* MinAmtLb = nullptr;  // carries "最大金额:" and belongs to MaxAmtEd
  TOvEdit* MaxAmtEd = nullptr;
  TOvLabel* NoteLb = nullptr;
  TOvButton* OkBtn = nullptr;
  TOvButton* CancelBtn = nullptr;
};

// Where a dialog of client area `width` x `height` draws the shared fields: the dates and the date
// type on the first line (the date type reaching the right margin), the amounts on the second,
// the operator edit named `operator_name` on the third; then the dialog's own `rows`, the note
// `note` at `note_top` across the dialog, and OK and Cancel in the bottom right corner.
struct ConditionPlace {
  int width;
  int height;
  int minimum_width;
  int maximum_label_left;
  int maximum_left;
  const char* operator_name;
  int operator_top;
  std::vector<TControlRow> rows;
  const char* note;
  int note_top;
};

class ConditionFields {
 public:
  // The rows of the dialog at `place`, in tab order: the shared ones and the dialog's own.
  static std::vector<TControlRow> Rows(const ConditionPlace& place);

  // The fields over the controls of Rows(place) built on `form`, bound into `controls` (the
  // form's published members) and set up; raises what ControlAs raises. Wires the date edits'
  // exit checks and the amount edits' enter and exit behaviour through the form's event guard.
  ConditionFields(TBaseTemplateFrm* form, ConditionFieldControls& controls,
                  const ConditionPlace& place, const DateTypes& types, const DateRangeRule& rule);

  // Sizes `form` to `place`, builds the rows of Rows(place) on it and the fields over them, as
  // the constructor does. Raises what building and binding the controls raise.
  static std::unique_ptr<ConditionFields> Build(TBaseTemplateFrm* form,
                                                ConditionFieldControls& controls,
                                                const ConditionPlace& place, const DateTypes& types,
                                                const DateRangeRule& rule);

  // The operator edit.
  TOvEdit* operator_edit() const { return operator_; }

  // Shows BGNDAT, ENDDAT and the date type whose text is C_DATFLG (else the first).
  void Show(const Record& condition);
  // Every exit check of the dialog, the dates by the dialog's rule, then the amounts; a refusal
  // is shown and the focus goes to the field it names. When all pass, C_DATFLG, DATFLG, BGNDAT,
  // ENDDAT, MINAMT and MAXAMT (plain amounts; an empty minimum gives "0.00", an empty maximum
  // "9999999999999.99") and OPRLGN go into `condition`. Answers whether the dialog may close
  // with OK.
  bool Accept(Record& condition);

 private:
  bool Check();
  void WriteTo(Record& condition) const;
  void DateExit(TOvEdit* edit);
  void AmountEnter(TOvEdit* edit);
  void AmountExit(TOvEdit* edit);

  TBaseTemplateFrm* form_;
  const ConditionFieldControls& controls_;
  TOvEdit* operator_;
  DateTypes types_;
  DateRangeRule rule_;
};

#endif  // OV_CREDIT_FORMS_CONDITION_FIELDS_H_
