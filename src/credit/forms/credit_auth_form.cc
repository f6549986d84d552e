/*
 * Builds the approval list form on TCreditListFrm from kAuthForm and kAuthColumns, keeps pointers
 * to the shared and own controls it names, and wires their events through Guarded. A query fills
 * the list, and QueryDone and EnableForSelection then set Agree, Refuse and Print for the current
 * rows and selection. Agree or Refuse asks for confirmation, then ProcessSelectedRows sends the
 * selected rows in packages, each through SendPackage with the joined opinion. SelectionChanged
 * then refreshes the buttons. The destructor resets the global CreditAuthFrm only when it still
 * points at this instance.
 */
#include "credit/forms/credit_auth_form.h"

#include "credit/forms/credit_auth_condition_form.h"
#include "credit/forms/lc_detail.h"
#include "credit/forms/list_processing.h"
#include "credit/message_text.h"
#include "hostlink/common.h"
#include "print/forms/record_view.h"
#include "refdata/field_rules.h"
#include "toolkit/desktop.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

TCreditAuthFrm* CreditAuthFrm = nullptr;

namespace {

// The approval list.
const ListColumns kAuthColumns = ProcessingColumns("实例号", {});

// The form as a desktop draws it (client area 780 x 560): the hint under the list, the opinion
// and the buttons under the pages.
// clang-format off
const ListFormDescription kAuthForm = {
    "CreditAuthFrm", "信用证开证申请业务审批", TCreditAuthFrm::kHelpContext, 780, 560,
    "HelpBtn", 490, "Services/Credit/Approve Payment Settlement Service",
    kApprovalListQuery, kProcessingDateTypes, kOptionalDates, ShowLcDetail, nullptr,
    {"BgnDatBtn", "EndDatBtn", 232, 110, "高级查询(&D)", {}},  // pickers, date type, advanced
    {"AuthLv", nullptr, 180, true},                            // no label, several rows chosen
    {266, 200, false, true},                                   // the flow page, no L/C page
    {{"TOvLabel", "HintLb", "", "提示：Ctrl/Shift加鼠标点击选择多笔记录", 8, 248, 400, 13},
     {"TOvLabel", "PrcLb", "", "请在此输入审批意见", 8, 474, 200, 13},
     {"TOvRichEdit", "PrcTxt", "", "", 8, 490, 560, 62},
     {"TOvButton", "AgreeBtn", "", "同意(&A)", 586, 490, 90, 25},
     {"TOvButton", "RefuseBtn", "", "否决(&R)", 682, 490, 90, 25},
     {"TOvButton", "PrintBtn", "", "打印(&P)", 586, 524, 90, 25}}};
// clang-format on

}  // namespace

TCreditAuthFrm::TCreditAuthFrm(TComponent* owner) : TCreditListFrm(owner, kAuthForm, kAuthColumns) {
  SetTag(1);
  BgnDatBtn = bar().begin_picker();
  EndDatBtn = bar().end_picker();
  AdvanceQueryBtn = bar().advanced();
  AuthLv = list().view();
  HintLb = Own<TOvLabel>("HintLb");
  FlowSht = pages().sheets().flow;
  FlowLv = pages().sheets().flow_list;
  PrcLb = Own<TOvLabel>("PrcLb");
  PrcTxt = Own<TOvRichEdit>("PrcTxt");
  AgreeBtn = Own<TOvButton>("AgreeBtn");
  RefuseBtn = Own<TOvButton>("RefuseBtn");
  PrintBtn = Own<TOvButton>("PrintBtn");
  HelpBtn = Own<TOvButton>("HelpBtn");
  PrcLb->SetFocusControl(PrcTxt);
  // The three buttons stay disabled until a query fills the list and rows are selected.
  for (TOvButton* button : {AgreeBtn, RefuseBtn, PrintBtn}) button->SetEnabled(false);

  QueryBtn->OnClick = Guarded(&TCreditAuthFrm::QueryBtnClick);
  AdvanceQueryBtn->OnClick = Guarded(&TCreditAuthFrm::AdvanceQueryBtnClick);
  BgnDatBtn->OnClick = Guarded(&TCreditAuthFrm::BgnDatBtnClick);
  EndDatBtn->OnClick = Guarded(&TCreditAuthFrm::EndDatBtnClick);
  PrcTxt->OnExit = Guarded(&TCreditAuthFrm::PrcTxtExit);
  AuthLv->OnSelectItem = Guarded(&TCreditAuthFrm::AuthLvSelectItem);
  AuthLv->OnColumnClick = Guarded(&TCreditAuthFrm::AuthLvColumnClick);
  AgreeBtn->OnClick = Guarded(&TCreditAuthFrm::AgreeBtnClick);
  RefuseBtn->OnClick = Guarded(&TCreditAuthFrm::RefuseBtnClick);
  PrintBtn->OnClick = Guarded(&TCreditAuthFrm::PrintBtnClick);
  // ShowHelp takes no sender, so it is wrapped in a lambda and run under RunGuarded like the other
  // handlers.
  HelpBtn->OnClick = [this](TObject*) { RunGuarded([this] { ShowHelp(); }); };
}

