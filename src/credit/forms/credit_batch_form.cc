#include "credit/forms/credit_batch_form.h"

#include "base/ov_exception.h"
#include "credit/account_entry.h"
#include "credit/application_record.h"
#include "credit/batch_rules.h"
#include "credit/forms/credit_batch_result_form.h"
#include "credit/forms/draft_files.h"
#include "credit/lc_control.h"
#include "credit/message_text.h"
#include "credit/submission.h"
#include "credit/undertaking_letter.h"
#include "hostlink/bank_date.h"
#include "hostlink/common.h"
#include "print/display_keys.h"
#include "print/forms/record_view.h"
#include "refdata/sys_property.h"
#include "toolkit/button_control.h"
#include "toolkit/control_table.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

TCreditBatchFrm* CreditBatchFrm = nullptr;

namespace {

// Says that the list was cleared and the file it came from is unchanged.
const char kMsgBatchFileKept[] = "OVCD283";

// The form as a desktop draws it (client area 780 x 600), in tab order.
const TControlRow kBatchControls[] = {
    {"TOvLabel", "ModAlsLb", "", "业务模式", 8, 12, 60, 13},
    {"TOvComboBox", "ModAlsCbx", "", "", 72, 8, 200, 21},
    {"TOvButton", "ViewModeBtn", "", "模式", 278, 7, 60, 23},
    {"TOvButton", "ViewLimitBtn", "", "额度", 344, 7, 60, 23},
    {"TOvButton", "ViewDbtAccBtn", "", "账号", 410, 7, 60, 23},
    {"TOvLabel", "FileLb", "", "申请文件", 8, 40, 60, 13},
    {"TOvEdit", "FileEd", "", "", 72, 36, 560, 21},
    {"TOvButton", "FindBtn", "", "...", 636, 36, 24, 21},
    {"TOvButton", "UpdateYurRefBtn", "", "更新参考号(&R)", 8, 64, 110, 23},
    {"TOvButton", "AddBtn", "", "增加(&A)", 124, 64, 80, 23},
    {"TOvButton", "ModifyBtn", "", "修改(&M)", 210, 64, 80, 23},
    {"TOvButton", "DeleteBtn", "", "删除(&D)", 296, 64, 80, 23},
    {"TOvLabel", "Sum", "", "", 390, 69, 380, 13},
    {"TOvListView", "CreditLv", "", "", 8, 94, 764, 200},
    {"TOvPageControl", "DetailPctr", "", "", 8, 300, 764, 254},
    {"TTabSheet", "DetailSht", "DetailPctr", "申请书明细", 4, 24, 756, 226},
    {"TOvWebBrowser", "IeWeb", "DetailSht", "", 0, 0, 756, 226},
    {"TTabSheet", "PromisesSht", "DetailPctr", "承诺书", 4, 24, 756, 226},
    {"TOvWebBrowser", "IePromise", "PromisesSht", "", 0, 0, 756, 226},
    {"TOvCheckBox", "AgreePromisesChk", "", "同意所有承诺书内容", 8, 568, 200, 17},
    {"TOvButton", "HelpBtn", "", "帮助(&H)", 216, 564, 80, 25},
    {"TOvButton", "btnPrintBook", "", "打印承诺书(&P)", 302, 564, 100, 25},
    {"TOvButton", "btnPrintDetail", "", "打印明细(&T)", 408, 564, 96, 25},
    {"TOvButton", "ApplyBtn", "", "经办(&N)", 510, 564, 84, 25},
    {"TOvButton", "ClearBtn", "", "清空(&C)", 599, 564, 84, 25},
    {"TOvButton", "ExitBtn", "", "退出(&X)", 688, 564, 84, 25},
};

}  // namespace

TCreditBatchFrm::TCreditBatchFrm(const std::string& crlnum, TComponent* owner)
    : TTemplateFrm(owner), crlnum_(crlnum) {
  SetName("CreditBatchFrm");
  SetCaption("信用证成批申请经办");
  SetHelpContext(kHelpContext);
  SetBounds(0, 0, 780, 600);
  BuildControls();
  WireEvents();
  UpdateButtons();
}

TCreditBatchFrm::~TCreditBatchFrm() {
  if (CreditBatchFrm == this) CreditBatchFrm = nullptr;
}

