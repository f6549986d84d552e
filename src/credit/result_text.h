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

// True when the answer record `record` reports a failure: an error text or an error code other
// than "SUC0000". MakeResultText words a failure by the same test. Never raises.
bool IsFailureRecord(const Record& record);

// Key of the failure mark ("Y") of a list row or a submitted item. It is set where the bank's
// answer is read (WriteResult): on an item whose answer reports a failure, that the answer did not
// mention, or that was never sent. Whether an item failed is read from it (ResultFailed), never
// worked out from the text shown for the item, which does not always say so (an approval error
// is shown as the bank's bare text).
extern const char kProcessFailedKey[];  // "PRCFAIL"

// Writes the result line `text` under `text_key` ("RESULT" of a list row, "RETMSG" of a submitted
// item) into `record`, with the failure mark when `failed` and without it otherwise.
void WriteResult(Record& record, const char* text_key, const std::string& text, bool failed);

// True when `record` carries the failure mark. Never raises.
bool ResultFailed(const Record& record);

#endif  // OV_CREDIT_RESULT_TEXT_H_
