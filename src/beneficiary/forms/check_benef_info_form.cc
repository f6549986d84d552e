/*
 * Runs the import correction dialog. The list shows each record with its error text in the fifth
 * column, and selecting a row shows it in the shared BeneficiaryFields panel. Modify switches to
 * editing, where OK accepts the fields under the correction rules and then re-checks every record;
 * Delete removes the selected rows and re-checks the rest. records_ and errors_ stay the same
 * length and in list order, and FillList rebuilds the list after every change. Save closes with
 * mrOk only when no record has an error, while Exit closes with mrCancel and first asks for
 * confirmation if anything changed.
 */
#include "beneficiary/forms/check_benef_info_form.h"

#include "base/ov_exception.h"
#include "beneficiary/book_files.h"
#include "finance/finance.h"
#include "hostlink/common.h"
#include "toolkit/control_table.h"
#include "toolkit/desktop.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

TCheckBenefInfoFrm* CheckBenefInfoFrm = nullptr;

namespace {

// Client area 760 x 460, in tab order; the panel's fields come from BeneficiaryFields.
const TControlRow kCheckControls[] = {
    {"TOvListView", "CheckLv", "", "", 8, 8, 744, 230},
    {"TOvLabel", "CountLb", "", "", 8, 244, 400, 13},
    {"TOvPanel", "FieldsPnl", "", "", 8, 264, 744, 116},
    {"TOvButton", "ModifyBtn", "", "修改(&M)", 8, 392, 80, 25},
    {"TOvButton", "DeleteBtn", "", "删除(&D)", 94, 392, 80, 25},
    {"TOvButton", "OkBtn", "", "确定(&O)", 180, 392, 80, 25},
    {"TOvButton", "CancelBtn", "", "取消(&C)", 266, 392, 80, 25},
    {"TOvButton", "SaveBtn", "", "保存(&S)", 586, 428, 80, 25},
    {"TOvButton", "ExitBtn", "", "退出(&X)", 672, 428, 80, 25},
};

// Each column pairs a caption with a key; the fifth column shows the error text, not a record
// field.
const char* const kColumns[][2] = {{"编号", "CRTSQN"},
                                   {"名称", "CRTNAM"},
                                   {"账号", "CRTACC"},
                                   {"开户行", "CRTBNK"},
                                   {"错误信息", "ERRMSG"}};

// Throws OVMF116 when no finance module is installed, so OK and Delete fail before changing the
// list.
TFinance& ModuleFinance() {
  if (g_Finance == nullptr) throw EOvException("OVMF116");
  return *g_Finance;
}

}  // namespace

// Controls are built before events are wired, because the handlers bind to them and to the fields.
// SetEditing(false) then leaves the dialog in browse state.
TCheckBenefInfoFrm::TCheckBenefInfoFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CheckBenefInfoFrm");
  SetCaption("受益人信息检查");
  SetHelpContext(kHelpContext);
  SetBounds(0, 0, 760, 460);
  BuildControls();
  WireEvents();
  SetEditing(false);
}

TCheckBenefInfoFrm::~TCheckBenefInfoFrm() {
  // The global is cleared only if it still points at this form, so destroying an older instance
  // leaves a newer one registered.
  if (CheckBenefInfoFrm == this) CheckBenefInfoFrm = nullptr;
}

void TCheckBenefInfoFrm::BuildControls() {
  ::BuildControls(*this, kCheckControls);
  CheckLv = ControlAs<TOvListView>(*this, "CheckLv");
  CountLb = ControlAs<TOvLabel>(*this, "CountLb");
  FieldsPnl = ControlAs<TOvPanel>(*this, "FieldsPnl");
  ModifyBtn = ControlAs<TOvButton>(*this, "ModifyBtn");
  DeleteBtn = ControlAs<TOvButton>(*this, "DeleteBtn");
  OkBtn = ControlAs<TOvButton>(*this, "OkBtn");
  CancelBtn = ControlAs<TOvButton>(*this, "CancelBtn");
  SaveBtn = ControlAs<TOvButton>(*this, "SaveBtn");
  ExitBtn = ControlAs<TOvButton>(*this, "ExitBtn");
  // Created once the FieldsPnl panel exists. ExitBtn is passed as the control the city check lets
  // the focus reach unchecked.
  fields = std::make_unique<BeneficiaryFields>(this, ExitBtn);
  CheckLv->SetMultiSelect(true);
  CheckLv->SetRowSelect(true);
  CheckLv->SetGridLines(true);
  // Only ERRMSG starts with 'E', so the error column is 260 wide and the others 120. Each caption
  // goes through BookMessageText.
  for (const auto& column : kColumns)
    CheckLv->AddColumn(BookMessageText(column[0]), column[1][0] == 'E' ? 260 : 120);
}

