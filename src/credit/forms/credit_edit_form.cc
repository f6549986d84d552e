/*
 * Edits a caller's list of credit application drafts one draft at a time, on the shared
 * ApplicationPages, with buttons to step back and forward, add, save and exit. ShowDraft or
 * ShowNewDraft fills the pages, and AfterShowing keeps a digest of what was shown. Edited compares
 * a fresh digest with it, and MayLeave offers to save before any move or close. SaveDraft runs
 * RunChecks, then replaces the draft in the list or appends it. An index_ of -1 means an unsaved
 * new draft. Handlers are wrapped by Guarded or RunGuarded.
 */
#include "credit/forms/credit_edit_form.h"

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "beneficiary/permitted_list.h"
#include "credit/application_memory.h"
#include "credit/application_record.h"
#include "credit/forms/draft_files.h"
#include "credit/forms/query_bar.h"
#include "credit/lc_file.h"
#include "credit/message_text.h"
#include "hostlink/bank_date.h"
#include "hostlink/common.h"
#include "refdata/sys_property.h"
#include "toolkit/button_control.h"
#include "toolkit/control_table.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

// Global pointer to the open form; the destructor clears it only when it still points at this
// instance.
TCreditEditFrm* CreditEditFrm = nullptr;

namespace {

// The form's own buttons below the pages (client area 800 x 620).
const TControlRow kEditButtons[] = {
    {"TOvButton", "LastBtn", "", "上一条", 8, 580, 80, 25},
    {"TOvButton", "NextBtn", "", "下一条", 94, 580, 80, 25},
    {"TOvLabel", "TitleLb", "", "", 184, 586, 210, 13},
    {"TOvButton", "HelpBtn", "", "帮助(&H)", 404, 580, 90, 25},
    {"TOvButton", "OkBtn", "", "保存(&S)", 500, 580, 90, 25},
    {"TOvButton", "AddBtn", "", "增加(&A)", 596, 580, 90, 25},
    {"TOvButton", "CancelBtn", "", "退出(&X)", 692, 580, 90, 25},
};

// The reference a draft may not share with another draft of the list: rows are tied to their
// drafts by it.
const char kMsgDuplicateReference[] = "OVCD281";

}  // namespace

// The drafts are held by reference, so the list must outlive the form, and each save changes the
// caller's list directly.
TCreditEditFrm::TCreditEditFrm(Records& drafts, int index, TComponent* owner)
    : TTemplateFrm(owner), drafts_(drafts), index_(index) {
  SetName("CreditEditFrm");
  SetCaption("信用证信息编辑");
  SetHelpContext(kHelpContext);
  SetBounds(0, 0, 800, 620);
  // The table builds the controls, then each is fetched by its name, so these names must match the
  // names in kEditButtons.
  BuildControls(*this, kEditButtons);
  LastBtn = ControlAs<TOvButton>(*this, "LastBtn");
  NextBtn = ControlAs<TOvButton>(*this, "NextBtn");
  TitleLb = ControlAs<TOvLabel>(*this, "TitleLb");
  HelpBtn = ControlAs<TOvButton>(*this, "HelpBtn");
  OkBtn = ControlAs<TOvButton>(*this, "OkBtn");
  AddBtn = ControlAs<TOvButton>(*this, "AddBtn");
  CancelBtn = ControlAs<TOvButton>(*this, "CancelBtn");
  // The pages are built only after CancelBtn exists, because it is passed into them.
  pages_ = std::make_unique<ApplicationPages>(this, CancelBtn, PagesOwner::kDraftEditor);
  mainPctr = pages_->Control<TOvPageControl>("mainPctr");
  DbtAccCbx = pages_->Control<TOvComboBox>("DbtAccCbx");
  YurRefEd = pages_->Control<TOvEdit>("YurRefEd");
  RVSNEd = pages_->Control<TOvEdit>("RVSNEd");
  LastBtn->SetHint("上一条支付结算信息");
  NextBtn->SetHint("下一条支付结算信息");
  OkBtn->SetDefault(true);
  CancelBtn->SetCancel(true);
  HelpBtn->SetHelpKeyword("Services/Credit/Offline Sheet Editing");
  HelpBtn->SetVisible(false);
  WireEvents();
}

