// The four pages of an L/C application (applicant and beneficiary, transport and amount,
// documents, letter of undertaking) with the contact fields below them: built from one table of
// the application record that gives each control its class, name, parent, caption, bounds,
// maximum length, text type, exit check and record key. The application form and the draft
// editor own one each and keep their own buttons: the editor's pages have no mode, undertaking
// page or attachments, and a debit account of three boxes (account, currency, branch) that may
// also be typed.
#ifndef OV_CREDIT_FORMS_APPLICATION_PAGES_H_
#define OV_CREDIT_FORMS_APPLICATION_PAGES_H_

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "base/record.h"
#include "credit/application_faults.h"
#include "credit/application_input.h"
#include "credit/submission_checks.h"
#include "refdata/field_rules.h"
#include "toolkit/control_table.h"

class TBaseTemplateFrm;
class TControl;
class TCustomEdit;

// The check a field runs when the person leaves it.
enum class ExitCheck {
  kNone,
  kFreeText,      // ValidateFreeTextField
  kPrintable,     // printable ASCII "!" to "~" (the row's code)
  kOwnBank,       // names the issuing bank (the row's code)
  kDigits,        // all digits (the row's code)
  kRate,          // a number below 100 (the row's code)
  kDate,          // ValidateDateField
  kCalendarDate,  // an existing "yyyymmdd" (the row's code)
  kDeferral,      // digits, not 0 (the row's code)
  kAmount,        // ValidateAmountField
  kHour,          // ValidateHourField
  kEmail,         // ValidateEmailField
  kPhone,         // ValidatePhoneField
  kMobile,        // ValidatePhoneField for a mobile number
};

// One control of the pages. A row with a label gets a TOvLabel "<name>Lb" left of it.
struct ApplicationControl {
  TControlRow row;
  const char* label;
  ExitCheck check;
  const char* code;  // message of the row's own check
  const char* key;   // record key filled from the control; "" none
  RecordMapping mapping;
  const char* group;  // the box (or boxes joined by "|") the field belongs to
};

extern const ApplicationControl kApplicationControls[];
extern const size_t kApplicationControlCount;

// The rows of kApplicationControls, for range loops.
struct ApplicationControls {
  const ApplicationControl* begin() const { return kApplicationControls; }
  const ApplicationControl* end() const { return kApplicationControls + kApplicationControlCount; }
};

// The record mappings of kApplicationControls.
const std::vector<FieldMapping>& ApplicationFieldMappings();

// The rows only the draft editor has: the debit account as three boxes where the application
// form has its mode and account entry.
extern const ApplicationControl kDraftAccountControls[];
extern const size_t kDraftAccountControlCount;

// Who owns the pages.
enum class PagesOwner {
  kApplication,  // the whole table
  kDraftEditor,  // without mode, account entry, attachments and undertaking; the account trio
};

// The exit check of `control`'s row for `text`, the one rule of leaving a field, for the pages and
// for drafts read without them: the free-text rule, then the row's own check (for the draft
// editor, `owner`, also a goods text as its L/C file will hold it). With `skip` (the focus going
// to the cancel control) the text passes as the validators let a skipped field pass.
FieldCheck CheckControlText(const ApplicationControl& control, const std::string& text,
                            PagesOwner owner, bool skip);

// The pages' boxes and the controls each enables while checked (and empties when unchecked).
struct EnablingRule {
  const char* box;
  std::vector<const char*> controls;
};
extern const std::vector<EnablingRule> kDocumentEnablingRules;

// The width a field label's text takes at the forms' font: twelve pixels a Chinese character, seven
// a Latin letter, two more for the edge.
int LabelTextWidth(const std::string& text);

class ApplicationPages {
 public:
  // Builds the controls of the table on `form` (which owns them) and wires the enabling rules
  // and exit checks; `cancel` is the control to which leaving a field skips its check. Raises
  // what BuildControls raises.
  ApplicationPages(TBaseTemplateFrm* form, TControl* cancel,
                   PagesOwner owner = PagesOwner::kApplication);

  // Widens each field's label whose text, once translated, is longer than the box it was built
  // with: leftwards into the free room beside it, its text then set against its field. A label
  // that fits is left as built.
  void FitLabels();

  PagesOwner Owner() const { return owner_; }
  // Whether the pages hold the control `name` of the table.
  bool Has(const std::string& name) const { return RowOf(name) != nullptr; }

  // The component named `name`, as T (raises std::runtime_error when there is none).
  template <class T>
  T* Control(const std::string& name) const {
    return ControlAs<T>(*form_, name);
  }

