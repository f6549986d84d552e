#include "credit/forms/credit_auth_form.h"

#include <memory>

#include "credit/forms/credit_auth_condition_form.h"
#include "credit/forms/lc_detail.h"
#include "credit/forms/list_processing.h"
#include "credit/message_text.h"
#include "hostlink/bank_date.h"
#include "hostlink/common.h"
#include "print/forms/record_view.h"
#include "refdata/field_rules.h"
#include "toolkit/control_table.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

TCreditAuthFrm* CreditAuthFrm = nullptr;

namespace {

// The approval list: the request number and the attachment flag are hidden columns.
const ListColumns kAuthColumns = {{"实例号", "REQNBR", 0},         {"期望日期", "C_EPTDAT", 120},
                                  {"申请人帐号", "C_ACCNBR", 200}, {"开证金额", "C_TRSAMT", 110},
                                  {"受益人名称", "BNFNAM", 160},   {"受益人帐号", "BNFACC", 140},
                                  {"业务参考号", "YURREF", 120},   {"附件", "ATHFLG", 0}};
constexpr int kAmountColumn = 3;

// The form as a desktop draws it (client area 780 x 560), in tab order.
const TControlRow kAuthControls[] = {
    {"TOvEdit", "BgnDatEd", "", "", 8, 8, 80, 21, 8, TTextType::ttDate},
    {"TOvButton", "BgnDatBtn", "", "...", 90, 8, 21, 21},
    {"TOvEdit", "EndDatEd", "", "", 120, 8, 80, 21, 8, TTextType::ttDate},
    {"TOvButton", "EndDatBtn", "", "...", 202, 8, 21, 21},
    {"TOvComboBox", "DateTypeCbx", "", "", 232, 8, 110, 21},
    {"TOvButton", "QueryBtn", "", "查询(&Q)", 352, 7, 80, 23},
    {"TOvButton", "AdvanceQueryBtn", "", "高级查询(&D)", 440, 7, 96, 23},
    {"TOvLabel", "SelNum", "", "", 8, 42, 330, 13},
    {"TOvLabel", "Sum", "", "", 346, 42, 330, 13},
    {"TOvButton", "SelectAllBtn", "", "全选(&L)", 692, 37, 80, 23},
    {"TOvListView", "AuthLv", "", "", 8, 64, 764, 180},
    {"TOvLabel", "HintLb", "", "提示：Ctrl/Shift加鼠标点击选择多笔记录", 8, 248, 400, 13},
    {"TOvPageControl", "DetailPctr", "", "", 8, 266, 764, 200},
    {"TTabSheet", "DetailSht", "DetailPctr", "业务明细", 4, 24, 756, 172},
    {"TOvWebBrowser", "IeWeb", "DetailSht", "", 0, 0, 756, 172},
    {"TTabSheet", "FlowSht", "DetailPctr", "业务流程", 4, 24, 756, 172},
    {"TOvListView", "FlowLv", "FlowSht", "", 0, 0, 756, 172},
    {"TTabSheet", "AttachSht", "DetailPctr", "附件", 4, 24, 756, 172},
    {"TOvListView", "AttachLv", "AttachSht", "", 0, 0, 756, 140},
    {"TOvButton", "DownloadBtn", "AttachSht", "下载(&D)", 590, 145, 80, 23},
    {"TOvButton", "ViewBtn", "AttachSht", "查看(&V)", 676, 145, 80, 23},
    {"TOvLabel", "PrcLb", "", "请在此输入审批意见", 8, 474, 200, 13},
    {"TOvRichEdit", "PrcTxt", "", "", 8, 490, 560, 62},
    {"TOvButton", "AgreeBtn", "", "同意(&A)", 586, 490, 90, 25},
    {"TOvButton", "RefuseBtn", "", "否决(&R)", 682, 490, 90, 25},
    {"TOvButton", "PrintBtn", "", "打印(&P)", 586, 524, 90, 25},
    {"TOvButton", "ExitBtn", "", "退出(&X)", 682, 524, 90, 25},
    {"TOvButton", "HelpBtn", "", "帮助(&H)", 490, 524, 90, 25},
};

}  // namespace

