// The single L/C issuance application (menu command 3): the four application pages, the mode
// and account, the beneficiary look-up, attachments, the letter of undertaking, the ordered
// checks and the submission of a package of one; the pages saved as a template, filled from one,
// or filled from a copy of an earlier application.
#ifndef OV_CREDIT_FORMS_CREDIT_APPLY_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_APPLY_FORM_H_

#include <memory>
#include <string>
#include <vector>

#include "base/record.h"
#include "credit/forms/application_pages.h"
#include "forms/template_form.h"

class TOvButton;
class TOvComboBox;
class TOvEdit;
class TOvListBox;
class TOvPageControl;
class TOvWebBrowser;
enum class TUDBtnType;

class TCreditApplyForm : public TTemplateFrm {
  OV_CLASS(TCreditApplyForm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10110100;

  explicit TCreditApplyForm(const std::string& crlnum, TComponent* owner = nullptr);
  ~TCreditApplyForm() override;
  // The CRLNUM handed over by the host command (may be empty).
  const std::string& Crlnum() const { return crlnum_; }

  // Modes, provinces, the applicant's last details and the credit facility number.
  void FormCreate(TObject* sender) override;

  // The pages (shared with the draft editor).
  ApplicationPages& Pages() { return *pages_; }
  // The chosen business mode ("" before one is chosen).
  const std::string& BusMod() const { return bus_mod_; }
  // The file numbers of the attachments listed in BusAthLst, in list order.
  const std::vector<std::string>& Attachments() const { return attachments_; }

  // Fills the pages from `terms` (a template's, TemplateStore::Use), the reference, the dates,
  // the amounts and the attachments staying as they are, then runs the rules of typing
  // (FieldRulesAfterFilling).
  void FillFromTemplate(const Record& terms);
  // Empties the form as clearing does and fills it from `copy` (an earlier application's,
  // ApplicationCopyOf), which has no reference, dates or attachments; then the rules of typing,
  // and "OVCD411" tells the person what is left to give.
  void FillFromCopy(const Record& copy);

  // Event handlers.
  void ModAlsCbxChange(TObject* sender);
  void AAccountCbxChange(TObject* sender);
  void QueryAccBtnClick(TObject* sender);
  void ViewModeBtnClick(TObject* sender);
  void ViewLimitBtnClick(TObject* sender);
  void GetEptDtBtnClick(TObject* sender);
  void GetDateBtnClick(TObject* sender);
  void GetLastDateBtnClick(TObject* sender);
  void GetBillDateBtnClick(TObject* sender);
  void RVSNEdChange(TObject* sender);
  void RVSNEdExit(TObject* sender);
  void RVSNEdKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void RVSNUdClick(TObject* sender, TUDBtnType button);
  void RVSNEdDblClick(TObject* sender);
  void btAutoMakeClick(TObject* sender);
  void AddBtnClick(TObject* sender);
  void DeleteBtnClick(TObject* sender);
  void BusAthLstClick(TObject* sender);
  void mainPctrChange(TObject* sender);
  void BitBtnPrintClick(TObject* sender);
  void clearBtnClick(TObject* sender);
  void SaveTplBtnClick(TObject* sender);
  void LoadTplBtnClick(TObject* sender);
  void OkBtnClick(TObject* sender);
  void CancelBtnClick(TObject* sender);
  void HelpBtnClick(TObject* sender);

  TOvPageControl* mainPctr;
  TOvComboBox* ModAlsCbx;
  TOvComboBox* AAccountCbx;
  TOvEdit* YurRefEd;
  TOvEdit* RVSNEd;
  TOvEdit* BNameEd;
  TOvListBox* BusAthLst;
  TOvButton* AddBtn;
  TOvButton* DeleteBtn;
  TOvWebBrowser* IePromise;
  TOvButton* OkBtn;
  TOvButton* clearBtn;
  TOvButton* CancelBtn;
  TOvButton* helpBtn;
  TOvButton* SaveTplBtn;
  TOvButton* LoadTplBtn;

 private:
  void WireEvents();
  void PickDate(const char* edit);
  void ShowPromise();
  bool RunChecks();
  bool AcceptsUndertaking();
  void Submit();
  void AfterSuccess(const Record& record);
  // The debit accounts of the mode in AAccountCbx, the first chosen, or the account a filled
  // record named when the mode offers it.
  void LoadAccounts();
  // What typing the filled values would have started: the account of `record` chosen when the
  // mode offers it (else the one chosen before, `account`), the beneficiary look-up, a restricted
  // mode's rule (a beneficiary not on the bank's list cleared, "OVCD339"), and every field's exit
  // check (the first refused shown and focused).
  void FieldRulesAfterFilling(const Record& record, int account);

  std::string crlnum_;
  std::string bus_mod_;
  std::vector<Record> modes_;
  std::vector<std::string> attachments_;
  Record filled_account_;  // ACCNBR, CCYNBR, ACCBBK of the record filled in last
  std::unique_ptr<ApplicationPages> pages_;
};

// The instance most recently opened from the menu or by OpenApplicationCopy; null when none is
// alive.
extern TCreditApplyForm* CreditApplyForm;

// Opens a new single application form in the host, as menu command 3 does, and fills it from
// `copy` (FillFromCopy): the copy of an earlier application (FetchApplicationCopy) for the person
// to complete. The caller makes sure the user's menu offers command 3. Answers the form, which
// the host owns from then on; raises what building or docking it raises (the form is then freed).
TCreditApplyForm* OpenApplicationCopy(const Record& copy);

#endif  // OV_CREDIT_FORMS_CREDIT_APPLY_FORM_H_