TCreditEditFrm::~TCreditEditFrm() {
  if (CreditEditFrm == this) CreditEditFrm = nullptr;
}

void TCreditEditFrm::WireEvents() {
  DbtAccCbx->OnChange = Guarded(&TCreditEditFrm::DbtAccCbxChange);
  DbtAccCbx->OnExit = Guarded(&TCreditEditFrm::DbtAccCbxExit);
  LastBtn->OnClick = Guarded(&TCreditEditFrm::LastBtnClick);
  NextBtn->OnClick = Guarded(&TCreditEditFrm::NextBtnClick);
  AddBtn->OnClick = Guarded(&TCreditEditFrm::AddBtnClick);
  OkBtn->OnClick = Guarded(&TCreditEditFrm::OkBtnClick);
  CancelBtn->OnClick = Guarded(&TCreditEditFrm::CancelBtnClick);
  HelpBtn->OnClick = Guarded(&TCreditEditFrm::HelpBtnClick);
  // can_close starts false, so the form stays open unless FormCloseQuery runs far enough to set
  // it.
  OnCloseQuery = [this](TObject* sender, bool& can_close) {
    can_close = false;
    RunGuarded([&] { FormCloseQuery(sender, can_close); });
  };
  RVSNEd->OnChange = Guarded(&TCreditEditFrm::RVSNEdChange);
  RVSNEd->OnExit = Guarded(&TCreditEditFrm::RVSNEdExit);
  RVSNEd->OnKeyDown = Guarded(&TCreditEditFrm::RVSNEdKeyDown);
  RVSNEd->OnDblClick = Guarded(&TCreditEditFrm::RVSNEdDblClick);
  pages_->Control<TOvUpDown>("RVSNUd")->OnClick = Guarded(&TCreditEditFrm::RVSNUdClick);
  // The browse button shares the double-click handler, so both open the same beneficiary picker.
  pages_->Control<TControl>("RVSNBtn")->OnClick = Guarded(&TCreditEditFrm::RVSNEdDblClick);
  pages_->Control<TControl>("btAutoMake")->OnClick = Guarded(&TCreditEditFrm::btAutoMakeClick);
  // Each date button is paired with its edit; the edit pointer is captured per pair, so PickDate
  // fills the right field.
  for (auto [button, edit] : {std::pair{"EptDatBtn", "EptDatEd"},
                              {"GetDateBtn", "ValidDateEd"},
                              {"LastDateBtn", "LastDateEd"},
                              {"GetBillDateBtn", "BillDateEd"}}) {
    auto* target = pages_->Control<TOvEdit>(edit);
    pages_->Control<TControl>(button)->OnClick = [this, target](TObject*) {
      RunGuarded([&] { QueryBar::PickDate(target); });
    };
  }
}

void TCreditEditFrm::FormCreate(TObject* sender) {
  TTemplateFrm::FormCreate(sender);
  pages_->FitLabels();
  RunGuarded([&] {
    // digest_ must be set before ShowDraft, because AfterShowing takes the baseline through
    // PagesDigest, which uses it.
    digest_ = HostDigest();
    if (g_SysProperty != nullptr) {
      auto* provinces = pages_->Control<TOvComboBox>("BPvcCbx");
      for (const auto& [code, name] : g_SysProperty->GetProvince(false)) provinces->AddItem(name);
    }
    pages_->LoadDraftAccounts(false);
    // Offline, before any mode's control data set the restriction, the book is the list.
    bool restricted = false;
    // If the active list cannot be read, beneficiary fields stay editable rather than failing the
    // form.
    try {
      restricted = ActiveBeneficiaryList() == kPermittedSection;
    } catch (const EOvException&) {
      restricted = false;
    }
    pages_->SetBeneficiaryReadOnly(restricted);
    ShowDraft(index_);
  });
}

