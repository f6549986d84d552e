// Approval of submitted applications (menu command 5): lists the applications waiting for the
// user's approval, shows the detail, flow and attachments of one, and agrees to or refuses the
// selected ones in packages with an opinion.
#ifndef OV_CREDIT_FORMS_CREDIT_AUTH_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_AUTH_FORM_H_

#include "credit/forms/credit_list_form.h"
#include "credit/list_process.h"

class TOvRichEdit;

class TCreditAuthFrm : public TCreditListFrm {
  OV_CLASS(TCreditAuthFrm, TCreditListFrm)

 public:
  static constexpr int kHelpContext = 10150100;

  explicit TCreditAuthFrm(TComponent* owner = nullptr);
  ~TCreditAuthFrm() override;

  // Sends the selected applications in packages and shows the results.
  void Process(bool agree);
  // One NTPRCLCA exchange; a reply that was not sent stops the remaining packages.
  PackageReply SendPackage(bool agree, const ProcessPackage& package);

  // Event handlers of its own controls and of the shared ones it names.
  void QueryBtnClick(TObject* sender);
  void AdvanceQueryBtnClick(TObject* sender);
  void BgnDatBtnClick(TObject* sender);
  void EndDatBtnClick(TObject* sender);
  // The opinion is free text (ValidateFreeTextField), unchecked when leaving for the exit button.
  void PrcTxtExit(TObject* sender);
  void AuthLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void AuthLvColumnClick(TObject* sender, int column);
  void AgreeBtnClick(TObject* sender);
  void RefuseBtnClick(TObject* sender);
  void PrintBtnClick(TObject* sender);

  TOvButton* BgnDatBtn;
  TOvButton* EndDatBtn;
  TOvButton* AdvanceQueryBtn;
  TOvListView* AuthLv;
  TOvLabel* HintLb;
  TTabSheet* FlowSht;
  TOvListView* FlowLv;
  TOvLabel* PrcLb;
  TOvRichEdit* PrcTxt;
  TOvButton* AgreeBtn;
  TOvButton* RefuseBtn;
  TOvButton* PrintBtn;
  TOvButton* HelpBtn;

 private:
  void QueryDone() override;
  void EnableForSelection() override;
  // Asks `code` and answers whether the person agreed.
  bool Confirmed(const char* code);
  // Refuses a package whose opinion cannot be sent: `code` shown, the focus on the opinion.
  PackageReply RefuseOpinion(const std::string& code);
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditAuthFrm* CreditAuthFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_AUTH_FORM_H_
