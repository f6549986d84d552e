// The batch application from an L/C file (menu command 4): a mode, an L/C file read into the
// list, each application's rendering and letter of undertaking, adding, changing and deleting
// items in the draft editor, renewing the references, and the whole list submitted as one
// package. The list is cleared after a submission whatever its result; the file on disk is never
// changed by this form, so a batch can always be loaded again from it.
#ifndef OV_CREDIT_FORMS_CREDIT_BATCH_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_BATCH_FORM_H_

#include <memory>
#include <string>

#include "base/record.h"
#include "credit/forms/record_list.h"
#include "forms/template_form.h"

class TListItem;
class TMenuItem;
class TOvButton;
class TOvCheckBox;
class TOvComboBox;
class TOvEdit;
class TOvLabel;
class TOvListView;
class TOvPageControl;
class TOvPopupMenu;
class TOvWebBrowser;
class TTabSheet;

class TCreditBatchFrm : public TTemplateFrm {
  OV_CLASS(TCreditBatchFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10130100;

  explicit TCreditBatchFrm(const std::string& crlnum, TComponent* owner = nullptr);
  ~TCreditBatchFrm() override;
  // The CRLNUM handed over by the host command (may be empty).
  const std::string& Crlnum() const { return crlnum_; }

  // The mode list.
  void FormCreate(TObject* sender) override;

  // The items in list order.
  const Records& Items() const { return list_->records(); }

  // Event handlers.
  void ModAlsCbxChange(TObject* sender);
  void ViewModeBtnClick(TObject* sender);
  void ViewLimitBtnClick(TObject* sender);
  void ViewDbtAccBtnClick(TObject* sender);
  void FindBtnClick(TObject* sender);
  void CreditLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void CreditLvColumnClick(TObject* sender, int column);
  void IeWebDocumentComplete(TObject* sender);
  void DetailPctrChange(TObject* sender);
  void AddBtnClick(TObject* sender);
  void ModifyBtnClick(TObject* sender);
  void DeleteBtnClick(TObject* sender);
  void UpdateYurRefBtnClick(TObject* sender);
  void btnPrintDetailClick(TObject* sender);
  void btnPrintBookClick(TObject* sender);
  void ClearBtnClick(TObject* sender);
  void ApplyBtnClick(TObject* sender);
  void ExitBtnClick(TObject* sender);
  void HelpBtnClick(TObject* sender);

  TOvEdit* FileEd;
  TOvButton* FindBtn;
  TOvComboBox* ModAlsCbx;
  TOvButton* ViewModeBtn;
  TOvButton* ViewLimitBtn;
  TOvButton* ViewDbtAccBtn;
  TOvButton* UpdateYurRefBtn;
  TOvButton* AddBtn;
  TOvButton* ModifyBtn;
  TOvButton* DeleteBtn;
  TOvLabel* Sum;
  TOvListView* CreditLv;
  TOvPageControl* DetailPctr;
  TTabSheet* DetailSht;
  TOvWebBrowser* IeWeb;
  TTabSheet* PromisesSht;
  TOvWebBrowser* IePromise;
  TOvCheckBox* AgreePromisesChk;
  TOvButton* ApplyBtn;
  TOvButton* ClearBtn;
  TOvButton* btnPrintBook;
  TOvButton* btnPrintDetail;
  TOvButton* ExitBtn;
  TOvButton* HelpBtn;
  TOvPopupMenu* CreditPm;
  TMenuItem* AddMnit;
  TMenuItem* ModifyMnit;
  TMenuItem* DeleteMnit;

 private:
  void BuildControls();
  void WireEvents();
  void UpdateButtons();
  void ShowSelected();
  void ShowResult(const Records& items);
  std::string FileNote() const;

  std::string crlnum_;
  std::string bus_mod_;
  std::string file_path_;
  Records modes_;
  bool mode_chosen_ = false;
  bool result_shown_ = false;
  int rendering_ = -1;  // the item whose rendering IeWeb is loading
  std::unique_ptr<RecordList> list_;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditBatchFrm* CreditBatchFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_BATCH_FORM_H_
