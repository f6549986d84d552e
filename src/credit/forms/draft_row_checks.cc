/*
 * Builds the draft workbook's row checks from the application pages' control table, so rows read
 * from a workbook face the same field checks the draft editor runs.
 */
#include "credit/forms/draft_row_checks.h"

#include "credit/forms/application_pages.h"

FieldCheck CheckPagesFieldText(const std::string& name, const std::string& text) {
  for (const ApplicationControl& control : ApplicationControls()) {
    if (name == control.row.name) {
      // The first control with this name decides; a name that no control has falls through to the
      // free-text rule below.
      return CheckControlText(control, text, PagesOwner::kDraftEditor, false);
    }
  }
  return ValidateFreeTextField(text, false);
}

DraftRowChecks DraftEditorRowChecks() {
  DraftRowChecks checks;
  checks.mappings = ApplicationFieldMappings();
  for (const ApplicationControl& control : ApplicationControls()) {
    if (control.check != ExitCheck::kNone) checks.exit_checked.push_back(control.row.name);
  }
  checks.exit_check = CheckPagesFieldText;
  return checks;
}
