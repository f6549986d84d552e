/*
 * Moves records into list views and back: AddRecordRow makes the first value of the keys the
 * caption and the rest sub-items, ListViewSummary passes each counted row's currency and amount
 * texts to ListSummaryText, and QueryFlow rebuilds a flow list from the cached history.
 */
#include "credit/list_rows.h"

#include "credit/auth_query.h"
#include "credit/list_summary.h"
#include "toolkit/list_view.h"

TListItem* AddRecordRow(TOvListView* list, const std::map<std::string, std::string>& record,
                        const std::vector<std::string>& keys) {
  std::vector<std::string> texts = RowTexts(record, keys);
  std::string caption = texts.empty() ? "" : texts.front();
  if (!texts.empty()) texts.erase(texts.begin());
  return list->AddItem(caption, texts);
}

std::string ListViewSummary(const TOvListView* list, int currency_column, int amount_column,
                            bool selected_only) {
  std::vector<SummaryRow> rows;
  for (int i = 0; i < list->ItemCount(); ++i) {
    const TListItem* item = list->Item(i);
    if (selected_only && !item->Selected()) continue;
    rows.push_back({item->ColumnText(currency_column), item->ColumnText(amount_column)});
  }
  return ListSummaryText(rows);
}

namespace Common {

void QueryFlow(const std::string& reqnbr, FlowCache& cache, TOvListView* list) {
  // Cleared before the fetch, so a raising FlowOf leaves the list empty.
  list->Clear();
  for (const FlowRow& row : FlowRows(FlowOf(reqnbr, cache))) {
    list->AddItem(row.first, {row.second});
  }
}

}  // namespace Common
