// TCreditApplyForm: the beneficiary look-up, attachments, the letter of undertaking, the checks
// and the submission.
#include <cstdio>
#include <memory>
#include <set>

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "beneficiary/beneficiary_book.h"
#include "beneficiary/book_files.h"
#include "beneficiary/forms/benef_query_form.h"
#include "beneficiary/local_info_store.h"
#include "beneficiary/permitted_list.h"
#include "credit/account_entry.h"
#include "credit/application_faults.h"
#include "credit/application_memory.h"
#include "credit/application_record.h"
#include "credit/file_transfer.h"
#include "credit/forms/credit_apply_form.h"
#include "credit/lc_control.h"
#include "credit/local_file_name.h"
#include "credit/message_text.h"
#include "credit/submission.h"
#include "credit/undertaking_letter.h"
#include "hostlink/bank_date.h"
#include "hostlink/common.h"
#include "hostlink/sys_command.h"
#include "print/forms/record_view.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"
#include "toolkit/button_control.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

// Serves both as the key for the open dialog's file filter and as the kind the upload is stored
// under, so the two always name the same type.
const char kAttachmentType[] = "LCATTACH";

}  // namespace

// --- Beneficiary -----------------------------------------------------------------------------

void TCreditApplyForm::RVSNEdChange(TObject*) { pages_->LookUpBeneficiary(); }
void TCreditApplyForm::RVSNEdExit(TObject*) { pages_->LeaveBeneficiaryNumber(); }

// Up steps by -1 and down by +1. Any other key is left alone.
void TCreditApplyForm::RVSNEdKeyDown(TObject*, WORD& key, TShiftState) {
  if (key == VK_UP) pages_->StepBeneficiary(-1);
  if (key == VK_DOWN) pages_->StepBeneficiary(1);
}

// btNext steps by -1 like the up arrow key, and the other button steps by +1 like the down key, so
// both controls move through the beneficiaries in the same direction.
void TCreditApplyForm::RVSNUdClick(TObject*, TUDBtnType button) {
  pages_->StepBeneficiary(button == TUDBtnType::btNext ? -1 : 1);
}

void TCreditApplyForm::RVSNEdDblClick(TObject*) { pages_->PickBeneficiary(); }
void TCreditApplyForm::btAutoMakeClick(TObject*) { pages_->MakeBeneficiaryNumber(); }

// --- Attachments -----------------------------------------------------------------------------

void TCreditApplyForm::AddBtnClick(TObject*) {
  // Without g_SysProperty the limit is 0, so the test below refuses every attachment. With a limit
  // of 5 and five numbers already kept, the message is built as "OVPY117  ;5".
  long most = g_SysProperty != nullptr ? g_SysProperty->GetAttachMaxNum(bus_mod_) : 0;
  if (static_cast<long>(attachments_.size()) >= most) {
    Common::ShowMessageCode("OVPY117  ;" + std::to_string(most), "", Common::MessageKind::kError);
    return;
  }
  // A reference of blanks only counts as empty.
  std::string yurref = TrimBlanks(YurRefEd->Text());
  if (yurref.empty()) {
    // Attachments are kept by the bank under the application's reference.
    Common::ShowMessageCode("OVCD247", "", Common::MessageKind::kError);
    // The page is made active before SetFocus, so the edit that gets the focus is on the shown
    // page.
    mainPctr->SetActivePage(pages_->Control<TTabSheet>("proposerSht"));
    YurRefEd->SetFocus();
    return;
  }
  TOvOpenDialog dialog(nullptr);
  dialog.SetFilter(g_SysProperty != nullptr ? g_SysProperty->GetFilter(kAttachmentType) : "");
  dialog.SetInitialDir(SysCommand::ReadText("SYS:LOCALFILE:DATADIR"));
  // A cancelled dialog uploads nothing and leaves both lists unchanged.
  if (!dialog.Execute()) return;
  std::string path = dialog.FileName();
  std::string name = BaseNameOf(path);
  std::string number = TFileTransfer().UploadFile(kAttachmentType, yurref, path, name);
  // attachments_ and BusAthLst are kept in the same order, so row i of the list is number
  // attachments_[i]. DeleteBtnClick depends on this.
  attachments_.push_back(number);
  BusAthLst->AddItem(name);
  // Adding an item does not select it, so Delete is enabled only if a row was already selected.
  DeleteBtn->SetEnabled(BusAthLst->ItemIndex() >= 0);
}

