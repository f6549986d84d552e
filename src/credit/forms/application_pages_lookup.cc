// ApplicationPages: the beneficiary look-up in the active list and the draft editor's debit
// account of three boxes.
#include <algorithm>

#include "base/text_trim.h"
#include "beneficiary/beneficiary_book.h"
#include "beneficiary/book_files.h"
#include "beneficiary/forms/benef_query_form.h"
#include "beneficiary/local_info_store.h"
#include "beneficiary/permitted_list.h"
#include "credit/account_entry.h"
#include "credit/forms/application_pages.h"
#include "credit/lc_control.h"
#include "forms/template_form.h"
#include "hostlink/common.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

// Answers the position of the first record whose CRTSQN equals `number` exactly, or -1 when none
// does. For example, numbers "7" and "9" with `number` "9" give 1. Callers trim the text before
// passing it.
int IndexOfNumber(const Records& list, const std::string& number) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (Field(list[i], "CRTSQN") == number) return static_cast<int>(i);
  }
  return -1;
}

// The DBAACC accounts as entries, each with its parts (branch, account, currency).
std::vector<std::vector<std::string>> DraftAccounts() {
  std::vector<std::vector<std::string>> accounts;
  for (const Record& account : DebitAccounts()) {
    std::string entry = FormatAccountEntry(Field(account, "BBKNBR"), Field(account, "ACCNBR"),
                                           Field(account, "CCYNBR"), Field(account, "RELNBR"));
    std::vector<std::string> parts = AccountEntryParts(entry);
    // Padding to three parts before the entry is put in front makes every entry at least four
    // long: [entry, branch, account, currency]. Callers can then index 1 to 3 even when
    // AccountEntryParts gives fewer parts.
    parts.resize(std::max<size_t>(parts.size(), 3));
    parts.insert(parts.begin(), entry);
    accounts.push_back(parts);
  }
  return accounts;
}

// Empty items and items already listed are skipped, so a branch or currency shared by several
// accounts is listed once.
void AddOnce(TCustomCombo* box, const std::string& item) {
  if (!item.empty() && box->IndexOf(item) < 0) box->AddItem(item);
}

}  // namespace

// --- Beneficiary -----------------------------------------------------------------------------

void ApplicationPages::LookUpBeneficiary() {
  // While WriteRecord fills RVSNEd, the record's own beneficiary values must stay as shown rather
  // than be replaced by the list's record.
  if (filling_) return;
  std::string number = TrimBlanks(Control<TCustomEdit>("RVSNEd")->Text());
  if (number.empty()) return;
  Records list = ::ActiveBeneficiaries();
  int index = IndexOfNumber(list, number);
  if (index >= 0) FillBeneficiary(list[index]);
}

void ApplicationPages::LeaveBeneficiaryNumber() {
  // Focus going to the cancel control skips this check, as it does for the other fields.
  if (form_->ActiveControl() == cancel_) return;
  auto* edit = Control<TCustomEdit>("RVSNEd");
  std::string number = TrimBlanks(edit->Text());
  if (number.empty()) return;
  // A listed number fills the fields. An unknown one passes silently unless the permitted list is
  // active.
  if (IndexOfNumber(::ActiveBeneficiaries(), number) >= 0) {
    LookUpBeneficiary();
    return;
  }
  // Only a restricted mode insists on a number of the bank's list.
  if (ActiveBeneficiaryList() == kPermittedSection) {
    form_->SetInputError(true);
    Common::ShowMessageCode("OVPY115", "", Common::MessageKind::kError);
    edit->SetFocus();
  }
}

// A number not in the list starts at the first record whatever the step. A step past either end
// does nothing: with three records, current index 2 and step 1, next is 3 and nothing is filled.
void ApplicationPages::StepBeneficiary(int step) {
  Records list = ::ActiveBeneficiaries();
  if (list.empty()) return;
  int index = IndexOfNumber(list, TrimBlanks(Control<TCustomEdit>("RVSNEd")->Text()));
  int next = index < 0 ? 0 : index + step;
  if (next < 0 || next >= static_cast<int>(list.size())) return;
  FillBeneficiary(list[next]);
}

void ApplicationPages::PickBeneficiary() {
  // A negative index means nothing was chosen. The index is checked against the active list read
  // now before it is used.
  int index = ChooseBeneficiary(form_);
  if (index < 0) return;
  Records list = ::ActiveBeneficiaries();
  if (index < static_cast<int>(list.size())) FillBeneficiary(list[index]);
}

void ApplicationPages::MakeBeneficiaryNumber() {
  // The number comes from the stored offline book whichever list is active.
  Control<TCustomEdit>("RVSNEd")->SetText(NextBeneficiaryNumber(StoredBeneficiaries()));
}

