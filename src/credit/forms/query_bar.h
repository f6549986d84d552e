// The query bar of a list form: begin and end date edits with their pickers, the date type and
// the query buttons. It makes its own control rows at the place a form gives and binds its
// controls by name; the form owns it and keeps the event names, its handlers forward here.
#ifndef OV_CREDIT_FORMS_QUERY_BAR_H_
#define OV_CREDIT_FORMS_QUERY_BAR_H_

#include <string>
#include <vector>

#include "base/record.h"
#include "credit/list_query.h"
#include "toolkit/control_table.h"

class TBaseTemplateFrm;
class TOvButton;
class TOvComboBox;
class TOvEdit;
class TWinControl;

// Where a list form draws its query bar, on its first line: BgnDatEd and EndDatEd with their
// pickers from the left, then the form's own controls `beside` them, DateTypeCbx, QueryBtn and,
// when `advanced` gives its caption, AdvanceQueryBtn.
struct QueryBarPlace {
  const char* begin_picker;  // the pickers' names
  const char* end_picker;
  int date_type_left;
  int date_type_width;
  const char* advanced;  // null: no advanced query
  std::vector<TControlRow> beside;
};

class QueryBar {
 public:
  // The rows of the bar at `place`, in tab order.
  static std::vector<TControlRow> Rows(const QueryBarPlace& place);

  // The bar over the controls of Rows(place) built on `form`. `types` lists the date types,
  // `rule` how the dates are checked before a query. Raises what ControlAs raises.
  QueryBar(TBaseTemplateFrm* form, const QueryBarPlace& place, const DateTypes& types,
           const DateRangeRule& rule);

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
  // The pickers' handlers: the begin or end date from a calendar.
  void PickBegin() { PickDate(begin_); }
  void PickEnd() { PickDate(end_); }

  // BGNDAT, ENDDAT and DATFLG of the bar into `condition` (C_DATFLG, the text of the type, is
  // only written by the advanced query).
  void WriteTo(Record& condition) const;
  // The dates and the date type (by C_DATFLG) of `condition` into the bar.
  void ReadFrom(const Record& condition);

  TOvEdit* begin() const { return begin_; }
  TOvEdit* end() const { return end_; }
  TOvButton* begin_picker() const { return begin_picker_; }
  TOvButton* end_picker() const { return end_picker_; }
  TOvComboBox* date_type() const { return date_type_; }
  TOvButton* query() const { return query_; }
  TOvButton* advanced() const { return advanced_; }  // null without an advanced query

 private:
  TBaseTemplateFrm* form_;
  TOvEdit* begin_;
  TOvButton* begin_picker_;
  TOvEdit* end_;
  TOvButton* end_picker_;
  TOvComboBox* date_type_;
  TOvButton* query_;
  TOvButton* advanced_;
  DateTypes types_;
  DateRangeRule rule_;
};

#endif  // OV_CREDIT_FORMS_QUERY_BAR_H_