// --- Showing and leaving a draft -------------------------------------------------------------

void TCreditEditFrm::ShowDraft(int index) {
  // Any out-of-range index, -1 included, opens a blank new draft instead.
  if (index < 0 || index >= static_cast<int>(drafts_.size())) {
    ShowNewDraft();
    return;
  }
  index_ = index;
  pages_->WriteRecord(drafts_[index]);
  AfterShowing("OVCD021");
}

// -1 marks the shown draft as new until SaveDraft appends it.
void TCreditEditFrm::ShowNewDraft() {
  index_ = -1;
  pages_->Clear();
  pages_->LoadDraftAccounts(true);
  pages_->Control<TOvEdit>("EptDatEd")->SetText(BankToday());
  YurRefEd->SetText(BankNow());
  AfterShowing("OVCD020");
}

void TCreditEditFrm::AfterShowing(const char* title_code) {
  TitleLb->SetCaption(MessageText(title_code));
  // Example: with 3 drafts at index 0, Last is off and Next is on; a new draft has place 3, so
  // Last is on and Next is off, since 3 < 2 fails.
  int count = static_cast<int>(drafts_.size());
  // A new draft goes to the end of the list: the last draft is the one before it.
  int place = index_ < 0 ? count : index_;
  LastBtn->SetEnabled(place > 0);
  NextBtn->SetEnabled(place < count - 1);
  mainPctr->SetActivePage(pages_->Control<TTabSheet>("proposerSht"));
  // The baseline is taken after every control is filled, so filling them does not count as an
  // edit.
  shown_digest_ = PagesDigest();
}

// Digest of the pages as they stand now, used only to tell whether anything changed since the last
// show or save.
std::string TCreditEditFrm::PagesDigest() const {
  Record record;
  try {
    record = pages_->ReadRecord();
  } catch (const EOvException&) {
    // Pages that give no record yet (an amount being typed) are compared by their values.
    ApplicationInput input = pages_->ReadInput();
    record = Record(input.values.begin(), input.values.end());
    // The marker keeps a half-typed page from matching a readable record with the same values.
    record["#unreadable"] = "Y";
  }
  return DraftDigest(record, digest_);
}

bool TCreditEditFrm::Edited() const { return PagesDigest() != shown_digest_; }

