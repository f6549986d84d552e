/*
 * Keeps a list view's rows and a vector of records in step. Each row's Data holds its record's
 * index plus one, so row-to-record lookups survive sorting and duplicate keys. Query feeds
 * RunListQuery pages through Clear and Append. Refill re-shows records changed in place, and
 * RemoveWhere compacts the records and re-ties the remaining rows. updating_ counts the list's own
 * nested changes so form selection handlers can skip them.
 */
#include "credit/forms/record_list.h"

#include <algorithm>
#include <cstdint>

#include "base/ov_exception.h"
#include "credit/forms/detail_pages.h"
#include "credit/message_text.h"
#include "hostlink/common.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

RecordList::RecordList(TOvListView* list, TOvLabel* sum, TOvLabel* sel_num,
                       const ListColumns& columns, const std::string& row_key)
    : list_(list), sum_(sum), sel_num_(sel_num), columns_(columns), row_key_(row_key) {}

void RecordList::AddColumns() { AddListColumns(list_, columns_); }

// Raised so that selection events fired while the view empties are seen as the list's own.
void RecordList::Clear() {
  ++updating_;
  records_.clear();
  list_->Clear();
  --updating_;
}

void RecordList::Tie(TListItem* row, size_t index) {
  // Index 0 is stored as 1, so a Data of 0 marks a row with no record.
  row->SetData(reinterpret_cast<void*>(static_cast<uintptr_t>(index) + 1));
}

int RecordList::IndexOf(const TListItem* row) const {
  uintptr_t tied = reinterpret_cast<uintptr_t>(row->Data());
  // Rows with no tie, or with a tie beyond the records (tied 3 with two records), give -1 rather
  // than an out-of-range index.
  return tied == 0 || tied > records_.size() ? -1 : static_cast<int>(tied - 1);
}

void RecordList::Append(Records& page) {
  for (Record& record : page) {
    // Tied to the current size before push_back, which is the record's position once added; the
    // page keeps moved-from records.
    Tie(AddRecordRow(list_, record, columns_), records_.size());
    records_.push_back(std::move(record));
  }
}

void RecordList::Refill() {
  ++updating_;
  // Marks which records already have a row; the rest get new rows below.
  std::vector<bool> shown(records_.size(), false);
  for (int i = 0; i < list_->ItemCount(); ++i) {
    int index = IndexOf(list_->Item(i));
    if (index < 0) continue;
    FillRecordRow(list_->Item(i), records_[index], columns_);
    shown[index] = true;
  }
  for (size_t i = 0; i < records_.size(); ++i) {
    // Records appended in place get rows at the end, in record order.
    if (!shown[i]) Tie(AddRecordRow(list_, records_[i], columns_), i);
  }
  --updating_;
}

void RecordList::Query(const ListQuerySpec& spec, Record& condition, DetailPages& pages,
                       const std::function<void()>& after) {
  ListQueryOutcome outcome;
  {
    // Left last, however the query ends: the form has shown what it received before the status
    // line is cleared.
    Common::StatusScope status;
    // Ends the view's update before `after`, on both the normal and the failing path.
    auto finish = [&] {
      list_->EndUpdate();
      after();
    };
    list_->BeginUpdate();
    try {
      outcome = RunListQuery(
          spec, condition,
          [&](Records& page, bool first_page) {
            // Clearing waits for the first page, so the previous rows stay until new data arrives.
            if (first_page) {
              Clear();
              pages.Reset();
            }
            Append(page);
          },
          [&] { Common::ShowMainStatus(spec.status_code); });
    } catch (...) {
      finish();  // the rows of the pages received stay, and the form shows them
      throw;
    }
    finish();
  }
  // The warning comes only after the status scope has cleared the status line.
  if (outcome.repeated_rows > 0) {
    Common::ShowMessageCode(
        MessageWithParams("OVCD331", spec.transaction, std::to_string(outcome.repeated_rows)), "",
        Common::MessageKind::kWarning);
  }
}

template <typename Doomed>
void RecordList::RemoveWhere(Doomed doomed) {
  ++updating_;
  // With records A, B, C and B doomed, place becomes {0, -1, 1}.
  std::vector<int> place(records_.size(), -1);  // each record's index once the doomed are gone
  Records kept;
  for (size_t i = 0; i < records_.size(); ++i) {
    if (doomed(i)) continue;
    place[i] = static_cast<int>(kept.size());
    kept.push_back(std::move(records_[i]));
  }
  // Walked from the last row, so a deletion never shifts the rows still to visit.
  for (int row = list_->ItemCount() - 1; row >= 0; --row) {
    int index = IndexOf(list_->Item(row));
    // Rows with no record are deleted too.
    if (index < 0 || place[index] < 0) {
      list_->DeleteItem(row);
    } else {
      Tie(list_->Item(row), static_cast<size_t>(place[index]));
    }
  }
  records_ = std::move(kept);
  --updating_;
}

