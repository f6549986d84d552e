#include "credit/forms/credit_bf_query_form.h"

#include <vector>

#include "credit/account_entry.h"
#include "credit/forms/lc_detail.h"
#include "credit/lc_control.h"
#include "hostlink/bank_date.h"
#include "hostlink/common.h"
#include "print/forms/record_view.h"
#include "toolkit/control_table.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

TCreditBFQueryFrm* CreditBFQueryFrm = nullptr;

namespace {

// The beneficiary's list; the request number and the attachment flag are hidden.
const ListColumns kBenfColumns = {
    {"流程实例号", "REQNBR", 0},    {"经办日", "OPRDAT", 80},         {"信用证编号", "LCCNBR", 110},
    {"申请人名称", "APPNAM", 170},  {"申请人帐号", "C_ACCNBR", 200}, {"开证金额", "C_TRSAMT", 110},
    {"受益人帐号", "BNFACC", 140},  {"状态", "C_STSFLG", 90},        {"是否有附件", "ATHFLG", 0},
    {"业务参考号", "YURREF", 120},  {"有效期", "EPRDAT", 80}};
constexpr int kAmountColumn = 5;
// The keys of a saved list, in this order.
const std::vector<std::string> kSavedKeys = {"LCCNBR",   "APPNAM",   "C_ACCNBR", "C_TRSAMT",
                                             "BNFACC", "C_STSFLG", "YURREF"};

// The form as a desktop draws it (client area 780 x 580), in tab order.
const TControlRow kBenfQueryControls[] = {
    {"TOvEdit", "BgnDatEd", "", "", 8, 8, 80, 21, 8, TTextType::ttDate},
    {"TOvButton", "BgnDatBtn", "", "...", 90, 8, 21, 21},
    {"TOvEdit", "EndDatEd", "", "", 120, 8, 80, 21, 8, TTextType::ttDate},
    {"TOvButton", "EndDatBtn", "", "...", 202, 8, 21, 21},
    {"TOvLabel", "AccountLb", "", "帐号：", 232, 12, 40, 13},
    {"TOvComboBox", "AccountCbx", "", "", 272, 8, 250, 21},
    {"TOvComboBox", "DateTypeCbx", "", "", 530, 8, 100, 21},
    {"TOvButton", "QueryBtn", "", "查询(&Q)", 640, 7, 80, 23},
    {"TOvLabel", "ListLb", "", "以下是查询到的业务信息", 8, 42, 240, 13},
    {"TOvLabel", "SelNum", "", "", 256, 42, 210, 13},
    {"TOvLabel", "Sum", "", "", 474, 42, 210, 13},
    {"TOvButton", "SelectAllBtn", "", "全选(&L)", 692, 37, 80, 23},
    {"TOvListView", "ResultLv", "", "", 8, 64, 764, 200},
    {"TOvPageControl", "DetailPctr", "", "", 8, 272, 764, 260},
    {"TTabSheet", "DetailSht", "DetailPctr", "业务明细", 4, 24, 756, 232},
    {"TOvWebBrowser", "IeWeb", "DetailSht", "", 0, 0, 756, 232},
    {"TTabSheet", "AttachSht", "DetailPctr", "附件", 4, 24, 756, 232},
    {"TOvListView", "AttachLv", "AttachSht", "", 0, 0, 756, 200},
    {"TOvButton", "DownloadBtn", "AttachSht", "下载(&D)", 590, 205, 80, 23},
    {"TOvButton", "ViewBtn", "AttachSht", "查看(&V)", 676, 205, 80, 23},
    {"TOvButton", "PrintBtn", "", "打印(&P)", 394, 544, 90, 25},
    {"TOvButton", "btnSave", "", "保存(&S)", 490, 544, 90, 25},
    {"TOvButton", "btnPrintList", "", "打印列表(&T)", 586, 544, 90, 25},
    {"TOvButton", "ExitBtn", "", "退出(&X)", 682, 544, 90, 25},
    {"TOvButton", "helpBtn", "", "帮助(&H)", 298, 544, 90, 25},
};

}  // namespace

TCreditBFQueryFrm::TCreditBFQueryFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditBFQueryFrm");
  SetCaption("受益人信用证查询");
  SetHelpContext(kHelpContext);
  SetBounds(0, 0, 780, 580);
  BuildControls();
  WireEvents();
  SetNumericSortColumns({kAmountColumn});
}

TCreditBFQueryFrm::~TCreditBFQueryFrm() {
  if (CreditBFQueryFrm == this) CreditBFQueryFrm = nullptr;
}

