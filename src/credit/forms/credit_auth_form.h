// Approval of submitted applications (menu command 5): lists the applications waiting for the
// user's approval, shows the detail, flow and attachments of one, and agrees to or refuses the
// selected ones in packages with an opinion.
#ifndef OV_CREDIT_FORMS_CREDIT_AUTH_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_AUTH_FORM_H_

#include <memory>
#include <string>
#include <vector>

#include "base/record.h"
#include "credit/forms/detail_pages.h"
#include "credit/forms/query_bar.h"
#include "credit/forms/record_list.h"
#include "credit/list_process.h"
#include "forms/template_form.h"

class TOvButton;
class TOvComboBox;
class TOvEdit;
class TOvLabel;
class TOvListView;
class TOvPageControl;
class TOvRichEdit;
class TOvWebBrowser;
class TTabSheet;
class TListItem;

class TCreditAuthFrm : public TTemplateFrm {
  OV_CLASS(TCreditAuthFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10150100;

  explicit TCreditAuthFrm(TComponent* owner = nullptr);
  ~TCreditAuthFrm() override;

  // Dates, date types and the hidden attachments page (after the template's creation step).
  void FormCreate(TObject* sender) override;

  // Runs NTWAULCA with the condition set and refills the list. Errors are shown, never raised.
  void Query();
  // Sends the selected applications in packages and shows the results.
  void Process(bool agree);
  // One NTPRCLCA exchange; a reply that was not sent stops the remaining packages.
  PackageReply SendPackage(bool agree, const ProcessPackage& package);

  // Event handlers.
  void QueryBtnClick(TObject* sender);
  void AdvanceQueryBtnClick(TObject* sender);
  void BgnDatBtnClick(TObject* sender);
  void EndDatBtnClick(TObject* sender);
  void BgnDatEdExit(TObject* sender);
  void EndDatEdExit(TObject* sender);
  // The opinion is free text (ValidateFreeTextField), unchecked when leaving for the exit button.
  void PrcTxtExit(TObject* sender);
  void AuthLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void AuthLvColumnClick(TObject* sender, int column);
  void SelectAllBtnClick(TObject* sender);
  void DetailPctrChange(TObject* sender);
  void AttachLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void ViewBtnClick(TObject* sender);
  void DownloadBtnClick(TObject* sender);
  void AgreeBtnClick(TObject* sender);
  void RefuseBtnClick(TObject* sender);
  void PrintBtnClick(TObject* sender);
  void ExitBtnClick(TObject* sender);
  void FormClose(TObject* sender);

  // The query condition and the list records, in row order.
  const Record& Condition() const { return condition_; }
  const ::Records& Records() const { return list_->records(); }

  TOvEdit* BgnDatEd;
  TOvEdit* EndDatEd;
  TOvButton* BgnDatBtn;
  TOvButton* EndDatBtn;
  TOvComboBox* DateTypeCbx;
  TOvButton* QueryBtn;
  TOvButton* AdvanceQueryBtn;
  TOvListView* AuthLv;
  TOvLabel* SelNum;
  TOvLabel* Sum;
  TOvButton* SelectAllBtn;
  TOvLabel* HintLb;
  TOvPageControl* DetailPctr;
  TTabSheet* DetailSht;
  TOvWebBrowser* IeWeb;
  TTabSheet* FlowSht;
  TOvListView* FlowLv;
  TTabSheet* AttachSht;
  TOvListView* AttachLv;
  TOvButton* DownloadBtn;
  TOvButton* ViewBtn;
  TOvLabel* PrcLb;
  TOvRichEdit* PrcTxt;
  TOvButton* AgreeBtn;
  TOvButton* RefuseBtn;
  TOvButton* PrintBtn;
  TOvButton* ExitBtn;
  TOvButton* HelpBtn;

 private:
  void BuildControls();
  void WireEvents();
  void AfterQuery();
  void UpdateSelection();

  Record condition_;
  std::unique_ptr<QueryBar> query_bar_;
  std::unique_ptr<RecordList> list_;
  std::unique_ptr<DetailPages> pages_;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditAuthFrm* CreditAuthFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_AUTH_FORM_H_