void TCheckBenefInfoFrm::WireEvents() {
  using F = TCheckBenefInfoFrm;
  CheckLv->OnSelectItem = Guarded(&F::CheckLvSelectItem);
  CheckLv->OnDblClick = Guarded(&F::ModifyBtnClick);
  ModifyBtn->OnClick = Guarded(&F::ModifyBtnClick);
  DeleteBtn->OnClick = Guarded(&F::DeleteBtnClick);
  OkBtn->OnClick = Guarded(&F::OkBtnClick);
  CancelBtn->OnClick = Guarded(&F::CancelBtnClick);
  SaveBtn->OnClick = Guarded(&F::SaveBtnClick);
  ExitBtn->OnClick = Guarded(&F::ExitBtnClick);
  BeneficiaryFields* f = fields.get();
  const std::pair<TWinControl*, void (BeneficiaryFields::*)()> exits[] = {
      {f->CrtSqnEd, &BeneficiaryFields::NumberExit},
      {f->CrtNamEd, &BeneficiaryFields::NameExit},
      {f->CrtAccEd, &BeneficiaryFields::AccountExit},
      {f->CrtBnkEd, &BeneficiaryFields::BankExit},
      {f->CrtCtyCbx, &BeneficiaryFields::CityExit},
      {f->CrtDtrEd, &BeneficiaryFields::DistrictExit},
      {f->PSCDEd, &BeneficiaryFields::PostCodeExit},
      {f->CrtEmlEd, &BeneficiaryFields::EmailExit},
      {f->CrtMobEd, &BeneficiaryFields::MobileExit}};
  for (const auto& [control, check] : exits) {
    // The member pointer is copied into its own capture because a C++17 lambda cannot capture a
    // structured binding.
    control->OnExit = [this, f, check = check](TObject*) { RunGuarded([&] { (f->*check)(); }); };
  }
  f->CrtPvcCbx->OnChange = [this, f](TObject*) { RunGuarded([&] { f->ProvinceChange(); }); };
  f->CrtCtyCbx->OnEnter = [this, f](TObject*) { RunGuarded([&] { f->CityEnter(); }); };
}

void TCheckBenefInfoFrm::SetRecords(const ::Records& records,
                                    const std::vector<std::string>& errors) {
  records_ = records;
  errors_ = errors;
  // Missing error texts become "" and extra ones are dropped, so FillList can read errors_[i] for
  // every record.
  errors_.resize(records_.size());
  // A fresh set of records counts as unchanged, so Exit without edits asks nothing.
  changed_ = false;
  deleted_ = 0;
  FillList(-1);
}

int TCheckBenefInfoFrm::FaultCount() const {
  int count = 0;
  for (const std::string& error : errors_) count += error.empty() ? 0 : 1;
  return count;
}

void TCheckBenefInfoFrm::FillList(int select) {
  CheckLv->Clear();
  for (size_t i = 0; i < records_.size(); ++i) {
    CheckLv->AddItem(Field(records_[i], "CRTSQN"),
                     {Field(records_[i], "CRTNAM"), Field(records_[i], "CRTACC"),
                      Field(records_[i], "CRTBNK"), errors_[i]});
  }
  // A select of -1 or one past the end leaves no row selected.
  if (select >= 0 && select < CheckLv->ItemCount()) CheckLv->SetItemIndex(select);
  std::string count = BookMessageText("OVPY247  ;" + std::to_string(FaultCount()));
  // The deleted count is added to the fault count only once something was deleted.
  if (deleted_ > 0) count += "  " + BookMessageText("OVPY246  ;" + std::to_string(deleted_));
  CountLb->SetCaption(count);
  // Refreshes the fields and the button states for the new selection.
  CheckLvSelectItem(CheckLv, nullptr, true);
}

