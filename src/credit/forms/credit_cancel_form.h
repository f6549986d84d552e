// Withdrawal of submitted applications (menu command 6): lists the company's applications that
// may still be withdrawn, shows the detail, flow and attachments of one, and withdraws the
// selected ones in packages.
#ifndef OV_CREDIT_FORMS_CREDIT_CANCEL_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_CANCEL_FORM_H_

#include "credit/forms/credit_list_form.h"
#include "credit/list_process.h"

class TCreditCancelFrm : public TCreditListFrm {
  OV_CLASS(TCreditCancelFrm, TCreditListFrm)

 public:
  static constexpr int kHelpContext = 10160100;

  explicit TCreditCancelFrm(TComponent* owner = nullptr);
  ~TCreditCancelFrm() override;

  // Withdraws the selected applications in packages and shows the results.
  void Process();
  // One NTPRCLCA exchange of a withdrawal package; a reply that was not sent stops the rest.
  PackageReply SendPackage(const ProcessPackage& package);

  // Event handlers of its own controls and of the shared ones it names.
  void QueryBtnClick(TObject* sender);
  void BgnDatBtnClick(TObject* sender);
  void EndDatBtnClick(TObject* sender);
  void WithdrawLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void WithdrawLvColumnClick(TObject* sender, int column);
  void WithdrawBtnClick(TObject* sender);
  void HelpBtnClick(TObject* sender);

  TOvButton* BgnDatBtn;
  TOvButton* EndDatBtn;
  TOvLabel* ListLb;
  TOvListView* WithdrawLv;
  TTabSheet* FlowSht;
  TOvListView* FlowLv;
  TOvButton* WithdrawBtn;
  TOvButton* HelpBtn;

 private:
  void QueryDone() override;
  void EnableForSelection() override;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditCancelFrm* CreditCancelFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_CANCEL_FORM_H_