TCreditAuthFrm::~TCreditAuthFrm() {
  // Only the registered instance clears the global. Destroying any other instance leaves it alone.
  if (CreditAuthFrm == this) CreditAuthFrm = nullptr;
}

// --- Query ---------------------------------------------------------------------------------

void TCreditAuthFrm::QueryBtnClick(TObject*) {
  if (ReadQuickCondition()) Query();
}

void TCreditAuthFrm::AdvanceQueryBtnClick(TObject*) { AdvancedQuery<TCreditAuthConditionFrm>(); }

void TCreditAuthFrm::QueryDone() {
  EnableForSelection();
  // This overrides Print after EnableForSelection. With three rows and one selected, Print is
  // first enabled and then disabled here, since the list does not have exactly one row.
  PrintBtn->SetEnabled(list().Count() == 1);
  pages().HideOptionalPages();
}

void TCreditAuthFrm::EnableForSelection() {
  const bool any = list().SelCount() > 0;
  // Print is enabled with any selection here, even though QueryDone limits it to a one-row list.
  for (TOvButton* button : {AgreeBtn, RefuseBtn, PrintBtn}) button->SetEnabled(any);
}

// --- Forwards to the shared controls ---------------------------------------------------------

void TCreditAuthFrm::BgnDatBtnClick(TObject*) { bar().PickBegin(); }
void TCreditAuthFrm::EndDatBtnClick(TObject*) { bar().PickEnd(); }
void TCreditAuthFrm::AuthLvSelectItem(TObject*, TListItem*, bool) { ListSelectItem(); }
void TCreditAuthFrm::AuthLvColumnClick(TObject*, int column) { SortListByColumn(AuthLv, column); }

// --- Opinion and processing ------------------------------------------------------------------

void TCreditAuthFrm::PrcTxtExit(TObject*) {
  // The check is skipped when the focus is moving to ExitBtn, so a bad opinion never blocks
  // leaving the form.
  ApplyFieldCheck(ValidateFreeTextField(PrcTxt->Text(), ActiveControl() == ExitBtn), PrcTxt);
}

void TCreditAuthFrm::AgreeBtnClick(TObject*) {
  if (Confirmed("OVCD086")) Process(true);
}

void TCreditAuthFrm::RefuseBtnClick(TObject*) {
  if (Confirmed("OVCD087")) Process(false);
}

bool TCreditAuthFrm::Confirmed(const char* code) {
  return MessageDlg(MessageText(code), Caption(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void TCreditAuthFrm::Process(bool agree) {
  ProcessSelectedRows(
      list(), [&](const ProcessPackage& package) { return SendPackage(agree, package); },
      "OVCD091");
  // Refreshes the buttons for whatever selection is left once the packages have been sent.
  SelectionChanged();
}

PackageReply TCreditAuthFrm::SendPackage(bool agree, const ProcessPackage& package) {
  std::string opinion = JoinOpinion(PrcTxt->Lines());
  // The limit is on the joined text's byte count and is checked before the free-text check. Too
  // long a text refuses the package, and with it the packages still to come.
  if (opinion.size() > kMaxOpinionBytes) return RefuseOpinion("OVCD186");
  // The exit check may have been skipped, and joining the lines can form an escape token that
  // no single line held.
  const FieldCheck free_text = ValidateFreeTextField(opinion, false);
  if (!free_text.Accepted()) return RefuseOpinion(free_text.message);
  // The same opinion goes with every package. agree only picks the action.
  return SendListPackage(package, agree ? kAgreeAction : kRefuseAction, opinion);
}

PackageReply TCreditAuthFrm::RefuseOpinion(const std::string& code) {
  Common::ShowMessageCode(code, "", Common::MessageKind::kError);
  PrcTxt->SetFocus();
  PackageReply refused;
  // A reply with sent false is what stops the remaining packages.
  refused.sent = false;
  return refused;
}

void TCreditAuthFrm::PrintBtnClick(TObject*) {
  // A cancelled print job is the person's choice, not an error.
  PrintWebView(IeWeb, false);
}
