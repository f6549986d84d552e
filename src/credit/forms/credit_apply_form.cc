/*
 * Builds and runs the single L/C issuance application form. The constructor creates the bottom
 * buttons, has ApplicationPages build the pages, binds the published controls from both, disables
 * the buttons that need a mode or an account, and wires every event through the form's guard.
 * FormCreate then fills the mode list, the provinces, the applicant's last details and the
 * facility number, and picks the mode itself when there is only one. A mode change loads that
 * mode's control data and accounts, enables the view buttons and applies the beneficiary
 * restriction.
 */
#include "credit/forms/credit_apply_form.h"

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "beneficiary/forms/benef_query_form.h"
#include "beneficiary/local_info_store.h"
#include "beneficiary/permitted_list.h"
#include "credit/account_entry.h"
#include "credit/application_record.h"
#include "credit/file_transfer.h"
#include "credit/lc_control.h"
#include "credit/local_file_name.h"
#include "credit/message_text.h"
#include "credit/submission.h"
#include "hostlink/bank_date.h"
#include "hostlink/common.h"
#include "print/forms/record_view.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"
#include "toolkit/button_control.h"
#include "toolkit/control_table.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

// The destructor clears this only when it still points at the instance being destroyed, so closing
// an older form leaves a newer one's pointer alone.
TCreditApplyForm* CreditApplyForm = nullptr;

namespace {

// The form's own buttons below the pages (client area 800 x 620).
const TControlRow kApplyButtons[] = {
    {"TOvButton", "LoadTplBtn", "", "从模板填写", 8, 580, 130, 25},
    {"TOvButton", "SaveTplBtn", "", "存为模板", 144, 580, 130, 25},
    {"TOvButton", "helpBtn", "", "帮助(&H)", 404, 580, 90, 25},
    {"TOvButton", "OkBtn", "", "经办(&N)", 500, 580, 90, 25},
    {"TOvButton", "clearBtn", "", "清空(&C)", 596, 580, 90, 25},
    {"TOvButton", "CancelBtn", "", "退出(&X)", 692, 580, 90, 25},
};

}  // namespace

TCreditApplyForm::TCreditApplyForm(const std::string& crlnum, TComponent* owner)
    : TTemplateFrm(owner), crlnum_(crlnum) {
  SetName("CreditApplyForm");
  SetCaption("信用证开证申请");
  SetHelpContext(kHelpContext);
  SetTag(1);
  // The buttons sit at y 580 and are 25 high, so they end at 605 inside the 620-high client area.
  SetBounds(0, 0, 800, 620);
  BuildControls(*this, kApplyButtons);
  OkBtn = ControlAs<TOvButton>(*this, "OkBtn");
  clearBtn = ControlAs<TOvButton>(*this, "clearBtn");
  CancelBtn = ControlAs<TOvButton>(*this, "CancelBtn");
  helpBtn = ControlAs<TOvButton>(*this, "helpBtn");
  SaveTplBtn = ControlAs<TOvButton>(*this, "SaveTplBtn");
  LoadTplBtn = ControlAs<TOvButton>(*this, "LoadTplBtn");
  // CancelBtn must already be bound here because the pages receive it; every page control below is
  // then found through pages_.
  pages_ = std::make_unique<ApplicationPages>(this, CancelBtn);
  mainPctr = pages_->Control<TOvPageControl>("mainPctr");
  ModAlsCbx = pages_->Control<TOvComboBox>("ModAlsCbx");
  AAccountCbx = pages_->Control<TOvComboBox>("AAccountCbx");
  YurRefEd = pages_->Control<TOvEdit>("YurRefEd");
  RVSNEd = pages_->Control<TOvEdit>("RVSNEd");
  BNameEd = pages_->Control<TOvEdit>("BNameEd");
  BusAthLst = pages_->Control<TOvListBox>("BusAthLst");
  AddBtn = pages_->Control<TOvButton>("AddBtn");
  DeleteBtn = pages_->Control<TOvButton>("DeleteBtn");
  IePromise = pages_->Control<TOvWebBrowser>("IePromise");
  OkBtn->SetDefault(true);
  CancelBtn->SetCancel(true);
  helpBtn->SetHelpKeyword("Services/Credit/Single Handling of Application Service");
  helpBtn->SetVisible(false);
  // ViewModeBtn and ViewLimitBtn are enabled once a mode is chosen and QueryAccBtn once a listed
  // account is; DeleteBtn is not enabled anywhere in this file.
  for (const char* name : {"ViewModeBtn", "ViewLimitBtn", "QueryAccBtn", "DeleteBtn"}) {
    pages_->Control<TControl>(name)->SetEnabled(false);
  }
  // Wiring comes last because it reaches every control bound above.
  WireEvents();
}

