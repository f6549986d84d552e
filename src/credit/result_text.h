// The result line of one answer record of a processing transaction (submission, approval,
// withdrawal).
#ifndef OV_CREDIT_RESULT_TEXT_H_
#define OV_CREDIT_RESULT_TEXT_H_

#include <map>
#include <string>

#include "base/record.h"

// Operation kinds understood by MakeResultText.
extern const char kResultKindOpr[];     // "OPR": submission
extern const char kResultKindQuery[];   // "QUERY"
extern const char kResultKindCancel[];  // "CANCEL": withdrawal
extern const char kResultKindAuth[];    // "AUTH": approval

// One line for the user from `record` (ERRCOD, ERRTXT, REQSTS or REQSTA, OPRALS, RTNFLG, OPRSQN).
// A failure (ERRTXT set, or the message text of ERRCOD, with ERRCOD other than "SUC0000") gives
// the "OVMF142" prefix for kinds OPR, QUERY and CANCEL followed by the error text. A success gives
// "OVMF143" (OPR) or "OVMF144" (CANCEL), then ":" and the state name, the approver alias of state
// "AUT" or the return-flag name of state "FIN" in parentheses, then `extra`. An empty `kind` takes
// the record's OPRSQN. Raises what the code-table lookups raise.
std::string MakeResultText(const Record& record, const std::string& extra, const std::string& kind);

// True when MakeResultText reads `record` as a failure: an error text or an error code other
// than "SUC0000". Never raises.
bool IsFailureRecord(const Record& record);

#endif  // OV_CREDIT_RESULT_TEXT_H_