void TCreditBatchFrm::BuildControls() {
  ::BuildControls(*this, kBatchControls);
  FileEd = ControlAs<TOvEdit>(*this, "FileEd");
  FindBtn = ControlAs<TOvButton>(*this, "FindBtn");
  ModAlsCbx = ControlAs<TOvComboBox>(*this, "ModAlsCbx");
  ViewModeBtn = ControlAs<TOvButton>(*this, "ViewModeBtn");
  ViewLimitBtn = ControlAs<TOvButton>(*this, "ViewLimitBtn");
  ViewDbtAccBtn = ControlAs<TOvButton>(*this, "ViewDbtAccBtn");
  UpdateYurRefBtn = ControlAs<TOvButton>(*this, "UpdateYurRefBtn");
  AddBtn = ControlAs<TOvButton>(*this, "AddBtn");
  ModifyBtn = ControlAs<TOvButton>(*this, "ModifyBtn");
  DeleteBtn = ControlAs<TOvButton>(*this, "DeleteBtn");
  Sum = ControlAs<TOvLabel>(*this, "Sum");
  CreditLv = ControlAs<TOvListView>(*this, "CreditLv");
  DetailPctr = ControlAs<TOvPageControl>(*this, "DetailPctr");
  DetailSht = ControlAs<TTabSheet>(*this, "DetailSht");
  IeWeb = ControlAs<TOvWebBrowser>(*this, "IeWeb");
  PromisesSht = ControlAs<TTabSheet>(*this, "PromisesSht");
  IePromise = ControlAs<TOvWebBrowser>(*this, "IePromise");
  AgreePromisesChk = ControlAs<TOvCheckBox>(*this, "AgreePromisesChk");
  ApplyBtn = ControlAs<TOvButton>(*this, "ApplyBtn");
  ClearBtn = ControlAs<TOvButton>(*this, "ClearBtn");
  btnPrintBook = ControlAs<TOvButton>(*this, "btnPrintBook");
  btnPrintDetail = ControlAs<TOvButton>(*this, "btnPrintDetail");
  ExitBtn = ControlAs<TOvButton>(*this, "ExitBtn");
  HelpBtn = ControlAs<TOvButton>(*this, "HelpBtn");
  CreditPm = BuildDraftListMenu(this, &AddMnit, &ModifyMnit, &DeleteMnit);
  CreditLv->SetPopupMenu(CreditPm);
  ModAlsCbx->SetDropDownList(true);
  FileEd->SetReadOnly(true);
  CreditLv->SetRowSelect(true);
  CreditLv->SetGridLines(true);
  DetailPctr->SetActivePage(DetailSht);
  HelpBtn->SetHelpKeyword("Services/Credit/Batch Handling of Application Service");
  HelpBtn->SetVisible(false);
  ExitBtn->SetCancel(true);
  list_ = std::make_unique<RecordList>(CreditLv, Sum, nullptr, kDraftColumns, kDraftRowKey);
  list_->AddColumns();
}

void TCreditBatchFrm::WireEvents() {
  ModAlsCbx->OnChange = Guarded(&TCreditBatchFrm::ModAlsCbxChange);
  ViewModeBtn->OnClick = Guarded(&TCreditBatchFrm::ViewModeBtnClick);
  ViewLimitBtn->OnClick = Guarded(&TCreditBatchFrm::ViewLimitBtnClick);
  ViewDbtAccBtn->OnClick = Guarded(&TCreditBatchFrm::ViewDbtAccBtnClick);
  FindBtn->OnClick = Guarded(&TCreditBatchFrm::FindBtnClick);
  CreditLv->OnSelectItem = Guarded(&TCreditBatchFrm::CreditLvSelectItem);
  CreditLv->OnColumnClick = Guarded(&TCreditBatchFrm::CreditLvColumnClick);
  CreditLv->OnDblClick = Guarded(&TCreditBatchFrm::ModifyBtnClick);
  IeWeb->OnDocumentComplete = Guarded(&TCreditBatchFrm::IeWebDocumentComplete);
  DetailPctr->OnChange = Guarded(&TCreditBatchFrm::DetailPctrChange);
  AddBtn->OnClick = Guarded(&TCreditBatchFrm::AddBtnClick);
  ModifyBtn->OnClick = Guarded(&TCreditBatchFrm::ModifyBtnClick);
  DeleteBtn->OnClick = Guarded(&TCreditBatchFrm::DeleteBtnClick);
  AddMnit->OnClick = Guarded(&TCreditBatchFrm::AddBtnClick);
  ModifyMnit->OnClick = Guarded(&TCreditBatchFrm::ModifyBtnClick);
  DeleteMnit->OnClick = Guarded(&TCreditBatchFrm::DeleteBtnClick);
  UpdateYurRefBtn->OnClick = Guarded(&TCreditBatchFrm::UpdateYurRefBtnClick);
  btnPrintDetail->OnClick = Guarded(&TCreditBatchFrm::btnPrintDetailClick);
  btnPrintBook->OnClick = Guarded(&TCreditBatchFrm::btnPrintBookClick);
  ClearBtn->OnClick = Guarded(&TCreditBatchFrm::ClearBtnClick);
  ApplyBtn->OnClick = Guarded(&TCreditBatchFrm::ApplyBtnClick);
  ExitBtn->OnClick = Guarded(&TCreditBatchFrm::ExitBtnClick);
  HelpBtn->OnClick = Guarded(&TCreditBatchFrm::HelpBtnClick);
}