TCreditApplyForm::~TCreditApplyForm() {
  if (CreditApplyForm == this) CreditApplyForm = nullptr;
}

void TCreditApplyForm::WireEvents() {
  ModAlsCbx->OnChange = Guarded(&TCreditApplyForm::ModAlsCbxChange);
  AAccountCbx->OnChange = Guarded(&TCreditApplyForm::AAccountCbxChange);
  pages_->Control<TControl>("QueryAccBtn")->OnClick = Guarded(&TCreditApplyForm::QueryAccBtnClick);
  pages_->Control<TControl>("ViewModeBtn")->OnClick = Guarded(&TCreditApplyForm::ViewModeBtnClick);
  pages_->Control<TControl>("ViewLimitBtn")->OnClick =
      Guarded(&TCreditApplyForm::ViewLimitBtnClick);
  pages_->Control<TControl>("EptDatBtn")->OnClick = Guarded(&TCreditApplyForm::GetEptDtBtnClick);
  pages_->Control<TControl>("GetDateBtn")->OnClick = Guarded(&TCreditApplyForm::GetDateBtnClick);
  pages_->Control<TControl>("LastDateBtn")->OnClick =
      Guarded(&TCreditApplyForm::GetLastDateBtnClick);
  pages_->Control<TControl>("GetBillDateBtn")->OnClick =
      Guarded(&TCreditApplyForm::GetBillDateBtnClick);
  RVSNEd->OnChange = Guarded(&TCreditApplyForm::RVSNEdChange);
  RVSNEd->OnExit = Guarded(&TCreditApplyForm::RVSNEdExit);
  RVSNEd->OnKeyDown = Guarded(&TCreditApplyForm::RVSNEdKeyDown);
  RVSNEd->OnDblClick = Guarded(&TCreditApplyForm::RVSNEdDblClick);
  pages_->Control<TOvUpDown>("RVSNUd")->OnClick = Guarded(&TCreditApplyForm::RVSNUdClick);
  // The button next to the edit does what a double-click on the edit does.
  pages_->Control<TControl>("RVSNBtn")->OnClick = Guarded(&TCreditApplyForm::RVSNEdDblClick);
  pages_->Control<TControl>("btAutoMake")->OnClick = Guarded(&TCreditApplyForm::btAutoMakeClick);
  AddBtn->OnClick = Guarded(&TCreditApplyForm::AddBtnClick);
  DeleteBtn->OnClick = Guarded(&TCreditApplyForm::DeleteBtnClick);
  BusAthLst->OnClick = Guarded(&TCreditApplyForm::BusAthLstClick);
  // The key-up event has a different signature, so this lambda adapts it and treats a key that
  // moves the selection like a click.
  BusAthLst->OnKeyUp = [this](TObject* sender, WORD&, TShiftState) {
    RunGuarded([&] { BusAthLstClick(sender); });
  };
  mainPctr->OnChange = Guarded(&TCreditApplyForm::mainPctrChange);
  pages_->Control<TControl>("BitBtnPrint")->OnClick = Guarded(&TCreditApplyForm::BitBtnPrintClick);
  OkBtn->OnClick = Guarded(&TCreditApplyForm::OkBtnClick);
  clearBtn->OnClick = Guarded(&TCreditApplyForm::clearBtnClick);
  CancelBtn->OnClick = Guarded(&TCreditApplyForm::CancelBtnClick);
  helpBtn->OnClick = Guarded(&TCreditApplyForm::HelpBtnClick);
  SaveTplBtn->OnClick = Guarded(&TCreditApplyForm::SaveTplBtnClick);
  LoadTplBtn->OnClick = Guarded(&TCreditApplyForm::LoadTplBtnClick);
}

