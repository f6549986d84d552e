#include "credit/forms/credit_cancel_form.h"

#include "credit/forms/lc_detail.h"
#include "credit/forms/list_processing.h"
#include "credit/message_text.h"
#include "hostlink/bank_date.h"
#include "hostlink/common.h"
#include "toolkit/control_table.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

TCreditCancelFrm* CreditCancelFrm = nullptr;

namespace {

// The withdrawal list: the request number and the attachment flag are hidden columns.
const ListColumns kWithdrawColumns = {
    {"流程实例号", "REQNBR", 0},   {"期望日期", "C_EPTDAT", 120}, {"申请人帐号", "C_ACCNBR", 200},
    {"开证金额", "C_TRSAMT", 110}, {"受益人名称", "BNFNAM", 160}, {"受益人帐号", "BNFACC", 140},
    {"状态", "C_STSFLG", 90},      {"业务参考号", "YURREF", 120}, {"附件", "ATHFLG", 0}};
constexpr int kAmountColumn = 3;

// The form as a desktop draws it (client area 780 x 560), in tab order.
const TControlRow kCancelControls[] = {
    {"TOvEdit", "BgnDatEd", "", "", 8, 8, 80, 21, 8, TTextType::ttDate},
    {"TOvButton", "BgnDatBtn", "", "...", 90, 8, 21, 21},
    {"TOvEdit", "EndDatEd", "", "", 120, 8, 80, 21, 8, TTextType::ttDate},
    {"TOvButton", "EndDatBtn", "", "...", 202, 8, 21, 21},
    {"TOvComboBox", "DateTypeCbx", "", "", 232, 8, 110, 21},
    {"TOvButton", "QueryBtn", "", "查询(&Q)", 352, 7, 80, 23},
    {"TOvLabel", "ListLb", "", "以下是可撤消的信用证申请业务", 8, 42, 240, 13},
    {"TOvLabel", "SelNum", "", "", 256, 42, 210, 13},
    {"TOvLabel", "Sum", "", "", 474, 42, 210, 13},
    {"TOvButton", "SelectAllBtn", "", "全选(&L)", 692, 37, 80, 23},
    {"TOvListView", "WithdrawLv", "", "", 8, 64, 764, 200},
    {"TOvPageControl", "DetailPctr", "", "", 8, 272, 764, 240},
    {"TTabSheet", "DetailSht", "DetailPctr", "业务明细", 4, 24, 756, 212},
    {"TOvWebBrowser", "IeWeb", "DetailSht", "", 0, 0, 756, 212},
    {"TTabSheet", "FlowSht", "DetailPctr", "业务流程", 4, 24, 756, 212},
    {"TOvListView", "FlowLv", "FlowSht", "", 0, 0, 756, 212},
    {"TTabSheet", "AttachSht", "DetailPctr", "附件", 4, 24, 756, 212},
    {"TOvListView", "AttachLv", "AttachSht", "", 0, 0, 756, 180},
    {"TOvButton", "DownloadBtn", "AttachSht", "下载(&D)", 590, 185, 80, 23},
    {"TOvButton", "ViewBtn", "AttachSht", "查看(&V)", 676, 185, 80, 23},
    {"TOvButton", "WithdrawBtn", "", "撤消(&C)", 586, 524, 90, 25},
    {"TOvButton", "ExitBtn", "", "退出(&X)", 682, 524, 90, 25},
    {"TOvButton", "HelpBtn", "", "帮助(&H)", 490, 524, 90, 25},
};

}  // namespace

TCreditCancelFrm::TCreditCancelFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditCancelFrm");
  SetCaption("撤消信用证申请业务");
  SetHelpContext(kHelpContext);
  SetBounds(0, 0, 780, 560);
  BuildControls();
  WireEvents();
  SetNumericSortColumns({kAmountColumn});
}

TCreditCancelFrm::~TCreditCancelFrm() {
  if (CreditCancelFrm == this) CreditCancelFrm = nullptr;
}

