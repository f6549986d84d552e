/*
 * Helpers that tie a ListColumns table to a list view and to records: localized headers, key
 * lookup, filling a row from a record and reading one back, amount summaries, printing and two
 * save formats. All of them share the column order: column i of the table is column i of the view,
 * with the first key's text as the item caption and the rest as sub-items. The flag bits pick
 * which columns are saved and which are numeric. Common::QueryFlow fills a flow list from the
 * cached flow of one request.
 */
#include "credit/forms/list_columns.h"

#include "base/ov_exception.h"
#include "credit/list_export.h"
#include "credit/list_query.h"
#include "credit/list_summary.h"
#include "credit/list_workbook.h"
#include "credit/message_text.h"
#include "print/print_list.h"
#include "resources/localize.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"

namespace {

// A caption in the user's language; the base text when the texts cannot be read, as controls
// keep their own captions when the form's control strings cannot be loaded.
std::string ColumnCaption(const char* caption) {
  try {
    return Localize(caption);
  } catch (const EOvException&) {
    return caption;
  }
}

}  // namespace

void AddListColumns(TOvListView* list, const ListColumns& columns) {
  for (const ListColumn& column : columns)
    list->AddColumn(ColumnCaption(column.caption), column.width);
}

std::vector<std::string> ColumnKeys(const ListColumns& columns) {
  std::vector<std::string> keys;
  for (const ListColumn& column : columns) keys.push_back(column.key);
  return keys;
}

// Answers -1 when the key is absent; with duplicate keys, the first match wins.
int ColumnOf(const ListColumns& columns, const std::string& key) {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (key == columns[i].key) return static_cast<int>(i);
  }
  return -1;
}

TListItem* AddRecordRow(TOvListView* list, const Record& record, const ListColumns& columns) {
  TListItem* row = list->AddItem("");
  FillRecordRow(row, record, columns);
  return row;
}

void FillRecordRow(TListItem* row, const Record& record, const ListColumns& columns) {
  // With keys YURREF and C_TRSAMT, the caption gets YURREF's text and the single sub-item gets the
  // amount. An empty text list leaves an empty caption and no sub-items.
  std::vector<std::string> texts = RowTexts(record, ColumnKeys(columns));
  row->SetCaption(texts.empty() ? "" : texts.front());
  if (!texts.empty()) texts.erase(texts.begin());
  row->SubItems() = texts;
}

Record RowRecord(const TListItem* row, const ListColumns& columns) {
  Record record;
  for (size_t i = 0; i < columns.size(); ++i) {
    // Each key is read back by the same column index that FillRecordRow used when it filled the
    // row.
    record[columns[i].key] = row->ColumnText(static_cast<int>(i));
  }
  return record;
}

std::string ListViewSummary(const TOvListView* list, int currency_column, int amount_column,
                            bool selected_only) {
  std::vector<SummaryRow> rows;
  for (int i = 0; i < list->ItemCount(); ++i) {
    const TListItem* item = list->Item(i);
    // With selected_only, unselected rows are skipped; otherwise every row counts toward the
    // summary.
    if (selected_only && !item->Selected()) continue;
    rows.push_back({item->ColumnText(currency_column), item->ColumnText(amount_column)});
  }
  return ListSummaryText(rows);
}

void PrintListRows(const TOvListView* list, const ListColumns& columns, Record header,
                   const std::string& report) {
  Records rows;
  std::vector<std::string> amounts;
  for (int i = 0; i < list->ItemCount(); ++i) {
    rows.push_back(RowRecord(list->Item(i), columns));
    // The total uses each row's C_TRSAMT value. For a table without that column, operator[] yields
    // an empty amount for every row.
    amounts.push_back(rows.back()["C_TRSAMT"]);
  }
  std::string total = SumAmounts(amounts);
  // The same total is stored under both S_C_TRSAMT and SUM in the report header.
  header["S_C_TRSAMT"] = total;
  header["SUM"] = total;
  PrintList(rows, header, report);
}

void SaveRecordsAsText(TComponent* owner, const Records& records,
                       const std::vector<std::string>& keys) {
  TOvSaveDialog dialog(owner);
  dialog.SetFilter("text files(*.txt)|*.txt");
  dialog.SetDefaultExt("txt");
  dialog.SetOverwritePrompt(true);
  if (!dialog.Execute()) return;
  SaveTextFile(dialog.FileName(), CommaSeparatedText(records, keys));
}

void SaveRecordsAsListFile(TComponent* owner, const Records& records, const ListColumns& columns) {
  std::vector<SavedColumn> saved;
  for (const ListColumn& column : columns) {
    // Only columns flagged kSavedColumn are written, and saved_key, when set, replaces the list
    // key.
    if ((column.flags & kSavedColumn) == 0) continue;
    saved.push_back({ColumnCaption(column.caption),
                     column.saved_key != nullptr ? column.saved_key : column.key});
  }
  TOvSaveDialog dialog(owner);
  dialog.SetFilter(MessageText(kListFileFilter));
  dialog.SetDefaultExt("txt");
  dialog.SetOverwritePrompt(true);
  // Cancel saves nothing.
  if (!dialog.Execute()) return;
  SaveListFile(dialog.FileName(), records, saved);
}

std::vector<std::string> SavedKeys(const ListColumns& columns) {
  std::vector<std::string> keys;
  for (const ListColumn& column : columns) {
    if ((column.flags & kSavedColumn) == 0) continue;
    keys.push_back(column.saved_key != nullptr ? column.saved_key : column.key);
  }
  return keys;
}

std::vector<int> NumericColumns(const ListColumns& columns) {
  std::vector<int> numeric;
  for (size_t i = 0; i < columns.size(); ++i) {
    if ((columns[i].flags & kNumericColumn) != 0) numeric.push_back(static_cast<int>(i));
  }
  return numeric;
}

namespace Common {

void QueryFlow(const std::string& reqnbr, FlowCache& cache, TOvListView* list) {
  list->Clear();
  // The list is cleared first, so a request without flow rows leaves it empty. Each row adds a
  // caption and one value.
  for (const FlowRow& row : FlowRows(FlowOf(reqnbr, cache))) {
    list->AddItem(row.first, {row.second});
  }
}

}  // namespace Common
