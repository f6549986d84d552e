// The record every layer of the module passes around: the fields of one request or answer item,
// of one list row or of one stored entry, keyed by upper-case field names.
#ifndef OV_BASE_RECORD_H_
#define OV_BASE_RECORD_H_

#include <map>
#include <string>
#include <vector>

using Record = std::map<std::string, std::string>;
using Records = std::vector<Record>;

// The value of `key` in `record`; "" when the record has no such field.
std::string Field(const Record& record, const std::string& key);

#endif  // OV_BASE_RECORD_H_
