/*
 * Lets the company withdraw applications still open to withdrawal, on top of the shared list form.
 * The base builds the query bar, the list with a state column and the detail pages from
 * kCancelForm, and the constructor picks out the named controls and hooks the handlers. A query
 * fills the list, and QueryDone sets the button and hides the optional pages. WithdrawBtnClick
 * asks for confirmation, and Process hands the selected rows to ProcessSelectedRows, which sends
 * them through SendPackage, shows the outcome and leaves SelectionChanged to refresh the form.
 */
#include "credit/forms/credit_cancel_form.h"

#include "credit/forms/lc_detail.h"
#include "credit/forms/list_processing.h"
#include "credit/message_text.h"
#include "toolkit/desktop.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

TCreditCancelFrm* CreditCancelFrm = nullptr;

namespace {

// The withdrawal list: the processing list with the state of each application.
const ListColumns kWithdrawColumns = ProcessingColumns("流程实例号", {{"状态", "C_STSFLG", 90}});

// The form as a desktop draws it (client area 780 x 560).
// clang-format off
const ListFormDescription kCancelForm = {
    "CreditCancelFrm", "撤消信用证申请业务", TCreditCancelFrm::kHelpContext, 780, 560,
    "HelpBtn", 490, "Services/Credit/Cancel the Credit Application Service",
    kWithdrawalListQuery, kProcessingDateTypes, kOptionalDates, ShowLcDetail, nullptr,
    {"BgnDatBtn", "EndDatBtn", 232, 110, nullptr, {}},          // no advanced query
    {"WithdrawLv", "以下是可撤消的信用证申请业务", 200, true},  // several rows chosen
    {272, 240, false, true},                                    // the flow page, no L/C page
    {{"TOvButton", "WithdrawBtn", "", "撤消(&C)", 586, 524, 90, 25}}};
// clang-format on

}  // namespace

TCreditCancelFrm::TCreditCancelFrm(TComponent* owner)
    : TCreditListFrm(owner, kCancelForm, kWithdrawColumns) {
  // The picker buttons and the flow sheet belong to the shared bar and pages, so the form keeps
  // only pointers to them.
  BgnDatBtn = bar().begin_picker();
  EndDatBtn = bar().end_picker();
  ListLb = Own<TOvLabel>("ListLb");
  WithdrawLv = list().view();
  FlowSht = pages().sheets().flow;
  FlowLv = pages().sheets().flow_list;
  WithdrawBtn = Own<TOvButton>("WithdrawBtn");
  HelpBtn = Own<TOvButton>("HelpBtn");
  // Nothing is selected before the first query, so withdrawal starts disabled.
  WithdrawBtn->SetEnabled(false);

  QueryBtn->OnClick = Guarded(&TCreditCancelFrm::QueryBtnClick);
  BgnDatBtn->OnClick = Guarded(&TCreditCancelFrm::BgnDatBtnClick);
  EndDatBtn->OnClick = Guarded(&TCreditCancelFrm::EndDatBtnClick);
  WithdrawLv->OnSelectItem = Guarded(&TCreditCancelFrm::WithdrawLvSelectItem);
  WithdrawLv->OnColumnClick = Guarded(&TCreditCancelFrm::WithdrawLvColumnClick);
  WithdrawBtn->OnClick = Guarded(&TCreditCancelFrm::WithdrawBtnClick);
  HelpBtn->OnClick = Guarded(&TCreditCancelFrm::HelpBtnClick);
}

TCreditCancelFrm::~TCreditCancelFrm() {
  if (CreditCancelFrm == this) CreditCancelFrm = nullptr;
}

// --- Query and selection ---------------------------------------------------------------------

void TCreditCancelFrm::QueryBtnClick(TObject*) {
  // A refused quick condition sends nothing and leaves the previous list in place.
  if (ReadQuickCondition()) Query();
}

void TCreditCancelFrm::QueryDone() {
  // After each query the button follows the new selection count, and the optional pages are hidden
  // again until a row is chosen.
  EnableForSelection();
  pages().HideOptionalPages();
}

void TCreditCancelFrm::EnableForSelection() { WithdrawBtn->SetEnabled(list().SelCount() > 0); }

void TCreditCancelFrm::WithdrawLvSelectItem(TObject*, TListItem*, bool selected) {
  // While the list is being refilled it fires select events row by row, and these are ignored so
  // the button and detail follow only the person's clicks.
  if (list().Updating()) return;
  // The button follows the event itself: deselecting one row disables it even while other rows
  // stay selected.
  WithdrawBtn->SetEnabled(selected);
  ShowSelection();
}

// --- Forwards to the shared controls ---------------------------------------------------------

void TCreditCancelFrm::BgnDatBtnClick(TObject*) { bar().PickBegin(); }
void TCreditCancelFrm::EndDatBtnClick(TObject*) { bar().PickEnd(); }
void TCreditCancelFrm::WithdrawLvColumnClick(TObject*, int column) {
  SortListByColumn(WithdrawLv, column);
}
void TCreditCancelFrm::HelpBtnClick(TObject*) { ShowHelp(); }

// --- Withdrawal ------------------------------------------------------------------------------

void TCreditCancelFrm::WithdrawBtnClick(TObject*) {
  // Only OK goes on; Cancel or closing the question sends nothing.
  if (MessageDlg(MessageText("OVCD102"), Caption(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
    Process();
  }
}

void TCreditCancelFrm::Process() {
  // Rows that are never sent get the text of "OVPY255". In the tests, three rows with the first
  // exchange refused leave the first two with the refusal's text and the third with this one.
  ProcessSelectedRows(
      list(), [this](const ProcessPackage& package) { return SendPackage(package); }, "OVPY255");
  // Withdrawn rows leave the list, so the button and detail are recomputed from what is still
  // selected.
  SelectionChanged();
}

PackageReply TCreditCancelFrm::SendPackage(const ProcessPackage& package) {
  // The empty opinion means the request carries only the number, the action flag and the reserved
  // flag, as the tests expect.
  return SendListPackage(package, kWithdrawAction, "");
}
