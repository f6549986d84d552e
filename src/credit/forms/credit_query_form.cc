#include "credit/forms/credit_query_form.h"

#include <vector>

#include "credit/account_entry.h"
#include "credit/business_flow.h"
#include "credit/forms/credit_qry_condition_form.h"
#include "credit/forms/lc_detail.h"
#include "credit/message_text.h"
#include "hostlink/bank_date.h"
#include "hostlink/common.h"
#include "hostlink/sys_info.h"
#include "print/forms/record_view.h"
#include "print/print_list.h"
#include "toolkit/control_table.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

TCreditQueryFrm* CreditQueryFrm = nullptr;

namespace {

// The applicant's list; the request number, the attachment flag and BUSSTS are hidden.
const ListColumns kQueryColumns = {
    {"流程实例号", "REQNBR", 0},     {"经办日", "OPRDAT", 80},        {"期望日期", "EPTDAT", 80},
    {"信用证编号", "LCCNBR", 110},   {"申请人帐号", "C_ACCNBR", 200}, {"开证金额", "C_TRSAMT", 110},
    {"受益人名称", "BNFNAM", 160},   {"受益人帐号", "BNFACC", 140},   {"状态", "C_STSFLG", 90},
    {"是否有附件", "ATHFLG", 0},     {"BUSSTS", "BUSSTS", 0},          {"业务参考号", "YURREF", 120},
    {"有效期", "EPRDAT", 80}};
constexpr int kAmountColumn = 5;
// The keys of a saved list, in this order.
const std::vector<std::string> kSavedKeys = {"OPRDAT", "C_EPTDAT", "C_ACCNBR", "C_TRSAMT",
                                             "BNFNAM", "BNFACC",   "C_STSFLG", "YURREF"};

// The form as a desktop draws it (client area 780 x 580), in tab order.
const TControlRow kQueryControls[] = {
    {"TOvEdit", "BgnDatEd", "", "", 8, 8, 80, 21, 8, TTextType::ttDate},
    {"TOvButton", "GetBgnDatBtn", "", "...", 90, 8, 21, 21},
    {"TOvEdit", "EndDatEd", "", "", 120, 8, 80, 21, 8, TTextType::ttDate},
    {"TOvButton", "GetEndDatBtn", "", "...", 202, 8, 21, 21},
    {"TOvComboBox", "DateTypeCbx", "", "", 232, 8, 110, 21},
    {"TOvButton", "QueryBtn", "", "查询(&Q)", 352, 7, 80, 23},
    {"TOvButton", "AdvanceQueryBtn", "", "高级查询(&A)", 440, 7, 96, 23},
    {"TOvLabel", "ListLb", "", "以下是查询到的开证申请业务信息", 8, 42, 240, 13},
    {"TOvLabel", "SelNum", "", "", 256, 42, 210, 13},
    {"TOvLabel", "Sum", "", "", 474, 42, 210, 13},
    {"TOvButton", "SelectAllBtn", "", "全选(&L)", 692, 37, 80, 23},
    {"TOvListView", "ResultLv", "", "", 8, 64, 764, 200},
    {"TOvPageControl", "DetailPctr", "", "", 8, 272, 764, 260},
    {"TTabSheet", "DetailSht", "DetailPctr", "业务明细", 4, 24, 756, 232},
    {"TOvWebBrowser", "IeWeb", "DetailSht", "", 0, 0, 756, 232},
    {"TTabSheet", "CreditSht", "DetailPctr", "信用证", 4, 24, 756, 232},
    {"TOvWebBrowser", "wbCredit", "CreditSht", "", 0, 0, 756, 232},
    {"TTabSheet", "FlowSht", "DetailPctr", "业务流程", 4, 24, 756, 232},
    {"TOvListView", "FlowLv", "FlowSht", "", 0, 0, 756, 232},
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

// The company the user acts for, as the report header names it.
std::string CompanyName() { return RelatedCompanyName(TSysCorpInfo().RelNbr()); }

}  // namespace

TCreditQueryFrm::TCreditQueryFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditQueryFrm");
  SetCaption("查询信用证开证申请业务");
  SetHelpContext(kHelpContext);
  SetBounds(0, 0, 780, 580);
  BuildControls();
  WireEvents();
  SetNumericSortColumns({kAmountColumn});
}

