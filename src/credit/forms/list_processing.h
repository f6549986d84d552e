// Processing the selected rows of a list form (approval, withdrawal): one package sent with its
// status text and failure message, and the run ending in the result dialog and the rows that
// leave the list.
#ifndef OV_CREDIT_FORMS_LIST_PROCESSING_H_
#define OV_CREDIT_FORMS_LIST_PROCESSING_H_

#include <string>
#include <vector>

#include "credit/forms/list_columns.h"
#include "credit/list_process.h"

class RecordList;

// The list of a processing form (approval, withdrawal) as one table: the hidden request number
// captioned `number`, the expected date, the applicant's account, the amount (sorted as a
// number), the beneficiary's name and account, the columns `more`, the business reference and
// the hidden attachment flag.
ListColumns ProcessingColumns(const char* number, const ListColumns& more);

// Sends one package of `action` with "OVCD093" on the status line. A failure in transport marks
// the package's rows with "OVCD094" and shows "OVCD095" with the error; the reply then stops the
// remaining packages. Never raises.
PackageReply SendListPackage(const ProcessPackage& package, const ProcessAction& action,
                             const std::string& opinion);

// Processes the selected rows of `list` in packages of the bank's maximum through `send` (rows
// never sent get the text of `unsent_code`), shows the result dialog over the list records, then
// removes the rows that leave and updates the list summary. Nothing happens without a selection.
// Raises what reading the package maximum raises, before anything is sent.
void ProcessSelectedRows(RecordList& list, const PackageSender& send, const char* unsent_code);

#endif  // OV_CREDIT_FORMS_LIST_PROCESSING_H_
