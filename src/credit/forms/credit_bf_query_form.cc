/*
 * Lists the L/Cs whose beneficiary is one of the company's accounts, on top of the shared
 * query-list form. The shared base builds the layout and list from kBenfQueryForm and
 * kBenfColumns, and the constructor then picks out the named controls and hooks its own handlers.
 * InitForm fills the account combo, which must happen before a query because QueryBtnClick reads
 * the chosen account into the condition. Query then runs, and the base calls QueryDone and
 * EnableForSelection back to set the print buttons.
 */
#include "credit/forms/credit_bf_query_form.h"

#include "credit/account_entry.h"
#include "credit/forms/lc_detail.h"
#include "credit/lc_control.h"
#include "hostlink/common.h"
#include "print/forms/record_view.h"
#include "toolkit/std_controls.h"

TCreditBFQueryFrm* CreditBFQueryFrm = nullptr;

namespace {

// The beneficiary's list.
const ListColumns kBenfColumns = {
    {"流程实例号", "REQNBR", kHiddenColumn},
    {"经办日", "OPRDAT", 80},
    {"信用证编号", "LCCNBR", 110, kSavedColumn},
    {"申请人名称", "APPNAM", 170, kSavedColumn},
    {"申请人帐号", "C_ACCNBR", 200, kSavedColumn},
    {"开证金额", "C_TRSAMT", 110, kSavedColumn | kNumericColumn},
    {"受益人帐号", "BNFACC", 140, kSavedColumn},
    {"状态", "C_STSFLG", 90, kSavedColumn},
    {"是否有附件", "ATHFLG", kHiddenColumn},
    {"业务参考号", "YURREF", 120, kSavedColumn},
    {"有效期", "EPRDAT", 80},
};

// The form as a desktop draws it (client area 780 x 580); the account sits in the query bar.
// clang-format off
const ListFormDescription kBenfQueryForm = {
    "CreditBFQueryFrm", "受益人信用证查询", TCreditBFQueryFrm::kHelpContext, 780, 580,
    "helpBtn", 298, "Services/Credit/Bnf Inquire Credit Application Service",
    kBeneficiaryListQuery, kBeneficiaryDateTypes, kRequiredHundredDays, ShowLcBenfDetail, nullptr,
    {"BgnDatBtn", "EndDatBtn", 530, 100, nullptr,
     {{"TOvLabel", "AccountLb", "", "帐号：", 232, 12, 40, 13},
      {"TOvComboBox", "AccountCbx", "", "", 272, 8, 250, 21}}},
    {"ResultLv", "以下是查询到的业务信息", 200, false},  // one row chosen at a time
    {272, 260, false, false},                            // detail and attachments only
    TCreditQueryListFrm::ButtonRows(544)};
// clang-format on

}  // namespace

TCreditBFQueryFrm::TCreditBFQueryFrm(TComponent* owner)
    : TCreditQueryListFrm(owner, kBenfQueryForm, kBenfColumns, "CREDIT_BFQUERY") {
  // The date picker buttons belong to the shared bar, so the form keeps only pointers to them.
  BgnDatBtn = bar().begin_picker();
  EndDatBtn = bar().end_picker();
  AccountLb = Own<TOvLabel>("AccountLb");
  AccountCbx = Own<TOvComboBox>("AccountCbx");
  AccountLb->SetFocusControl(AccountCbx);
  // As a drop-down list, the combo's text is always one of the entries CompanyAccountEntries
  // supplied, which AccountOf and BranchOf then split.
  AccountCbx->SetDropDownList(true);
  PrintBtn->SetHint("打印全部收方信息");

  QueryBtn->OnClick = Guarded(&TCreditBFQueryFrm::QueryBtnClick);
  BgnDatBtn->OnClick = Guarded(&TCreditBFQueryFrm::BgnDatBtnClick);
  EndDatBtn->OnClick = Guarded(&TCreditBFQueryFrm::EndDatBtnClick);
  PrintBtn->OnClick = Guarded(&TCreditBFQueryFrm::PrintBtnClick);
}

TCreditBFQueryFrm::~TCreditBFQueryFrm() {
  if (CreditBFQueryFrm == this) CreditBFQueryFrm = nullptr;
}

void TCreditBFQueryFrm::InitForm() {
  // The status scope spans the account lookup, so its status is shown while the entries load.
  Common::StatusScope status("OVCD083");
  AccountCbx->SetItems(CompanyAccountEntries());
  AccountCbx->SetItemIndex(0);
}

void TCreditBFQueryFrm::QueryBtnClick(TObject*) {
  // A refused quick condition stops here, before the account is written into the condition, so
  // nothing is sent.
  if (!ReadQuickCondition()) return;
  std::string account = AccountCbx->Text();
  // One combo entry gives two condition keys: the account number and the branch it belongs to.
  condition()["BNFACC"] = AccountOf(account);
  condition()["BNFBBK"] = BranchOf(account);
  Query();
}

void TCreditBFQueryFrm::QueryDone() {
  // Both print buttons depend only on the row count, so an empty result disables them.
  PrintBtn->SetEnabled(list().Count() > 0);
  btnPrintList->SetEnabled(list().Count() > 0);
}

// PrintBtn prints the page of the selected row (IeWeb), so it follows the selection count rather
// than the row count.
void TCreditBFQueryFrm::EnableForSelection() { PrintBtn->SetEnabled(list().SelCount() > 0); }

Record TCreditBFQueryFrm::ListHeader() const {
  Record header = TCreditQueryListFrm::ListHeader();
  // The printed or saved list header also names the account that was queried.
  header["ACCOUNT"] = AccountCbx->Text();
  return header;
}

void TCreditBFQueryFrm::BgnDatBtnClick(TObject*) { bar().PickBegin(); }
void TCreditBFQueryFrm::EndDatBtnClick(TObject*) { bar().PickEnd(); }
void TCreditBFQueryFrm::PrintBtnClick(TObject*) { PrintWebView(IeWeb, false); }