void TCreditCancelFrm::BuildControls() {
  ::BuildControls(*this, kCancelControls);
  BgnDatEd = ControlAs<TOvEdit>(*this, "BgnDatEd");
  BgnDatBtn = ControlAs<TOvButton>(*this, "BgnDatBtn");
  EndDatEd = ControlAs<TOvEdit>(*this, "EndDatEd");
  EndDatBtn = ControlAs<TOvButton>(*this, "EndDatBtn");
  DateTypeCbx = ControlAs<TOvComboBox>(*this, "DateTypeCbx");
  QueryBtn = ControlAs<TOvButton>(*this, "QueryBtn");
  ListLb = ControlAs<TOvLabel>(*this, "ListLb");
  SelNum = ControlAs<TOvLabel>(*this, "SelNum");
  Sum = ControlAs<TOvLabel>(*this, "Sum");
  SelectAllBtn = ControlAs<TOvButton>(*this, "SelectAllBtn");
  WithdrawLv = ControlAs<TOvListView>(*this, "WithdrawLv");
  DetailPctr = ControlAs<TOvPageControl>(*this, "DetailPctr");
  DetailSht = ControlAs<TTabSheet>(*this, "DetailSht");
  IeWeb = ControlAs<TOvWebBrowser>(*this, "IeWeb");
  FlowSht = ControlAs<TTabSheet>(*this, "FlowSht");
  FlowLv = ControlAs<TOvListView>(*this, "FlowLv");
  AttachSht = ControlAs<TTabSheet>(*this, "AttachSht");
  AttachLv = ControlAs<TOvListView>(*this, "AttachLv");
  DownloadBtn = ControlAs<TOvButton>(*this, "DownloadBtn");
  ViewBtn = ControlAs<TOvButton>(*this, "ViewBtn");
  WithdrawBtn = ControlAs<TOvButton>(*this, "WithdrawBtn");
  ExitBtn = ControlAs<TOvButton>(*this, "ExitBtn");
  HelpBtn = ControlAs<TOvButton>(*this, "HelpBtn");

  DateTypeCbx->SetDropDownList(true);
  WithdrawLv->SetMultiSelect(true);
  WithdrawLv->SetRowSelect(true);
  WithdrawLv->SetGridLines(true);
  AddFlowColumns(FlowLv);
  AddAttachmentColumns(AttachLv);
  DetailPctr->SetActivePage(DetailSht);
  HelpBtn->SetHelpKeyword("Services/Credit/Cancel the Credit Application Service");
  HelpBtn->SetVisible(false);
  for (TOvButton* button : {WithdrawBtn, DownloadBtn, ViewBtn}) button->SetEnabled(false);

  query_bar_ = std::make_unique<QueryBar>(this, BgnDatEd, EndDatEd, DateTypeCbx,
                                          kProcessingDateTypes, kOptionalDates);
  list_ = std::make_unique<RecordList>(WithdrawLv, Sum, SelNum, kWithdrawColumns);
  list_->AddColumns();
  pages_ = std::make_unique<DetailPages>(
      DetailSheets{DetailPctr, DetailSht, IeWeb, nullptr, nullptr, FlowSht, FlowLv, AttachSht,
                   AttachLv, DownloadBtn, ViewBtn},
      ShowLcDetail);
}

void TCreditCancelFrm::WireEvents() {
  QueryBtn->OnClick = Guarded(&TCreditCancelFrm::QueryBtnClick);
  BgnDatBtn->OnClick = Guarded(&TCreditCancelFrm::BgnDatBtnClick);
  EndDatBtn->OnClick = Guarded(&TCreditCancelFrm::EndDatBtnClick);
  BgnDatEd->OnExit = Guarded(&TCreditCancelFrm::BgnDatEdExit);
  EndDatEd->OnExit = Guarded(&TCreditCancelFrm::EndDatEdExit);
  WithdrawLv->OnSelectItem = Guarded(&TCreditCancelFrm::WithdrawLvSelectItem);
  WithdrawLv->OnColumnClick = Guarded(&TCreditCancelFrm::WithdrawLvColumnClick);
  SelectAllBtn->OnClick = Guarded(&TCreditCancelFrm::SelectAllBtnClick);
  DetailPctr->OnChange = Guarded(&TCreditCancelFrm::DetailPctrChange);
  AttachLv->OnSelectItem = Guarded(&TCreditCancelFrm::AttachLvSelectItem);
  AttachLv->OnDblClick = Guarded(&TCreditCancelFrm::ViewBtnClick);
  ViewBtn->OnClick = Guarded(&TCreditCancelFrm::ViewBtnClick);
  DownloadBtn->OnClick = Guarded(&TCreditCancelFrm::DownloadBtnClick);
  WithdrawBtn->OnClick = Guarded(&TCreditCancelFrm::WithdrawBtnClick);
  ExitBtn->OnClick = Guarded(&TCreditCancelFrm::ExitBtnClick);
  HelpBtn->OnClick = Guarded(&TCreditCancelFrm::HelpBtnClick);
  OnClose = [this](TObject* s, TCloseAction&) { RunGuarded([&] { FormClose(s); }); };
}

