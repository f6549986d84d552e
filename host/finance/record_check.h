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
//
// Type "RECV" (beneficiaries; values trimmed of blanks): CRTSQN, CRTNAM, CRTACC and CRTBNK
// required; every field within its input width and without line breaks; the account of digits,
// letters, "-" and parentheses; the bank a bank's name (one of the words of a financial
// institution); the mobile number 8 or more digits; the e-mail holding "@" not at its end; the
// post code digits; a city unless the province is a municipality or special region; a number
// used by an earlier record of the text is a duplicate. Several problems of one record are joined
// by "；".
bool CheckRecords(const std::string& type, const std::string& text,
                  std::vector<std::string>* errors);

}  // namespace ovfin

#endif  // OV_HOST_FINANCE_RECORD_CHECK_H_
