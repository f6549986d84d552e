// The record list of a list form: a list view whose rows are the list records, in the order the
// bank sent them, with the list summary (`Sum`), the selection summary (`SelNum`) and select-all.
// The form owns it and keeps the controls; the list keeps the records and the rows in step. Each
// row is tied to its own record (whatever a sort did to the rows, and even where two records
// share a row key). A list form has it make its own control rows at the place it gives.
#ifndef OV_CREDIT_FORMS_RECORD_LIST_H_
#define OV_CREDIT_FORMS_RECORD_LIST_H_

#include <functional>
#include <string>
#include <vector>

#include "base/record.h"
#include "credit/forms/list_columns.h"
#include "credit/list_query.h"
#include "toolkit/control_table.h"

class DetailPages;

class TComponent;
class TListItem;
class TOvLabel;
class TOvListView;

// Where a list form draws its record list, under the query bar: the label ListLb over the list
// (`label` its caption; null: none, the summaries take its room), the selection and list
// summaries SelNum and Sum, SelectAllBtn, and the list view named `view`, `height` high.
struct RecordListPlace {
  const char* view;
  const char* label;
  int height;
  bool multi_select;
};

class RecordList {
 public:
  // The rows of the record list at `place`, in tab order.
  static std::vector<TControlRow> Rows(const RecordListPlace& place);
  // The list over the controls of Rows(place) built on `form`, its columns added (row select,
  // grid lines, multi-select as `place` says). Raises what ControlAs raises.
  RecordList(const TComponent& form, const RecordListPlace& place, const ListColumns& columns);

  // `columns` gives the captions and row keys; the summaries read the account text of the
  // C_ACCNBR column and the amount of the C_TRSAMT column. `row_key` (a column of `columns`)
  // names the records to Remove, RecordOf and SelectedNumbers. The controls belong to the form;
  // `sel_num` may be null (no selection summary).
  RecordList(TOvListView* list, TOvLabel* sum, TOvLabel* sel_num, const ListColumns& columns,
             const std::string& row_key = "REQNBR");

  // Adds the columns to the list view.
  void AddColumns();

  // Empties the list and the records.
  void Clear();
  // Appends the rows of `page` (records moved in).
  void Append(Records& page);
  // Shows the records again after records() was changed in place (records changed, or
  // appended): each row from its own record, in the rows' order and keeping their selection,
  // then a row for each record appended.
  void Refill();
  // Runs the query of `spec` with `condition` into the list: its status code shows before each
  // exchange, the first page empties the list and resets `pages`, each page is appended as it
  // arrives. However the query ends, the list view's update ends, `after` runs and the status
  // line is cleared; then what the query raised is raised again (rows of earlier pages stay).
  // Rows the bank repeated are listed once, and a message ("OVCD331") says how many were left out.
  void Query(const ListQuerySpec& spec, Record& condition, DetailPages& pages,
             const std::function<void()>& after);
  // Deletes the rows and records of `numbers` (values of the row key).
  void Remove(const std::vector<std::string>& numbers);
  // Deletes record `index` of records() and its row.
  void RemoveAt(int index);

  // The records in the order received; processing writes into them.
  Records& records() { return records_; }
  const Records& records() const { return records_; }
  // The record whose row key is `reqnbr`; null when none.
  Record* RecordOf(const std::string& reqnbr);
  // The records in the order of the rows as shown (a sort may have changed it).
  Records RowRecords() const;
  // The request numbers of the selected rows, in row order.
  std::vector<std::string> SelectedNumbers() const;
  // The value of `key` in the selected row when exactly one is selected, else "".
  std::string SelectedValue(const std::string& key) const;
  // The index in records() of the record of row `row`; -1 when there is no such row.
  int RecordIndexOfRow(int row) const;
  // The index in records() of the selected row's record when exactly one row is selected, else
  // -1.
  int SelectedIndex() const;
  int Count() const;
  int SelCount() const;

  // Selects every row. Selection events fired meanwhile find Updating() true.
  void SelectAll();
  // True while the list changes its own selection or rows; forms skip their selection handling.
  bool Updating() const { return updating_ > 0; }

  // Sum and SelNum show the summaries; "" when a summary cannot be made.
  void UpdateSum();
  void UpdateSelNum();

  TOvListView* view() const { return list_; }
  TOvLabel* sum() const { return sum_; }
  TOvLabel* sel_num() const { return sel_num_; }
  const ListColumns& columns() const { return columns_; }

 private:
  std::string Summary(bool selected_only) const;
  // Ties `row` to record `index`: the row's Data holds the index plus one.
  static void Tie(TListItem* row, size_t index);
  int IndexOf(const TListItem* row) const;
  // Deletes the records for which `doomed` (given an index) answers true, with their rows, and
  // ties the remaining rows to their records' new places.
  template <typename Doomed>
  void RemoveWhere(Doomed doomed);

  TOvListView* list_;
  TOvLabel* sum_;
  TOvLabel* sel_num_;
  ListColumns columns_;
  std::string row_key_;
  Records records_;
  int updating_ = 0;
};

#endif  // OV_CREDIT_FORMS_RECORD_LIST_H_