void TCreditCancelFrm::FormCreate(TObject* sender) {
  TTemplateFrm::FormCreate(sender);
  query_bar_->Init(BankToday());
  pages_->HideOptionalPages();
}

// --- Query ---------------------------------------------------------------------------------

void TCreditCancelFrm::QueryBtnClick(TObject*) {
  if (!query_bar_->CheckDates()) return;
  query_bar_->WriteTo(condition_);
  condition_["MINAMT"] = "";
  condition_["MAXAMT"] = "";
  Query();
}

void TCreditCancelFrm::Query() {
  list_->Query(kWithdrawalListQuery, condition_, *pages_, [this] { AfterQuery(); });
}

void TCreditCancelFrm::AfterQuery() {
  WithdrawBtn->SetEnabled(list_->SelCount() > 0);
  list_->UpdateSum();
  list_->UpdateSelNum();
  pages_->HideOptionalPages();
}

// --- Dates -----------------------------------------------------------------------------------

void TCreditCancelFrm::BgnDatEdExit(TObject*) { query_bar_->CheckDateEdit(BgnDatEd, ExitBtn); }
void TCreditCancelFrm::EndDatEdExit(TObject*) { query_bar_->CheckDateEdit(EndDatEd, ExitBtn); }
void TCreditCancelFrm::BgnDatBtnClick(TObject*) { QueryBar::PickDate(BgnDatEd); }
void TCreditCancelFrm::EndDatBtnClick(TObject*) { QueryBar::PickDate(EndDatEd); }

// --- Selection and detail pages --------------------------------------------------------------

void TCreditCancelFrm::WithdrawLvSelectItem(TObject*, TListItem*, bool selected) {
  if (list_->Updating()) return;
  // The button follows the event itself: deselecting one row disables it even while other rows
  // stay selected.
  WithdrawBtn->SetEnabled(selected);
  UpdateSelection();
}

void TCreditCancelFrm::UpdateSelection() {
  pages_->LeaveOptionalPages();
  list_->UpdateSelNum();
  if (list_->SelCount() != 1) {
    pages_->Blank();
    return;
  }
  pages_->Select(list_->SelectedValue("REQNBR"), list_->SelectedValue("ATHFLG") == "Y", false);
}

void TCreditCancelFrm::DetailPctrChange(TObject*) { pages_->LoadActivePage(); }

void TCreditCancelFrm::SelectAllBtnClick(TObject*) {
  list_->SelectAll();
  WithdrawBtn->SetEnabled(list_->SelCount() > 0);
  UpdateSelection();
  WithdrawLv->SetFocus();
}

void TCreditCancelFrm::WithdrawLvColumnClick(TObject*, int column) {
  SortListByColumn(WithdrawLv, column);
}
void TCreditCancelFrm::AttachLvSelectItem(TObject*, TListItem*, bool) {
  pages_->AttachmentSelectionChanged();
}
void TCreditCancelFrm::ViewBtnClick(TObject*) { pages_->ViewAttachment(); }
void TCreditCancelFrm::DownloadBtnClick(TObject*) { pages_->DownloadAttachment(Handle()); }

// --- Withdrawal ------------------------------------------------------------------------------

void TCreditCancelFrm::WithdrawBtnClick(TObject*) {
  if (MessageDlg(MessageText("OVCD102"), Caption(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
    Process();
  }
}

void TCreditCancelFrm::Process() {
  ProcessSelectedRows(
      *list_, [this](const ProcessPackage& package) { return SendPackage(package); }, "OVPY255");
  WithdrawBtn->SetEnabled(list_->SelCount() > 0);
  UpdateSelection();
}

PackageReply TCreditCancelFrm::SendPackage(const ProcessPackage& package) {
  return SendListPackage(package, kWithdrawAction, "");
}

void TCreditCancelFrm::ExitBtnClick(TObject*) { Close(); }

void TCreditCancelFrm::HelpBtnClick(TObject*) {
  WORD key = VK_F1;
  FormKeyDown(this, key, 0);
}

void TCreditCancelFrm::FormClose(TObject*) { list_->Clear(); }
