// The applicant query (menu command 7): the company's applications in any state by dates, date
// type, amounts, operator and state, with the detail, the issued L/C, the flow and the
// attachments of one; the list can be printed and saved as comma-separated text.
#ifndef OV_CREDIT_FORMS_CREDIT_QUERY_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_QUERY_FORM_H_

#include <memory>
#include <string>

#include "base/record.h"
#include "credit/forms/detail_pages.h"
#include "credit/forms/query_bar.h"
#include "credit/forms/record_list.h"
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

class TCreditQueryFrm : public TTemplateFrm {
  OV_CLASS(TCreditQueryFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10170100;

  explicit TCreditQueryFrm(TComponent* owner = nullptr);
  ~TCreditQueryFrm() override;

  // Dates, the three date types, the hidden L/C and attachment pages.
  void FormCreate(TObject* sender) override;

  // Runs NTQRYLCA with the condition set and refills the list; raises what the exchange raises
  // (rows of the pages received stay).
  void Query();

  // Event handlers.
  void QueryBtnClick(TObject* sender);
  void AdvanceQueryBtnClick(TObject* sender);
  void GetBgnDatBtnClick(TObject* sender);
  void GetEndDatBtnClick(TObject* sender);
  void BgnDatEdExit(TObject* sender);
  void EndDatEdExit(TObject* sender);
  void ResultLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void ResultLvColumnClick(TObject* sender, int column);
  void SelectAllBtnClick(TObject* sender);
  void DetailPctrChange(TObject* sender);
  void AttachLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void ViewBtnClick(TObject* sender);
  void DownloadBtnClick(TObject* sender);
  void PrintBtnClick(TObject* sender);
  void btnSaveClick(TObject* sender);
  void btnPrintListClick(TObject* sender);
  void ExitBtnClick(TObject* sender);
  void helpBtnClick(TObject* sender);
  void FormClose(TObject* sender);

  // The query condition and the list records, in the order received.
  const Record& Condition() const { return condition_; }
  const ::Records& Records() const { return list_->records(); }

  TOvEdit* BgnDatEd;
  TOvEdit* EndDatEd;
  TOvButton* GetBgnDatBtn;
  TOvButton* GetEndDatBtn;
  TOvComboBox* DateTypeCbx;
  TOvButton* QueryBtn;
  TOvButton* AdvanceQueryBtn;
  TOvLabel* ListLb;
  TOvLabel* SelNum;
  TOvLabel* Sum;
  TOvButton* SelectAllBtn;
  TOvListView* ResultLv;
  TOvPageControl* DetailPctr;
  TTabSheet* DetailSht;
  TOvWebBrowser* IeWeb;
  TTabSheet* CreditSht;
  TOvWebBrowser* wbCredit;
  TTabSheet* FlowSht;
  TOvListView* FlowLv;
  TTabSheet* AttachSht;
  TOvListView* AttachLv;
  TOvButton* DownloadBtn;
  TOvButton* ViewBtn;
  TOvButton* PrintBtn;
  TOvButton* btnSave;
  TOvButton* btnPrintList;
  TOvButton* ExitBtn;
  TOvButton* helpBtn;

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
extern TCreditQueryFrm* CreditQueryFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_QUERY_FORM_H_
