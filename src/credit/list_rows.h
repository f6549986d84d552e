// List-view helpers of the L/C forms: rows from records, the summary of a list, the flow list.
#ifndef OV_CREDIT_LIST_ROWS_H_
#define OV_CREDIT_LIST_ROWS_H_

#include <map>
#include <string>
#include <vector>

#include "credit/business_flow.h"

class TOvListView;
class TListItem;

// Appends a row whose caption and sub-items are the values of `keys` in `record`.
TListItem* AddRecordRow(TOvListView* list, const std::map<std::string, std::string>& record,
                        const std::vector<std::string>& keys);

// The summary line over the rows (or only the selected rows) of `list`, reading the account text
// from `currency_column` and the amount from `amount_column`.
std::string ListViewSummary(const TOvListView* list, int currency_column, int amount_column,
                            bool selected_only);

namespace Common {

// Fills the two-column `list` with the flow history of `reqnbr`, fetched once per form into
// `cache`. Raises what the fetch raises; the list is then left empty.
void QueryFlow(const std::string& reqnbr, FlowCache& cache, TOvListView* list);

}  // namespace Common

#endif  // OV_CREDIT_LIST_ROWS_H_
