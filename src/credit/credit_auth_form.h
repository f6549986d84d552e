// Approval of submitted applications (menu command 5): lists the applications waiting for the
// user's approval, shows the detail, flow and attachments of one, and agrees to or refuses the
// selected ones in packages with an opinion.
#ifndef OV_CREDIT_CREDIT_AUTH_FORM_H_
#define OV_CREDIT_CREDIT_AUTH_FORM_H_

#include <string>
#include <vector>

#include "credit/auth_process.h"
#include "credit/auth_query.h"
#include "credit/business_flow.h"
#include "credit/lc_detail.h"
#include "plugin/template_form.h"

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
  // One NTPRCLCA exchange; false stops the remaining packages.
  bool SendPackage(bool agree, int first_ordinal, const std::vector<std::string>& numbers);

  // Event handlers.
  void QueryBtnClick(TObject* sender);
  void AdvanceQueryBtnClick(TObject* sender);
  void BgnDatBtnClick(TObject* sender);
  void EndDatBtnClick(TObject* sender);
  void BgnDatEdExit(TObject* sender);
  void EndDatEdExit(TObject* sender);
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
  const AuthCondition& Condition() const { return condition_; }
  const std::vector<AuthRecord>& Records() const { return records_; }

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
  void CheckDateEdit(TOvEdit* edit);
  void PickDate(TOvEdit* edit);
  void ClearList();
  void AppendPage(std::vector<AuthRecord>& page, bool first_page);
  void AfterQuery();
  void UpdateSelection();
  void LoadActivePage();
  void HideAttachments();
  AuthRecord* RecordOf(const std::string& reqnbr);
  std::vector<TListItem*> SelectedRows() const;
  void MarkPackage(const std::vector<std::string>& numbers, const std::string& result);
  void RemoveProcessedRows(const std::vector<std::string>& selected);
  // The summary line of the whole list or of its selected rows; "" when it cannot be made.
  std::string ListSummary(bool selected_only) const;
  void UpdateSum();

  AuthCondition condition_;
  std::vector<AuthRecord> records_;
  LcDetailRecords detail_cache_;
  FlowCache flow_cache_;
  bool processing_ = false;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditAuthFrm* CreditAuthFrm;

#endif  // OV_CREDIT_CREDIT_AUTH_FORM_H_