TCreditAuthFrm::TCreditAuthFrm(TComponent* owner) : TTemplateFrm(owner) {
  SetName("CreditAuthFrm");
  SetCaption("信用证开证申请业务审批");
  SetHelpContext(kHelpContext);
  SetTag(1);
  SetBounds(0, 0, 780, 560);
  BuildControls();
  WireEvents();
  SetNumericSortColumns({kAmountColumn});
}

TCreditAuthFrm::~TCreditAuthFrm() {
  if (CreditAuthFrm == this) CreditAuthFrm = nullptr;
}

void TCreditAuthFrm::BuildControls() {
  ::BuildControls(*this, kAuthControls);
  BgnDatEd = ControlAs<TOvEdit>(*this, "BgnDatEd");
  BgnDatBtn = ControlAs<TOvButton>(*this, "BgnDatBtn");
  EndDatEd = ControlAs<TOvEdit>(*this, "EndDatEd");
  EndDatBtn = ControlAs<TOvButton>(*this, "EndDatBtn");
  DateTypeCbx = ControlAs<TOvComboBox>(*this, "DateTypeCbx");
  QueryBtn = ControlAs<TOvButton>(*this, "QueryBtn");
  AdvanceQueryBtn = ControlAs<TOvButton>(*this, "AdvanceQueryBtn");
  SelNum = ControlAs<TOvLabel>(*this, "SelNum");
  Sum = ControlAs<TOvLabel>(*this, "Sum");
  SelectAllBtn = ControlAs<TOvButton>(*this, "SelectAllBtn");
  AuthLv = ControlAs<TOvListView>(*this, "AuthLv");
  HintLb = ControlAs<TOvLabel>(*this, "HintLb");
  DetailPctr = ControlAs<TOvPageControl>(*this, "DetailPctr");
  DetailSht = ControlAs<TTabSheet>(*this, "DetailSht");
  IeWeb = ControlAs<TOvWebBrowser>(*this, "IeWeb");
  FlowSht = ControlAs<TTabSheet>(*this, "FlowSht");
  FlowLv = ControlAs<TOvListView>(*this, "FlowLv");
  AttachSht = ControlAs<TTabSheet>(*this, "AttachSht");
  AttachLv = ControlAs<TOvListView>(*this, "AttachLv");
  DownloadBtn = ControlAs<TOvButton>(*this, "DownloadBtn");
  ViewBtn = ControlAs<TOvButton>(*this, "ViewBtn");
  PrcLb = ControlAs<TOvLabel>(*this, "PrcLb");
  PrcTxt = ControlAs<TOvRichEdit>(*this, "PrcTxt");
  AgreeBtn = ControlAs<TOvButton>(*this, "AgreeBtn");
  RefuseBtn = ControlAs<TOvButton>(*this, "RefuseBtn");
  PrintBtn = ControlAs<TOvButton>(*this, "PrintBtn");
  ExitBtn = ControlAs<TOvButton>(*this, "ExitBtn");
  HelpBtn = ControlAs<TOvButton>(*this, "HelpBtn");

  DateTypeCbx->SetDropDownList(true);
  AuthLv->SetMultiSelect(true);
  AuthLv->SetRowSelect(true);
  AuthLv->SetGridLines(true);
  AddFlowColumns(FlowLv);
  AddAttachmentColumns(AttachLv);
  DetailPctr->SetActivePage(DetailSht);
  PrcLb->SetFocusControl(PrcTxt);
  HelpBtn->SetHelpKeyword("Services/Credit/Approve Payment Settlement Service");
  HelpBtn->SetVisible(false);
  for (TOvButton* button : {AgreeBtn, RefuseBtn, PrintBtn, DownloadBtn, ViewBtn}) {
    button->SetEnabled(false);
  }

  query_bar_ = std::make_unique<QueryBar>(this, BgnDatEd, EndDatEd, DateTypeCbx,
                                          kProcessingDateTypes, kOptionalDates);
  list_ = std::make_unique<RecordList>(AuthLv, Sum, SelNum, kAuthColumns);
  list_->AddColumns();
  pages_ = std::make_unique<DetailPages>(
      DetailSheets{DetailPctr, DetailSht, IeWeb, nullptr, nullptr, FlowSht, FlowLv, AttachSht,
                   AttachLv, DownloadBtn, ViewBtn},
      ShowLcDetail);
}