void TCreditBFQueryFrm::BuildControls() {
  ::BuildControls(*this, kBenfQueryControls);
  BgnDatEd = ControlAs<TOvEdit>(*this, "BgnDatEd");
  BgnDatBtn = ControlAs<TOvButton>(*this, "BgnDatBtn");
  EndDatEd = ControlAs<TOvEdit>(*this, "EndDatEd");
  EndDatBtn = ControlAs<TOvButton>(*this, "EndDatBtn");
  AccountLb = ControlAs<TOvLabel>(*this, "AccountLb");
  AccountCbx = ControlAs<TOvComboBox>(*this, "AccountCbx");
  DateTypeCbx = ControlAs<TOvComboBox>(*this, "DateTypeCbx");
  QueryBtn = ControlAs<TOvButton>(*this, "QueryBtn");
  ListLb = ControlAs<TOvLabel>(*this, "ListLb");
  SelNum = ControlAs<TOvLabel>(*this, "SelNum");
  Sum = ControlAs<TOvLabel>(*this, "Sum");
  SelectAllBtn = ControlAs<TOvButton>(*this, "SelectAllBtn");
  ResultLv = ControlAs<TOvListView>(*this, "ResultLv");
  DetailPctr = ControlAs<TOvPageControl>(*this, "DetailPctr");
  DetailSht = ControlAs<TTabSheet>(*this, "DetailSht");
  IeWeb = ControlAs<TOvWebBrowser>(*this, "IeWeb");
  AttachSht = ControlAs<TTabSheet>(*this, "AttachSht");
  AttachLv = ControlAs<TOvListView>(*this, "AttachLv");
  DownloadBtn = ControlAs<TOvButton>(*this, "DownloadBtn");
  ViewBtn = ControlAs<TOvButton>(*this, "ViewBtn");
  PrintBtn = ControlAs<TOvButton>(*this, "PrintBtn");
  btnSave = ControlAs<TOvButton>(*this, "btnSave");
  btnPrintList = ControlAs<TOvButton>(*this, "btnPrintList");
  ExitBtn = ControlAs<TOvButton>(*this, "ExitBtn");
  helpBtn = ControlAs<TOvButton>(*this, "helpBtn");

  AccountLb->SetFocusControl(AccountCbx);
  AccountCbx->SetDropDownList(true);
  DateTypeCbx->SetDropDownList(true);
  ResultLv->SetRowSelect(true);
  ResultLv->SetGridLines(true);
  AddAttachmentColumns(AttachLv);
  DetailPctr->SetActivePage(DetailSht);
  PrintBtn->SetHint("打印全部收方信息");
  helpBtn->SetHelpKeyword("Services/Credit/Bnf Inquire Credit Application Service");
  helpBtn->SetVisible(false);
  for (TOvButton* button : {PrintBtn, btnPrintList, DownloadBtn, ViewBtn}) {
    button->SetEnabled(false);
  }

  query_bar_ = std::make_unique<QueryBar>(this, BgnDatEd, EndDatEd, DateTypeCbx,
                                          kBeneficiaryDateTypes, kRequiredHundredDays);
  list_ = std::make_unique<RecordList>(ResultLv, Sum, SelNum, kBenfColumns);
  list_->AddColumns();
  pages_ = std::make_unique<DetailPages>(
      DetailSheets{DetailPctr, DetailSht, IeWeb, nullptr, nullptr, nullptr, nullptr, AttachSht,
                   AttachLv, DownloadBtn, ViewBtn},
      ShowLcBenfDetail);
}

void TCreditBFQueryFrm::WireEvents() {
  QueryBtn->OnClick = Guarded(&TCreditBFQueryFrm::QueryBtnClick);
  BgnDatBtn->OnClick = Guarded(&TCreditBFQueryFrm::BgnDatBtnClick);
  EndDatBtn->OnClick = Guarded(&TCreditBFQueryFrm::EndDatBtnClick);
  BgnDatEd->OnExit = Guarded(&TCreditBFQueryFrm::BgnDatEdExit);
  EndDatEd->OnExit = Guarded(&TCreditBFQueryFrm::EndDatEdExit);
  ResultLv->OnSelectItem = Guarded(&TCreditBFQueryFrm::ResultLvSelectItem);
  ResultLv->OnColumnClick = Guarded(&TCreditBFQueryFrm::ResultLvColumnClick);
  SelectAllBtn->OnClick = Guarded(&TCreditBFQueryFrm::SelectAllBtnClick);
  DetailPctr->OnChange = Guarded(&TCreditBFQueryFrm::DetailPctrChange);
  AttachLv->OnSelectItem = Guarded(&TCreditBFQueryFrm::AttachLvSelectItem);
  AttachLv->OnDblClick = Guarded(&TCreditBFQueryFrm::ViewBtnClick);
  ViewBtn->OnClick = Guarded(&TCreditBFQueryFrm::ViewBtnClick);
  DownloadBtn->OnClick = Guarded(&TCreditBFQueryFrm::DownloadBtnClick);
  PrintBtn->OnClick = Guarded(&TCreditBFQueryFrm::PrintBtnClick);
  btnSave->OnClick = Guarded(&TCreditBFQueryFrm::btnSaveClick);
  btnPrintList->OnClick = Guarded(&TCreditBFQueryFrm::btnPrintListClick);
  ExitBtn->OnClick = Guarded(&TCreditBFQueryFrm::ExitBtnClick);
  helpBtn->OnClick = Guarded(&TCreditBFQueryFrm::helpBtnClick);
  OnClose = [this](TObject* s, TCloseAction&) { RunGuarded([&] { FormClose(s); }); };
}

