// A bank-side record: field key -> value, keys ordered byte-wise as in the record-set text.
#ifndef OV_BANK_RECORD_H_
#define OV_BANK_RECORD_H_

#include <map>
#include <string>
#include <vector>

namespace ovbank {

using Record = std::map<std::string, std::string>;
using Records = std::vector<Record>;

// The value of `key` in `record`; "" when the record lacks it.
inline std::string FieldOf(const Record& record, const std::string& key) {
  auto found = record.find(key);
  return found == record.end() ? "" : found->second;
}

}  // namespace ovbank

#endif  // OV_BANK_RECORD_H_
