/*
 * Edits the offline list of L/C drafts. The controls are built from a table, the popup menu gets a
 * copy item appended, and a RecordList is created over the list view and the sum label. FormCreate
 * reads the user status: status 1 hides the mode controls and allows adding at once, while other
 * users must first pick a mode, which loads its control data and empties the list. Each list
 * operation sets changed_ when it altered the list and then calls AfterListChange to refresh the
 * buttons. ChangesSettled protects a mode change, a load and the close by offering to save first.
 */
#include "credit/forms/credit_prepare_form.h"

#include "base/ov_exception.h"
#include "credit/application_record.h"
#include "credit/application_reuse.h"
#include "credit/draft_workbook.h"
#include "credit/forms/credit_import_form.h"
#include "credit/forms/draft_files.h"
#include "credit/forms/draft_row_checks.h"
#include "credit/lc_control.h"
#include "credit/lc_file.h"
#include "credit/message_text.h"
#include "finance/finance.h"
#include "hostlink/bank_date.h"
#include "hostlink/common.h"
#include "hostlink/sys_command.h"
#include "print/print_list.h"
#include "refdata/sys_property.h"
#include "toolkit/control_table.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"
#include "toolkit/std_controls.h"

// Cleared by the destructor only while it still points at that instance.
TCreditPrepareFrm* CreditPrepareFrm = nullptr;

namespace {

// The form as a desktop draws it (client area 780 x 560), in tab order.
const TControlRow kPrepareControls[] = {
    {"TOvLabel", "ModAlsLb", "", "业务模式", 8, 12, 60, 13},
    {"TOvComboBox", "ModAlsCbx", "", "", 72, 8, 200, 21},
    {"TOvButton", "ViewModeBtn", "", "模式", 278, 7, 60, 23},
    {"TOvButton", "ViewLimitBtn", "", "额度", 344, 7, 60, 23},
    {"TOvButton", "ImportBtn", "", "导入工作簿", 450, 7, 130, 23},
    {"TOvButton", "LoadBtn", "", "打开(&O)", 586, 7, 90, 23},
    {"TOvButton", "SaveBtn", "", "保存(&S)", 682, 7, 90, 23},
    {"TOvListView", "CreditLv", "", "", 8, 40, 764, 440},
    {"TOvLabel", "SumLb", "", "", 8, 490, 500, 13},
    {"TOvButton", "AddBtn", "", "增加(&A)", 8, 524, 90, 25},
    {"TOvButton", "ModifyBtn", "", "修改(&M)", 104, 524, 90, 25},
    {"TOvButton", "DeleteBtn", "", "删除(&D)", 200, 524, 90, 25},
    {"TOvButton", "CopyBtn", "", "复制(&C)", 296, 524, 90, 25},
    {"TOvButton", "HelpBtn", "", "帮助(&H)", 394, 524, 90, 25},
    {"TOvButton", "PrintBtn", "", "打印(&P)", 586, 524, 90, 25},
    {"TOvButton", "ExitBtn", "", "退出(&X)", 682, 524, 90, 25},
};

// What was added to the list, which is not saved yet.
const char kMsgDraftCopied[] = "OVCD440";
const char kMsgDraftsAdded[] = "OVCD441";

// Importing reads workbooks through the global finance object and raises OVMF116 when there is
// none.
TFinance& WorkbookFinance() {
  if (g_Finance == nullptr) throw EOvException("OVMF116");
  return *g_Finance;
}

}  // namespace

TCreditPrepareFrm::TCreditPrepareFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditPrepareFrm");
  SetCaption("脱机制单");
  SetHelpContext(kHelpContext);
  SetTag(1);
  SetBounds(0, 0, 780, 560);
  BuildControls();
  WireEvents();
}

TCreditPrepareFrm::~TCreditPrepareFrm() {
  if (CreditPrepareFrm == this) CreditPrepareFrm = nullptr;
}