void TCreditBFQueryFrm::FormCreate(TObject* sender) {
  TTemplateFrm::FormCreate(sender);
  query_bar_->Init(BankToday());
  pages_->HideOptionalPages();
}

void TCreditBFQueryFrm::InitForm() {
  Common::StatusScope status("OVCD083");
  AccountCbx->SetItems(CompanyAccountEntries());
  AccountCbx->SetItemIndex(0);
}

// --- Query ---------------------------------------------------------------------------------

void TCreditBFQueryFrm::QueryBtnClick(TObject*) {
  if (!query_bar_->CheckDates()) return;
  query_bar_->WriteTo(condition_);
  std::string account = AccountCbx->Text();
  condition_["BNFACC"] = AccountOf(account);
  condition_["BNFBBK"] = BranchOf(account);
  condition_["MINAMT"] = "";
  condition_["MAXAMT"] = "";
  Query();
}

void TCreditBFQueryFrm::Query() {
  list_->Query(kBeneficiaryListQuery, condition_, *pages_, [this] { AfterQuery(); });
}

void TCreditBFQueryFrm::AfterQuery() {
  bool any = list_->Count() > 0;
  PrintBtn->SetEnabled(any);
  btnPrintList->SetEnabled(any);
  list_->UpdateSum();
  list_->UpdateSelNum();
}

// --- Dates -----------------------------------------------------------------------------------

void TCreditBFQueryFrm::BgnDatEdExit(TObject*) { query_bar_->CheckDateEdit(BgnDatEd, ExitBtn); }
void TCreditBFQueryFrm::EndDatEdExit(TObject*) { query_bar_->CheckDateEdit(EndDatEd, ExitBtn); }
void TCreditBFQueryFrm::BgnDatBtnClick(TObject*) { QueryBar::PickDate(BgnDatEd); }
void TCreditBFQueryFrm::EndDatBtnClick(TObject*) { QueryBar::PickDate(EndDatEd); }

// --- Selection and detail pages --------------------------------------------------------------

void TCreditBFQueryFrm::ResultLvSelectItem(TObject*, TListItem*, bool) {
  if (!list_->Updating()) UpdateSelection();
}

void TCreditBFQueryFrm::UpdateSelection() {
  pages_->LeaveOptionalPages();
  list_->UpdateSelNum();
  PrintBtn->SetEnabled(list_->SelCount() > 0);
  if (list_->SelCount() != 1) {
    pages_->Blank();
    return;
  }
  pages_->Select(list_->SelectedValue("REQNBR"), list_->SelectedValue("ATHFLG") == "Y", false);
}

void TCreditBFQueryFrm::DetailPctrChange(TObject*) { pages_->LoadActivePage(); }

void TCreditBFQueryFrm::SelectAllBtnClick(TObject*) {
  list_->SelectAll();
  UpdateSelection();
  ResultLv->SetFocus();
}

void TCreditBFQueryFrm::ResultLvColumnClick(TObject*, int column) {
  SortListByColumn(ResultLv, column);
}
void TCreditBFQueryFrm::AttachLvSelectItem(TObject*, TListItem*, bool) {
  pages_->AttachmentSelectionChanged();
}
void TCreditBFQueryFrm::ViewBtnClick(TObject*) { pages_->ViewAttachment(); }
void TCreditBFQueryFrm::DownloadBtnClick(TObject*) { pages_->DownloadAttachment(Handle()); }

// --- Printing and saving ---------------------------------------------------------------------

void TCreditBFQueryFrm::PrintBtnClick(TObject*) { PrintWebView(IeWeb, false); }

void TCreditBFQueryFrm::btnPrintListClick(TObject*) {
  PrintListRows(ResultLv, kBenfColumns,
                {{"ACCOUNT", AccountCbx->Text()},
                 {"BEGINDATE", BgnDatEd->Text()},
                 {"ENDDATE", EndDatEd->Text()}},
                "CREDIT_BFQUERY");
}

void TCreditBFQueryFrm::btnSaveClick(TObject*) {
  SaveRecordsAsText(this, list_->records(), kSavedKeys);
}

void TCreditBFQueryFrm::ExitBtnClick(TObject*) { Close(); }

void TCreditBFQueryFrm::helpBtnClick(TObject*) {
  WORD key = VK_F1;
  FormKeyDown(this, key, 0);
}

void TCreditBFQueryFrm::FormClose(TObject*) { list_->Clear(); }
