// The offline drafts of one L/C file (menu command 2): a list loaded from a file or built by
// adding drafts in the draft editor, copying a draft or importing an application workbook,
// changed, deleted and saved as a plain or encrypted L/C file.
// The list is never lost unasked: closing, loading another file or choosing a mode with unsaved
// changes asks "OVPY078" (yes saves, no drops them, cancel keeps everything), and a save that
// fails keeps the list and its changed state.
#ifndef OV_CREDIT_FORMS_CREDIT_PREPARE_FORM_H_
#define OV_CREDIT_FORMS_CREDIT_PREPARE_FORM_H_

#include <memory>
#include <string>

#include "base/record.h"
#include "credit/forms/record_list.h"
#include "forms/template_form.h"

class TListItem;
class TMenuItem;
class TOvButton;
class TOvComboBox;
class TOvLabel;
class TOvListView;
class TOvPopupMenu;

class TCreditPrepareFrm : public TTemplateFrm {
  OV_CLASS(TCreditPrepareFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10120100;

  explicit TCreditPrepareFrm(TComponent* owner = nullptr);
  ~TCreditPrepareFrm() override;

  // User status 1 works without a mode (mode controls hidden, adding and loading enabled);
  // otherwise the mode list is filled and adding and loading wait for a mode.
  void FormCreate(TObject* sender) override;

  // The drafts in list order, and whether they changed since the last load or save.
  const Records& Drafts() const { return list_->records(); }
  bool Changed() const { return changed_; }

  // Event handlers.
  void ModAlsCbxChange(TObject* sender);
  void ViewModeBtnClick(TObject* sender);
  void ViewLimitBtnClick(TObject* sender);
  void LoadBtnClick(TObject* sender);
  void AddBtnClick(TObject* sender);
  void ModifyBtnClick(TObject* sender);
  void DeleteBtnClick(TObject* sender);
  void CopyBtnClick(TObject* sender);
  void ImportBtnClick(TObject* sender);
  void SaveBtnClick(TObject* sender);
  void PrintBtnClick(TObject* sender);
  void CreditLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void CreditLvKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void CreditLvColumnClick(TObject* sender, int column);
  void FormCloseQuery(TObject* sender, bool& can_close);
  void ExitBtnClick(TObject* sender);
  void HelpBtnClick(TObject* sender);

  TOvComboBox* ModAlsCbx;
  TOvButton* ViewModeBtn;
  TOvButton* ViewLimitBtn;
  TOvButton* ImportBtn;
  TOvButton* LoadBtn;
  TOvButton* SaveBtn;
  TOvListView* CreditLv;
  TOvLabel* SumLb;
  TOvButton* AddBtn;
  TOvButton* ModifyBtn;
  TOvButton* DeleteBtn;
  TOvButton* CopyBtn;
  TOvButton* PrintBtn;
  TOvButton* HelpBtn;
  TOvButton* ExitBtn;
  TOvPopupMenu* CreditPm;
  TMenuItem* AddMnit;
  TMenuItem* ModifyMnit;
  TMenuItem* DeleteMnit;
  TMenuItem* CopyMnit;

 private:
  void BuildControls();
  void WireEvents();
  // Opens the draft editor on draft `index` (-1: a new draft) and shows the list again.
  void EditDrafts(int index);
  void AfterListChange();
  // Asks the person to save or drop changes before they go ("OVPY078"): true when the list was
  // saved, is unchanged or may be dropped; false when it stays (cancel, or a save that did not
  // happen).
  bool ChangesSettled();
  bool Saved();
  int SelectedIndex() const;

  std::string bus_mod_;
  int mode_index_ = -1;  // the mode of the list, kept when a change of mode is cancelled
  Records modes_;
  bool adding_allowed_ = false;
  bool changed_ = false;
  std::unique_ptr<RecordList> list_;
};

// The instance most recently opened from the menu; null when none is alive.
extern TCreditPrepareFrm* CreditPrepareFrm;

#endif  // OV_CREDIT_FORMS_CREDIT_PREPARE_FORM_H_
