// What the offline drafts form and the batch form share: the draft list's columns, the mode's
// control data, reading an L/C file chosen by the person, and the draft editor over a list.
#ifndef OV_CREDIT_FORMS_DRAFT_FILES_H_
#define OV_CREDIT_FORMS_DRAFT_FILES_H_

#include <string>

#include "base/record.h"
#include "credit/forms/list_columns.h"
#include "credit/forms/record_list.h"

class TComponent;
class TMenuItem;
class TOvPopupMenu;

// The draft list: expected date, debit account, amount, beneficiary name and account, reference.
// Each row is tied to its own draft; the reference names a draft to the person and the bank.
extern const ListColumns kDraftColumns;
// The key of the reference column.
extern const char kDraftRowKey[];  // "YURREF"

// Whether a beneficiary's bank is the bank itself (the deployment's own-bank names).
bool DraftBankIsOwn(const std::string& bank);

// Loads the control data of mode `bus_mod` ("OVCD083" in the status line meanwhile; cleared also
// when the load raises). Raises what LoadLcControl raises.
void LoadModeControl(const std::string& bus_mod);

// Lets the person choose an L/C file (starting in the payment-file folder) and reads it,
// asking "OVPY069" once when drafts lie in the past. Answers false when the person cancelled.
// A file that cannot be read, is of another kind or is damaged shows `failure_code` with the
// reason as its parameter and leaves `drafts` and `path` empty: no part of such a file is ever
// shown.
bool ChooseAndReadLcFile(const char* failure_code, Records& drafts, std::string& path);

// Opens the draft editor on the drafts of `list` at `index` (-1: a new draft), modal; then shows
// the list and its summary again. Answers whether a draft was saved.
bool EditDraftList(RecordList& list, int index);

// The pop-up menu of a draft list, owned by `owner` and named "CreditPm", with the items AddMnit,
// ModifyMnit and DeleteMnit written into `add`, `modify` and `remove`.
TOvPopupMenu* BuildDraftListMenu(TComponent* owner, TMenuItem** add, TMenuItem** modify,
                                 TMenuItem** remove);

#endif  // OV_CREDIT_FORMS_DRAFT_FILES_H_
