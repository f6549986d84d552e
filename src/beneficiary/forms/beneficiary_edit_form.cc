/*
 * Keeps a working copy of the beneficiary book in book_, builds a province and city tree over it,
 * and lists the selected node's records in RecvLv while keeping their indices into book_ in
 * listed_. places_ maps each tree node to its Place, so listing, deleting and refreshing can
 * recover which records a node stands for. SetMode switches between browsing, where the tree, list
 * and file buttons are live, and adding or modifying, where only the fields, OK, Cancel and the
 * number button are. The field panel is a BeneficiaryFields that checks each field on exit and the
 * whole record on OK. Every change to book_ sets changed_, which a successful Save clears and
 * CloseQuery consults before the form closes.
 */
#include "beneficiary/forms/beneficiary_edit_form.h"

#include <windows.h>

#include "base/ov_exception.h"
#include "beneficiary/book_files.h"
#include "beneficiary/forms/check_benef_info_form.h"
#include "finance/finance.h"
#include "hostlink/common.h"
#include "hostlink/sys_command.h"
#include "print/print_list.h"
#include "resources/localize.h"
#include "toolkit/control_table.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"
#include "toolkit/std_controls.h"
#include "toolkit/tree_view.h"

// The destructor clears this pointer only while it still points at the instance being destroyed.
TBeneficiaryEditFrm* BeneficiaryEditFrm = nullptr;

namespace {

// The form as a desktop draws it (client area 760 x 520), in tab order; the fields of the panel
// come from BeneficiaryFields.
const TControlRow kEditControls[] = {
    {"TOvTreeView", "RecvTv", "", "", 8, 8, 200, 290},
    {"TOvListView", "RecvLv", "", "", 216, 8, 536, 290},
    {"TOvLabel", "CurSum", "", "", 8, 304, 200, 13},
    {"TOvLabel", "Sum", "", "", 216, 304, 300, 13},
    {"TOvPanel", "FieldsPnl", "", "", 8, 324, 744, 116},
    {"TOvButton", "btAutoMake", "", "自动编号", 240, 331, 80, 23},
    {"TOvButton", "AddBtn", "", "增加(&A)", 8, 448, 80, 25},
    {"TOvButton", "ModifyBtn", "", "修改(&M)", 94, 448, 80, 25},
    {"TOvButton", "DeleteBtn", "", "删除(&D)", 180, 448, 80, 25},
    {"TOvButton", "OkBtn", "", "确定(&O)", 266, 448, 80, 25},
    {"TOvButton", "CancelBtn", "", "取消(&C)", 352, 448, 80, 25},
    {"TOvButton", "LoadBtn", "", "导入(&I)", 8, 484, 80, 25},
    {"TOvButton", "SaveAsBtn", "", "导出(&E)", 94, 484, 80, 25},
    {"TOvButton", "SaveBtn", "", "保存(&S)", 180, 484, 80, 25},
    {"TOvButton", "PrintCurBtn", "", "打印当前(&P)", 266, 484, 90, 25},
    {"TOvButton", "PrintAllBtn", "", "打印全部(&L)", 362, 484, 90, 25},
    {"TOvButton", "HelpBtn", "", "帮助(&H)", 586, 484, 80, 25},
    {"TOvButton", "ExitBtn", "", "退出(&X)", 672, 484, 80, 25},
};

// Each heading is paired with the record key of its column; ListNode fills the row text in this
// same order: number, name, account, bank.
const char* const kListColumns[][2] = {
    {"编号", "CRTSQN"}, {"名称", "CRTNAM"}, {"账号", "CRTACC"}, {"开户行", "CRTBNK"}};

// True only for an existing path that is not a directory; any failure of GetFileAttributesA counts
// as absent, so SaveAsBtnClick then writes without asking about overwriting.
bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Export and import need the finance module; without one this throws before any file is opened.
TFinance& ModuleFinance() {
  if (g_Finance == nullptr) throw EOvException("OVMF116");
  return *g_Finance;
}

}  // namespace