  // The values the person entered, with the disabled controls. The editor's account trio is
  // read as the account entry "AAccountCbx" (branch, account, currency), as the application
  // form's account box gives it, so the record and the checks read one account for both.
  ApplicationInput ReadInput() const;
  // The application record of the pages (BuildApplicationRecord over the table's mappings).
  Record ReadRecord() const;
  // Shows `record` in the pages, every value in its control as the record holds it (a value
  // starts no look-up meanwhile); the editor's account trio shows ACCNBR, CCYNBR and ACCBBK (the
  // application form's account entry is left to the form).
  void WriteRecord(const Record& record);
  // Shows `record` as WriteRecord does, but the controls of the keys `kept` (ApplicationFieldControl
  // for those that no control of the table fills alone) keep the texts they showed: a template's
  // terms filled in beside the reference, dates and amounts typed. A kept control that the
  // record's choices disable stays empty.
  void WriteRecordKeeping(const Record& record, const std::set<std::string>& kept);
  // The record of the pages with the controls of the keys `left_out` read as empty, so that a
  // value the caller leaves out (an amount half typed) cannot keep the rest from being read.
  // Raises what BuildApplicationRecord raises.
  Record ReadRecordWithout(const std::set<std::string>& left_out) const;
  // Runs the exit check of every enabled field but those of the keys `left_out`, in the table's
  // order; false at the first one refused, which is shown and focused as when the person leaves
  // it.
  bool CheckFieldsWithout(const std::set<std::string>& left_out);
  // Empties every edit, label of capitals, the province, city and account boxes and the
  // attachment list; restores the default buttons and unchecks the boxes.
  void Clear();
  // Runs the exit check of `field` from the table; answers whether the text was accepted.
  bool CheckField(TCustomEdit* field);
  // Activates the page of a failed submission check and focuses its control.
  void ShowFailure(const SubmissionCheck& check);
  // Shows the message of a field's fault (FaultMessage: the field named by its caption), activates
  // the page of the field's control and focuses it.
  void ShowRecordFault(const RecordFault& fault);
  // Fills the beneficiary fields from a book or permitted-list record (CRTSQN, CRTNAM, ...).
  void FillBeneficiary(const Record& beneficiary);
  // Beneficiary fields read-only (a restricted mode: they come from the bank's list only).
  void SetBeneficiaryReadOnly(bool read_only);
  // Reloads the city box with the cities of the chosen province.
  void LoadCities();

  // Beneficiary look-up in the active list (the bank's permitted list in a restricted mode, else
  // the offline book). The number in RVSNEd fills the beneficiary fields when the list has it;
  // nothing while WriteRecord shows a record.
  void LookUpBeneficiary();
  // Leaving RVSNEd: the look-up; in a restricted mode a number the list lacks shows "OVPY115"
  // and keeps the focus. Nothing when the focus goes to the cancel control.
  void LeaveBeneficiaryNumber();
  // Fills the fields from the record `step` places before or after the current number's.
  void StepBeneficiary(int step);
  // The beneficiary picker; the chosen one fills the fields.
  void PickBeneficiary();
  // A new number from the offline book into RVSNEd.
  void MakeBeneficiaryNumber();
  // For a restricted mode: a beneficiary whose name and account are a record of the bank's
  // permitted list is shown as that record; any other values of the beneficiary block (number,
  // name, account, bank, province, city, district, post code) are cleared. Answers whether
  // something typed was cleared.
  bool KeepOnlyPermittedBeneficiary();

  // The editor's debit accounts (the DBAACC entries) in DbtAccCbx, their currencies and
  // branches in the other two boxes; the first account chosen when `choose_first`.
  void LoadDraftAccounts(bool choose_first);
  // An account entry chosen in DbtAccCbx fills the three boxes; a typed account of the list
  // fills its currency and branch.
  void DraftAccountChosen();

  // Enabling rules, also run after WriteRecord and Clear.
  void ApplyEnablingRules();

 private:
  void Wire();
  void BoxClicked(const EnablingRule& rule);
  void ToleranceClicked(const std::string& sender);
  // The kind boxes and the tolerance edits as the tolerance boxes and the kind chosen say.
  void ApplyTolerances();
  void PaymentClicked();
  void ShowCapitals(const char* amount_edit, const char* label);
  const ApplicationControl* RowOf(const std::string& name) const;
  // The names of the controls of these pages that show the keys `keys`.
  std::set<std::string> ControlsOfKeys(const std::set<std::string>& keys) const;
  void WriteDraftAccount(const Record& record);

  TBaseTemplateFrm* form_;
  TControl* cancel_;
  PagesOwner owner_;
  std::vector<const ApplicationControl*> rows_;  // the table's rows these pages hold
  bool filling_ = false;                         // WriteRecord is filling the controls
};

#endif  // OV_CREDIT_FORMS_APPLICATION_PAGES_H_