TCreditQueryFrm::~TCreditQueryFrm() {
  if (CreditQueryFrm == this) CreditQueryFrm = nullptr;
}

void TCreditQueryFrm::BuildControls() {
  ::BuildControls(*this, kQueryControls);
  BgnDatEd = ControlAs<TOvEdit>(*this, "BgnDatEd");
  GetBgnDatBtn = ControlAs<TOvButton>(*this, "GetBgnDatBtn");
  EndDatEd = ControlAs<TOvEdit>(*this, "EndDatEd");
  GetEndDatBtn = ControlAs<TOvButton>(*this, "GetEndDatBtn");
  DateTypeCbx = ControlAs<TOvComboBox>(*this, "DateTypeCbx");
  QueryBtn = ControlAs<TOvButton>(*this, "QueryBtn");
  AdvanceQueryBtn = ControlAs<TOvButton>(*this, "AdvanceQueryBtn");
  ListLb = ControlAs<TOvLabel>(*this, "ListLb");
  SelNum = ControlAs<TOvLabel>(*this, "SelNum");
  Sum = ControlAs<TOvLabel>(*this, "Sum");
  SelectAllBtn = ControlAs<TOvButton>(*this, "SelectAllBtn");
  ResultLv = ControlAs<TOvListView>(*this, "ResultLv");
  DetailPctr = ControlAs<TOvPageControl>(*this, "DetailPctr");
  DetailSht = ControlAs<TTabSheet>(*this, "DetailSht");
  IeWeb = ControlAs<TOvWebBrowser>(*this, "IeWeb");
  CreditSht = ControlAs<TTabSheet>(*this, "CreditSht");
  wbCredit = ControlAs<TOvWebBrowser>(*this, "wbCredit");
  FlowSht = ControlAs<TTabSheet>(*this, "FlowSht");
  FlowLv = ControlAs<TOvListView>(*this, "FlowLv");
  AttachSht = ControlAs<TTabSheet>(*this, "AttachSht");
  AttachLv = ControlAs<TOvListView>(*this, "AttachLv");
  DownloadBtn = ControlAs<TOvButton>(*this, "DownloadBtn");
  ViewBtn = ControlAs<TOvButton>(*this, "ViewBtn");
  PrintBtn = ControlAs<TOvButton>(*this, "PrintBtn");
  btnSave = ControlAs<TOvButton>(*this, "btnSave");
  btnPrintList = ControlAs<TOvButton>(*this, "btnPrintList");
  ExitBtn = ControlAs<TOvButton>(*this, "ExitBtn");
  helpBtn = ControlAs<TOvButton>(*this, "helpBtn");

  DateTypeCbx->SetDropDownList(true);
  ResultLv->SetMultiSelect(true);
  ResultLv->SetRowSelect(true);
  ResultLv->SetGridLines(true);
  AddFlowColumns(FlowLv);
  AddAttachmentColumns(AttachLv);
  DetailPctr->SetActivePage(DetailSht);
  helpBtn->SetHelpKeyword("Services/Credit/Inquire Credit Application Service");
  helpBtn->SetVisible(false);
  for (TOvButton* button : {PrintBtn, btnPrintList, DownloadBtn, ViewBtn}) {
    button->SetEnabled(false);
  }

  query_bar_ = std::make_unique<QueryBar>(this, BgnDatEd, EndDatEd, DateTypeCbx,
                                          kApplicantDateTypes, kRequiredHundredDays);
  list_ = std::make_unique<RecordList>(ResultLv, Sum, SelNum, kQueryColumns);
  list_->AddColumns();
  pages_ = std::make_unique<DetailPages>(
      DetailSheets{DetailPctr, DetailSht, IeWeb, CreditSht, wbCredit, FlowSht, FlowLv, AttachSht,
                   AttachLv, DownloadBtn, ViewBtn},
      ShowLcDetail, ShowLcBenfDetail);
}