// BuildControls must run before WireEvents, which dereferences every control pointer that
// BuildControls fetches.
TBeneficiaryEditFrm::TBeneficiaryEditFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("BeneficiaryEditFrm");
  SetCaption("脱机受益人信息编辑");
  SetHelpContext(kHelpContext);
  SetTag(1);
  SetBounds(0, 0, 760, 520);
  BuildControls();
  WireEvents();
}

TBeneficiaryEditFrm::~TBeneficiaryEditFrm() {
  if (BeneficiaryEditFrm == this) BeneficiaryEditFrm = nullptr;
}

// The names fetched here must match the names in kEditControls.
void TBeneficiaryEditFrm::BuildControls() {
  ::BuildControls(*this, kEditControls);
  RecvTv = ControlAs<TOvTreeView>(*this, "RecvTv");
  RecvLv = ControlAs<TOvListView>(*this, "RecvLv");
  CurSum = ControlAs<TOvLabel>(*this, "CurSum");
  Sum = ControlAs<TOvLabel>(*this, "Sum");
  FieldsPnl = ControlAs<TOvPanel>(*this, "FieldsPnl");
  btAutoMake = ControlAs<TOvButton>(*this, "btAutoMake");
  AddBtn = ControlAs<TOvButton>(*this, "AddBtn");
  ModifyBtn = ControlAs<TOvButton>(*this, "ModifyBtn");
  DeleteBtn = ControlAs<TOvButton>(*this, "DeleteBtn");
  OkBtn = ControlAs<TOvButton>(*this, "OkBtn");
  CancelBtn = ControlAs<TOvButton>(*this, "CancelBtn");
  LoadBtn = ControlAs<TOvButton>(*this, "LoadBtn");
  SaveAsBtn = ControlAs<TOvButton>(*this, "SaveAsBtn");
  SaveBtn = ControlAs<TOvButton>(*this, "SaveBtn");
  PrintCurBtn = ControlAs<TOvButton>(*this, "PrintCurBtn");
  PrintAllBtn = ControlAs<TOvButton>(*this, "PrintAllBtn");
  ExitBtn = ControlAs<TOvButton>(*this, "ExitBtn");
  HelpBtn = ControlAs<TOvButton>(*this, "HelpBtn");
  // ExitBtn becomes the control whose gaining focus BeneficiaryFields::CityExit passes on to its
  // checks as a skip flag.
  fields = std::make_unique<BeneficiaryFields>(this, ExitBtn);
  // The free-number button sits on the panel's row of the number field.
  btAutoMake->SetParent(FieldsPnl);
  btAutoMake->SetBounds(186, 7, 66, 23);

  RecvPm = new TOvPopupMenu(this);
  RecvPm->SetName("RecvPm");
  // The three menu items are written through their member pointers; they must exist before
  // WireEvents and SetMode touch them.
  for (auto [item, name, caption] : {std::make_tuple(&AddMnit, "AddMnit", "增加"),
                                     std::make_tuple(&ModifyMnit, "ModifyMnit", "修改"),
                                     std::make_tuple(&DeleteMnit, "DeleteMnit", "删除")}) {
    *item = new TMenuItem(this);
    (*item)->SetName(name);
    (*item)->SetCaption(caption);
    RecvPm->Items()->Add(*item);
  }
  RecvLv->SetPopupMenu(RecvPm);
  OpenDlg = new TOvOpenDialog(this);
  OpenDlg->SetName("OpenDlg");
  SaveDlg = new TOvSaveDialog(this);
  SaveDlg->SetName("SaveDlg");
  // Both dialogs get the same book file filter and the "bef" default extension.
  for (TOvOpenDialog* dialog : {OpenDlg, static_cast<TOvOpenDialog*>(SaveDlg)}) {
    dialog->SetFilter(LocalizedText(kBookFileFilter));
    dialog->SetDefaultExt("bef");
  }

  // Multi-select lets DeleteBtnClick remove several rows in one go through SelectedNumbers.
  RecvLv->SetMultiSelect(true);
  RecvLv->SetRowSelect(true);
  RecvLv->SetGridLines(true);
  for (const auto& column : kListColumns) RecvLv->AddColumn(BookMessageText(column[0]), 130);
  HelpBtn->SetHelpKeyword("Services/Credit/Edit Offline Beneficiary Information");
  HelpBtn->SetVisible(false);
}

