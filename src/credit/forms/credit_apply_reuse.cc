// TCreditApplyForm: the pages saved as a template, filled from a template or from a copy of an
// earlier application, and the account a filled record names.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "beneficiary/permitted_list.h"
#include "credit/account_entry.h"
#include "credit/application_record.h"
#include "credit/application_reuse.h"
#include "credit/forms/credit_apply_form.h"
#include "credit/forms/credit_tpl_list_form.h"
#include "credit/forms/credit_tpl_name_form.h"
#include "credit/lc_control.h"
#include "credit/message_text.h"
#include "credit/template_store.h"
#include "finance/finance.h"
#include "forms/show_in_host.h"
#include "hostlink/bank_date.h"
#include "hostlink/common.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

const char kMsgCopied[] = "OVCD411";
const char kMsgReplaceTemplate[] = "OVCD409";
const char kMsgTemplateSaved[] = "OVCD434";
const char kMsgNoTemplates[] = "OVCD435";
// The title of the name dialog when a template is saved.
const char kSaveTitle[] = "存为模板";

// The keys of the application record a template leaves out: the reference, the dates, the
// amounts. Filling from a template keeps what the person typed for them.
std::set<std::string> KeysTemplatesLeaveOut() {
  std::set<std::string> keys;
  for (size_t i = 0; i < kReuseKeyCount; ++i) {
    if (!kReuseKeys[i].templated) keys.insert(kReuseKeys[i].key);
  }
  return keys;
}

TFinance& TemplateFinance() {
  if (g_Finance == nullptr) throw EOvException("OVMF116");
  return *g_Finance;
}

// The name a new template is offered: its beneficiary's, when a name may be that long.
std::string SuggestedName(const std::string& beneficiary) {
  std::string name = TrimBlanks(beneficiary);
  return name.size() <= kMaxTemplateNameBytes ? name : "";
}

}  // namespace

// --- Accounts --------------------------------------------------------------------------------

void TCreditApplyForm::LoadAccounts() {
  AAccountCbx->ClearItems();
  AAccountCbx->SetText("");
  int chosen = -1;
  const Records accounts = DebitAccounts();
  for (size_t i = 0; i < accounts.size(); ++i) {
    const Record& account = accounts[i];
    AAccountCbx->AddItem(FormatAccountEntry(Field(account, "BBKNBR"), Field(account, "ACCNBR"),
                                            Field(account, "CCYNBR"), Field(account, "RELNBR")));
    const bool filled = !filled_account_.empty() &&
                        Field(account, "ACCNBR") == Field(filled_account_, lc_key::kAccnbr) &&
                        Field(account, "CCYNBR") == Field(filled_account_, lc_key::kCcynbr) &&
                        Field(account, "BBKNBR") == Field(filled_account_, lc_key::kAccbbk);
    if (filled || chosen < 0) chosen = static_cast<int>(i);
  }
  AAccountCbx->SetItemIndex(chosen);
}

// --- Filling ---------------------------------------------------------------------------------

void TCreditApplyForm::FieldRulesAfterFilling(const Record& record, int account) {
  filled_account_ = {{lc_key::kAccnbr, Field(record, lc_key::kAccnbr)},
                     {lc_key::kCcynbr, Field(record, lc_key::kCcynbr)},
                     {lc_key::kAccbbk, Field(record, lc_key::kAccbbk)}};
  if (ModAlsCbx->ItemIndex() >= 0) {
    LoadAccounts();
    // An account this mode does not offer leaves the one chosen before.
    const std::string chosen = AccountOf(AAccountCbx->Text());
    if (chosen != Field(record, lc_key::kAccnbr) && account >= 0 &&
        account < static_cast<int>(AAccountCbx->Items().size())) {
      AAccountCbx->SetItemIndex(account);
    }
  }
  AAccountCbxChange(AAccountCbx);
  // As if the beneficiary's number had been typed: the active list's record fills the fields.
  pages_->LookUpBeneficiary();
  const bool restricted = !bus_mod_.empty() && ActiveBeneficiaryList() == kPermittedSection;
  if (restricted && pages_->KeepOnlyPermittedBeneficiary()) {
    Common::ShowMessageCode("OVCD339", "", Common::MessageKind::kWarning);
  }
}

void TCreditApplyForm::FillFromTemplate(const Record& terms) {
  std::set<std::string> kept = KeysTemplatesLeaveOut();
  // A credit facility number the host handed over is this application's.
  if (!crlnum_.empty()) kept.insert(lc_key::kFclnbr);
  const std::vector<std::string> attachment_names = BusAthLst->Items();
  const int account = AAccountCbx->ItemIndex();
  pages_->WriteRecordKeeping(terms, kept);
  // The attachments belong to the reference, which stays.
  for (const std::string& name : attachment_names) BusAthLst->AddItem(name);
  DeleteBtn->SetEnabled(false);
  FieldRulesAfterFilling(terms, account);
  mainPctr->SetActivePage(pages_->Control<TTabSheet>("proposerSht"));
  CheckAllExits();
}

void TCreditApplyForm::FillFromCopy(const Record& copy) {
  const int account = AAccountCbx->ItemIndex();
  clearBtnClick(this);
  pages_->WriteRecord(copy);
  if (!crlnum_.empty() && Field(copy, lc_key::kFclnbr).empty()) {
    pages_->Control<TOvEdit>("edFCLNBR")->SetText(crlnum_);
  }
  FieldRulesAfterFilling(copy, account);
  Common::ShowMessageCode(kMsgCopied);
  // The reference is the first thing the person gives.
  mainPctr->SetActivePage(pages_->Control<TTabSheet>("proposerSht"));
  YurRefEd->SetFocus();
  CheckAllExits();
}

TCreditApplyForm* OpenApplicationCopy(const Record& copy) {
  std::unique_ptr<TCreditApplyForm> form(NewForm<TCreditApplyForm>(""));
  ShowInHost(form.get());
  CreditApplyForm = form.release();
  CreditApplyForm->FillFromCopy(copy);
  return CreditApplyForm;
}

// --- Templates -------------------------------------------------------------------------------

void TCreditApplyForm::SaveTplBtnClick(TObject*) {
  const std::set<std::string> left_out = KeysTemplatesLeaveOut();
  // A template keeps no value that its exit check would refuse once filled in again.
  if (!pages_->CheckFieldsWithout(left_out)) return;
  const Record application = pages_->ReadRecordWithout(left_out);
  TemplateStore store(TemplateFinance(), ModuleTemplatePath());
  store.List();  // a file that cannot be read is refused before anything is asked
  std::string name = SuggestedName(BNameEd->Text());
  for (;;) {
    if (!AskTemplateName(this, kSaveTitle, &name)) return;
    if (!store.Contains(name)) break;
    // No keeps the dialog open for another name.
    if (MessageDlg(MessageText(MessageWithParams(kMsgReplaceTemplate, name)), Caption(),
                   MB_YESNO | MB_ICONQUESTION) == IDYES) {
      break;
    }
  }
  store.Save(name, application, BankToday());
  Common::ShowMessageCode(MessageWithParams(kMsgTemplateSaved, name));
}

void TCreditApplyForm::LoadTplBtnClick(TObject*) {
  TemplateStore store(TemplateFinance(), ModuleTemplatePath());
  if (store.List().empty()) {
    Common::ShowMessageCode(kMsgNoTemplates);
    return;
  }
  std::string name;
  if (!ChooseTemplate(this, store, &name)) return;
  FillFromTemplate(store.Use(name, BankToday()));
}