void RecordList::Remove(const std::vector<std::string>& numbers) {
  RemoveWhere([&](size_t i) {
    // Every record whose key is listed goes, including several sharing one key.
    return std::find(numbers.begin(), numbers.end(), Field(records_[i], row_key_)) != numbers.end();
  });
}

void RecordList::RemoveAt(int index) {
  // An index out of range removes nothing.
  RemoveWhere([&](size_t i) { return static_cast<int>(i) == index; });
}

Record* RecordList::RecordOf(const std::string& reqnbr) {
  for (Record& record : records_) {
    // The first match in received order, when keys repeat.
    if (Field(record, row_key_) == reqnbr) return &record;
  }
  return nullptr;
}

Records RecordList::RowRecords() const {
  Records rows;
  for (int i = 0; i < list_->ItemCount(); ++i) {
    int index = IndexOf(list_->Item(i));
    if (index >= 0) rows.push_back(records_[index]);
  }
  return rows;
}

std::vector<std::string> RecordList::SelectedNumbers() const {
  std::vector<std::string> numbers;
  // Numbers come from the row-key column's text in each row, not from the records.
  int number_column = ColumnOf(columns_, row_key_);
  for (int i = 0; i < list_->ItemCount(); ++i) {
    if (list_->Item(i)->Selected()) numbers.push_back(list_->Item(i)->ColumnText(number_column));
  }
  return numbers;
}

std::string RecordList::SelectedValue(const std::string& key) const {
  // No selection, several selected rows, or no column for `key` all give "".
  if (list_->SelCount() != 1) return "";
  int column = ColumnOf(columns_, key);
  return column < 0 ? "" : list_->Selected()->ColumnText(column);
}

int RecordList::RecordIndexOfRow(int row) const {
  // The row is range-checked before the view is asked for it.
  return row < 0 || row >= list_->ItemCount() ? -1 : IndexOf(list_->Item(row));
}

int RecordList::SelectedIndex() const {
  return list_->SelCount() == 1 ? IndexOf(list_->Selected()) : -1;
}

// Counts rows in the view, not records.
int RecordList::Count() const { return list_->ItemCount(); }
int RecordList::SelCount() const { return list_->SelCount(); }

void RecordList::SelectAll() {
  ++updating_;
  list_->SelectAll();
  --updating_;
}

std::string RecordList::Summary(bool selected_only) const {
  try {
    return ListViewSummary(list_, ColumnOf(columns_, "C_ACCNBR"), ColumnOf(columns_, "C_TRSAMT"),
                           selected_only);
  } catch (const EOvException&) {
    return "";
  }
}

void RecordList::UpdateSum() { sum_->SetCaption(Summary(false)); }
void RecordList::UpdateSelNum() {
  if (sel_num_ != nullptr) sel_num_->SetCaption(Summary(true));
}

std::vector<TControlRow> RecordList::Rows(const RecordListPlace& place) {
  std::vector<TControlRow> rows;
  // With a label, three labels share the line; without one, the two summaries widen to 330.
  if (place.label != nullptr) {
    rows = {{"TOvLabel", "ListLb", "", place.label, 8, 42, 240, 13},
            {"TOvLabel", "SelNum", "", "", 256, 42, 210, 13},
            {"TOvLabel", "Sum", "", "", 474, 42, 210, 13}};
  } else {
    rows = {{"TOvLabel", "SelNum", "", "", 8, 42, 330, 13},
            {"TOvLabel", "Sum", "", "", 346, 42, 330, 13}};
  }
  rows.push_back({"TOvButton", "SelectAllBtn", "", "全选(&L)", 692, 37, 80, 23});
  rows.push_back({"TOvListView", place.view, "", "", 8, 64, 764, place.height});
  return rows;
}

RecordList::RecordList(const TComponent& form, const RecordListPlace& place,
                       const ListColumns& columns)
    : RecordList(ControlAs<TOvListView>(form, place.view), ControlAs<TOvLabel>(form, "Sum"),
                 ControlAs<TOvLabel>(form, "SelNum"), columns) {
  list_->SetMultiSelect(place.multi_select);
  list_->SetRowSelect(true);
  list_->SetGridLines(true);
  // Columns are added after the view is set up.
  AddColumns();
}