void TBeneficiaryEditFrm::WireEvents() {
  using F = TBeneficiaryEditFrm;
  LoadBtn->OnClick = Guarded(&F::LoadBtnClick);
  SaveAsBtn->OnClick = Guarded(&F::SaveAsBtnClick);
  SaveBtn->OnClick = Guarded(&F::SaveBtnClick);
  ExitBtn->OnClick = Guarded(&F::ExitBtnClick);
  HelpBtn->OnClick = Guarded(&F::HelpBtnClick);
  PrintAllBtn->OnClick = Guarded(&F::PrintAllBtnClick);
  PrintCurBtn->OnClick = Guarded(&F::PrintCurBtnClick);
  AddBtn->OnClick = Guarded(&F::AddBtnClick);
  ModifyBtn->OnClick = Guarded(&F::ModifyBtnClick);
  DeleteBtn->OnClick = Guarded(&F::DeleteBtnClick);
  OkBtn->OnClick = Guarded(&F::OkBtnClick);
  CancelBtn->OnClick = Guarded(&F::CancelBtnClick);
  btAutoMake->OnClick = Guarded(&F::btAutoMakeClick);
  RecvTv->OnClick = Guarded(&F::RecvTvClick);
  RecvTv->OnKeyUp = Guarded(&F::RecvTvKeyUp);
  RecvLv->OnSelectItem = Guarded(&F::RecvLvSelectItem);
  RecvLv->OnDblClick = Guarded(&F::RecvLvDblClick);
  RecvLv->OnKeyDown = Guarded(&F::RecvLvKeyDown);
  RecvLv->OnColumnClick = Guarded(&F::RecvLvColumnClick);
  RecvLv->OnCompare = Guarded(&F::RecvLvCompare);
  AddMnit->OnClick = Guarded(&F::AddMnitClick);
  ModifyMnit->OnClick = Guarded(&F::ModifyMnitClick);
  DeleteMnit->OnClick = Guarded(&F::DeleteMnitClick);
  fields->CrtPvcCbx->OnChange = Guarded(&F::CrtPvcCbxChange);
  fields->CrtCtyCbx->OnEnter = Guarded(&F::CrtCtyCbxEnter);
  fields->CrtCtyCbx->OnExit = Guarded(&F::CrtCtyCbxExit);
  fields->CrtAccEd->OnExit = Guarded(&F::CrtAccEdExit);
  fields->CrtBnkEd->OnExit = Guarded(&F::CrtBnkEdExit);
  fields->CrtMobEd->OnExit = Guarded(&F::CrtMobEdExit);
  fields->CrtEmlEd->OnExit = Guarded(&F::CrtEmlEdExit);
  fields->PSCDEd->OnExit = Guarded(&F::PSCDEdExit);
  // Fields without a check of their own still refuse what the record format cannot carry.
  fields->CrtSqnEd->OnExit = [this](TObject*) { RunGuarded([&] { fields->NumberExit(); }); };
  fields->CrtNamEd->OnExit = [this](TObject*) { RunGuarded([&] { fields->NameExit(); }); };
  fields->CrtDtrEd->OnExit = [this](TObject*) { RunGuarded([&] { fields->DistrictExit(); }); };
  // The close action argument is left untouched, so the form's own closing behaviour stands.
  OnClose = [this](TObject* s, TCloseAction&) { RunGuarded([&] { FormClose(s); }); };
}

