/*
 * Builds the applicant query form on the shared query-list form. The constructor takes the date
 * pickers, the advanced button and the detail pages that the base built from kQueryForm, adds its
 * own overview page, days edit, copy button and a pop-up menu with one copy item, and wires the
 * handlers. A quick query overwrites the operator and state fields of condition() before Query;
 * the advanced query goes through TCreditQryConditionFrm. The overrides QueryDone,
 * EnableForSelection and PageShown keep Print, Copy and the menu item in step with the selection
 * and the active page, and they redraw the overview from the rows already in the list, so drawing
 * it sends no bank request.
 */
#include "credit/forms/credit_query_form.h"

#include "base/ov_exception.h"
#include "credit/account_entry.h"
#include "credit/application_record.h"
#include "credit/application_reuse.h"
#include "credit/business_flow.h"
#include "credit/file_transfer.h"
#include "credit/forms/credit_apply_form.h"
#include "credit/forms/credit_qry_condition_form.h"
#include "credit/forms/lc_detail.h"
#include "credit/lc_control.h"
#include "credit/lc_overview.h"
#include "credit/message_text.h"
#include "hostlink/bank_date.h"
#include "hostlink/common.h"
#include "hostlink/sys_info.h"
#include "print/forms/record_view.h"
#include "print/print_list.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

TCreditQueryFrm* CreditQueryFrm = nullptr;

// The applicant's list. A saved list writes the expected date with its hour, in display form.
const ListColumns TCreditQueryFrm::kColumns = {
    {"流程实例号", "REQNBR", kHiddenColumn},
    {"经办日", "OPRDAT", 80, kSavedColumn},
    {"期望日期", "EPTDAT", 80, kSavedColumn, "C_EPTDAT"},
    {"信用证编号", "LCCNBR", 110},
    {"申请人帐号", "C_ACCNBR", 200, kSavedColumn},
    {"开证金额", "C_TRSAMT", 110, kSavedColumn | kNumericColumn},
    {"受益人名称", "BNFNAM", 160, kSavedColumn},
    {"受益人帐号", "BNFACC", 140, kSavedColumn},
    {"状态", "C_STSFLG", 90, kSavedColumn},
    {"是否有附件", "ATHFLG", kHiddenColumn},
    {"BUSSTS", "BUSSTS", kHiddenColumn},
    {"业务参考号", "YURREF", 120, kSavedColumn},
    {"有效期", "EPRDAT", 80},
};

namespace {

// The user's menu offers no single application: the copy could not be submitted.
const char kMsgCopyNotPermitted[] = "OVCD470";

// The overview page after the detail pages, its days ahead above the page it draws.
std::vector<TControlRow> OwnRows() {
  // The overview sheet sits in DetailPctr with the days label and edit along its top and the
  // browser below them at 30; the copy button shares the top 544 with the base's buttons.
  std::vector<TControlRow> rows = {
      {"TTabSheet", "StatSht", "DetailPctr", "概览", 4, 24, 756, 232},
      {"TOvLabel", "DaysLb", "StatSht", "到期天数:", 8, 8, 64, 13},
      {"TOvEdit", "DaysEd", "StatSht", "", 76, 4, 50, 21, 4, TTextType::ttAllDigit},
      {"TOvWebBrowser", "wbStat", "StatSht", "", 0, 30, 756, 202},
      {"TOvButton", "CopyBtn", "", "复制为新申请", 8, 544, 160, 25},
  };
  // The base's own button row is appended at the same top, so every button of the form lines up at
  // 544.
  const std::vector<TControlRow> buttons = TCreditQueryListFrm::ButtonRows(544);
  rows.insert(rows.end(), buttons.begin(), buttons.end());
  return rows;
}

// The form as a desktop draws it (client area 780 x 580).
// clang-format off
const ListFormDescription kQueryForm = {
    "CreditQueryFrm", "查询信用证开证申请业务", TCreditQueryFrm::kHelpContext, 780, 580,
    "helpBtn", 298, "Services/Credit/Inquire Credit Application Service",
    kApplicantListQuery, kApplicantDateTypes, kRequiredHundredDays, ShowLcDetail, ShowLcBenfDetail,
    {"GetBgnDatBtn", "GetEndDatBtn", 232, 110, "高级查询(&A)", {}},  // pickers, type, advanced
    {"ResultLv", "以下是查询到的开证申请业务信息", 200, true},       // several rows chosen
    {272, 260, true, true},                                          // the L/C and flow pages
    OwnRows()};
// clang-format on

}  // namespace