// Answering No drops the edits and lets the move go on; Yes saves, and a failed check keeps the
// user on this draft.
bool TCreditEditFrm::MayLeave() {
  if (!Edited()) return true;
  if (MessageDlg(MessageText("OVCD079"), Caption(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return true;
  }
  return SaveDraft();
}

void TCreditEditFrm::LastBtnClick(TObject*) {
  // A new draft stands after the last one; saved on leaving, it takes that place.
  int place = index_ < 0 ? static_cast<int>(drafts_.size()) : index_;
  // Example: 3 drafts and a new one shown gives place 3; if MayLeave saves it, it is appended at
  // index 3, and draft 2 is shown.
  if (place > 0 && MayLeave()) ShowDraft(place - 1);
}

void TCreditEditFrm::NextBtnClick(TObject*) {
  // Next does nothing from a new draft or from the last draft.
  if (index_ < 0 || index_ + 1 >= static_cast<int>(drafts_.size())) return;
  if (MayLeave()) ShowDraft(index_ + 1);
}

void TCreditEditFrm::AddBtnClick(TObject*) {
  if (MayLeave()) ShowNewDraft();
}

void TCreditEditFrm::FormCloseQuery(TObject*, bool& can_close) { can_close = MayLeave(); }

void TCreditEditFrm::CancelBtnClick(TObject*) { Close(); }

// Help is routed through the form's F1 key handling, not through the hidden button's own keyword.
void TCreditEditFrm::HelpBtnClick(TObject*) {
  WORD key = VK_F1;
  FormKeyDown(this, key, 0);
}

// --- Saving ------------------------------------------------------------------------------------

bool TCreditEditFrm::RunChecks() {
  // Field exit checks run first, and a blank margin is set to "0" before the input is read for the
  // submission checks.
  if (!CheckAllExits()) return false;
  auto* margin = pages_->Control<TOvEdit>("SEAMEd");
  if (TrimBlanks(margin->Text()).empty()) margin->SetText("0");
  // A draft has no mode, and its expected date is settled when its file is read: checks 4 on.
  const SubmissionCheck* failed = FirstFailingCheck(pages_->ReadInput(), BankToday(), 4);
  if (failed != nullptr) {
    Common::ShowMessageCode(failed->code, "", Common::MessageKind::kError);
    pages_->ShowFailure(*failed);
    return false;
  }
  // The record must also pass CarriedFault; a fault is shown on the pages and blocks the save.
  RecordFault fault = CarriedFault(pages_->ReadRecord());
  if (!fault.None()) {
    pages_->ShowRecordFault(fault);
    return false;
  }
  std::string reference = TrimBlanks(YurRefEd->Text());
  // The draft's own slot is skipped; a new draft (index -1) is compared with every draft in the
  // list.
  for (int i = 0; i < static_cast<int>(drafts_.size()); ++i) {
    if (i != index_ && Field(drafts_[i], lc_key::kYurref) == reference) {
      Common::ShowMessageCode(kMsgDuplicateReference, "", Common::MessageKind::kError);
      mainPctr->SetActivePage(pages_->Control<TTabSheet>("proposerSht"));
      YurRefEd->SetFocus();
      return false;
    }
  }
  return true;
}

bool TCreditEditFrm::SaveDraft() {
  if (!RunChecks()) return false;
  Record record = pages_->ReadRecord();
  // A saved draft keeps keys the pages do not show; a new draft has none to keep.
  if (index_ >= 0) KeepUnshownKeys(drafts_[index_], record);
  CompleteDraft(record, DraftBankIsOwn);
  if (index_ < 0) {
    drafts_.push_back(record);
    // The appended draft becomes the current one, so later saves replace it rather than append
    // again.
    index_ = static_cast<int>(drafts_.size()) - 1;
  } else {
    drafts_[index_] = record;
  }
  // Set on every successful save and never cleared in this form.
  saved_ = true;
  RememberApplication(record, pages_->Control<TButtonControl>("SaveBenefChk")->Checked());
  // Resets the baseline, so the just-saved draft counts as unedited, and updates Last and Next for
  // the new count.
  AfterShowing("OVCD021");
  return true;
}

void TCreditEditFrm::OkBtnClick(TObject*) { SaveDraft(); }

// --- Account and beneficiary -----------------------------------------------------------------

void TCreditEditFrm::DbtAccCbxChange(TObject*) {
  // A change acts only once an item is chosen; leaving the box always re-applies the account.
  if (DbtAccCbx->ItemIndex() >= 0) pages_->DraftAccountChosen();
}

void TCreditEditFrm::DbtAccCbxExit(TObject*) { pages_->DraftAccountChosen(); }

void TCreditEditFrm::RVSNEdChange(TObject*) { pages_->LookUpBeneficiary(); }
void TCreditEditFrm::RVSNEdExit(TObject*) { pages_->LeaveBeneficiaryNumber(); }

void TCreditEditFrm::RVSNEdKeyDown(TObject*, WORD& key, TShiftState) {
  // Up steps the beneficiary by -1 and Down by +1.
  if (key == VK_UP) pages_->StepBeneficiary(-1);
  if (key == VK_DOWN) pages_->StepBeneficiary(1);
}

void TCreditEditFrm::RVSNUdClick(TObject*, TUDBtnType button) {
  // btNext steps by -1, the same step as the Up key.
  pages_->StepBeneficiary(button == TUDBtnType::btNext ? -1 : 1);
}

void TCreditEditFrm::RVSNEdDblClick(TObject*) { pages_->PickBeneficiary(); }
void TCreditEditFrm::btAutoMakeClick(TObject*) { pages_->MakeBeneficiaryNumber(); }
