// The editor of the offline drafts of an L/C file: the application pages without mode,
// undertaking and attachments, the debit account as three boxes, and navigation to the previous
// and next draft. It edits its owner's list in place and never loses an edit unasked: leaving a
// draft whose pages no longer give the record it showed asks "OVCD079" first.
#ifndef OV_CREDIT_FORMS_CREDIT_EDIT_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_EDIT_FORM_H_

#include <memory>
#include <string>

#include "base/record.h"
#include "credit/draft_digest.h"
#include "credit/forms/application_pages.h"
#include "forms/template_form.h"

class TOvButton;
class TOvComboBox;
class TOvEdit;
class TOvLabel;
class TOvPageControl;
enum class TUDBtnType;

class TCreditEditFrm : public TTemplateFrm {
  OV_CLASS(TCreditEditFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10120200;

  // Edits `drafts` (owned by the caller, who must keep it alive while the form is) starting on
  // draft `index`, or on a new draft when `index` is outside the list.
  explicit TCreditEditFrm(Records& drafts, int index = -1, TComponent* owner = nullptr);
  ~TCreditEditFrm() override;

  // Provinces, the debit accounts (DBAACC), the beneficiary restriction and the first draft.
  void FormCreate(TObject* sender) override;

  ApplicationPages& Pages() { return *pages_; }
  // The draft shown: its index in the list, or -1 for a new one not saved yet.
  int Index() const { return index_; }
  // Whether a draft was saved into the list since the form opened.
  bool Saved() const { return saved_; }
  // Whether the pages no longer give the record of the draft as it was shown or saved.
  bool Edited() const;
  // Saves the pages into the list (checks 4 to 40, display keys, beneficiary, APPINFO); false
  // with the failure shown when a check stops it.
  bool SaveDraft();

  // Event handlers.
  void DbtAccCbxChange(TObject* sender);
  void DbtAccCbxExit(TObject* sender);
  void LastBtnClick(TObject* sender);
  void NextBtnClick(TObject* sender);
  void AddBtnClick(TObject* sender);
  void OkBtnClick(TObject* sender);
  void CancelBtnClick(TObject* sender);
  void HelpBtnClick(TObject* sender);
  void FormCloseQuery(TObject* sender, bool& can_close);
  void RVSNEdChange(TObject* sender);
  void RVSNEdExit(TObject* sender);
  void RVSNEdKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void RVSNUdClick(TObject* sender, TUDBtnType button);
  void RVSNEdDblClick(TObject* sender);
  void btAutoMakeClick(TObject* sender);

  TOvPageControl* mainPctr;
  TOvComboBox* DbtAccCbx;
  TOvEdit* YurRefEd;
  TOvEdit* RVSNEd;
  TOvButton* LastBtn;
  TOvButton* NextBtn;
  // The title of the draft shown: "OVCD020" (new) or "OVCD021".
  TOvLabel* TitleLb;
  TOvButton* OkBtn;
  TOvButton* AddBtn;
  TOvButton* CancelBtn;
  TOvButton* HelpBtn;

 private:
  void WireEvents();
  // Shows draft `index` (a new draft when outside the list) and keeps its digest.
  void ShowDraft(int index);
  void ShowNewDraft();
  void AfterShowing(const char* title_code);
  // Asks "OVCD079" when the draft was edited: yes saves first (false when the save is refused),
  // no drops the edits. True when the draft may be left.
  bool MayLeave();
  std::string PagesDigest() const;
  bool RunChecks();

  Records& drafts_;
  int index_;
  bool saved_ = false;
  std::string shown_digest_;
  DigestService digest_;
  std::unique_ptr<ApplicationPages> pages_;
};

// The instance most recently opened; null when none is alive.
extern TCreditEditFrm* CreditEditFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_EDIT_FORM_H_