void TCheckBenefInfoFrm::SetEditing(bool editing) {
  editing_ = editing;
  // Editing uses kAdd so that the number field is enabled as well.
  fields->Enable(editing ? BookMode::kAdd : BookMode::kBrowse);
  for (TControl* control : std::initializer_list<TControl*>{CheckLv, SaveBtn, ExitBtn}) {
    control->SetEnabled(!editing);
  }
  // Modify and Delete work only in browse state with at least one row selected.
  const bool rows = !editing && CheckLv->SelCount() > 0;
  ModifyBtn->SetEnabled(rows);
  DeleteBtn->SetEnabled(rows);
  OkBtn->SetEnabled(editing);
  CancelBtn->SetEnabled(editing);
  if (editing) fields->CrtSqnEd->SetFocus();
}

void TCheckBenefInfoFrm::CheckLvSelectItem(TObject*, TListItem*, bool) {
  const int row = CheckLv->ItemIndex();
  fields->Show(row >= 0 ? records_[row] : Record());
  // Browse state is re-applied only when not editing, so the fields stay enabled during an edit.
  if (!editing_) SetEditing(false);
}

void TCheckBenefInfoFrm::ModifyBtnClick(TObject*) {
  if (CheckLv->ItemIndex() < 0) return;
  SetEditing(true);
}

void TCheckBenefInfoFrm::OkBtnClick(TObject*) {
  const int row = CheckLv->ItemIndex();
  if (row < 0) return;
  // The editor's rules for an addition, the other records being the book it is checked against,
  // save that a number used twice is left to the record check, which names it in the list.
  ::Records others = records_;
  // With rows A1 and a copy numbered A2, correcting A2 is checked against A1 alone, so the
  // repeated account is refused.
  others.erase(others.begin() + row);
  Record record;
  if (!fields->Accept(BookMode::kCorrect, others, &record)) return;
  records_[row] = record;
  // Every record is re-checked, because one correction can clear or raise a fault in another row.
  errors_ = CheckBeneficiaryRecords(ModuleFinance(), records_);
  changed_ = true;
  SetEditing(false);
  FillList(row);
}

void TCheckBenefInfoFrm::CancelBtnClick(TObject*) {
  SetEditing(false);
  CheckLvSelectItem(CheckLv, nullptr, true);
}

void TCheckBenefInfoFrm::DeleteBtnClick(TObject*) {
  if (MessageDlg(BookMessageText("OVPY024"), Caption(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  // Walks backwards so that each erase leaves the indexes still to visit in place. Both vectors
  // are erased together to stay aligned.
  for (int i = CheckLv->ItemCount() - 1; i >= 0; --i) {
    if (!CheckLv->Item(i)->Selected()) continue;
    records_.erase(records_.begin() + i);
    errors_.erase(errors_.begin() + i);
    ++deleted_;
  }
  // Deleting one of two records with the same number clears the other's fault.
  errors_ = CheckBeneficiaryRecords(ModuleFinance(), records_);
  changed_ = true;
  FillList(-1);
}

void TCheckBenefInfoFrm::SaveBtnClick(TObject*) {
  // While any error remains, the dialog stays open with no modal result.
  if (FaultCount() > 0) {
    Common::ShowMessageCode("OVPY035", "", Common::MessageKind::kWarning);
    return;
  }
  Common::ShowMessageCode("OVPY034");
  changed_ = false;
  SetModalResult(mrOk);
  Close();
}

void TCheckBenefInfoFrm::ExitBtnClick(TObject*) {
  // Asks OVPY033 only after a change; answering no keeps the dialog open.
  if (changed_ &&
      MessageDlg(BookMessageText("OVPY033"), Caption(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  SetModalResult(mrCancel);
  Close();
}
