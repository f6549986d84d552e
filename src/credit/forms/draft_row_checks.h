// The draft editor's save checks for drafts read without the editor (an application workbook):
// the pages' record mapping, the controls with an exit check and that check of a text, from the
// one table of the application pages.
#ifndef OV_CREDIT_FORMS_DRAFT_ROW_CHECKS_H_
#define OV_CREDIT_FORMS_DRAFT_ROW_CHECKS_H_

#include <string>

#include "credit/draft_workbook.h"
#include "refdata/field_rules.h"

// The exit check of the pages' control `name` (kApplicationControls) for `text`, as the draft
// editor's ApplicationPages::CheckField runs it when a person leaves the field, never skipped
// (CheckControlText). An unknown control gets the free-text rule alone.
FieldCheck CheckPagesFieldText(const std::string& name, const std::string& text);

// What ReadDraftWorkbook needs to check rows as the draft editor's save does:
// ApplicationFieldMappings, the controls of the table with an exit check in table order, and
// CheckPagesFieldText.
DraftRowChecks DraftEditorRowChecks();

#endif  // OV_CREDIT_FORMS_DRAFT_ROW_CHECKS_H_