void TCreditQueryFrm::WireEvents() {
  QueryBtn->OnClick = Guarded(&TCreditQueryFrm::QueryBtnClick);
  AdvanceQueryBtn->OnClick = Guarded(&TCreditQueryFrm::AdvanceQueryBtnClick);
  GetBgnDatBtn->OnClick = Guarded(&TCreditQueryFrm::GetBgnDatBtnClick);
  GetEndDatBtn->OnClick = Guarded(&TCreditQueryFrm::GetEndDatBtnClick);
  BgnDatEd->OnExit = Guarded(&TCreditQueryFrm::BgnDatEdExit);
  EndDatEd->OnExit = Guarded(&TCreditQueryFrm::EndDatEdExit);
  ResultLv->OnSelectItem = Guarded(&TCreditQueryFrm::ResultLvSelectItem);
  ResultLv->OnColumnClick = Guarded(&TCreditQueryFrm::ResultLvColumnClick);
  SelectAllBtn->OnClick = Guarded(&TCreditQueryFrm::SelectAllBtnClick);
  DetailPctr->OnChange = Guarded(&TCreditQueryFrm::DetailPctrChange);
  AttachLv->OnSelectItem = Guarded(&TCreditQueryFrm::AttachLvSelectItem);
  AttachLv->OnDblClick = Guarded(&TCreditQueryFrm::ViewBtnClick);
  ViewBtn->OnClick = Guarded(&TCreditQueryFrm::ViewBtnClick);
  DownloadBtn->OnClick = Guarded(&TCreditQueryFrm::DownloadBtnClick);
  PrintBtn->OnClick = Guarded(&TCreditQueryFrm::PrintBtnClick);
  btnSave->OnClick = Guarded(&TCreditQueryFrm::btnSaveClick);
  btnPrintList->OnClick = Guarded(&TCreditQueryFrm::btnPrintListClick);
  ExitBtn->OnClick = Guarded(&TCreditQueryFrm::ExitBtnClick);
  helpBtn->OnClick = Guarded(&TCreditQueryFrm::helpBtnClick);
  OnClose = [this](TObject* s, TCloseAction&) { RunGuarded([&] { FormClose(s); }); };
}

void TCreditQueryFrm::FormCreate(TObject* sender) {
  TTemplateFrm::FormCreate(sender);
  query_bar_->Init(BankToday());
  pages_->HideOptionalPages();
}

// --- Query ---------------------------------------------------------------------------------

void TCreditQueryFrm::QueryBtnClick(TObject*) {
  if (!query_bar_->CheckDates()) return;
  query_bar_->WriteTo(condition_);
  for (const char* key : {"MINAMT", "MAXAMT", "OPRLGN"}) condition_[key] = "";
  condition_["BUSSTS"] = "*";
  condition_["AUTSTR"] = kQuickAutStr;
  condition_["RTNSTR"] = kQuickRtnStr;
  Query();
}

void TCreditQueryFrm::AdvanceQueryBtnClick(TObject*) {
  condition_["BGNDAT"] = query_bar_->Begin();
  condition_["ENDDAT"] = query_bar_->End();
  condition_["C_DATFLG"] = query_bar_->DateTypeText();
  condition_["PCKFLG"] = "N";
  std::unique_ptr<TCreditQryConditionFrm> dialog(NewForm<TCreditQryConditionFrm>(condition_));
  if (dialog->ShowModal() != mrOk) return;
  condition_ = dialog->Condition();
  query_bar_->ReadFrom(condition_);
  Query();
}