void TCreditBatchFrm::FormCreate(TObject* sender) {
  TTemplateFrm::FormCreate(sender);
  RunGuarded([&] {
    modes_ = AuthorisedModes(kLcBusCod);
    for (const Record& mode : modes_) ModAlsCbx->AddItem(Field(mode, "MODALS"));
  });
}

void TCreditBatchFrm::UpdateButtons() {
  bool one = list_->SelectedIndex() >= 0;
  bool rows = list_->Count() > 0;
  for (TControl* control :
       {static_cast<TControl*>(FindBtn), static_cast<TControl*>(ViewModeBtn),
        static_cast<TControl*>(ViewLimitBtn), static_cast<TControl*>(ViewDbtAccBtn),
        static_cast<TControl*>(AddBtn)}) {
    control->SetEnabled(mode_chosen_);
  }
  AddMnit->SetEnabled(mode_chosen_);
  for (TOvButton* button : {ModifyBtn, DeleteBtn, btnPrintDetail}) button->SetEnabled(one);
  ModifyMnit->SetEnabled(one);
  DeleteMnit->SetEnabled(one);
  UpdateYurRefBtn->SetEnabled(rows);
  ClearBtn->SetEnabled(rows);
  btnPrintBook->SetEnabled(DetailPctr->ActivePage() == PromisesSht);
}

// --- Mode ------------------------------------------------------------------------------------

void TCreditBatchFrm::ModAlsCbxChange(TObject* sender) {
  int index = ModAlsCbx->ItemIndex();
  if (index < 0 || index >= static_cast<int>(modes_.size())) return;
  bus_mod_ = Field(modes_[index], "BUSMOD");
  LoadModeControl(bus_mod_);
  mode_chosen_ = true;
  ClearBtnClick(sender);
}

void TCreditBatchFrm::ViewModeBtnClick(TObject*) {
  MessageDlg(ModAlsCbx->Text() + " (" + bus_mod_ + ")", Caption(), MB_OK | MB_ICONINFORMATION);
}

void TCreditBatchFrm::ViewLimitBtnClick(TObject*) {
  long most = g_SysProperty != nullptr ? g_SysProperty->GetMaxPackageOpr() : 0;
  MessageDlg(MessageText("OVPY071  ;" + std::to_string(most)), Caption(),
             MB_OK | MB_ICONINFORMATION);
}

void TCreditBatchFrm::ViewDbtAccBtnClick(TObject*) {
  std::string lines = "\r\n\r\n";
  for (const Record& account : DebitAccounts()) {
    std::vector<std::string> parts =
        AccountEntryParts(FormatAccountEntry(Field(account, "BBKNBR"), Field(account, "ACCNBR"),
                                             Field(account, "CCYNBR"), Field(account, "RELNBR")));
    std::string line;
    for (const std::string& part : parts) line += (line.empty() ? "" : "  ") + part;
    lines += line + "\r\n";
  }
  Common::ShowMessageCode("OVCD110  ;" + lines);
}

// --- File and list ---------------------------------------------------------------------------

void TCreditBatchFrm::FindBtnClick(TObject* sender) {
  Records items;
  std::string path;
  if (!ChooseAndReadLcFile("OVCD111", items, path)) return;
  ClearBtnClick(sender);
  list_->Append(items);
  // A file that could not be read leaves no path: the list is not from any file.
  file_path_ = path;
  FileEd->SetText(file_path_);
  list_->UpdateSum();
  UpdateButtons();
}

void TCreditBatchFrm::CreditLvSelectItem(TObject*, TListItem*, bool) {
  if (list_->Updating()) return;
  UpdateButtons();
  ShowSelected();
}

void TCreditBatchFrm::ShowSelected() {
  rendering_ = list_->SelectedIndex();
  IePromise->Navigate("about:blank");
  if (rendering_ < 0) {
    IeWeb->Navigate("about:blank");
    return;
  }
  Record page = list_->records()[rendering_];
  // The application as it will be sent: the terms the submission fixes, and the applicant and
  // currency by name as the detail page of a submitted one shows them.
  WriteFixedFields(page);
  if (Field(page, "APPNAM").empty()) page["APPNAM"] = ApplicantName(Field(page, lc_key::kAccnbr));
  if (Field(page, "C_CCYNBR").empty() && g_SysProperty != nullptr) {
    page["C_CCYNBR"] = g_SysProperty->GetC_CcyNbr(Field(page, lc_key::kCcynbr));
  }
  PrepareAppRecord(page);
  ShowRecord(IeWeb, page);
}

