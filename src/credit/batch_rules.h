// The rules of a batch of applications that need no form: renewing references and counting the
// results.
#ifndef OV_CREDIT_BATCH_RULES_H_
#define OV_CREDIT_BATCH_RULES_H_

#include <string>
#include <vector>

#include "base/record.h"

// Gives the rows' references, in row order, new values: the fourteen digits of `now`
// ("yyyymmddhhmmss") followed by the row's index from 0 without padding; the item whose YURREF
// was a row's old reference takes the new one. Answers the new references in row order.
std::vector<std::string> RenewReferences(const std::vector<std::string>& row_references,
                                         const std::string& now, Records& items);

// An item failed when its RETMSG begins with the text of "OVPY245".
bool BatchItemFailed(const Record& item);

#endif  // OV_CREDIT_BATCH_RULES_H_