void TCreditApplyForm::FormCreate(TObject* sender) {
  TTemplateFrm::FormCreate(sender);
  pages_->FitLabels();
  // A raise while loading goes through the form's guard instead of out of FormCreate, after the
  // labels are already fitted.
  RunGuarded([&] {
    modes_ = AuthorisedModes(kLcBusCod);
    // The combo's items are added in modes_ order, so an item index is also an index into modes_,
    // which ModAlsCbxChange relies on.
    for (const Record& mode : modes_) ModAlsCbx->AddItem(Field(mode, "MODALS"));
    if (g_SysProperty != nullptr) {
      auto* provinces = pages_->Control<TOvComboBox>("BPvcCbx");
      for (const auto& [code, name] : g_SysProperty->GetProvince(false)) provinces->AddItem(name);
    }
    TIniPlus& store = LocalInfoStore();
    // Entry 0 of APPINFO holds the applicant details used last; an empty section leaves the four
    // edits blank.
    if (store.GetSectionSize("APPINFO") > 0) {
      Record last;
      store.GetProperty(last, "APPINFO", 0);
      for (const auto& [control, key] : {std::pair{"AAddrEd", "APPADR"},
                                         {"APostEd", "APPPST"},
                                         {"PersonEd", "CTTNAM"},
                                         {"TelEd", "CTTTEL"}}) {
        pages_->Control<TOvEdit>(control)->SetText(Field(last, key));
      }
    }
    pages_->Control<TOvEdit>("edFCLNBR")->SetText(crlnum_);
    // A single mode is the user's choice already.
    if (modes_.size() == 1) {
      ModAlsCbx->SetItemIndex(0);
      // The handler is called directly so the accounts and the enabled buttons follow the
      // automatic choice.
      ModAlsCbxChange(ModAlsCbx);
    }
  });
}

// --- Mode and account ------------------------------------------------------------------------

void TCreditApplyForm::ModAlsCbxChange(TObject*) {
  int index = ModAlsCbx->ItemIndex();
  // Nothing chosen gives a negative index, and the mode, accounts and buttons are then left
  // unchanged.
  if (index < 0 || index >= static_cast<int>(modes_.size())) return;
  bus_mod_ = Field(modes_[index], "BUSMOD");
  AAccountCbx->ClearItems();
  AAccountCbx->SetText("");
  Record control;
  {
    // The status message "OVCD083" shows only while the mode's control data loads; the inner block
    // ends it before the accounts are loaded.
    Common::StatusScope status("OVCD083");
    LoadLcControl(kLcBusCod, bus_mod_, control);
  }
  LoadAccounts();
  // Called directly so QueryAccBtn follows the refilled account list.
  AAccountCbxChange(AAccountCbx);
  pages_->Control<TControl>("ViewModeBtn")->SetEnabled(true);
  pages_->Control<TControl>("ViewLimitBtn")->SetEnabled(true);
  const bool restricted = ActiveBeneficiaryList() == kPermittedSection;
  pages_->SetBeneficiaryReadOnly(restricted);
  // A restricted mode's beneficiary comes from the bank's list only: what was typed under another
  // mode does not stay behind the read-only fields.
  if (restricted && pages_->KeepOnlyPermittedBeneficiary()) {
    // The warning shows only when KeepOnlyPermittedBeneficiary answers true.
    Common::ShowMessageCode("OVCD339", "", Common::MessageKind::kWarning);
  }
}

void TCreditApplyForm::AAccountCbxChange(TObject*) {
  // A typed text that is not in the list leaves the index negative, so account details are offered
  // only for a listed account.
  pages_->Control<TControl>("QueryAccBtn")->SetEnabled(AAccountCbx->ItemIndex() >= 0);
}

void TCreditApplyForm::QueryAccBtnClick(TObject*) {
  MessageDlg(AAccountCbx->Text(), Caption(), MB_OK | MB_ICONINFORMATION);
}

void TCreditApplyForm::ViewModeBtnClick(TObject*) {
  MessageDlg(ModAlsCbx->Text() + " (" + bus_mod_ + ")", Caption(), MB_OK | MB_ICONINFORMATION);
}

void TCreditApplyForm::ViewLimitBtnClick(TObject*) {
  // Without system properties the limit shown is 0; the number goes after ";" in the key, so a
  // limit of 50 gives "OVPY071  ;50".
  long most = g_SysProperty != nullptr ? g_SysProperty->GetMaxPackageOpr() : 0;
  MessageDlg(MessageText("OVPY071  ;" + std::to_string(most)), Caption(),
             MB_OK | MB_ICONINFORMATION);
}

// --- Dates -----------------------------------------------------------------------------------

void TCreditApplyForm::PickDate(const char* name) {
  auto* edit = pages_->Control<TOvEdit>(name);
  std::string date = TrimBlanks(edit->Text());
  // The picker starts from the edit's current trimmed date, and the edit changes only when the
  // picker answers true, so cancelling keeps the old text.
  if (Desktop().PickDate(&date)) edit->SetText(date);
}

void TCreditApplyForm::GetEptDtBtnClick(TObject*) { PickDate("EptDatEd"); }
void TCreditApplyForm::GetDateBtnClick(TObject*) { PickDate("ValidDateEd"); }
void TCreditApplyForm::GetLastDateBtnClick(TObject*) { PickDate("LastDateEd"); }
void TCreditApplyForm::GetBillDateBtnClick(TObject*) { PickDate("BillDateEd"); }
