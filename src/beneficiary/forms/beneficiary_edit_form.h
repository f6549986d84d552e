// The offline beneficiary book editor (menu command 1, or modal from the picker's edit button):
// the province and city tree, the list of a node's records, the record's fields with their
// checks, adding, changing and deleting records, saving the book into the local information
// store, export, import with correction, and printing.
#ifndef OV_BENEFICIARY_FORMS_BENEFICIARY_EDIT_FORM_H_
#define OV_BENEFICIARY_FORMS_BENEFICIARY_EDIT_FORM_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/record.h"
#include "beneficiary/beneficiary_book.h"
#include "beneficiary/forms/beneficiary_fields.h"
#include "forms/template_form.h"

class TListItem;
class TMenuItem;
class TOvButton;
class TOvLabel;
class TOvListView;
class TOvOpenDialog;
class TOvPanel;
class TOvPopupMenu;
class TOvSaveDialog;
class TOvTreeView;
class TTreeNode;

class TBeneficiaryEditFrm : public TTemplateFrm {
  OV_CLASS(TBeneficiaryEditFrm, TTemplateFrm)

 public:
  static constexpr int kHelpContext = 10140100;

  explicit TBeneficiaryEditFrm(TComponent* owner = nullptr);
  ~TBeneficiaryEditFrm() override;

  // Takes the saved book from the local information store (in memory) as the working copy and
  // fills the tree; the province list is read when a record is first edited.
  void FormCreate(TObject* sender) override;
  // With unsaved changes asks "OVCD016"; on yes saves, and a save that fails keeps the form open
  // (the changes are still unsaved). Answers whether the form may close.
  bool CloseQuery() override;

  // Event handlers.
  void LoadBtnClick(TObject* sender);
  void SaveAsBtnClick(TObject* sender);
  void SaveBtnClick(TObject* sender);
  void ExitBtnClick(TObject* sender);
  void HelpBtnClick(TObject* sender);
  void PrintAllBtnClick(TObject* sender);
  void PrintCurBtnClick(TObject* sender);
  void AddBtnClick(TObject* sender);
  void ModifyBtnClick(TObject* sender);
  void DeleteBtnClick(TObject* sender);
  void OkBtnClick(TObject* sender);
  void CancelBtnClick(TObject* sender);
  void btAutoMakeClick(TObject* sender);
  void RecvTvClick(TObject* sender);
  void RecvTvKeyUp(TObject* sender, WORD& key, TShiftState shift);
  void RecvLvSelectItem(TObject* sender, TListItem* item, bool selected);
  void RecvLvDblClick(TObject* sender);
  void RecvLvKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void RecvLvColumnClick(TObject* sender, int column);
  void RecvLvCompare(TObject* sender, TListItem* a, TListItem* b, int data, int& compare);
  void AddMnitClick(TObject* sender);
  void ModifyMnitClick(TObject* sender);
  void DeleteMnitClick(TObject* sender);
  void CrtPvcCbxChange(TObject* sender);
  void CrtCtyCbxEnter(TObject* sender);
  void CrtCtyCbxExit(TObject* sender);
  void CrtAccEdExit(TObject* sender);
  void CrtBnkEdExit(TObject* sender);
  void CrtMobEdExit(TObject* sender);
  void CrtEmlEdExit(TObject* sender);
  void PSCDEdExit(TObject* sender);
  void FormClose(TObject* sender);

  // The working copy, the edit mode and the changed flag.
  const ::Records& Book() const { return book_; }
  BookMode Mode() const { return mode_; }
  bool Changed() const { return changed_; }

  TOvTreeView* RecvTv;
  TOvListView* RecvLv;
  TOvLabel* CurSum;
  TOvLabel* Sum;
  TOvPanel* FieldsPnl;
  TOvButton* btAutoMake;
  TOvButton* AddBtn;
  TOvButton* ModifyBtn;
  TOvButton* DeleteBtn;
  TOvButton* OkBtn;
  TOvButton* CancelBtn;
  TOvButton* LoadBtn;
  TOvButton* SaveAsBtn;
  TOvButton* SaveBtn;
  TOvButton* PrintCurBtn;
  TOvButton* PrintAllBtn;
  TOvButton* ExitBtn;
  TOvButton* HelpBtn;
  TOvPopupMenu* RecvPm;
  TMenuItem* AddMnit;
  TMenuItem* ModifyMnit;
  TMenuItem* DeleteMnit;
  TOvOpenDialog* OpenDlg;
  TOvSaveDialog* SaveDlg;
  std::unique_ptr<BeneficiaryFields> fields;

 private:
  // A node's place: the root lists nothing.
  struct Place {
    bool root = true;
    bool whole_province = true;
    std::string province;
    std::string city;
  };

  void BuildControls();
  void WireEvents();
  void SetMode(BookMode mode);
  void UpdateSelectionButtons();
  // Refills the tree from the working copy and selects the node of `place` (the root when it no
  // longer exists), listing its records.
  void RefreshTree(const Place& place);
  void ListNode(TTreeNode* node);
  void ShowSelectedRecord();
  void SelectRow(const std::string& number);
  std::vector<std::string> SelectedNumbers() const;
  bool Save();
  void PrintRecords(const ::Records& records);

  ::Records book_;
  BookMode mode_ = BookMode::kBrowse;
  bool changed_ = false;
  std::vector<size_t> listed_;
  std::map<TTreeNode*, Place> places_;
};

// The instance most recently opened from the menu; null when none is alive.
extern TBeneficiaryEditFrm* BeneficiaryEditFrm;

#endif  // OV_BENEFICIARY_FORMS_BENEFICIARY_EDIT_FORM_H_
