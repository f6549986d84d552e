// The finance library's record check: validates the records of a business file before the client
// takes them in.
#ifndef OV_HOST_FINANCE_RECORD_CHECK_H_
#define OV_HOST_FINANCE_RECORD_CHECK_H_

#include <string>
#include <vector>

namespace ovfin {

// Checks the records of `text` (one record a line, fields "KEY=VALUE" joined by " ;", lines
// starting with "#" skipped) against the rules of record type `type`. Fills `errors` with one
// text per record, empty for a good record, and answers whether every record is good. An unknown
// type answers false with no error texts.
bool CheckRecords(const std::string& type, const std::string& text,
                  std::vector<std::string>* errors);

}  // namespace ovfin

#endif  // OV_HOST_FINANCE_RECORD_CHECK_H_