TCreditQueryFrm::TCreditQueryFrm(TComponent* owner, const ListColumns& columns)
    : TCreditQueryListFrm(owner, kQueryForm, columns, "CREDIT_QUERY") {
  GetBgnDatBtn = bar().begin_picker();
  GetEndDatBtn = bar().end_picker();
  AdvanceQueryBtn = bar().advanced();
  CreditSht = pages().sheets().credit;
  wbCredit = pages().sheets().credit_web;
  FlowSht = pages().sheets().flow;
  FlowLv = pages().sheets().flow_list;
  StatSht = Own<TTabSheet>("StatSht");
  DaysLb = Own<TOvLabel>("DaysLb");
  DaysEd = Own<TOvEdit>("DaysEd");
  wbStat = Own<TOvWebBrowser>("wbStat");
  CopyBtn = Own<TOvButton>("CopyBtn");
  // The button and the menu item start disabled; only EnableForSelection turns them on, and only
  // for exactly one selected row.
  CopyBtn->SetEnabled(false);
  ResultPm = new TOvPopupMenu(this);
  ResultPm->SetName("ResultPm");
  CopyMnit = new TMenuItem(this);
  CopyMnit->SetName("CopyMnit");
  CopyMnit->SetCaption("复制为新申请");
  CopyMnit->SetEnabled(false);
  ResultPm->Items()->Add(CopyMnit);
  ResultLv->SetPopupMenu(ResultPm);
  DaysLb->SetFocusControl(DaysEd);
  // The default number of days is shown before any query; the test below reads it as "30".
  DaysEd->SetText(std::to_string(kDefaultExpiryDays));

  QueryBtn->OnClick = Guarded(&TCreditQueryFrm::QueryBtnClick);
  AdvanceQueryBtn->OnClick = Guarded(&TCreditQueryFrm::AdvanceQueryBtnClick);
  GetBgnDatBtn->OnClick = Guarded(&TCreditQueryFrm::GetBgnDatBtnClick);
  GetEndDatBtn->OnClick = Guarded(&TCreditQueryFrm::GetEndDatBtnClick);
  PrintBtn->OnClick = Guarded(&TCreditQueryFrm::PrintBtnClick);
  DaysEd->OnExit = Guarded(&TCreditQueryFrm::DaysEdExit);
  CopyBtn->OnClick = Guarded(&TCreditQueryFrm::CopyBtnClick);
  // The menu item runs the same handler as the button, so the single-selection check in
  // CopyBtnClick covers both.
  CopyMnit->OnClick = Guarded(&TCreditQueryFrm::CopyBtnClick);
}

TCreditQueryFrm::~TCreditQueryFrm() {
  if (CreditQueryFrm == this) CreditQueryFrm = nullptr;
}

void TCreditQueryFrm::QueryBtnClick(TObject*) {
  // When the quick condition is refused nothing is sent; the refusal codes and the control focused
  // are listed in the test below.
  if (!ReadQuickCondition()) return;
  // These fixed values replace whatever an earlier advanced query left in condition(), so a quick
  // query always asks for every state with no operator.
  condition()["OPRLGN"] = "";
  condition()["BUSSTS"] = "*";
  condition()["AUTSTR"] = kQuickAutStr;
  condition()["RTNSTR"] = kQuickRtnStr;
  Query();
}

void TCreditQueryFrm::AdvanceQueryBtnClick(TObject*) {
  // Set before the dialog opens, so the advanced request carries PCKFLG "N".
  condition()["PCKFLG"] = "N";
  AdvancedQuery<TCreditQryConditionFrm>();
}

