#include "credit/forms/draft_row_checks.h"

#include <cstdlib>

#include "base/text_trim.h"
#include "credit/forms/application_pages.h"
#include "credit/own_bank.h"

namespace {

bool IsPrintableAscii(const std::string& text) {
  for (unsigned char byte : text) {
    if (byte < '!' || byte > '~') return false;
  }
  return true;
}

bool BelowHundred(const std::string& text) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && value < 100;
}

FieldCheck OwnCheck(const std::string& text, bool passes, const char* code) {
  return passes ? FieldCheck{"", text} : FieldCheck{code, text};
}

const ApplicationControl* RowNamed(const std::string& name) {
  for (const ApplicationControl& control : ApplicationControls()) {
    if (name == control.row.name) return &control;
  }
  return nullptr;
}

}  // namespace

FieldCheck CheckPagesFieldText(const std::string& name, const std::string& text) {
  const ApplicationControl* row = RowNamed(name);
  FieldCheck check = ValidateFreeTextField(text, false);
  if (row == nullptr) return check;
  const std::string trimmed = TrimBlanks(text);
  const bool own = !trimmed.empty() && check.Accepted();
  switch (row->check) {
    case ExitCheck::kNone:
    case ExitCheck::kFreeText:
      break;
    case ExitCheck::kPrintable:
      if (own) check = OwnCheck(trimmed, IsPrintableAscii(trimmed), row->code);
      break;
    case ExitCheck::kOwnBank:
      if (own) check = OwnCheck(trimmed, NamesOwnBank(trimmed, OwnBankNames()), row->code);
      break;
    case ExitCheck::kDigits:
      if (own) check = OwnCheck(trimmed, IsDigits(trimmed), row->code);
      break;
    case ExitCheck::kRate:
      if (own) check = OwnCheck(trimmed, BelowHundred(trimmed), row->code);
      break;
    case ExitCheck::kCalendarDate:
      if (own) check = OwnCheck(trimmed, IsDate(trimmed), row->code);
      break;
    case ExitCheck::kDeferral:
      if (own) {
        check = OwnCheck(trimmed, IsDigits(trimmed) && std::atol(trimmed.c_str()) > 0, row->code);
      }
      break;
    case ExitCheck::kDate:
      check = ValidateDateField(text, false);
      break;
    case ExitCheck::kAmount:
      check = ValidateAmountField(text, false);
      break;
    case ExitCheck::kHour:
      check = ValidateHourField(text, false);
      break;
    case ExitCheck::kEmail:
      check = ValidateEmailField(text, false);
      break;
    case ExitCheck::kPhone:
      check = ValidatePhoneField(text, false, false);
      break;
    case ExitCheck::kMobile:
      check = ValidatePhoneField(text, true, false);
      break;
  }
  return check;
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