void TCreditApplyForm::DeleteBtnClick(TObject*) {
  int index = BusAthLst->ItemIndex();
  // No selection (-1) or a row with no matching number does nothing.
  if (index < 0 || index >= static_cast<int>(attachments_.size())) return;
  // The bank copy is deleted first. If DeleteFile throws, the erase and the row removal below
  // never run, and the number and its row stay in step.
  TFileTransfer().DeleteFile(attachments_[index]);
  attachments_.erase(attachments_.begin() + index);
  BusAthLst->DeleteItem(index);
  // Nothing is selected after a deletion, so Delete is disabled to match.
  BusAthLst->SetItemIndex(-1);
  DeleteBtn->SetEnabled(false);
}

void TCreditApplyForm::BusAthLstClick(TObject*) {
  DeleteBtn->SetEnabled(BusAthLst->ItemIndex() >= 0);
}

// --- Letter of undertaking -------------------------------------------------------------------

void TCreditApplyForm::mainPctrChange(TObject*) {
  // The letter is rebuilt each time its page becomes active, so it always shows the fields as they
  // are at that moment.
  if (mainPctr->ActivePage() == pages_->Control<TTabSheet>("PromiseSht")) ShowPromise();
}

void TCreditApplyForm::ShowPromise() {
  // The letter needs the beneficiary's name. Without it, the person is taken back to the proposer
  // page with the name edit focused.
  if (TrimBlanks(BNameEd->Text()).empty()) {
    Common::ShowMessageCode("OVCD156", "", Common::MessageKind::kError);
    mainPctr->SetActivePage(pages_->Control<TTabSheet>("proposerSht"));
    BNameEd->SetFocus();
    return;
  }
  // Stays default-constructed when ReadRecord throws, because the assignment then never happens.
  Record application;
  try {
    application = pages_->ReadRecord();
  } catch (const EOvException&) {
    // A field that cannot be read yet leaves its place in the letter empty.
  }
  // The name, the reference and the margin are read straight from their edits, so they appear in
  // the letter even when ReadRecord failed.
  Record letter = UndertakingLetter(application, BNameEd->Text(), YurRefEd->Text(),
                                    pages_->Control<TOvEdit>("SEAMEd")->Text());
  ShowRecord(IePromise, letter);
}

void TCreditApplyForm::BitBtnPrintClick(TObject*) { PrintWebView(IePromise, false); }

// --- Clearing, checks and submission ---------------------------------------------------------

void TCreditApplyForm::clearBtnClick(TObject*) {
  pages_->Clear();
  // Only the local numbers are forgotten; no DeleteFile is sent. AfterSuccess also calls this
  // after the attachments have gone with the submission.
  attachments_.clear();
  filled_account_.clear();
  DeleteBtn->SetEnabled(false);
  // The mode stays; its accounts come back with the first one chosen.
  if (ModAlsCbx->ItemIndex() >= 0) LoadAccounts();
  if (g_SysProperty != nullptr) {
    auto* provinces = pages_->Control<TOvComboBox>("BPvcCbx");
    provinces->ClearItems();
    // Only the names are loaded and the codes are dropped. Without g_SysProperty, the old items
    // stay.
    for (const auto& [code, name] : g_SysProperty->GetProvince(false)) provinces->AddItem(name);
  }
}