void TCreditAuthFrm::WireEvents() {
  QueryBtn->OnClick = Guarded(&TCreditAuthFrm::QueryBtnClick);
  AdvanceQueryBtn->OnClick = Guarded(&TCreditAuthFrm::AdvanceQueryBtnClick);
  BgnDatBtn->OnClick = Guarded(&TCreditAuthFrm::BgnDatBtnClick);
  EndDatBtn->OnClick = Guarded(&TCreditAuthFrm::EndDatBtnClick);
  BgnDatEd->OnExit = Guarded(&TCreditAuthFrm::BgnDatEdExit);
  EndDatEd->OnExit = Guarded(&TCreditAuthFrm::EndDatEdExit);
  PrcTxt->OnExit = Guarded(&TCreditAuthFrm::PrcTxtExit);
  AuthLv->OnSelectItem = Guarded(&TCreditAuthFrm::AuthLvSelectItem);
  AuthLv->OnColumnClick = Guarded(&TCreditAuthFrm::AuthLvColumnClick);
  SelectAllBtn->OnClick = Guarded(&TCreditAuthFrm::SelectAllBtnClick);
  DetailPctr->OnChange = Guarded(&TCreditAuthFrm::DetailPctrChange);
  AttachLv->OnSelectItem = Guarded(&TCreditAuthFrm::AttachLvSelectItem);
  AttachLv->OnDblClick = Guarded(&TCreditAuthFrm::ViewBtnClick);
  ViewBtn->OnClick = Guarded(&TCreditAuthFrm::ViewBtnClick);
  DownloadBtn->OnClick = Guarded(&TCreditAuthFrm::DownloadBtnClick);
  AgreeBtn->OnClick = Guarded(&TCreditAuthFrm::AgreeBtnClick);
  RefuseBtn->OnClick = Guarded(&TCreditAuthFrm::RefuseBtnClick);
  PrintBtn->OnClick = Guarded(&TCreditAuthFrm::PrintBtnClick);
  ExitBtn->OnClick = Guarded(&TCreditAuthFrm::ExitBtnClick);
  HelpBtn->OnClick = [this](TObject*) {
    WORD key = VK_F1;
    RunGuarded([&] { FormKeyDown(this, key, 0); });
  };
  OnClose = [this](TObject* s, TCloseAction&) { RunGuarded([&] { FormClose(s); }); };
}

void TCreditAuthFrm::FormCreate(TObject* sender) {
  TTemplateFrm::FormCreate(sender);
  query_bar_->Init(BankToday());
  pages_->HideOptionalPages();
}

// --- Query ---------------------------------------------------------------------------------

void TCreditAuthFrm::QueryBtnClick(TObject*) {
  if (!query_bar_->CheckDates()) return;
  query_bar_->WriteTo(condition_);
  condition_["MINAMT"] = "";
  condition_["MAXAMT"] = "";
  Query();
}

void TCreditAuthFrm::AdvanceQueryBtnClick(TObject*) {
  condition_["BGNDAT"] = query_bar_->Begin();
  condition_["ENDDAT"] = query_bar_->End();
  condition_["C_DATFLG"] = query_bar_->DateTypeText();
  std::unique_ptr<TCreditAuthConditionFrm> dialog(NewForm<TCreditAuthConditionFrm>(condition_));
  if (dialog->ShowModal() != mrOk) return;
  condition_ = dialog->Condition();
  query_bar_->ReadFrom(condition_);
  Query();
}

void TCreditAuthFrm::Query() {
  list_->Query(kApprovalListQuery, condition_, *pages_, [this] { AfterQuery(); });
}

void TCreditAuthFrm::AfterQuery() {
  PrintBtn->SetEnabled(list_->Count() == 1);
  bool any = list_->SelCount() > 0;
  AgreeBtn->SetEnabled(any);
  RefuseBtn->SetEnabled(any);
  list_->UpdateSum();
  list_->UpdateSelNum();
  pages_->HideOptionalPages();
}

// --- Dates -----------------------------------------------------------------------------------

