#include "credit/forms/record_list.h"

#include <algorithm>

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

void RecordList::Clear() {
  ++updating_;
  records_.clear();
  list_->Clear();
  --updating_;
}

void RecordList::Append(Records& page) {
  for (Record& record : page) {
    AddRecordRow(list_, record, columns_);
    records_.push_back(std::move(record));
  }
}

void RecordList::Refill() {
  ++updating_;
  list_->Clear();
  for (const Record& record : records_) AddRecordRow(list_, record, columns_);
  --updating_;
}

void RecordList::Query(const ListQuerySpec& spec, Record& condition, DetailPages& pages,
                       const std::function<void()>& after) {
  auto finish = [&] {
    list_->EndUpdate();
    after();
    Common::ShowMainStatus("");
  };
  list_->BeginUpdate();
  ListQueryOutcome outcome;
  try {
    outcome = RunListQuery(
        spec, condition,
        [&](Records& page, bool first_page) {
          if (first_page) {
            Clear();
            pages.Reset();
          }
          Append(page);
        },
        [&] { Common::ShowMainStatus(spec.status_code); });
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (outcome.repeated_rows > 0) {
    Common::ShowMessageCode(
        MessageWithParams("OVCD331", spec.transaction, std::to_string(outcome.repeated_rows)), "",
        Common::MessageKind::kWarning);
  }
}

void RecordList::Remove(const std::vector<std::string>& numbers) {
  ++updating_;
  int number_column = ColumnOf(columns_, row_key_);
  for (const std::string& number : numbers) {
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [&](const Record& r) { return Field(r, row_key_) == number; }),
                   records_.end());
    for (int i = list_->ItemCount() - 1; i >= 0; --i) {
      if (list_->Item(i)->ColumnText(number_column) == number) list_->DeleteItem(i);
    }
  }
  --updating_;
}

Record* RecordList::RecordOf(const std::string& reqnbr) {
  for (Record& record : records_) {
    if (Field(record, row_key_) == reqnbr) return &record;
  }
  return nullptr;
}

Records RecordList::RowRecords() const {
  Records rows;
  int number_column = ColumnOf(columns_, row_key_);
  for (int i = 0; i < list_->ItemCount(); ++i) {
    std::string number = list_->Item(i)->ColumnText(number_column);
    for (const Record& record : records_) {
      if (Field(record, row_key_) == number) rows.push_back(record);
    }
  }
  return rows;
}

std::vector<std::string> RecordList::SelectedNumbers() const {
  std::vector<std::string> numbers;
  int number_column = ColumnOf(columns_, row_key_);
  for (int i = 0; i < list_->ItemCount(); ++i) {
    if (list_->Item(i)->Selected()) numbers.push_back(list_->Item(i)->ColumnText(number_column));
  }
  return numbers;
}

std::string RecordList::SelectedValue(const std::string& key) const {
  if (list_->SelCount() != 1) return "";
  int column = ColumnOf(columns_, key);
  return column < 0 ? "" : list_->Selected()->ColumnText(column);
}

int RecordList::Count() const { return list_->ItemCount(); }
int RecordList::SelCount() const { return list_->SelCount(); }

void RecordList::SelectAll() {
  ++updating_;
  for (int i = 0; i < list_->ItemCount(); ++i) list_->Item(i)->SetSelected(true);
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
