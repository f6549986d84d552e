// The columns of a list form's list view as one table (caption, record key, width, flags), the
// rows built from records through it, the list summary and the flow list. A column is one row of
// its list's table: what the list shows, sorts as a number, prints and saves follows from it.
#ifndef OV_CREDIT_FORMS_LIST_COLUMNS_H_
#define OV_CREDIT_FORMS_LIST_COLUMNS_H_

#include <string>
#include <vector>

#include "base/record.h"
#include "credit/business_flow.h"

class TComponent;
class TOvListView;
class TListItem;

// The width of a column the list keeps (a list form reads it back) but does not show.
constexpr int kHiddenColumn = 0;
// Flags of a column: a saved list writes it (SavedKeys), a click on its header sorts it as a
// number (NumericColumns).
constexpr unsigned kSavedColumn = 1u << 0;
constexpr unsigned kNumericColumn = 1u << 1;

// One column: its caption (Chinese base text, shown in the user's language), the record key
// whose value it shows, its width (kHiddenColumn: hidden) and its flags. A saved column writes
// `saved_key` instead of `key` when one is given. The first column is the row caption.
struct ListColumn {
  const char* caption;
  const char* key;
  int width;
  unsigned flags = 0;
  const char* saved_key = nullptr;
};
using ListColumns = std::vector<ListColumn>;

// The keys a saved list writes, in column order: those of the saved columns.
std::vector<std::string> SavedKeys(const ListColumns& columns);
// The indexes of the columns that sort as numbers.
std::vector<int> NumericColumns(const ListColumns& columns);

// Adds the columns of `columns` to `list`, captions in the user's language (the base text when
// the texts cannot be read).
void AddListColumns(TOvListView* list, const ListColumns& columns);
// The record keys of the columns, in column order.
std::vector<std::string> ColumnKeys(const ListColumns& columns);
// The index of the column showing `key`; -1 when none does.
int ColumnOf(const ListColumns& columns, const std::string& key);

// Appends a row whose caption and sub-items are the values of the column keys in `record`.
TListItem* AddRecordRow(TOvListView* list, const Record& record, const ListColumns& columns);
// Shows `record` in the existing `row` as AddRecordRow would.
void FillRecordRow(TListItem* row, const Record& record, const ListColumns& columns);
// Reads a row back as a record of the column keys.
Record RowRecord(const TListItem* row, const ListColumns& columns);

// The summary line over the rows (or only the selected rows) of `list`, reading the account text
// from `currency_column` and the amount from `amount_column`. Raises what the currency lookup
// raises.
std::string ListViewSummary(const TOvListView* list, int currency_column, int amount_column,
                            bool selected_only);

// Prints every row of `list` read back as a record of the column keys, through the report
// `report`; `header` gets S_C_TRSAMT and SUM, the total of the rows' C_TRSAMT. Raises what the
// print raises.
void PrintListRows(const TOvListView* list, const ListColumns& columns, Record header,
                   const std::string& report);

// Asks for a text file (owned by `owner`) and saves `records` there as comma-separated text with
// the keys `keys`; nothing happens when the person cancels. Raises what the save raises.
void SaveRecordsAsText(TComponent* owner, const Records& records,
                       const std::vector<std::string>& keys);

// Asks for a file (owned by `owner`, text or workbook) and saves `records` there with the saved
// columns of `columns` (SaveListFile: comma-separated text of their saved keys, or a workbook
// headed by their captions in the user's language); nothing happens when the person cancels.
// Raises what the save raises.
void SaveRecordsAsListFile(TComponent* owner, const Records& records, const ListColumns& columns);

namespace Common {

// Fills the two-column `list` with the flow history of `reqnbr`, fetched once per form into
// `cache`. Raises what the fetch raises; the list is then left empty.
void QueryFlow(const std::string& reqnbr, FlowCache& cache, TOvListView* list);

}  // namespace Common

#endif  // OV_CREDIT_FORMS_LIST_COLUMNS_H_
