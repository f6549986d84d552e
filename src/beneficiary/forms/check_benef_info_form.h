// The correction dialog of an import (modal): lists the imported records with their error texts
// and lets the person correct records (the editor's fields, checks and acceptance rules) or
// delete them. Closes with OK only when no listed record shows an error any more.
#ifndef OV_BENEFICIARY_FORMS_CHECK_BENEF_INFO_FORM_H_
#define OV_BENEFICIARY_FORMS_CHECK_BENEF_INFO_FORM_H_

#include <memory>
#include <string>
#include <vector>

#include "base/record.h"
#include "beneficiary/beneficiary_book.h"
#include "beneficiary/forms/beneficiary_fields.h"
#include "forms/template_form.h"

class TListItem;
class TOvButton;
class TOvLabel;
class TOvListView;
class TOvPanel;

class TCheckBenefInfoFrm : public TTemplateFrm {
  OV_CLASS(TCheckBenefInfoFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10140900;

  explicit TCheckBenefInfoFrm(TComponent* owner = nullptr);
  ~TCheckBenefInfoFrm() override;

  // The records to correct and one error text per record ("" for a good one).
  void SetRecords(const ::Records& records, const std::vector<std::string>& errors);
  // The records as corrected (read after the dialog closed with OK).
  const ::Records& Records() const { return records_; }
  const std::vector<std::string>& Errors() const { return errors_; }

  // Event handlers.
  void CheckLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void ModifyBtnClick(TObject* sender);
  void DeleteBtnClick(TObject* sender);
  void OkBtnClick(TObject* sender);
  void CancelBtnClick(TObject* sender);
  void SaveBtnClick(TObject* sender);
  void ExitBtnClick(TObject* sender);

  TOvListView* CheckLv;
  TOvLabel* CountLb;
  TOvPanel* FieldsPnl;
  TOvButton* ModifyBtn;
  TOvButton* DeleteBtn;
  TOvButton* OkBtn;
  TOvButton* CancelBtn;
  TOvButton* SaveBtn;
  TOvButton* ExitBtn;
  std::unique_ptr<BeneficiaryFields> fields;

 private:
  void BuildControls();
  void WireEvents();
  void SetEditing(bool editing);
  void FillList(int select);
  int FaultCount() const;

  ::Records records_;
  std::vector<std::string> errors_;
  bool editing_ = false;
  bool changed_ = false;
  size_t deleted_ = 0;
};

// The instance most recently opened; null when none is alive.
extern TCheckBenefInfoFrm* CheckBenefInfoFrm;

#endif  // OV_BENEFICIARY_FORMS_CHECK_BENEF_INFO_FORM_H_
