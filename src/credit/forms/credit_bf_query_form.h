// The beneficiary query (menu command 8): the L/Cs issued in favour of the company's accounts,
// with the L/C page and the attachments of one; the list can be printed and saved.
#ifndef OV_CREDIT_FORMS_CREDIT_BF_QUERY_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_BF_QUERY_FORM_H_

#include "credit/forms/credit_query_list_form.h"

class TCreditBFQueryFrm : public TCreditQueryListFrm {
  OV_CLASS(TCreditBFQueryFrm, TCreditQueryListFrm)

 public:
  static constexpr int kHelpContext = 10180100;

  explicit TCreditBFQueryFrm(TComponent* owner = nullptr);
  ~TCreditBFQueryFrm() override;

  // Loads the company's accounts (NTQACLST) into AccountCbx.
  void InitForm() override;

  // Event handlers of its own controls and of the shared ones it names.
  void QueryBtnClick(TObject* sender);
  void BgnDatBtnClick(TObject* sender);
  void EndDatBtnClick(TObject* sender);
  void PrintBtnClick(TObject* sender);

  TOvButton* BgnDatBtn;
  TOvButton* EndDatBtn;
  TOvLabel* AccountLb;
  TOvComboBox* AccountCbx;

 private:
  void QueryDone() override;
  void EnableForSelection() override;
  Record ListHeader() const override;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditBFQueryFrm* CreditBFQueryFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_BF_QUERY_FORM_H_