void TCreditQueryFrm::QueryDone() {
  // Optional pages stay hidden until a row is chosen; printing the list needs at least one row.
  pages().HideOptionalPages();
  EnableForSelection();
  btnPrintList->SetEnabled(list().Count() > 0);
  ShowOverview();
}

void TCreditQueryFrm::EnableForSelection() {
  const bool overview = DetailPctr->ActivePage() == StatSht;
  // The overview prints the whole result and so needs only a non-empty list; every other page
  // prints one application and needs exactly one selected row. With two rows and none selected,
  // Print is enabled on the overview and disabled elsewhere.
  PrintBtn->SetEnabled(overview ? list().Count() > 0 : list().SelCount() == 1);
  CopyBtn->SetEnabled(list().SelCount() == 1);
  CopyMnit->SetEnabled(list().SelCount() == 1);
}

void TCreditQueryFrm::PageShown() {
  EnableForSelection();
  ShowOverview();
}

void TCreditQueryFrm::ShowOverview() {
  // On any other page the days are not read, so an invalid entry is only reported while the
  // overview is shown.
  if (DetailPctr->ActivePage() != StatSht) return;
  int days = kDefaultExpiryDays;
  try {
    days = ExpiryDaysOf(DaysEd->Text());
  } catch (const EOvException&) {
    DaysEd->SetFocus();  // the refusal names the range; the person corrects it there
    // Rethrown so the overview is not redrawn with the default and the refusal still reaches the
    // handler's caller.
    throw;
  }
  // The overview is built from the rows already received and from the bank's date rather than the
  // local clock.
  ShowRecord(wbStat, OverviewPageRecord(BuildLcOverview(list().records(), BankToday(), days)));
}

void TCreditQueryFrm::DaysEdExit(TObject*) {
  // Leaving the edit toward Exit skips the check, so the form can still be closed while the days
  // are invalid.
  if (ActiveControl() == ExitBtn) return;
  ShowOverview();
}

void TCreditQueryFrm::CopyBtnClick(TObject*) {
  const std::vector<std::string> selected = list().SelectedNumbers();
  // The pop-up item can run even when the button is disabled, so the selection is checked again
  // here.
  if (selected.size() != 1) return;
  // The copy is completed and submitted in the single application, which the user's menu offers
  // to those who may handle the L/C business.
  if (AuthorisedModes(kLcBusCod).empty()) {
    Common::ShowMessageCode(kMsgCopyNotPermitted, "", Common::MessageKind::kWarning);
    return;
  }
  // The contents document is downloaded by its IFSNBR; an exception from the fetch propagates, so
  // OpenApplicationCopy is never reached and nothing opens.
  const Record copy = FetchApplicationCopy(selected.front(), [](const std::string& ifsnbr) {
    return TFileTransfer().DownloadText(ifsnbr);
  });
  OpenApplicationCopy(copy);
}

void TCreditQueryFrm::GetBgnDatBtnClick(TObject*) { bar().PickBegin(); }
void TCreditQueryFrm::GetEndDatBtnClick(TObject*) { bar().PickEnd(); }

void TCreditQueryFrm::PrintBtnClick(TObject*) {
  // The overview page prints its browser and every page other than the flow page prints IeWeb;
  // only the flow page builds a report.
  if (DetailPctr->ActivePage() == StatSht) {
    PrintWebView(wbStat, false);
    return;
  }
  if (DetailPctr->ActivePage() != FlowSht) {
    PrintWebView(IeWeb, false);
    return;
  }
  const std::string& reqnbr = pages().Selected();
  // With no selected application there is nothing to print.
  if (reqnbr.empty()) return;
  ::Records rows = FlowOf(reqnbr, pages().flow_cache());
  // The company the user acts for, as the report header names it.
  const std::string company = RelatedCompanyName(TSysCorpInfo().RelNbr());
  // Every flow row carries the company name, so each report line has it.
  for (Record& row : rows) row["CORPNAME"] = company;
  PrintList(rows, {{"TITLE", MessageText("OVCD187")}}, "PAY_FLOW");
}
