// The detail of one L/C as the bank keeps it, from the applicant's side (NTLCAINF) or the
// beneficiary's (NTLCBINF), with its contents document merged back and the display keys the
// detail page shows.
#ifndef OV_CREDIT_LC_DETAIL_QUERY_H_
#define OV_CREDIT_LC_DETAIL_QUERY_H_

#include <functional>
#include <string>

#include "base/record.h"

// Fetches an information file's content by its number (the contents document); raises what the
// download raises.
using ContentsFetcher = std::function<std::string(const std::string& ifsnbr)>;

// Adds C_TRSAMT and C_MGLAMT (amounts for display) and U_TRSAMT and U_MGLAMT (the currency
// symbol of CCYNBR, the amount for display, two blanks and the amount in words; "" for an empty
// amount). An amount that is not a number is shown as received, without words.
void AddAmountKeys(Record& record);

// Adds the display keys of a detail record: C_ACCNBR, C_CCYNBR, C_TRSAMT, C_MGLAMT, U_TRSAMT,
// U_MGLAMT (currency symbol, amount and the amount in words), C_EPTDAT, U_EPTDAT, C_STLCHN,
// C_OPRLGN ("login(name)"), C_REQSTS (with the approval level while waiting), C_RTNFLG, C_ATHFLG
// and C_STSFLG. An amount that is not a number is shown as received. Raises what the code tables
// raise.
void AddDetailKeys(Record& record);

// Sends NTLCAINF for `reqnbr`; each NTLCAINFZ1 record gets the fields of its contents document
// (when it names one in IFSNBR, fetched with `fetch`) and the display keys, and is appended to
// `out`. Raises what the exchange, the fetch or the document reader raise; `out` then keeps what
// it held before.
void QueryLcDetail(const std::string& reqnbr, Records& out, const ContentsFetcher& fetch);
// The same with NTLCBINF (section NTLCBINFX1 in, NTLCBINFZ1 out): the L/C as its beneficiary
// sees it.
void QueryLcBenfDetail(const std::string& reqnbr, Records& out, const ContentsFetcher& fetch);

#endif  // OV_CREDIT_LC_DETAIL_QUERY_H_