bool ApplicationPages::KeepOnlyPermittedBeneficiary() {
  const std::string name = TrimBlanks(Control<TCustomEdit>("BNameEd")->Text());
  const std::string account = TrimBlanks(Control<TCustomEdit>("BAccountEd")->Text());
  // Each permitted record is tested alone, so the first whose name and account match is shown.
  // Nothing counts as cleared then.
  for (const Record& permitted : LocalInfoStore().GetVecProperty(kPermittedSection)) {
    if (IsPermittedBeneficiary(name, account, {permitted})) {
      FillBeneficiary(permitted);
      return false;
    }
  }
  bool cleared = false;
  for (const char* edit : {"RVSNEd", "BNameEd", "BAccountEd", "BBankEd", "BDtrEd", "BPostEd"}) {
    auto* field = Control<TCustomEdit>(edit);
    // Every field is emptied, but only one that held non-blank text makes the answer true.
    cleared = cleared || !TrimBlanks(field->Text()).empty();
    field->Clear();
  }
  for (const char* box : {"BPvcCbx", "BCtyCbx"}) {
    auto* combo = Control<TCustomCombo>(box);
    cleared = cleared || !TrimBlanks(combo->Text()).empty();
    combo->SetItemIndex(-1);
    combo->SetText("");
  }
  // The city items belong to the province just unset, so they go too.
  Control<TCustomCombo>("BCtyCbx")->ClearItems();
  return cleared;
}

// --- A field's fault ---------------------------------------------------------------------------

void ApplicationPages::ShowRecordFault(const RecordFault& fault) {
  Common::ShowMessageCode(FaultMessage(fault), "", Common::MessageKind::kError);
  std::string name;
  // Without a break, the last row whose key matches names the control.
  for (const ApplicationControl* row : rows_) {
    if (fault.key == row->key) name = row->row.name;
  }
  if (name.empty()) name = ApplicationFieldControl(fault.key);
  // The editor shows the account in DbtAccCbx, not in the application form's account box.
  if (name == "AAccountCbx" && owner_ == PagesOwner::kDraftEditor) name = "DbtAccCbx";
  // Deferral days come from whichever of the two day edits the basis chosen enables.
  if (name == "BillDelayEd" && !Control<TControl>(name)->Enabled()) name = "BillSubmitEd";
  // A name that finds no windowed control leaves only the message shown.
  auto* control = dynamic_cast<TWinControl*>(form_->FindComponent(name));
  if (control == nullptr) return;
  // The nearest tab sheet above the control is activated so the control is visible before it is
  // focused.
  for (TControl* parent = control->Parent(); parent != nullptr; parent = parent->Parent()) {
    if (auto* page = dynamic_cast<TTabSheet*>(parent)) {
      Control<TOvPageControl>("mainPctr")->SetActivePage(page);
      break;
    }
  }
  // A disabled control cannot take the focus, so it is only shown.
  if (control->Enabled()) control->SetFocus();
}

// --- The draft editor's account --------------------------------------------------------------

void ApplicationPages::LoadDraftAccounts(bool choose_first) {
  auto* accounts = Control<TCustomCombo>("DbtAccCbx");
  auto* currencies = Control<TCustomCombo>("CcyNbrCbx");
  auto* branches = Control<TCustomCombo>("DbtBbkCbx");
  // All three boxes are emptied first, so a reload does not repeat items.
  for (TCustomCombo* box : {accounts, currencies, branches}) box->ClearItems();
  for (const std::vector<std::string>& account : DraftAccounts()) {
    // Every entry is listed, even a repeated one. Index 1 is the branch and index 3 the currency.
    accounts->AddItem(account[0]);
    AddOnce(branches, account[1]);
    AddOnce(currencies, account[3]);
  }
  // Choosing the first entry runs DraftAccountChosen. That replaces the entry's text with its bare
  // account number and fills the currency and branch.
  if (choose_first && !accounts->Items().empty()) {
    accounts->SetItemIndex(0);
    DraftAccountChosen();
  }
}

void ApplicationPages::DraftAccountChosen() {
  auto* accounts = Control<TCustomCombo>("DbtAccCbx");
  std::string text = TrimBlanks(accounts->Text());
  for (const std::vector<std::string>& account : DraftAccounts()) {
    // An entry chosen from the list, or its account number typed.
    if (text != account[0] && text != account[2]) continue;
    accounts->SetText(account[2]);
    Control<TCustomCombo>("DbtBbkCbx")->SetText(account[1]);
    Control<TCustomCombo>("CcyNbrCbx")->SetText(account[3]);
    return;
  }
}

// The record's parts are formatted into an entry and split again, so branch and currency show as
// the list's entries give them. A box whose record field is empty shows nothing rather than a
// part.
void ApplicationPages::WriteDraftAccount(const Record& record) {
  std::vector<std::string> parts = AccountEntryParts(FormatAccountEntry(
      Field(record, "ACCBBK"), Field(record, "ACCNBR"), Field(record, "CCYNBR"), ""));
  parts.resize(std::max<size_t>(parts.size(), 3));
  Control<TCustomCombo>("DbtAccCbx")->SetText(Field(record, "ACCNBR"));
  Control<TCustomCombo>("DbtBbkCbx")->SetText(Field(record, "ACCBBK").empty() ? "" : parts[0]);
  Control<TCustomCombo>("CcyNbrCbx")->SetText(Field(record, "CCYNBR").empty() ? "" : parts[2]);
}