void TCreditPrepareFrm::BuildControls() {
  ::BuildControls(*this, kPrepareControls);
  ModAlsCbx = ControlAs<TOvComboBox>(*this, "ModAlsCbx");
  ViewModeBtn = ControlAs<TOvButton>(*this, "ViewModeBtn");
  ViewLimitBtn = ControlAs<TOvButton>(*this, "ViewLimitBtn");
  ImportBtn = ControlAs<TOvButton>(*this, "ImportBtn");
  LoadBtn = ControlAs<TOvButton>(*this, "LoadBtn");
  SaveBtn = ControlAs<TOvButton>(*this, "SaveBtn");
  CreditLv = ControlAs<TOvListView>(*this, "CreditLv");
  SumLb = ControlAs<TOvLabel>(*this, "SumLb");
  AddBtn = ControlAs<TOvButton>(*this, "AddBtn");
  ModifyBtn = ControlAs<TOvButton>(*this, "ModifyBtn");
  DeleteBtn = ControlAs<TOvButton>(*this, "DeleteBtn");
  CopyBtn = ControlAs<TOvButton>(*this, "CopyBtn");
  PrintBtn = ControlAs<TOvButton>(*this, "PrintBtn");
  HelpBtn = ControlAs<TOvButton>(*this, "HelpBtn");
  ExitBtn = ControlAs<TOvButton>(*this, "ExitBtn");
  // The shared draft menu supplies the add, modify and delete items; the copy item is appended
  // after them.
  CreditPm = BuildDraftListMenu(this, &AddMnit, &ModifyMnit, &DeleteMnit);
  CopyMnit = new TMenuItem(this);
  CopyMnit->SetName("CopyMnit");
  CopyMnit->SetCaption("复制");
  CreditPm->Items()->Add(CopyMnit);
  CreditLv->SetPopupMenu(CreditPm);
  ModAlsCbx->SetDropDownList(true);
  CreditLv->SetRowSelect(true);
  CreditLv->SetGridLines(true);
  HelpBtn->SetHelpKeyword("Services/Credit/Offline Sheet Editing");
  HelpBtn->SetVisible(false);
  ExitBtn->SetCancel(true);
  // The RecordList is given no selection-count label (null), only the list view and the sum label.
  list_ = std::make_unique<RecordList>(CreditLv, SumLb, nullptr, kDraftColumns, kDraftRowKey);
  list_->AddColumns();
}

void TCreditPrepareFrm::WireEvents() {
  ModAlsCbx->OnChange = Guarded(&TCreditPrepareFrm::ModAlsCbxChange);
  ViewModeBtn->OnClick = Guarded(&TCreditPrepareFrm::ViewModeBtnClick);
  ViewLimitBtn->OnClick = Guarded(&TCreditPrepareFrm::ViewLimitBtnClick);
  LoadBtn->OnClick = Guarded(&TCreditPrepareFrm::LoadBtnClick);
  SaveBtn->OnClick = Guarded(&TCreditPrepareFrm::SaveBtnClick);
  AddBtn->OnClick = Guarded(&TCreditPrepareFrm::AddBtnClick);
  ModifyBtn->OnClick = Guarded(&TCreditPrepareFrm::ModifyBtnClick);
  DeleteBtn->OnClick = Guarded(&TCreditPrepareFrm::DeleteBtnClick);
  AddMnit->OnClick = Guarded(&TCreditPrepareFrm::AddBtnClick);
  ModifyMnit->OnClick = Guarded(&TCreditPrepareFrm::ModifyBtnClick);
  DeleteMnit->OnClick = Guarded(&TCreditPrepareFrm::DeleteBtnClick);
  CopyBtn->OnClick = Guarded(&TCreditPrepareFrm::CopyBtnClick);
  CopyMnit->OnClick = Guarded(&TCreditPrepareFrm::CopyBtnClick);
  ImportBtn->OnClick = Guarded(&TCreditPrepareFrm::ImportBtnClick);
  PrintBtn->OnClick = Guarded(&TCreditPrepareFrm::PrintBtnClick);
  CreditLv->OnSelectItem = Guarded(&TCreditPrepareFrm::CreditLvSelectItem);
  CreditLv->OnKeyDown = Guarded(&TCreditPrepareFrm::CreditLvKeyDown);
  CreditLv->OnColumnClick = Guarded(&TCreditPrepareFrm::CreditLvColumnClick);
  CreditLv->OnDblClick = Guarded(&TCreditPrepareFrm::ModifyBtnClick);
  ExitBtn->OnClick = Guarded(&TCreditPrepareFrm::ExitBtnClick);
  HelpBtn->OnClick = Guarded(&TCreditPrepareFrm::HelpBtnClick);
  OnCloseQuery = [this](TObject* sender, bool& can_close) {
    // can_close is set to false before the guarded call, so an exception inside FormCloseQuery
    // keeps the form open.
    can_close = false;
    RunGuarded([&] { FormCloseQuery(sender, can_close); });
  };
}

void TCreditPrepareFrm::FormCreate(TObject* sender) {
  TTemplateFrm::FormCreate(sender);
  RunGuarded([&] {
    // User status 1 prepares drafts without a mode; the accounts are those kept from the last
    // control-data load.
    adding_allowed_ = SysCommand::ReadInt("SYS:USER:STATUS") == 1;
    for (TControl* control :
         {static_cast<TControl*>(ModAlsCbx), ControlAs<TControl>(*this, "ModAlsLb"),
          static_cast<TControl*>(ViewModeBtn), static_cast<TControl*>(ViewLimitBtn)}) {
      control->SetVisible(!adding_allowed_);
    }
    if (!adding_allowed_) {
      modes_ = AuthorisedModes(kLcBusCod);
      for (const Record& mode : modes_) ModAlsCbx->AddItem(Field(mode, "MODALS"));
    }
    AfterListChange();
  });
}

