/*
 * Gives each row a reference made of the timestamp followed by the row's index.
 */
#include "credit/batch_rules.h"

#include "credit/application_record.h"

std::vector<std::string> RenewReferences(const std::vector<int>& row_items, const std::string& now,
                                         Records& items) {
  std::vector<std::string> renewed;
  for (size_t row = 0; row < row_items.size(); ++row) {
    std::string reference = now + std::to_string(row);
    int item = row_items[row];
    // An index of -1 or past the end writes nothing, but the reference is still returned.
    if (item >= 0 && item < static_cast<int>(items.size())) {
      items[item][lc_key::kYurref] = reference;
    }
    renewed.push_back(reference);
  }
  return renewed;
}