void TCreditAuthFrm::BgnDatEdExit(TObject*) { query_bar_->CheckDateEdit(BgnDatEd, ExitBtn); }
void TCreditAuthFrm::EndDatEdExit(TObject*) { query_bar_->CheckDateEdit(EndDatEd, ExitBtn); }
void TCreditAuthFrm::BgnDatBtnClick(TObject*) { QueryBar::PickDate(BgnDatEd); }
void TCreditAuthFrm::EndDatBtnClick(TObject*) { QueryBar::PickDate(EndDatEd); }

// --- Opinion ---------------------------------------------------------------------------------

void TCreditAuthFrm::PrcTxtExit(TObject*) {
  ApplyFieldCheck(ValidateFreeTextField(PrcTxt->Text(), ActiveControl() == ExitBtn), PrcTxt);
}

// --- Selection and detail pages --------------------------------------------------------------

void TCreditAuthFrm::AuthLvSelectItem(TObject*, TListItem*, bool) {
  if (!list_->Updating()) UpdateSelection();
}

void TCreditAuthFrm::UpdateSelection() {
  pages_->LeaveOptionalPages();
  list_->UpdateSelNum();
  bool any = list_->SelCount() > 0;
  AgreeBtn->SetEnabled(any);
  RefuseBtn->SetEnabled(any);
  PrintBtn->SetEnabled(any);
  if (list_->SelCount() != 1) {
    pages_->Blank();
    return;
  }
  pages_->Select(list_->SelectedValue("REQNBR"), list_->SelectedValue("ATHFLG") == "Y", false);
}

void TCreditAuthFrm::DetailPctrChange(TObject*) { pages_->LoadActivePage(); }

void TCreditAuthFrm::SelectAllBtnClick(TObject*) {
  list_->SelectAll();
  UpdateSelection();
  AuthLv->SetFocus();
}

void TCreditAuthFrm::AuthLvColumnClick(TObject*, int column) { SortListByColumn(AuthLv, column); }
void TCreditAuthFrm::AttachLvSelectItem(TObject*, TListItem*, bool) {
  pages_->AttachmentSelectionChanged();
}
void TCreditAuthFrm::ViewBtnClick(TObject*) { pages_->ViewAttachment(); }
void TCreditAuthFrm::DownloadBtnClick(TObject*) { pages_->DownloadAttachment(Handle()); }

// --- Processing ------------------------------------------------------------------------------

void TCreditAuthFrm::AgreeBtnClick(TObject*) {
  if (MessageDlg(MessageText("OVCD086"), Caption(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
    Process(true);
  }
}

void TCreditAuthFrm::RefuseBtnClick(TObject*) {
  if (MessageDlg(MessageText("OVCD087"), Caption(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
    Process(false);
  }
}

void TCreditAuthFrm::Process(bool agree) {
  ProcessSelectedRows(
      *list_, [&](const ProcessPackage& package) { return SendPackage(agree, package); },
      "OVCD091");
  UpdateSelection();
}

PackageReply TCreditAuthFrm::SendPackage(bool agree, const ProcessPackage& package) {
  std::string opinion = JoinOpinion(PrcTxt->Lines());
  if (opinion.size() > kMaxOpinionBytes) {
    Common::ShowMessageCode("OVCD186", "", Common::MessageKind::kError);
    PrcTxt->SetFocus();
    PackageReply refused;
    refused.sent = false;
    return refused;
  }
  // The exit check may have been skipped, and joining the lines can form an escape token that
  // no single line held.
  const FieldCheck free_text = ValidateFreeTextField(opinion, false);
  if (!free_text.Accepted()) {
    Common::ShowMessageCode(free_text.message, "", Common::MessageKind::kError);
    PrcTxt->SetFocus();
    PackageReply refused;
    refused.sent = false;
    return refused;
  }
  return SendListPackage(package, agree ? kAgreeAction : kRefuseAction, opinion);
}

void TCreditAuthFrm::PrintBtnClick(TObject*) {
  // A cancelled print job is the person's choice, not an error.
  PrintWebView(IeWeb, false);
}

void TCreditAuthFrm::ExitBtnClick(TObject*) { Close(); }

void TCreditAuthFrm::FormClose(TObject*) { list_->Clear(); }