bool TCreditApplyForm::RunChecks() {
  // The field exit checks run first, then the input checks, then the record check. The first
  // failure stops the rest and returns false.
  if (!CheckAllExits()) return false;
  auto* margin = pages_->Control<TOvEdit>("SEAMEd");
  // An empty margin becomes "0" on the edit itself, so the checks below and the later ReadRecord
  // in Submit both see a number.
  if (TrimBlanks(margin->Text()).empty()) margin->SetText("0");
  // Checks the input against today's bank date. The first failing check gives its code and the
  // field ShowFailure points at.
  const SubmissionCheck* failed = FirstFailingCheck(pages_->ReadInput(), BankToday());
  if (failed != nullptr) {
    Common::ShowMessageCode(failed->code, "", Common::MessageKind::kError);
    pages_->ShowFailure(*failed);
    return false;
  }
  // What only the record tells: a restricted mode's beneficiary from the bank's list, and values
  // the contents document or the request cannot carry. Found here, the field is shown and
  // focused; the submission would only name it.
  bool restricted = ActiveBeneficiaryList() == kPermittedSection;
  // The permitted list is fetched only in restricted mode. Otherwise null is passed, and the
  // beneficiary is not compared with any list.
  Records permitted = restricted ? ActiveBeneficiaries() : Records();
  RecordFault fault = CheckApplicationItem(pages_->ReadRecord(), restricted ? &permitted : nullptr);
  if (fault.None()) return true;
  pages_->ShowRecordFault(fault);
  return false;
}

// Returns true only when Accept is checked. With neither button checked, it warns and shows the
// letter. With Refuse checked, it asks OVCD155: yes closes the form, no shows the letter again.
// Every path but Accept returns false.
bool TCreditApplyForm::AcceptsUndertaking() {
  auto* promise = pages_->Control<TTabSheet>("PromiseSht");
  if (pages_->Control<TButtonControl>("RadioButtonAccept")->Checked()) return true;
  if (!pages_->Control<TButtonControl>("RadioButtonUnAccept")->Checked()) {
    Common::ShowMessageCode("OVCD154", "", Common::MessageKind::kWarning);
    mainPctr->SetActivePage(promise);
    ShowPromise();
    return false;
  }
  if (MessageDlg(MessageText("OVCD155"), Caption(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
    Close();
  } else {
    mainPctr->SetActivePage(promise);
    ShowPromise();
  }
  return false;
}

void TCreditApplyForm::OkBtnClick(TObject*) {
  // The checks run first, so the undertaking question only comes once the fields pass. A false
  // from either stops the submission.
  if (!RunChecks() || !AcceptsUndertaking()) return;
  Submit();
}

void TCreditApplyForm::Submit() {
  Record record = pages_->ReadRecord();
  // Every application from this form goes with kSqrnbr set to ten zeros, whatever the pages held.
  record[lc_key::kSqrnbr] = "0000000000";
  AttachmentNumbers attachments;
  // The numbers are keyed by the record's own reference. With no attachments, the map has no
  // entry.
  if (!attachments_.empty()) attachments[Field(record, lc_key::kYurref)] = attachments_;
  Records items = {record};
  bool done;
  {
    // The braces end the status message before AfterSuccess runs.
    Common::StatusScope status("OVCD084");
    done = SubmitApplications(bus_mod_, items, attachments, true);
  }
  // A refused or failed submission leaves every field as the person typed it.
  if (!done) return;
  AfterSuccess(record);
}

void TCreditApplyForm::AfterSuccess(const Record& record) {
  // Read before clearBtnClick, so RememberApplication gets the choice made for this application,
  // whatever clearing does to the box.
  bool save_beneficiary = pages_->Control<TButtonControl>("SaveBenefChk")->Checked();
  clearBtnClick(this);
  // record refers to Submit's local copy, so clearing the pages does not change what is
  // remembered.
  RememberApplication(record, save_beneficiary);
  // Ready for the next application: its first page, the reference to type first.
  mainPctr->SetActivePage(pages_->Control<TTabSheet>("proposerSht"));
  YurRefEd->SetFocus();
}

void TCreditApplyForm::CancelBtnClick(TObject*) { Close(); }

void TCreditApplyForm::HelpBtnClick(TObject*) {
  // Help goes through FormKeyDown as an F1 press, so the button and the key take the same path.
  WORD key = VK_F1;
  FormKeyDown(this, key, 0);
}
