// Applications prepared in a workbook (".xlsx"), read into offline drafts: one row per application,
// the first row naming the fields by their captions in the user's language or by their record
// keys (an English session also reads the Chinese captions, as the example workbook has them). Every row passes the checks the draft editor runs when it saves a draft; the rows that
// fail are listed with their row number, field and reason. Reading changes nothing: the drafts
// of the rows that passed are handed back for the person to accept.
#ifndef OV_CREDIT_DRAFT_WORKBOOK_H_
#define OV_CREDIT_DRAFT_WORKBOOK_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "base/record.h"
#include "credit/application_input.h"
#include "credit/lc_file.h"
#include "refdata/field_rules.h"

class TFinance;

// The dialog filter of application workbooks (client text, GBK).
extern const char kDraftWorkbookFilter[];  // "Excel 工作簿(*.xlsx)|*.xlsx"

// A larger file is refused unread; so is a workbook of more rows.
constexpr size_t kMaxDraftWorkbookBytes = 16u << 20;
constexpr size_t kMaxDraftWorkbookRows = 5000;

// How a column's cells are read (workbook_cells.h).
enum class CellKind {
  kText,     // as typed
  kDigits,   // CellDigits
  kDate,     // CellDate
  kAmount,   // CellAmount
  kHour,     // CellHour
  kFlag,     // CellFlag: "Y" or "N"
  kChoice,   // one of the column's options, by code or by the caption the pages give it
  kDerived,  // composed by the pages from other fields: accepted by its key and not read
};

// One option of a choice column: the code the record holds and the pages' control that shows it
// (whose caption, in the user's language, a cell may hold instead of the code).
struct CellOption {
  const char* code;
  const char* control;
};

// One column a workbook may have: the record key, how its cells read, and the Chinese base text
// of its caption when the application form's own caption of the key (ApplicationFieldCaption)
// does not name it alone; nullptr: that caption.
struct WorkbookColumn {
  const char* key;
  CellKind kind;
  const char* caption;
  std::vector<CellOption> options;
};

// Every key of the draft record, in the order of kApplicationKeys.
extern const std::vector<WorkbookColumn> kWorkbookColumns;

// The caption of the column of `key` in the user's language; the key when none is known.
std::string WorkbookCaption(const std::string& key);

// What the draft editor checks when it saves, as its pages define it: their record mapping
// (ApplicationFieldMappings), the controls with an exit check in the pages' order, and that exit
// check of a control's text (what ApplicationPages::CheckField does, without the control).
struct DraftRowChecks {
  std::vector<FieldMapping> mappings;
  std::vector<std::string> exit_checked;
  std::function<FieldCheck(const std::string& control, const std::string& text)> exit_check;
};

// The pages' values for a draft record as the editor shows it: the default buttons of empty pages,
// then InputOfRecord over `mappings`, the account boxes as one entry "AAccountCbx" (branch,
// account, currency) and the tolerance edits that the kind of tolerance given leaves disabled.
ApplicationInput DraftPagesInput(const Record& record, const std::vector<FieldMapping>& mappings);

// Why a row was refused: its sheet row (the header is row 1), the reference it gave, the record
// key and caption of the field ("" when the check is about no single field) and the reason in the
// user's language.
struct WorkbookRowFault {
  int row = 0;
  std::string reference;
  std::string key;
  std::string field;
  std::string reason;
};

struct DraftWorkbook {
  std::string path;
  size_t rows = 0;              // application rows read
  Records drafts;               // the rows that passed, completed as saved drafts, in order
  std::vector<int> draft_rows;  // their sheet rows
  std::vector<WorkbookRowFault> faults;  // in row order; a row may have several
};

// Reads the workbook at `path` through `finance`. Each row's cells are read by their column's
// kind; an empty reference gets a new one (NewDraftReference of `now`), an empty expected date
// `today`, an empty margin "0". Then, as the editor's save: the exit checks of `checks` on every
// field given; when they all pass, the ordered checks from 4 on (FirstFailingCheck, every one
// that fails); then the record the pages build (BuildApplicationRecord) and what it cannot carry
// (CarriedFault); then a reference another draft of `drafts` or an earlier row has ("OVCD281",
// "OVCD421"). A row that passes is completed as a saved draft (CompleteDraft with `own_bank`).
// Raises, before any row is read, "OVCD412" (path) for a file that is no workbook, "OVCD414"
// (path, limit) for one larger than kMaxDraftWorkbookBytes, "OVCD413" (path, reason) for one that
// cannot be read, "OVCD415" (path) for one without application rows, "OVCD418" (path, limit) for
// one of more than kMaxDraftWorkbookRows, "OVCD416" (path, header) for a header that names no
// field and "OVCD417" (path, caption) for a field named twice.
DraftWorkbook ReadDraftWorkbook(TFinance& finance, const std::string& path,
                                const DraftRowChecks& checks, const Records& drafts,
                                const std::string& today, const std::string& now,
                                const OwnBankRule& own_bank);

// A fault as one line in the user's language: "OVCD419" (row, field, reason), or "OVCD420" (row,
// reason) for a fault of no single field.
std::string WorkbookFaultLine(const WorkbookRowFault& fault);
// The outcome in one line: "OVCD422" (rows read, rows passed, rows refused).
std::string WorkbookSummaryLine(const DraftWorkbook& workbook);

#endif  // OV_CREDIT_DRAFT_WORKBOOK_H_