// book_ must be filled before RefreshTree builds the tree from it; Place() is the root, which
// lists nothing, and SetMode then puts the form into browsing.
void TBeneficiaryEditFrm::FormCreate(TObject* sender) {
  TTemplateFrm::FormCreate(sender);
  book_ = StoredBeneficiaries();
  RefreshTree(Place());
  SetMode(BookMode::kBrowse);
}

// --- Modes -------------------------------------------------------------------------------------

void TBeneficiaryEditFrm::SetMode(BookMode mode) {
  // mode_ is stored first because UpdateSelectionButtons reads it.
  mode_ = mode;
  const bool browse = mode == BookMode::kBrowse;
  for (TControl* control :
       std::initializer_list<TControl*>{AddBtn, ModifyBtn, DeleteBtn, LoadBtn, SaveAsBtn, SaveBtn,
                                        ExitBtn, PrintCurBtn, PrintAllBtn, RecvTv, RecvLv}) {
    // While a record is edited, the tree and list are locked so the selection cannot change under
    // the edit.
    control->SetEnabled(browse);
  }
  for (TMenuItem* item : {AddMnit, ModifyMnit, DeleteMnit}) item->SetEnabled(browse);
  OkBtn->SetEnabled(!browse);
  CancelBtn->SetEnabled(!browse);
  btAutoMake->SetEnabled(!browse);
  fields->Enable(mode);
  if (browse) {
    // The loop above enabled every button regardless of state; these calls narrow Modify and
    // Delete to a selection and Print current to a non-empty list.
    UpdateSelectionButtons();
    PrintCurBtn->SetEnabled(!listed_.empty());
    RecvLv->SetFocus();
  } else if (mode == BookMode::kAdd) {
    // Only a new record's number can be typed; in modify mode Enable disables the number field, so
    // focus starts at the name.
    fields->CrtSqnEd->SetFocus();
  } else {
    fields->CrtNamEd->SetFocus();
  }
}

void TBeneficiaryEditFrm::UpdateSelectionButtons() {
  // Modify and Delete, on the buttons and in the menu, need browse mode and at least one selected
  // row.
  const bool rows = mode_ == BookMode::kBrowse && RecvLv->SelCount() > 0;
  ModifyBtn->SetEnabled(rows);
  DeleteBtn->SetEnabled(rows);
  ModifyMnit->SetEnabled(rows);
  DeleteMnit->SetEnabled(rows);
}

// --- Tree and list -----------------------------------------------------------------------------

void TBeneficiaryEditFrm::RefreshTree(const Place& place) {
  RecvTv->Clear();
  // Node pointers from the cleared tree are gone, so their places are dropped as well.
  places_.clear();
  TTreeNode* root = RecvTv->AddRoot(BookMessageText("OVCD001"));
  root->SetExpanded(true);
  places_[root] = Place();
  TTreeNode* wanted = root;
  // Empty province and city names get a message caption in the tree, but places_ keeps the empty
  // strings, so matching and RecordsAt use the real values.
  for (const ProvinceGroup& group : GroupByPlace(book_)) {
    TTreeNode* province =
        root->AddChild(group.province.empty() ? BookMessageText("OVCD005") : group.province);
    province->SetExpanded(true);
    places_[province] = Place{false, true, group.province, ""};
    // A province node is chosen only for a whole-province place and a city node only for an exact
    // province and city match; after adding a record in province P and city C, the place {false,
    // false, P, C} selects node C under P, and with no match the root stays chosen.
    if (!place.root && place.whole_province && place.province == group.province) wanted = province;
    for (const std::string& city : group.cities) {
      TTreeNode* node = province->AddChild(city.empty() ? BookMessageText("OVPY267") : city);
      places_[node] = Place{false, false, group.province, city};
      if (!place.root && !place.whole_province && place.province == group.province &&
          place.city == city) {
        wanted = node;
      }
    }
  }
  RecvTv->SetSelected(wanted);
  // The wanted node's records are listed directly once it is selected.
  ListNode(wanted);
}

