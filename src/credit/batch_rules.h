// The rules of a batch of applications that need no form: renewing the references.
#ifndef OV_CREDIT_BATCH_RULES_H_
#define OV_CREDIT_BATCH_RULES_H_

#include <string>
#include <vector>

#include "base/record.h"

// Gives the items of the rows new references: `row_items` holds, in row order, the index in
// `items` of each row's item (-1: none); the item of row i takes the fourteen digits of `now`
// ("yyyymmddhhmmss") followed by i from 0 without padding. Answers the new references in row
// order.
std::vector<std::string> RenewReferences(const std::vector<int>& row_items, const std::string& now,
                                         Records& items);

#endif  // OV_CREDIT_BATCH_RULES_H_
