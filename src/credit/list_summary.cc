/*
 * Builds the summary line under a list. ListSummaryText counts the rows and collects their amounts
 * only while every row's account text has currency "10". SumAmounts adds each amount as whole
 * cents through CentsOf and prints the total with two decimals.
 */
#include "credit/list_summary.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "base/ov_exception.h"
#include "credit/account_entry.h"
#include "credit/message_text.h"
#include "refdata/amount_text.h"

namespace {

// Cents of an amount text; 0 when it is not a number.
long long CentsOf(const std::string& text) {
  std::string plain;
  try {
    plain = NormalizeAmount(text);
  } catch (const EOvException&) {
    return 0;
  }
  // The sign is stripped before the split, so both parts parse as positive and the sign is applied
  // once to the combined cents.
  bool negative = !plain.empty() && plain[0] == '-';
  if (negative) plain.erase(0, 1);
  size_t dot = plain.find('.');
  long long cents = std::atoll(plain.substr(0, dot).c_str()) * 100 +
                    std::atoll(plain.substr(dot + 1).c_str());
  return negative ? -cents : cents;
}

}  // namespace

std::string SumAmounts(const std::vector<std::string>& amounts) {
  long long cents = 0;
  for (const std::string& amount : amounts) cents += CentsOf(amount);
  // The magnitude and the sign are printed apart, so a total of -1234 cents gives "-12.34" and no
  // minus appears on the cents part.
  long long whole = cents < 0 ? -cents : cents;
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", whole / 100,
                whole % 100);
  return text;
}

std::string ListSummaryText(const std::vector<SummaryRow>& rows) {
  std::string count = std::to_string(rows.size());
  bool home_currency = true;
  std::vector<std::string> amounts;
  // The rows of a list share a few accounts: each account text's currency is looked up once.
  std::map<std::string, bool> home_accounts;
  for (const SummaryRow& row : rows) {
    auto known = home_accounts.find(row.account_text);
    if (known == home_accounts.end()) {
      known = home_accounts.emplace(row.account_text, CurrencyOf(row.account_text) == "10").first;
    }
    // The first row outside currency "10" ends the scan, and the message then carries only the
    // count.
    if (!known->second) {
      home_currency = false;
      break;
    }
    amounts.push_back(row.amount_text);
  }
  if (!home_currency) return MessageText(MessageWithParams("OVMF140", count));
  return MessageText(MessageWithParams("OVMF141", count, FormatAmount(SumAmounts(amounts))));
}