void TBeneficiaryEditFrm::ListNode(TTreeNode* node) {
  RecvLv->Clear();
  listed_.clear();
  auto place = places_.find(node);
  // A node missing from places_ (for example a null selection) is treated like the root: nothing
  // listed and blank counters.
  const bool root = place == places_.end() || place->second.root;
  if (!root) {
    // listed_ holds indices into book_, valid until book_ changes; each change made here (delete,
    // OK, import) rebuilds the tree, which refreshes them.
    listed_ =
        RecordsAt(book_, place->second.province, place->second.city, place->second.whole_province);
  }
  for (size_t index : listed_) {
    const Record& record = book_[index];
    RecvLv->AddItem(Field(record, "CRTSQN"),
                    {Field(record, "CRTNAM"), Field(record, "CRTACC"), Field(record, "CRTBNK")});
  }
  // The count is appended after ';' to the code handed to BookMessageText; when the lookup throws,
  // the raw string is shown.
  CurSum->SetCaption(root ? "" : BookMessageText("OVCD006  ;" + std::to_string(listed_.size())));
  Sum->SetCaption(root ? "" : BookMessageText("OVCD007  ;" + std::to_string(book_.size())));
  PrintCurBtn->SetEnabled(mode_ == BookMode::kBrowse && !listed_.empty());
  // After a refill no row is selected, so the fields are blanked.
  fields->Show(Record());
  UpdateSelectionButtons();
}

void TBeneficiaryEditFrm::RecvTvClick(TObject*) { ListNode(RecvTv->Selected()); }

void TBeneficiaryEditFrm::RecvTvKeyUp(TObject*, WORD& key, TShiftState) {
  // Only arrow keys move the tree's selection, so only they re-list.
  if (key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT) {
    ListNode(RecvTv->Selected());
  }
}

void TBeneficiaryEditFrm::RecvLvSelectItem(TObject*, TListItem*, bool) {
  ShowSelectedRecord();
  UpdateSelectionButtons();
}

void TBeneficiaryEditFrm::ShowSelectedRecord() {
  TListItem* item = RecvLv->Selected();
  // Rows are matched to records by their number caption rather than by position, because sorting
  // reorders rows; no selection or an unknown number shows an empty record.
  int index = item ? FindBeneficiary(book_, item->Caption()) : -1;
  fields->Show(index >= 0 ? book_[index] : Record());
}

void TBeneficiaryEditFrm::SelectRow(const std::string& number) {
  // The scan does not stop at the first match, so with duplicate numbers the last matching row
  // ends up selected.
  for (int i = 0; i < RecvLv->ItemCount(); ++i) {
    if (RecvLv->Item(i)->Caption() == number) RecvLv->SetItemIndex(i);
  }
  ShowSelectedRecord();
  UpdateSelectionButtons();
}

std::vector<std::string> TBeneficiaryEditFrm::SelectedNumbers() const {
  std::vector<std::string> numbers;
  for (int i = 0; i < RecvLv->ItemCount(); ++i) {
    if (RecvLv->Item(i)->Selected()) numbers.push_back(RecvLv->Item(i)->Caption());
  }
  return numbers;
}

void TBeneficiaryEditFrm::RecvLvDblClick(TObject* sender) {
  // Double-click only modifies when a row is selected.
  if (RecvLv->SelCount() > 0) ModifyBtnClick(sender);
}

void TBeneficiaryEditFrm::RecvLvKeyDown(TObject* sender, WORD& key, TShiftState) {
  // Delete needs a selection; Insert adds a record whatever is selected.
  if (key == VK_DELETE && RecvLv->SelCount() > 0) DeleteBtnClick(sender);
  if (key == VK_INSERT) AddBtnClick(sender);
}

