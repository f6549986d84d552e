// The approval list query (NTWAULCA): condition set, requests page by page, list records.
#ifndef OV_CREDIT_AUTH_QUERY_H_
#define OV_CREDIT_AUTH_QUERY_H_

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "message/ini_plus.h"

using AuthRecord = std::map<std::string, std::string>;
// BGNDAT, ENDDAT, DATFLG, C_DATFLG, MINAMT, MAXAMT, OPRLGN.
using AuthCondition = std::map<std::string, std::string>;

// Defaults of the empty amount and operator conditions.
extern const char kMinAmountDefault[];  // "0.00"
extern const char kMaxAmountDefault[];  // "9999999999999.99"
extern const char kAnyOperator[];       // thirty asterisks

// Keys of a list row: caption first, then the sub-items.
extern const std::vector<std::string> kAuthRowKeys;

// Fills MINAMT, MAXAMT and OPRLGN when they are missing or empty.
void FillQueryDefaults(AuthCondition& condition);

// "A" (application date) when `date_type_text` is the text of "OVCD098", else "B".
std::string DateFlagOf(const std::string& date_type_text);

// The first day of the month before `today` ("yyyymmdd"): "20240315" -> "20240201",
// "20240110" -> "20231201". `today` must be a valid date.
std::string PreviousMonthStart(const std::string& today);

// Raises "OVMF100" when `text` is neither empty nor a valid "yyyymmdd" date.
void CheckQueryDate(const std::string& text);
// True when both dates are present and the begin date is later than the end date.
bool DatesReversed(const std::string& begin, const std::string& end);

// The request of one page: section NTAUTLCAX1 with every condition and CTNDTA.
TIniPlus BuildAuthListRequest(const AuthCondition& condition, const std::string& ctndta);

// Adds C_EPTDAT, U_EPTDAT, C_TRSAMT and C_ACCNBR to a received list record. An amount that is
// not a number is shown as received. Raises what the code-table lookups raise.
void AddListKeys(AuthRecord& record);

// The values of `keys` in the record (a missing key gives "").
std::vector<std::string> RowTexts(const AuthRecord& record, const std::vector<std::string>& keys);

// Called per page with the page's list records (computed keys added) and whether it is the first
// page of the query.
using AuthPageSink = std::function<void(std::vector<AuthRecord>& page, bool first_page)>;

// Runs NTWAULCA with `condition` (defaults filled in place) until the bank's continuation is
// empty, handing each page to `sink` as it arrives. `on_request` runs before each exchange.
// Raises what the exchange raises; pages already handed over stay with the caller.
void RunAuthQuery(AuthCondition& condition, const AuthPageSink& sink,
                  const std::function<void()>& on_request = nullptr);

#endif  // OV_CREDIT_AUTH_QUERY_H_
