// The ten fields of a beneficiary record as the editor and the correction dialog show them: the
// controls (built on a panel "FieldsPnl" of the form), their exit checks, the province and city
// pickers, and the acceptance of what was entered.
#ifndef OV_BENEFICIARY_FORMS_BENEFICIARY_FIELDS_H_
#define OV_BENEFICIARY_FORMS_BENEFICIARY_FIELDS_H_

#include <string>

#include "base/record.h"
#include "beneficiary/beneficiary_book.h"
#include "refdata/field_rules.h"

class TBaseTemplateFrm;
class TControl;
class TCustomEdit;
class TOvComboBox;
class TOvEdit;
class TWinControl;

// The localized text of a message code with its parameters ("OVCD006  ;3"); the code itself when
// the resource service cannot answer. Never raises.
std::string BookMessageText(const std::string& code);

class BeneficiaryFields {
 public:
  // Builds the labels and fields on the form's panel "FieldsPnl" (which the form's own table
  // builds first) and binds them. `skip` is the control the city check lets the focus go to
  // unchecked (the form's exit button).
  BeneficiaryFields(TBaseTemplateFrm* form, TControl* skip);

  // Fills the province list from the parameter tables.
  void LoadProvinces();
  // Shows `record` in the fields (the city list follows the province); an empty record clears.
  void Show(const Record& record);
  // The ten field texts as entered.
  Record Entered() const;
  // Enables the fields for `mode` (number only when adding); the first mode that edits reads the
  // province list.
  void Enable(BookMode mode);
  // Runs the form-wide exit check, then CheckBeneficiary; a failure shows its message and puts
  // the focus on its field. Answers whether `record` (trimmed) was accepted.
  bool Accept(BookMode mode, const Records& book, Record* record);
  // Focuses the field of `key` (a record field key).
  void FocusField(const std::string& key);

  // Exit checks and picker events, for the forms' handlers to forward to.
  void NumberExit();
  void NameExit();
  void AccountExit();
  void BankExit();
  void ProvinceChange();
  void CityEnter();
  void CityExit();
  void DistrictExit();
  void PostCodeExit();
  void EmailExit();
  void MobileExit();

  TOvEdit* CrtSqnEd;
  TOvEdit* CrtNamEd;
  TOvEdit* CrtAccEd;
  TOvEdit* CrtBnkEd;
  TOvComboBox* CrtPvcCbx;
  TOvComboBox* CrtCtyCbx;
  TOvEdit* CrtDtrEd;
  TOvEdit* PSCDEd;
  TOvEdit* CrtEmlEd;
  TOvEdit* CrtMobEd;

 private:
  // The field's free-text check after `check` accepted it.
  void CheckEdit(TCustomEdit* field, const FieldCheck& check);
  void LoadCities(const std::string& province);
  TWinControl* ControlOf(const std::string& key) const;

  TBaseTemplateFrm* form_;
  TControl* skip_;
  bool provinces_loaded_ = false;
};

#endif  // OV_BENEFICIARY_FORMS_BENEFICIARY_FIELDS_H_