void TBeneficiaryEditFrm::RecvLvColumnClick(TObject*, int column) {
  SortListByColumn(RecvLv, column);
}

void TBeneficiaryEditFrm::RecvLvCompare(TObject*, TListItem* a, TListItem* b, int, int& compare) {
  // A negative sort column falls back to the number column; the texts compare as plain strings, so
  // "10" sorts before "9".
  const int column = SortColumn() < 0 ? 0 : SortColumn();
  compare = a->ColumnText(column).compare(b->ColumnText(column));
  if (SortDescending()) compare = -compare;
}

// --- Records -----------------------------------------------------------------------------------

void TBeneficiaryEditFrm::AddBtnClick(TObject*) {
  // The fields are blanked before SetMode, so the first-time province load in Enable restores an
  // empty province and city.
  fields->Show(Record());
  SetMode(BookMode::kAdd);
}

void TBeneficiaryEditFrm::ModifyBtnClick(TObject*) {
  if (RecvLv->SelCount() == 0) return;
  // The selected record is shown again before editing, in case the fields were blanked since.
  ShowSelectedRecord();
  SetMode(BookMode::kModify);
}

void TBeneficiaryEditFrm::DeleteBtnClick(TObject*) {
  // Nothing is deleted unless the answer is yes.
  if (MessageDlg(BookMessageText("OVCD008"), Caption(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  // Every selected row is deleted by number; the tree is then rebuilt around the node that was
  // selected.
  DeleteBeneficiaries(book_, SelectedNumbers());
  changed_ = true;
  auto place = places_.find(RecvTv->Selected());
  RefreshTree(place == places_.end() ? Place() : place->second);
}

void TBeneficiaryEditFrm::OkBtnClick(TObject*) {
  Record record;
  // Accept fills `record` only when all checks pass; otherwise the form stays in its edit mode
  // with focus on the faulty field.
  if (!fields->Accept(mode_, book_, &record)) return;
  // StoreBeneficiary receives mode_ before SetMode resets it to browse, which tells it whether to
  // add or replace.
  StoreBeneficiary(book_, record, mode_);
  changed_ = true;
  // Browse mode is set before the refresh so ListNode enables Print current by the new mode.
  SetMode(BookMode::kBrowse);
  RefreshTree(Place{false, false, record.at("CRTPVC"), record.at("CRTCTY")});
  SelectRow(record.at("CRTSQN"));
}

void TBeneficiaryEditFrm::CancelBtnClick(TObject*) {
  // book_ is untouched; re-showing the selected row discards what was typed.
  SetMode(BookMode::kBrowse);
  ShowSelectedRecord();
}

void TBeneficiaryEditFrm::btAutoMakeClick(TObject*) {
  // The number is computed from the working copy, so records added but not yet saved count.
  fields->CrtSqnEd->SetText(NextBeneficiaryNumber(book_));
}

void TBeneficiaryEditFrm::AddMnitClick(TObject* sender) { AddBtnClick(sender); }
void TBeneficiaryEditFrm::ModifyMnitClick(TObject* sender) { ModifyBtnClick(sender); }
void TBeneficiaryEditFrm::DeleteMnitClick(TObject* sender) { DeleteBtnClick(sender); }
void TBeneficiaryEditFrm::CrtPvcCbxChange(TObject*) { fields->ProvinceChange(); }
void TBeneficiaryEditFrm::CrtCtyCbxEnter(TObject*) { fields->CityEnter(); }
void TBeneficiaryEditFrm::CrtCtyCbxExit(TObject*) { fields->CityExit(); }
void TBeneficiaryEditFrm::CrtAccEdExit(TObject*) { fields->AccountExit(); }
void TBeneficiaryEditFrm::CrtBnkEdExit(TObject*) { fields->BankExit(); }
void TBeneficiaryEditFrm::CrtMobEdExit(TObject*) { fields->MobileExit(); }
void TBeneficiaryEditFrm::CrtEmlEdExit(TObject*) { fields->EmailExit(); }
void TBeneficiaryEditFrm::PSCDEdExit(TObject*) { fields->PostCodeExit(); }

// --- Files -------------------------------------------------------------------------------------

bool TBeneficiaryEditFrm::Save() {
  // changed_ is cleared only when saving succeeds, so a failed save still counts as unsaved for
  // CloseQuery.
  if (!SaveBeneficiaryBook(book_)) return false;
  changed_ = false;
  Common::ShowMessageCode("OVCD004");
  return true;
}

void TBeneficiaryEditFrm::SaveBtnClick(TObject*) { Save(); }

// Export writes the working copy to a file but leaves changed_ as it is.
void TBeneficiaryEditFrm::SaveAsBtnClick(TObject*) {
  SaveDlg->SetInitialDir(SysCommand::ReadText("SYS:LOCALFILE:DATADIR"));
  if (!SaveDlg->Execute()) return;
  const std::string path = SaveDlg->FileName();
  // The overwrite question is asked only when the chosen file already exists.
  if (FileExists(path) && MessageDlg(Localize("文件存在，是否要覆盖？"), Caption(),
                                     MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  WriteBeneficiaryFile(ModuleFinance(), path, book_);
  Common::ShowMessageCode("OVCD003");
}

void TBeneficiaryEditFrm::LoadBtnClick(TObject*) {
  OpenDlg->SetInitialDir(SysCommand::ReadText("SYS:LOCALFILE:DATADIR"));
  if (!OpenDlg->Execute()) return;
  // The whole file is read and checked before anything of the editor changes.
  ImportedBook imported = ReadBeneficiaryFile(ModuleFinance(), OpenDlg->FileName());
  if (!imported.all_good) {
    // The check form is owned here and freed on every return path.
    std::unique_ptr<TCheckBenefInfoFrm> check(NewForm<TCheckBenefInfoFrm>(this));
    check->SetRecords(imported.records, imported.errors);
    // Cancelling the correction dialog leaves the book unchanged.
    if (check->ShowModal() != mrOk) return;
    imported.records = check->Records();
  }
  // The imported records replace the whole working copy; nothing is merged.
  book_ = imported.records;
  changed_ = true;
  RefreshTree(Place());
}

void TBeneficiaryEditFrm::PrintRecords(const ::Records& records) {
  PrintList(BookPrintRows(records), Record(), "BENEFICIARY_LIST");
}

void TBeneficiaryEditFrm::PrintAllBtnClick(TObject*) { PrintRecords(book_); }

// Prints the records of the current tree node, not just the selected rows.
void TBeneficiaryEditFrm::PrintCurBtnClick(TObject*) {
  ::Records rows;
  for (size_t index : listed_) rows.push_back(book_[index]);
  PrintRecords(rows);
}

// --- Closing -----------------------------------------------------------------------------------

void TBeneficiaryEditFrm::ExitBtnClick(TObject*) { Close(); }

void TBeneficiaryEditFrm::HelpBtnClick(TObject*) {
  // Help is reached by feeding F1 through the form's key handler.
  WORD key = VK_F1;
  FormKeyDown(this, key, 0);
}

bool TBeneficiaryEditFrm::CloseQuery() {
  // The base class may refuse first; without unsaved changes the form closes, on "no" the changes
  // are dropped, and on "yes" it closes only if saving succeeds.
  if (!TTemplateFrm::CloseQuery()) return false;
  if (!changed_) return true;
  if (MessageDlg(BookMessageText("OVCD016"), Caption(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return true;
  }
  return Save();
}

void TBeneficiaryEditFrm::FormClose(TObject*) {
  // Only the list is emptied; book_ and changed_ stay as they are.
  RecvLv->Clear();
  listed_.clear();
}
