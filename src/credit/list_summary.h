// The summary line under the L/C lists: the row count and, when every row is in the home
// currency, the total amount.
#ifndef OV_CREDIT_LIST_SUMMARY_H_
#define OV_CREDIT_LIST_SUMMARY_H_

#include <string>
#include <vector>

// One row as the summary reads it: the account text (currency read back with CurrencyOf) and the
// amount as shown ("1,234.50").
struct SummaryRow {
  std::string account_text;
  std::string amount_text;
};

// The text of "OVMF140" with the row count; when every row's currency is "10", the text of
// "OVMF141" with the count and the total (grouped, two decimals). An amount that cannot be read
// counts as zero. Raises what the currency lookup raises.
std::string ListSummaryText(const std::vector<SummaryRow>& rows);

// Sum of amount texts as a two-decimal text, added in cents so that no rounding creeps in.
// Unreadable amounts count as zero.
std::string SumAmounts(const std::vector<std::string>& amounts);

#endif  // OV_CREDIT_LIST_SUMMARY_H_