// --- Mode ------------------------------------------------------------------------------------

void TCreditPrepareFrm::ModAlsCbxChange(TObject*) {
  int index = ModAlsCbx->ItemIndex();
  // An index of -1, or one beyond the loaded modes, is ignored.
  if (index < 0 || index >= static_cast<int>(modes_.size())) return;
  // A new mode starts an empty list: changed drafts are saved or dropped first, or the mode
  // stays as it was.
  if (!ChangesSettled()) {
    // When the person cancels, or the save fails, the combo box goes back to the mode still in
    // effect.
    ModAlsCbx->SetItemIndex(mode_index_);
    return;
  }
  mode_index_ = index;
  bus_mod_ = Field(modes_[index], "BUSMOD");
  // A newly chosen mode loads its control data and starts an empty, unchanged list that may now
  // take drafts.
  LoadModeControl(bus_mod_);
  list_->Clear();
  changed_ = false;
  adding_allowed_ = true;
  AfterListChange();
}

void TCreditPrepareFrm::ViewModeBtnClick(TObject*) {
  MessageDlg(ModAlsCbx->Text() + " (" + bus_mod_ + ")", Caption(), MB_OK | MB_ICONINFORMATION);
}

void TCreditPrepareFrm::ViewLimitBtnClick(TObject*) {
  // When there is no system property object, the limit shown is 0.
  long most = g_SysProperty != nullptr ? g_SysProperty->GetMaxPackageOpr() : 0;
  MessageDlg(MessageText("OVPY071  ;" + std::to_string(most)), Caption(),
             MB_OK | MB_ICONINFORMATION);
}

// --- The list --------------------------------------------------------------------------------

void TCreditPrepareFrm::AfterListChange() {
  bool rows = list_->Count() > 0;
  bool one = SelectedIndex() >= 0;
  // Adding, loading and importing depend only on adding_allowed_. Saving and printing need at
  // least one row. Modify and delete need a selection, and copy needs both a selection and
  // adding_allowed_.
  for (TOvButton* button : {AddBtn, LoadBtn, ImportBtn}) button->SetEnabled(adding_allowed_);
  ViewModeBtn->SetEnabled(!bus_mod_.empty());
  ViewLimitBtn->SetEnabled(!bus_mod_.empty());
  AddMnit->SetEnabled(adding_allowed_);
  SaveBtn->SetEnabled(rows);
  PrintBtn->SetEnabled(rows);
  ModifyBtn->SetEnabled(one);
  DeleteBtn->SetEnabled(one);
  ModifyMnit->SetEnabled(one);
  DeleteMnit->SetEnabled(one);
  CopyBtn->SetEnabled(one && adding_allowed_);
  CopyMnit->SetEnabled(one && adding_allowed_);
  list_->UpdateSum();
}

int TCreditPrepareFrm::SelectedIndex() const { return list_->SelectedIndex(); }

void TCreditPrepareFrm::LoadBtnClick(TObject*) {
  if (!ChangesSettled()) return;
  Records drafts;
  std::string path;
  // If the person cancels or the file cannot be read, the list is left as it is. Otherwise the
  // file's drafts replace the list and do not add to it.
  if (!ChooseAndReadLcFile("OVCD188", drafts, path)) return;
  list_->Clear();
  list_->Append(drafts);
  changed_ = false;
  AfterListChange();
}

void TCreditPrepareFrm::AddBtnClick(TObject*) {
  if (!adding_allowed_) return;
  // The list counts as changed only when the editor reports that it saved a draft.
  if (EditDraftList(*list_, -1)) changed_ = true;
  AfterListChange();
}

void TCreditPrepareFrm::ModifyBtnClick(TObject*) {
  int index = SelectedIndex();
  if (index < 0) return;
  if (EditDraftList(*list_, index)) changed_ = true;
  AfterListChange();
}

void TCreditPrepareFrm::DeleteBtnClick(TObject*) {
  int index = SelectedIndex();
  if (index < 0) return;
  // The row is removed without asking the person to confirm.
  list_->RemoveAt(index);
  changed_ = true;
  AfterListChange();
}