void TCreditQueryFrm::Query() {
  list_->Query(kApplicantListQuery, condition_, *pages_, [this] { AfterQuery(); });
}

void TCreditQueryFrm::AfterQuery() {
  pages_->HideOptionalPages();
  list_->UpdateSum();
  list_->UpdateSelNum();
  PrintBtn->SetEnabled(list_->SelCount() == 1);
  btnPrintList->SetEnabled(list_->Count() > 0);
}

// --- Dates -----------------------------------------------------------------------------------

void TCreditQueryFrm::BgnDatEdExit(TObject*) { query_bar_->CheckDateEdit(BgnDatEd, ExitBtn); }
void TCreditQueryFrm::EndDatEdExit(TObject*) { query_bar_->CheckDateEdit(EndDatEd, ExitBtn); }
void TCreditQueryFrm::GetBgnDatBtnClick(TObject*) { QueryBar::PickDate(BgnDatEd); }
void TCreditQueryFrm::GetEndDatBtnClick(TObject*) { QueryBar::PickDate(EndDatEd); }

// --- Selection and detail pages --------------------------------------------------------------

void TCreditQueryFrm::ResultLvSelectItem(TObject*, TListItem*, bool) {
  if (!list_->Updating()) UpdateSelection();
}

void TCreditQueryFrm::UpdateSelection() {
  pages_->LeaveOptionalPages();
  list_->UpdateSelNum();
  PrintBtn->SetEnabled(list_->SelCount() == 1);
  if (list_->SelCount() != 1) {
    pages_->Blank();
    return;
  }
  pages_->Select(list_->SelectedValue("REQNBR"), list_->SelectedValue("ATHFLG") == "Y",
                 list_->SelectedValue("BUSSTS") == "F");
}

void TCreditQueryFrm::DetailPctrChange(TObject*) { pages_->LoadActivePage(); }

void TCreditQueryFrm::SelectAllBtnClick(TObject*) {
  list_->SelectAll();
  UpdateSelection();
  ResultLv->SetFocus();
}

void TCreditQueryFrm::ResultLvColumnClick(TObject*, int column) {
  SortListByColumn(ResultLv, column);
}
void TCreditQueryFrm::AttachLvSelectItem(TObject*, TListItem*, bool) {
  pages_->AttachmentSelectionChanged();
}
void TCreditQueryFrm::ViewBtnClick(TObject*) { pages_->ViewAttachment(); }
void TCreditQueryFrm::DownloadBtnClick(TObject*) { pages_->DownloadAttachment(Handle()); }

// --- Printing and saving ---------------------------------------------------------------------

void TCreditQueryFrm::PrintBtnClick(TObject*) {
  if (DetailPctr->ActivePage() != FlowSht) {
    PrintWebView(IeWeb, false);
    return;
  }
  const std::string& reqnbr = pages_->Selected();
  if (reqnbr.empty()) return;
  ::Records rows = FlowOf(reqnbr, pages_->flow_cache());
  std::string company = CompanyName();
  for (Record& row : rows) row["CORPNAME"] = company;
  PrintList(rows, {{"TITLE", MessageText("OVCD187")}}, "PAY_FLOW");
}

void TCreditQueryFrm::btnPrintListClick(TObject*) {
  PrintListRows(ResultLv, kQueryColumns,
                {{"BEGINDATE", BgnDatEd->Text()}, {"ENDDATE", EndDatEd->Text()}}, "CREDIT_QUERY");
}

void TCreditQueryFrm::btnSaveClick(TObject*) {
  SaveRecordsAsText(this, list_->records(), kSavedKeys);
}

void TCreditQueryFrm::ExitBtnClick(TObject*) { Close(); }

void TCreditQueryFrm::helpBtnClick(TObject*) {
  WORD key = VK_F1;
  FormKeyDown(this, key, 0);
}

void TCreditQueryFrm::FormClose(TObject*) { list_->Clear(); }
