// A bank-side record: field key -> value, keys ordered byte-wise as in the record-set text.
#ifndef OV_BANK_RECORD_H_
#define OV_BANK_RECORD_H_

#include <map>
#include <string>
#include <vector>

namespace ovbank {

using Record = std::map<std::string, std::string>;
using Records = std::vector<Record>;

}  // namespace ovbank

#endif  // OV_BANK_RECORD_H_