void TCreditPrepareFrm::CopyBtnClick(TObject*) {
  const int index = SelectedIndex();
  if (!adding_allowed_ || index < 0) return;
  const Records& drafts = list_->records();
  // The copy gets a new reference derived from the bank's current time and the drafts already in
  // the list.
  Records copy = {DraftCopyOf(drafts[index], NewDraftReference(BankNow(), drafts), BankToday(),
                              DraftBankIsOwn)};
  const std::string reference = Field(copy.front(), lc_key::kYurref);
  list_->Append(copy);
  changed_ = true;
  // The copy is selected, to be changed next.
  CreditLv->SetItemIndex(CreditLv->ItemCount() - 1);
  AfterListChange();
  Common::ShowMessageCode(MessageWithParams(kMsgDraftCopied, reference));
}

void TCreditPrepareFrm::ImportBtnClick(TObject*) {
  if (!adding_allowed_) return;
  TOvOpenDialog dialog(nullptr);
  dialog.SetFilter(MessageText(kDraftWorkbookFilter));
  dialog.SetInitialDir(SysCommand::ReadText("SYS:LOCALFILE:PAYDIR"));
  if (!dialog.Execute()) return;
  // A file that is no workbook or cannot be read is refused whole, naming it; the list stays.
  DraftWorkbook book =
      ReadDraftWorkbook(WorkbookFinance(), dialog.FileName(), DraftEditorRowChecks(),
                        list_->records(), BankToday(), BankNow(), DraftBankIsOwn);
  // On cancel, or when the workbook gave no draft, the list and changed_ stay as they were.
  if (!AcceptWorkbookDrafts(this, book)) return;
  // The count is taken before Append so the message reports how many drafts were added.
  const size_t added = book.drafts.size();
  list_->Append(book.drafts);
  changed_ = true;
  AfterListChange();
  Common::ShowMessageCode(MessageWithParams(kMsgDraftsAdded, std::to_string(added)));
}

void TCreditPrepareFrm::CreditLvSelectItem(TObject*, TListItem*, bool) {
  // Selection events raised while the list updates itself do not refresh the buttons.
  if (!list_->Updating()) AfterListChange();
}

void TCreditPrepareFrm::CreditLvKeyDown(TObject* sender, WORD& key, TShiftState) {
  // Without adding_allowed_, both keys are ignored, including Delete, which the Delete button
  // itself would still allow.
  if (!adding_allowed_) return;
  if (key == VK_DELETE && SelectedIndex() >= 0) DeleteBtnClick(sender);
  if (key == VK_INSERT) AddBtnClick(sender);
}

void TCreditPrepareFrm::CreditLvColumnClick(TObject*, int column) {
  // A sort changes only the order of the rows; saving and printing follow that order through
  // RowRecords.
  SortListByColumn(CreditLv, column);
}

// --- Saving and closing ----------------------------------------------------------------------

void TCreditPrepareFrm::SaveBtnClick(TObject*) { Saved(); }

bool TCreditPrepareFrm::Saved() {
  TOvSaveDialog dialog(nullptr);
  dialog.SetFilter(MessageText(kLcFileFilter));
  dialog.SetDefaultExt("elc");
  dialog.SetInitialDir(SysCommand::ReadText("SYS:LOCALFILE:PAYDIR"));
  dialog.SetOverwritePrompt(true);
  // A cancelled dialog returns false, so ChangesSettled keeps the person where they were.
  if (!dialog.Execute()) return false;
  // The rows' order, which a sort may have changed, is the file's order. A failed write raises
  // before changed_ is cleared, so the list and its state stay as they were.
  WriteLcFile(dialog.FileName(), list_->RowRecords());
  changed_ = false;
  Common::ShowMessageCode("OVCD189");
  AfterListChange();
  return true;
}

void TCreditPrepareFrm::PrintBtnClick(TObject*) {
  PrintList(list_->RowRecords(), {{"TITLE", Caption()}}, "CREDIT_DRAFTS");
}

bool TCreditPrepareFrm::ChangesSettled() {
  if (!changed_) return true;
  // Cancel, or closing the question box, returns false and keeps the list and the form as they
  // are.
  switch (MessageDlg(MessageText("OVPY078"), Caption(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      // A save the person cancels or that fails keeps the list as it is.
      return Saved();
    case IDNO:
      return true;
    default:
      return false;
  }
}

void TCreditPrepareFrm::FormCloseQuery(TObject*, bool& can_close) {
  // can_close is false first, so an exception in ChangesSettled leaves the form open.
  can_close = false;
  can_close = ChangesSettled();
}

void TCreditPrepareFrm::ExitBtnClick(TObject*) { Close(); }

void TCreditPrepareFrm::HelpBtnClick(TObject*) {
  // Help goes through the form's F1 key handling.
  WORD key = VK_F1;
  FormKeyDown(this, key, 0);
}
