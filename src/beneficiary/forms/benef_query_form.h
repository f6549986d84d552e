// The beneficiary picker (modal): searches the active beneficiary list (ActiveBeneficiaryList():
// the bank's permitted list or the offline book) by a keyword and hands the chosen record back
// as its index in that list.
//
//   int index = ChooseBeneficiary(owner);            // -1: cancelled
//   if (index >= 0) {
//     Record chosen;
//     LocalInfoStore().GetProperty(chosen, ActiveBeneficiaryList(), index);
//   }
#ifndef OV_BENEFICIARY_FORMS_BENEF_QUERY_FORM_H_
#define OV_BENEFICIARY_FORMS_BENEF_QUERY_FORM_H_

#include "base/record.h"
#include "forms/template_form.h"

class TListItem;
class TOvButton;
class TOvEdit;
class TOvLabel;
class TOvListView;

class TBenefQueryFrm : public TTemplateFrm {
  OV_CLASS(TBenefQueryFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10140200;

  explicit TBenefQueryFrm(TComponent* owner = nullptr);
  ~TBenefQueryFrm() override;

  // The deferred start-up: lists the whole active list.
  void InitForm() override;
  // Lists the records of the active list in which the keyword occurs (all with no keyword).
  void Query();

  // Event handlers.
  void QueryBtnClick(TObject* sender);
  void OkBtnClick(TObject* sender);
  void CancelBtnClick(TObject* sender);
  void EditBtnClick(TObject* sender);
  void BenefLvDblClick(TObject* sender);

  // Set when the picker closed with OK: the chosen record's index in the active list; -1 before.
  int BenefIndex = -1;

  TOvEdit* KeyEd;
  TOvButton* QueryBtn;
  TOvListView* BenefLv;
  TOvLabel* Num;
  TOvButton* OkBtn;
  TOvButton* CancelBtn;
  TOvButton* EditBtn;

 private:
  ::Records list_;
};

// Opens the picker modally over `owner`; answers the chosen record's index in the active list,
// or -1 when the person cancelled.
int ChooseBeneficiary(TComponent* owner);

// The instance most recently opened; null when none is alive.
extern TBenefQueryFrm* BenefQueryFrm;

#endif  // OV_BENEFICIARY_FORMS_BENEF_QUERY_FORM_H_
