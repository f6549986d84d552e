#include "credit/batch_rules.h"

#include "credit/application_record.h"
#include "credit/message_text.h"

std::vector<std::string> RenewReferences(const std::vector<std::string>& row_references,
                                         const std::string& now, Records& items) {
  std::vector<std::string> renewed;
  std::vector<bool> done(items.size(), false);
  for (size_t row = 0; row < row_references.size(); ++row) {
    std::string reference = now + std::to_string(row);
    for (size_t i = 0; i < items.size(); ++i) {
      // Each item is renewed once, even when a new reference equals a later row's old one.
      if (!done[i] && Field(items[i], lc_key::kYurref) == row_references[row]) {
        items[i][lc_key::kYurref] = reference;
        done[i] = true;
        break;
      }
    }
    renewed.push_back(reference);
  }
  return renewed;
}

bool BatchItemFailed(const Record& item) {
  std::string failed = MessageText("OVPY245");
  return Field(item, "RETMSG").compare(0, failed.size(), failed) == 0;
}