void TCreditBatchFrm::IeWebDocumentComplete(TObject*) {
  // Only the application's rendering brings its letter; an emptied page brings none.
  int index = rendering_;
  rendering_ = -1;
  if (index < 0 || index >= static_cast<int>(list_->records().size())) return;
  const Record& item = list_->records()[index];
  ShowRecord(IePromise, UndertakingLetter(item, Field(item, lc_key::kBnfnam),
                                          Field(item, lc_key::kYurref), Field(item, "MGLAMT")));
}

void TCreditBatchFrm::DetailPctrChange(TObject*) {
  btnPrintBook->SetEnabled(DetailPctr->ActivePage() == PromisesSht);
}

void TCreditBatchFrm::CreditLvColumnClick(TObject*, int column) {
  SortListByColumn(CreditLv, column);
}

void TCreditBatchFrm::AddBtnClick(TObject*) {
  if (!mode_chosen_) return;
  EditDraftList(*list_, -1);
  UpdateButtons();
}

void TCreditBatchFrm::ModifyBtnClick(TObject*) {
  int index = list_->SelectedIndex();
  if (index < 0) return;
  EditDraftList(*list_, index);
  // The row stays selected: its draft, as the editor left it, is shown again.
  UpdateButtons();
  ShowSelected();
}

void TCreditBatchFrm::DeleteBtnClick(TObject*) {
  int index = list_->SelectedIndex();
  if (index < 0) return;
  list_->RemoveAt(index);
  list_->UpdateSum();
  IeWeb->Navigate("about:blank");
  IePromise->Navigate("about:blank");
  UpdateButtons();
}

void TCreditBatchFrm::UpdateYurRefBtnClick(TObject*) {
  std::vector<int> rows;
  for (int i = 0; i < CreditLv->ItemCount(); ++i) rows.push_back(list_->RecordIndexOfRow(i));
  RenewReferences(rows, BankNow(), list_->records());
  list_->Refill();
}

void TCreditBatchFrm::btnPrintDetailClick(TObject*) { PrintWebView(IeWeb, false); }
void TCreditBatchFrm::btnPrintBookClick(TObject*) { PrintWebView(IePromise, false); }

void TCreditBatchFrm::ClearBtnClick(TObject*) {
  list_->Clear();
  rendering_ = -1;
  IeWeb->Navigate("about:blank");
  IePromise->Navigate("about:blank");
  FileEd->SetText("");
  file_path_.clear();
  Sum->SetCaption("");
  UpdateButtons();
}

// --- Submission ------------------------------------------------------------------------------

void TCreditBatchFrm::ApplyBtnClick(TObject* sender) {
  if (list_->Count() == 0) {
    Common::ShowMessageCode("OVCD213", "", Common::MessageKind::kWarning);
    return;
  }
  if (!AgreePromisesChk->Checked()) {
    Common::ShowMessageCode("OVCD154", "", Common::MessageKind::kWarning);
    return;
  }
  // Rows in their shown order, which a sort may have changed, are the package's order.
  Records items = list_->RowRecords();
  result_shown_ = false;
  {
    Common::StatusScope status("OVCD109");
    SubmitApplications(bus_mod_, items, AttachmentNumbers(), false,
                       [this](const Records& done) { ShowResult(done); });
  }
  std::string note = FileNote();
  // The list is cleared whatever the result; the file it came from was never changed.
  ClearBtnClick(sender);
  ClearBtn->SetEnabled(false);
  if (!result_shown_ && !note.empty()) Common::ShowMessageCode(note);
}

std::string TCreditBatchFrm::FileNote() const {
  return file_path_.empty() ? "" : std::string(kMsgBatchFileKept) + "  ;" + file_path_;
}

void TCreditBatchFrm::ShowResult(const Records& items) {
  result_shown_ = true;
  std::string note = FileNote();
  std::unique_ptr<TCreditBatchResultFrm> dialog(
      NewForm<TCreditBatchResultFrm>(items, note.empty() ? "" : MessageText(note)));
  dialog->ShowModal();
}

void TCreditBatchFrm::ExitBtnClick(TObject*) { Close(); }

void TCreditBatchFrm::HelpBtnClick(TObject*) {
  WORD key = VK_F1;
  FormKeyDown(this, key, 0);
}
