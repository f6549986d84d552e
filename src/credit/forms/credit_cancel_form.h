// Withdrawal of submitted applications (menu command 6): lists the company's applications that
// may still be withdrawn, shows the detail, flow and attachments of one, and withdraws the
// selected ones in packages.
#ifndef OV_CREDIT_FORMS_CREDIT_CANCEL_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_CANCEL_FORM_H_

#include <memory>
#include <string>

#include "base/record.h"
#include "credit/forms/detail_pages.h"
#include "credit/forms/query_bar.h"
#include "credit/forms/record_list.h"
#include "credit/list_process.h"
#include "forms/template_form.h"

class TListItem;
class TOvButton;
class TOvComboBox;
class TOvEdit;
class TOvLabel;
class TOvListView;
class TOvPageControl;
class TOvWebBrowser;
class TTabSheet;

class TCreditCancelFrm : public TTemplateFrm {
  OV_CLASS(TCreditCancelFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10160100;

  explicit TCreditCancelFrm(TComponent* owner = nullptr);
  ~TCreditCancelFrm() override;

  // Dates, date types and the hidden attachments page (after the template's creation step).
  void FormCreate(TObject* sender) override;

  // Runs NTWCLLCA with the condition set and refills the list; raises what the exchange raises
  // (rows of the pages received stay).
  void Query();
  // Withdraws the selected applications in packages and shows the results.
  void Process();
  // One NTPRCLCA exchange of a withdrawal package; a reply that was not sent stops the rest.
  PackageReply SendPackage(const ProcessPackage& package);

  // Event handlers.
  void QueryBtnClick(TObject* sender);
  void BgnDatBtnClick(TObject* sender);
  void EndDatBtnClick(TObject* sender);
  void BgnDatEdExit(TObject* sender);
  void EndDatEdExit(TObject* sender);
  void WithdrawLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void WithdrawLvColumnClick(TObject* sender, int column);
  void SelectAllBtnClick(TObject* sender);
  void DetailPctrChange(TObject* sender);
  void AttachLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void ViewBtnClick(TObject* sender);
  void DownloadBtnClick(TObject* sender);
  void WithdrawBtnClick(TObject* sender);
  void ExitBtnClick(TObject* sender);
  void HelpBtnClick(TObject* sender);
  void FormClose(TObject* sender);

  // The query condition and the list records, in the order received.
  const Record& Condition() const { return condition_; }
  const ::Records& Records() const { return list_->records(); }

  TOvEdit* BgnDatEd;
  TOvEdit* EndDatEd;
  TOvButton* BgnDatBtn;
  TOvButton* EndDatBtn;
  TOvComboBox* DateTypeCbx;
  TOvButton* QueryBtn;
  TOvLabel* ListLb;
  TOvLabel* SelNum;
  TOvLabel* Sum;
  TOvButton* SelectAllBtn;
  TOvListView* WithdrawLv;
  TOvPageControl* DetailPctr;
  TTabSheet* DetailSht;
  TOvWebBrowser* IeWeb;
  TTabSheet* FlowSht;
  TOvListView* FlowLv;
  TTabSheet* AttachSht;
  TOvListView* AttachLv;
  TOvButton* DownloadBtn;
  TOvButton* ViewBtn;
  TOvButton* WithdrawBtn;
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
extern TCreditCancelFrm* CreditCancelFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_CANCEL_FORM_H_
