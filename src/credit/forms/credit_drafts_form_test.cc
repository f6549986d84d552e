// The offline drafts form, the draft editor and the batch form driven as a person would, against
// the scripted desktop and the bank: loading with past dates, leaving an edited draft, the
// navigation buttons, the batch's empty list, renewed references, the package limit and the
// result counts.
#include <gtest/gtest.h>
#include <ovwin.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "beneficiary/local_info_store.h"
#include "credit/application_faults.h"
#include "credit/application_record.h"
#include "credit/credit_test_env.h"
#include "credit/forms/credit_batch_form.h"
#include "credit/forms/credit_batch_result_form.h"
#include "credit/forms/credit_edit_form.h"
#include "credit/forms/credit_prepare_form.h"
#include "credit/lc_file.h"
#include "credit/message_text.h"
#include "credit/result_text.h"
#include "crypto/ov_crypt.h"
#include "finance/finance.h"
#include "hostlink/bank_date.h"
#include "refdata/sys_property.h"
#include "toolkit/button_control.h"
#include "toolkit/desktop.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

// A draft that passes the editor's checks (dates far ahead), with reference `yurref`.
Record Draft(const std::string& yurref, const std::string& eptdat = "20990110") {
  // Every date lies far ahead so the editor's date checks pass. The amount is 1000.00, which the
  // result list shows with a thousands separator.
  return {{"YURREF", yurref},
          {"EPTDAT", eptdat},
          {"EPTTIM", "00"},
          {"EPRDAT", "20990630"},
          {"PLCPST", "深圳"},
          {"APPADR", "深圳市福田区"},
          {"ACCNBR", "755915678910001"},
          {"CCYNBR", "10"},
          {"ACCBBK", "75"},
          {"BNFNAM", "乙公司"},
          {"BNFACC", "123456"},
          {"BNFBNK", "示范银行广州分行"},
          {"BNFPVC", "北京市"},
          {"SHPFRM", "广州"},
          {"TRNSPT", "深圳"},
          {"LTTSHP", "20990531"},
          {"CTRNBR", "HT-1"},
          {"GDS", "钢材"},
          {"TRSAMT", "1000.00"},
          {"MGLAMT", "0.00"},
          {"INVOICE", "Y"},
          {"CTTNAM", "张三"},
          {"CTTTEL", "0755-1234567"}};
}

class DraftFormsTest : public ::testing::Test {
 protected:
  DraftFormsTest() {
    // Unlike the withdrawal tests, these forms run with the shipped parameter tables, one mode and
    // a user status that the tests change where needed.
    env_.SeedModes(false);
    // The shipped tables: package size and own-bank names, and the cities of the provinces.
    sysparam_ = Shipped("sysparam.ini");
    env_.host().SetTable("SYSPARAM", sysparam_);
    for (const char* table : {"CITY", "NEWCITY"}) env_.host().SetTable(table, Shipped("city.ini"));
    // Exactly one mode is granted, so every form's mode combo has item 0 and nothing else.
    env_.host().SetRecordList("SYS:USER:VPAUTY",
                              "BUSCOD=N05010 ;OPRSTP=BUSOPR ;BUSMOD=M1 ;MODALS=开证 ;\r\n");
    // Status 1 lets the drafts form add drafts without a mode chosen, while status 0 needs one.
    env_.host().SetStatus(1);
  }

  static std::string Shipped(const std::string& name) {
    // A missing parameter file gives an empty stream, so the table would be set empty rather than
    // the test failing here.
    std::ifstream shipped(HostEnv::StageBin() + "/../params/" + name);
    std::stringstream text;
    text << shipped.rdbuf();
    // The parameter files are stored as UTF-8 and converted to the ANSI text the host tables hold.
    return OvUtf8ToAnsi(text.str());
  }
  std::string Path(const std::string& name) { return env_.host().PathInRoot(name); }
  std::string WriteFile(const std::string& name, const Records& drafts) {
    // The file is written in the same L/C format the forms read, inside the host's root.
    WriteLcFile(Path(name), drafts);
    return Path(name);
  }
  void Press(TControl* control) { ASSERT_TRUE(PressControl(*control)) << control->Name(); }
  // Codes of the messages the host message service showed.
  std::vector<std::string> Shown() {
    std::vector<std::string> codes;
    for (const auto& message : env_.host().ShownMessages()) {
      // A message's code is its text up to the first colon. A text without a colon is kept whole,
      // because find returns npos and substr then takes everything.
      codes.push_back(message.text.substr(0, message.text.find(':')));
    }
    return codes;
  }
  // The questions the desktop asked, as texts.
  size_t Questions() const { return desktop_.Messages().size(); }

  CreditTestEnv env_;
  TScriptedDesktop desktop_;
  std::string sysparam_;
};

// --- The offline drafts form -------------------------------------------------------------------

TEST_F(DraftFormsTest, PastExpectedDatesAreAskedAboutOnceForTheWholeFile) {
  std::string today = BankToday();
  // Both answers are tried in turn, each with a fresh form and the file rewritten, so neither run
  // sees the other's state.
  for (int answer : {IDYES, IDNO}) {
    std::string path = WriteFile(
        "past.lc", {Draft("P1", "20200101"), Draft("P2", "20200102"), Draft("P3", "20200103")});
    std::unique_ptr<TCreditPrepareFrm> form(NewForm<TCreditPrepareFrm>());
    size_t before = Questions();
    desktop_.QueueFile(path);
    // One queued answer serves the whole file, so a second question would find no answer and the
    // count check would fail.
    desktop_.QueueAnswer(answer);
    Press(form->LoadBtn);
    EXPECT_EQ(Questions() - before, 1u) << "asked once, answer " << answer;
    ASSERT_EQ(form->Drafts().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      // Yes moves each past date to the bank's today, while no keeps the file's own date, built
      // here from the draft's index.
      std::string expected = answer == IDYES ? today : "2020010" + std::to_string(i + 1);
      EXPECT_EQ(Field(form->Drafts()[i], "EPTDAT"), expected) << i << " answer " << answer;
      // The display copy of the date must follow the stored one, at least in its year.
      EXPECT_EQ(Field(form->Drafts()[i], "C_EPTDAT").substr(0, 4), expected.substr(0, 4));
    }
  }
}

TEST_F(DraftFormsTest, ClosingAfterLoadingAsksOnlyWhenTheListChanged) {
  std::string path = WriteFile("two.elc", {Draft("A1"), Draft("A2")});
  std::unique_ptr<TCreditPrepareFrm> form(NewForm<TCreditPrepareFrm>());
  EXPECT_TRUE(form->AddBtn->Enabled()) << "user status 1 adds without a mode";
  EXPECT_FALSE(form->ModAlsCbx->Visible());
  desktop_.QueueFile(path);
  Press(form->LoadBtn);
  ASSERT_EQ(form->Drafts().size(), 2u);
  size_t before = Questions();
  // A freshly loaded, unchanged list closes without a question.
  EXPECT_TRUE(form->CloseQuery());
  EXPECT_EQ(Questions(), before) << "nothing changed: nothing asked";

  form->CreditLv->ClickItem(0, 0);
  Press(form->DeleteBtn);
  ASSERT_EQ(form->Drafts().size(), 1u);
  desktop_.QueueAnswer(IDYES);
  desktop_.QueueFile("");  // the save dialog cancelled: the form stays with its drafts
  // Yes to saving followed by a cancelled save dialog keeps the form open, with the change still
  // pending.
  EXPECT_FALSE(form->CloseQuery());
  EXPECT_EQ(Questions(), before + 1);
  EXPECT_TRUE(form->Changed());
  desktop_.QueueAnswer(IDYES);
  desktop_.QueueFile(Path("saved.lc"));
  // A save that succeeds lets the form close and clears the changed mark.
  EXPECT_TRUE(form->CloseQuery());
  EXPECT_FALSE(form->Changed());
}

// Changed drafts are never dropped unasked: choosing a mode (which starts an empty list) or
// loading another file asks as closing does; yes saves, no drops the changes, cancel keeps
// everything.
TEST_F(DraftFormsTest, AModeOrAnotherFileAsksBeforeChangedDraftsGo) {
  // Status 0 requires a mode, so each case chooses one before loading.
  env_.host().SetStatus(0);
  std::string first = WriteFile("first.lc", {Draft("F1"), Draft("F2")});
  std::string other = WriteFile("other.lc", {Draft("O1"), Draft("O2"), Draft("O3")});
  struct Case {
    const char* name;
    bool by_mode;         // the mode chosen again, else another file loaded
    int answer;           // to "OVPY078"
    const char* save_to;  // the save dialog's choice ("" cancels it); null: no dialog
    size_t drafts;        // drafts listed afterwards
    bool changed;
  } cases[] = {
      {"mode, cancel", true, IDCANCEL, nullptr, 1, true},
      {"mode, no", true, IDNO, nullptr, 0, false},
      {"mode, yes, saved", true, IDYES, "saved-mode.lc", 0, false},
      {"mode, yes, save cancelled", true, IDYES, "", 1, true},
      {"file, cancel", false, IDCANCEL, nullptr, 1, true},
      {"file, no", false, IDNO, nullptr, 3, false},
      {"file, yes, saved", false, IDYES, "saved-file.lc", 3, false},
  };
  // Each case starts a new form and its own desktop, so the answers queued for one case cannot be
  // used up by another.
  for (const Case& c : cases) {
    TScriptedDesktop desktop;  // this case's answers only
    std::unique_ptr<TCreditPrepareFrm> form(NewForm<TCreditPrepareFrm>());
    form->ModAlsCbx->SelectItem(0);
    desktop.QueueFile(first);
    Press(form->LoadBtn);
    // Deleting one of the two loaded drafts is what marks the list as changed.
    form->CreditLv->ClickItem(0, 0);
    Press(form->DeleteBtn);
    ASSERT_TRUE(form->Changed()) << c.name;
    desktop.QueueAnswer(c.answer);
    // The save dialog's answer is queued only for the cases that reach it, which are those
    // answered yes.
    if (c.save_to != nullptr) desktop.QueueFile(*c.save_to ? Path(c.save_to) : "");
    if (c.by_mode) {
      form->ModAlsCbx->SelectItem(0);
    } else {
      desktop.QueueFile(other);
      Press(form->LoadBtn);
    }
    // Exactly one question is asked, the one about the changed drafts. Choosing a mode or loading
    // a file asks nothing more.
    ASSERT_EQ(desktop.Messages().size(), 1u) << c.name;
    EXPECT_EQ(desktop.Messages()[0].text, MessageText("OVPY078")) << c.name;
    EXPECT_EQ(form->Drafts().size(), c.drafts) << c.name;
    EXPECT_EQ(form->Changed(), c.changed) << c.name;
    // Cancelling must not undo the mode choice on the combo either.
    EXPECT_EQ(form->ModAlsCbx->ItemIndex(), 0) << c.name;
    if (c.save_to != nullptr && *c.save_to) {
      // The saved file holds the single draft left after the delete.
      EXPECT_EQ(ReadLcFile(Path(c.save_to), "20240101", nullptr, nullptr).size(), 1u) << c.name;
    }
  }
}

// Saving the drafts over another file asks first: no goes back to choosing (here: cancelled)
// and keeps the file, yes replaces it.
TEST_F(DraftFormsTest, SavingOverAnExistingFileAsksFirst) {
  std::string first = WriteFile("first.lc", {Draft("F1"), Draft("F2")});
  std::string other = WriteFile("other.lc", {Draft("O1"), Draft("O2"), Draft("O3")});
  std::unique_ptr<TCreditPrepareFrm> form(NewForm<TCreditPrepareFrm>());
  desktop_.QueueFile(first);
  Press(form->LoadBtn);
  const size_t before = desktop_.Messages().size();
  desktop_.QueueFile(other);
  // The file chooser then finds nothing queued and counts as cancelled, so the save ends there.
  desktop_.QueueAnswer(IDNO);
  Press(form->SaveBtn);
  ASSERT_EQ(desktop_.Messages().size(), before + 1);
  EXPECT_EQ(desktop_.Messages().back().text, ReplaceFileQuestion(other));
  // Answering no left the other file with its three drafts.
  EXPECT_EQ(ReadLcFile(other, "20240101", nullptr, nullptr).size(), 3u);
  desktop_.QueueFile(other);
  desktop_.QueueAnswer(IDYES);
  Press(form->SaveBtn);
  // Answering yes replaced its contents with the two loaded drafts.
  EXPECT_EQ(ReadLcFile(other, "20240101", nullptr, nullptr).size(), 2u);
}

TEST_F(DraftFormsTest, AFileOfAnotherKindOrCutShortLoadsNothing) {
  std::string good = WriteFile("good.lc", {Draft("G1"), Draft("G2")});
  std::string content;
  {
    std::ifstream in(good, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    content = bytes.str();
  }
  std::string cut = Path("cut.lc");
  // Dropping the last ten bytes gives a file that starts well but ends short.
  std::ofstream(cut, std::ios::binary) << content.substr(0, content.size() - 10);
  std::string other = Path("other.lc");
  g_Finance->SaveToFile(Path("book.bef"), {{{"CRTSQN", "1"}}}, "020");
  std::ifstream book(Path("book.bef"), std::ios::binary);
  std::stringstream book_bytes;
  book_bytes << book.rdbuf();
  // A finance book's bytes under an L/C file name give a file of another kind.
  std::ofstream(other, std::ios::binary) << book_bytes.str();

  for (const std::string& path : {cut, other}) {
    std::unique_ptr<TCreditPrepareFrm> form(NewForm<TCreditPrepareFrm>());
    // A good file is loaded first, so the test also shows that a failed load empties the earlier
    // list instead of keeping it.
    desktop_.QueueFile(good);
    Press(form->LoadBtn);
    ASSERT_EQ(form->Drafts().size(), 2u);
    env_.host().ClearShownMessages();
    desktop_.QueueFile(path);
    Press(form->LoadBtn);
    EXPECT_EQ(Shown(), std::vector<std::string>{"OVCD188"}) << path;
    EXPECT_TRUE(form->Drafts().empty()) << path << ": no part of it, nor the list before";
    EXPECT_EQ(form->CreditLv->ItemCount(), 0) << path;
  }
}

// A file from elsewhere may hold two drafts with one reference: each row still opens, shows and
// deletes its own draft, in the drafts form and in the batch form.
TEST_F(DraftFormsTest, EachRowIsItsOwnDraftWhenTwoShareAReference) {
  Records twins = {Draft("DUP"), Draft("DUP")};
  // A different beneficiary name makes the two drafts with the same reference distinguishable in
  // what each row opens.
  twins[1]["BNFNAM"] = "丁公司";
  std::string path = WriteFile("twins.lc", twins);

  // The beneficiary name the draft editor shows when `modify` is pressed.
  auto edited_name = [&](TControl* modify) {
    std::string shown;
    // The editor is cancelled after its field is read, so looking at a draft never changes it.
    desktop_.QueueModal([&](TForm* editor) {
      shown = dynamic_cast<TCreditEditFrm*>(editor)->Pages().Control<TOvEdit>("BNameEd")->Text();
      return mrCancel;
    });
    Press(modify);
    return shown;
  };

  std::unique_ptr<TCreditPrepareFrm> form(NewForm<TCreditPrepareFrm>());
  desktop_.QueueFile(path);
  Press(form->LoadBtn);
  ASSERT_EQ(form->CreditLv->ItemCount(), 2);
  form->CreditLv->ClickItem(1, 0);
  EXPECT_EQ(edited_name(form->ModifyBtn), "丁公司");
  Press(form->DeleteBtn);
  // Deleting the selected row removes only that draft, not every draft with its reference.
  ASSERT_EQ(form->Drafts().size(), 1u) << "one delete removes one draft";
  EXPECT_EQ(Field(form->Drafts()[0], "BNFNAM"), "乙公司");
  EXPECT_EQ(form->CreditLv->ItemCount(), 1);

  std::unique_ptr<TCreditBatchFrm> batch(NewForm<TCreditBatchFrm>(""));
  batch->ModAlsCbx->SelectItem(0);
  desktop_.QueueFile(path);
  Press(batch->FindBtn);
  ASSERT_EQ(batch->CreditLv->ItemCount(), 2);
  // After sorting, row 0 holds the second draft, so the batch form must map rows to drafts by more
  // than the reference or the position in the file.
  batch->CreditLv->ClickColumn(3);  // sorted by name, the second draft comes first
  batch->CreditLv->ClickItem(0, 0);
  EXPECT_EQ(edited_name(batch->ModifyBtn), "丁公司");
  Press(batch->DeleteBtn);
  // Items() follows list order, so the single remaining item is the first draft.
  ASSERT_EQ(batch->Items().size(), 1u);
  EXPECT_EQ(Field(batch->Items()[0], "BNFNAM"), "乙公司");
}

// --- The draft editor --------------------------------------------------------------------------

class DraftEditorTest : public DraftFormsTest {
 protected:
  void Open(int index) {
    drafts_ = {Draft("E1"), Draft("E2"), Draft("E3")};
    // The drafts are completed as loading would complete them, and the editor works on drafts_, so
    // saves can be checked there.
    for (Record& draft : drafts_) CompleteDraft(draft, nullptr);
    editor_.reset(NewForm<TCreditEditFrm>(drafts_, index));
  }
  TCustomEdit* Edit(const char* name) { return editor_->Pages().Control<TCustomEdit>(name); }

  Records drafts_;
  std::unique_ptr<TCreditEditFrm> editor_;
};

TEST_F(DraftEditorTest, LastAndNextAreEnabledOnlyWhereADraftLies) {
  struct Case {
    int index;
    bool last;
    bool next;
  } cases[] = {{0, false, true}, {1, true, true}, {2, true, false}, {-1, true, false}};
  for (const Case& c : cases) {
    Open(c.index);
    EXPECT_EQ(editor_->LastBtn->Enabled(), c.last) << "draft " << c.index;
    EXPECT_EQ(editor_->NextBtn->Enabled(), c.next) << "draft " << c.index;
  }
  Open(0);
  Press(editor_->NextBtn);
  Press(editor_->NextBtn);
  EXPECT_EQ(editor_->Index(), 2);
  // At the last draft Next turns off and Last stays on.
  EXPECT_FALSE(editor_->NextBtn->Enabled());
  EXPECT_TRUE(editor_->LastBtn->Enabled());
}

TEST_F(DraftEditorTest, NextDiscardsTypingOnNoAndSavesItOnYes) {
  Open(0);
  size_t before = Questions();
  Press(editor_->NextBtn);
  // Moving away from an unedited draft asks nothing.
  EXPECT_EQ(Questions(), before) << "an unedited draft is left without a question";
  Press(editor_->LastBtn);

  Edit("ConNoEd")->SetText("HT-CHANGED");
  desktop_.QueueAnswer(IDNO);
  Press(editor_->NextBtn);
  EXPECT_EQ(Questions(), before + 1);
  EXPECT_EQ(editor_->Index(), 1);
  // Answering no still moves on, but the typing never reaches drafts_.
  EXPECT_EQ(Field(drafts_[0], "CTRNBR"), "HT-1") << "no: the typing is dropped";

  Edit("ConNoEd")->SetText("HT-KEPT");
  desktop_.QueueAnswer(IDYES);
  Press(editor_->LastBtn);
  EXPECT_EQ(editor_->Index(), 0);
  // Answering yes writes draft 1 before the move, and draft 0 then shows its own unchanged
  // contract number.
  EXPECT_EQ(Field(drafts_[1], "CTRNBR"), "HT-KEPT") << "yes: saved before moving";
  EXPECT_EQ(Edit("ConNoEd")->Text(), "HT-1");
}

TEST_F(DraftEditorTest, SavingRunsTheChecksFromTheFourthAndRefusesASharedReference) {
  Open(1);
  Edit("ValidDateEd")->SetText("");
  env_.host().ClearShownMessages();
  Press(editor_->OkBtn);
  // An empty validity date is refused with that message, and focus returns to the field.
  EXPECT_EQ(Shown(), std::vector<std::string>{"OVCD036"});
  EXPECT_EQ(editor_->ActiveControl()->Name(), "ValidDateEd");
  EXPECT_EQ(Field(drafts_[1], "EPRDAT"), "20990630") << "a refused save changes nothing";

  Edit("ValidDateEd")->SetText("20990701");
  Edit("YurRefEd")->SetText("E3");
  env_.host().ClearShownMessages();
  Press(editor_->OkBtn);
  // The reference of draft 2 may not be reused by draft 1.
  EXPECT_EQ(Shown(), std::vector<std::string>{"OVCD281"});

  Edit("YurRefEd")->SetText("E2");
  // A past expected date is accepted for a draft, so this save goes through.
  Edit("EptDatEd")->SetText("20200101");  // no expected-date check on a draft
  env_.host().ClearShownMessages();
  Press(editor_->OkBtn);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Field(drafts_[1], "EPRDAT"), "20990701");
  // The save adds the display keys and keeps the currency and branch codes the editor has no field
  // for.
  EXPECT_FALSE(Field(drafts_[1], "C_ACCNBR").empty()) << "the display keys are added";
  EXPECT_EQ(Field(drafts_[1], "CCYNBR"), "10");
  EXPECT_EQ(Field(drafts_[1], "ACCBBK"), "75");
}

// A draft holding every field the pages show, outside the municipalities, whose beneficiary
// number the offline book knows with other values: shown and read back, every field is as it was.
TEST_F(DraftEditorTest, EveryFieldOfADraftShowsAndReadsBackUnchanged) {
  Record full = Draft("FULL-1");
  Record more = {{"FCLNBR", "SX-2099-01"},
                 {"APPPST", "518000"},
                 {"EPTTIM", "09"},
                 {"BNFSQN", "KVR0000007"},
                 {"BNFPVC", "广东省"},
                 {"BNFCTY", "广州市"},
                 {"BNFDTR", "天河区"},
                 {"BNFPST", "510000"},
                 {"PRDPRS", "20990615"},
                 {"MGLAMT", "200.00"},
                 {"PRTSHP", "Y"},
                 {"TRNSHP", "N"},
                 {"DRFTIM", "US"},
                 {"AVLTYP", "DP"},
                 {"DFRTYP", "2"},
                 {"DRFDAY", "30"},
                 {"SEA", "B"},
                 {"LADINGORIGINAL", "3"},
                 {"LADINGDUPLICATE", "2"},
                 {"LADINGCONSIGNEE", "丙公司"},
                 {"LADINGFEE", "Y"},
                 {"AIR", "丁公司"},
                 {"AIRFEE", "Y"},
                 {"RAIL", "B"},
                 {"RAILCONSIGNEE", "戊公司"},
                 {"RAILFEE", "Y"},
                 {"POSTAL", "己公司"},
                 {"POSTALANCE", "1"},
                 {"POSTALDUP", "2"},
                 {"CARGO", "庚公司"},
                 {"CARGOANCE", "1"},
                 {"CARGODUP", "1"},
                 {"INSURANCE", "2"},
                 {"INSURDUP", "1"},
                 {"INSURAMT", "1100.00"},
                 {"INSURTRYE", "一切险"},
                 {"ENCASEMENT", "4"},
                 {"OTHERBILL", "原产地证明"},
                 {"ATDDAYS", "15"},
                 {"CARGOFLAG", "Y"},
                 {"CRTAMTFLAG", "Y"},
                 {"UPDOWNFLOAT", "5"},
                 {"UPFLOAT", "3"},
                 {"ATDFLOAT", "2"},
                 {"INVOICEFLAG", "Y"},
                 {"NTC", "不接受第三方单据"},
                 {"NTFCH1", "lc@example.com"},
                 {"NTFCH2", "13800000000"}};
  for (const auto& [key, value] : more) full[key] = value;
  full["BNFADR"] = "广东省广州市天河区";
  // The city code is taken from the same property lookup the pages use, so the read-back value can
  // match.
  full["CTYCOD"] = g_SysProperty->GetCtyCod("广东省", "广州市", false);
  ASSERT_FALSE(full["CTYCOD"].empty());
  env_.host().SetBool("SYS:LOCALINFO:BENEFLMT", false);
  // The beneficiary book holds this number with other values, and the draft's own values must
  // still win when it is shown.
  LocalInfoStore().SetVecProperty("BENEFINFO", {{{"CRTSQN", "KVR0000007"},
                                                 {"CRTNAM", "簿中公司"},
                                                 {"CRTPVC", "北京市"},
                                                 {"NTFCH1", "book@example.com"},
                                                 {"NTFCH2", "13900000000"}}});
  drafts_ = {full};
  CompleteDraft(drafts_[0], nullptr);
  editor_.reset(NewForm<TCreditEditFrm>(drafts_, 0));

  Record read = editor_->Pages().ReadRecord();
  // Every application key is compared, so any field the pages lose or rewrite names itself in the
  // failure.
  for (size_t i = 0; i < kApplicationKeyCount; ++i) {
    const char* key = kApplicationKeys[i].key;
    EXPECT_EQ(Field(read, key), Field(full, key)) << key;
  }
  // Showing and reading back alone must not mark the draft as edited.
  EXPECT_FALSE(editor_->Edited());
}

// A draft's keys that no field of the pages shows (the settlement channel a file names, a key of
// a file from elsewhere) survive a change saved in the editor; keys of the pages follow the
// pages, so a document box unchecked takes its keys with it.
TEST_F(DraftEditorTest, ASavedChangeKeepsTheKeysThePagesDoNotShow) {
  // This table maps the settlement channel text to its code, which CompleteDraft writes as STLCHN.
  env_.host().SetTable("NEWHOSTPARAM", Shipped("newhostparam.ini"));
  drafts_ = {Draft("K1")};
  drafts_[0]["C_STLCHN"] = "同城票据交换";
  drafts_[0]["RSVTXT"] = "另一系统的备注";
  drafts_[0]["AIR"] = "丁公司";
  drafts_[0]["AIRFEE"] = "Y";
  CompleteDraft(drafts_[0], nullptr);
  ASSERT_EQ(Field(drafts_[0], "STLCHN"), "B");
  editor_.reset(NewForm<TCreditEditFrm>(drafts_, 0));

  Edit("ConNoEd")->SetText("HT-CHANGED");
  // Unchecking this box takes off the air waybill, whose keys the draft held.
  editor_->Pages().Control<TButtonControl>("CheckBox3")->SetChecked(false);
  env_.host().ClearShownMessages();
  Press(editor_->OkBtn);
  // The save must pass its checks; otherwise drafts_ would still hold the unsaved draft.
  ASSERT_TRUE(Shown().empty());
  const Record& saved = drafts_[0];
  EXPECT_EQ(Field(saved, "CTRNBR"), "HT-CHANGED");
  EXPECT_EQ(Field(saved, "C_STLCHN"), "同城票据交换");
  EXPECT_EQ(Field(saved, "STLCHN"), "B");
  EXPECT_EQ(Field(saved, "RSVTXT"), "另一系统的备注");
  EXPECT_EQ(saved.count("AIR"), 0u) << "the air waybill was taken off";
  EXPECT_EQ(saved.count("AIRFEE"), 0u);
}

// " %" stands for a line break in an L/C file: a goods text that would hold it is refused when
// the person leaves the field, not when the file is saved.
TEST_F(DraftEditorTest, AGoodsTextHoldingTheStoredBreakIsRefusedOnLeavingTheField) {
  Open(0);
  struct Case {
    const char* goods;
    bool refused;
  } cases[] = {{"钢材 %含税", true},
               {"钢材\r\n%含税", true},  // the lines are joined by a blank
               {"含税5%", false},
               {"钢材\r\n含税 5%", false}};
  for (const Case& c : cases) {
    env_.host().ClearShownMessages();
    // The check runs when focus leaves the goods field, so focus enters it, the text is set and
    // focus moves to another field.
    Edit("DescribleMo")->SetFocus();
    Edit("DescribleMo")->SetText(c.goods);
    Edit("ConNoEd")->SetFocus();
    EXPECT_EQ(Shown(), c.refused ? std::vector<std::string>{"OVCD310"} : std::vector<std::string>{})
        << c.goods;
    EXPECT_EQ(editor_->ActiveControl()->Name(), c.refused ? "DescribleMo" : "ConNoEd") << c.goods;
    // A refused text is left in the field as typed, not cleared.
    EXPECT_EQ(Edit("DescribleMo")->Text(), c.goods) << "the text is left for the person to change";
  }
}

TEST_F(DraftEditorTest, ANewDraftStartsTodayWithTheFourteenDigitReference) {
  // The fields are year, month, day of week, day, hour, minute, second and milliseconds, and they
  // become the expected date and the fourteen-digit reference, year to second.
  SYSTEMTIME start = {2024, 1, 0, 2, 3, 4, 5, 0};
  OvManualClock clock(start);
  OvSetClock(&clock);
  Open(-1);
  // The clock is reset right after opening, so only the editor's start reads the manual time.
  OvSetClock(nullptr);
  EXPECT_EQ(Edit("EptDatEd")->Text(), "20240102");
  EXPECT_EQ(Edit("YurRefEd")->Text(), "20240102030405");
  EXPECT_EQ(editor_->TitleLb->Caption(), MessageText("OVCD020"));
}

// --- The batch form ----------------------------------------------------------------------------

// The rendering reads its page templates through the cryptography service.
struct CryptInUse {
  // The object sets the global service for its lifetime and clears it on destruction. Declared
  // first in a test, it outlives every rendering the test triggers.
  TOvCrypt crypt;
  explicit CryptInUse(HMODULE library) : crypt(library, "OvCredit") { g_OvCrypt = &crypt; }
  ~CryptInUse() { g_OvCrypt = nullptr; }
};

class BatchFormTest : public DraftFormsTest {
 protected:
  BatchFormTest() {
    // Every batch test starts with no CRLNUM handed over and the only mode chosen.
    form_.reset(NewForm<TCreditBatchFrm>(""));
    form_->ModAlsCbx->SelectItem(0);
  }
  void Load(const Records& drafts) {
    // The file is written and queued for the dialog that FindBtn opens.
    desktop_.QueueFile(WriteFile("batch.lc", drafts));
    Press(form_->FindBtn);
  }
  std::vector<std::string> References() {
    std::vector<std::string> references;
    for (int i = 0; i < form_->CreditLv->ItemCount(); ++i) {
      // Column 5 of the batch list holds each item's reference.
      references.push_back(form_->CreditLv->Item(i)->ColumnText(5));
    }
    return references;
  }

  std::unique_ptr<TCreditBatchFrm> form_;
};

TEST_F(BatchFormTest, AFileThatCannotBeReadLeavesNoPathOfTheFileBefore) {
  Load({Draft("P1")});
  ASSERT_FALSE(form_->FileEd->Text().empty());
  std::string cut = Path("cut.lc");
  // A file with only a first line cannot be read as a batch.
  std::ofstream(cut, std::ios::binary) << "OVFIN/1\r\n";
  env_.host().ClearShownMessages();
  desktop_.QueueFile(cut);
  Press(form_->FindBtn);
  EXPECT_EQ(Shown(), std::vector<std::string>{"OVCD111"});
  EXPECT_EQ(form_->CreditLv->ItemCount(), 0);
  // The path box is cleared along with the list, so no path is left from the earlier file.
  EXPECT_EQ(form_->FileEd->Text(), "") << "the list comes from no file";
}

// After Modify the detail pane shows the selected draft as the editor left it.
TEST_F(BatchFormTest, ModifyShowsTheChangedDraft) {
  CryptInUse in_use(env_.host().LoadLibrary(HostEnv::StageBin() + "/OvCrypt.so"));
  Load({Draft("M1"), Draft("M2")});
  // Selecting a row renders its draft into IeWeb through the page templates.
  form_->CreditLv->ClickItem(1, 0);
  ASSERT_NE(form_->IeWeb->Html().find("HT-1"), std::string::npos);
  desktop_.QueueModal([](TForm* shown) {
    auto* editor = dynamic_cast<TCreditEditFrm*>(shown);
    editor->Pages().Control<TCustomEdit>("ConNoEd")->SetText("HT-CHANGED");
    // The editor saves and is then cancelled, and the saved change must still reach the list and
    // the detail.
    editor->SaveDraft();
    return mrCancel;
  });
  Press(form_->ModifyBtn);
  // The same row stays selected after the editor closes.
  EXPECT_EQ(form_->CreditLv->ItemIndex(), 1);
  EXPECT_NE(form_->IeWeb->Html().find("HT-CHANGED"), std::string::npos);
  EXPECT_EQ(Field(form_->Items()[1], "CTRNBR"), "HT-CHANGED");
}

// A draft's page shows the application as it will be sent: the terms the submission fixes, the
// applicant owning the debit account and the currency by name. The draft itself is not changed.
TEST_F(BatchFormTest, ADraftsPageShowsTheTermsTheSubmissionFixes) {
  CryptInUse in_use(env_.host().LoadLibrary(HostEnv::StageBin() + "/OvCrypt.so"));
  // The applicant's relation number is set, so the page can name the applicant that owns the debit
  // account.
  env_.host().SetText("SYS:CORP:RELNBR", "R1");
  Load({Draft("F1")});
  form_->CreditLv->ClickItem(0, 0);
  const std::string html = form_->IeWeb->Html();
  auto row = [](const std::string& label, const std::string& value) {
    return "<td class=\"label\">" + label + "</td><td>" + value + "</td>";
  };
  EXPECT_NE(html.find(row("信用证种类", MessageText("OVCD113"))), std::string::npos) << html;
  EXPECT_NE(html.find(row("议付/兑付行", MessageText("OVCD374"))), std::string::npos);
  EXPECT_NE(html.find(row("付款行", MessageText("OVCD375"))), std::string::npos);
  EXPECT_NE(html.find(row("币种", g_SysProperty->GetC_CcyNbr("10"))), std::string::npos);
  EXPECT_NE(html.find(row("申请人名称", "甲公司")), std::string::npos);
  // The terms are added for the page only, and the draft keeps its own keys.
  EXPECT_EQ(form_->Items()[0].count("ISUMOD"), 0u) << "the draft keeps its own keys";
}

TEST_F(BatchFormTest, AnEmptyListIsRefusedEvenWithTheUndertakingsAccepted) {
  // The undertakings checkbox is ticked so that only the empty list can be the reason for refusal.
  form_->AgreePromisesChk->SetChecked(true);
  Press(form_->ApplyBtn);
  EXPECT_EQ(Shown(), std::vector<std::string>{"OVCD213"});
  EXPECT_TRUE(env_.bank().RequestsOf("NTOPRLCA").empty());
}

TEST_F(BatchFormTest, RenewedReferencesShareTheTimestampAndDifferBySuffix) {
  Load({Draft("R1"), Draft("R2"), Draft("R3")});
  SYSTEMTIME start = {2024, 1, 0, 2, 3, 4, 5, 0};
  OvManualClock clock(start);
  OvSetClock(&clock);
  Press(form_->UpdateYurRefBtn);
  OvSetClock(nullptr);
  // The shared timestamp is followed by each row's index, which gives fifteen digits: row 2 ends
  // in 2.
  std::vector<std::string> renewed = {"202401020304050", "202401020304051", "202401020304052"};
  EXPECT_EQ(References(), renewed);
  for (size_t i = 0; i < renewed.size(); ++i) {
    EXPECT_EQ(Field(form_->Items()[i], "YURREF"), renewed[i]) << i;
  }
}

TEST_F(BatchFormTest, AListOverThePackageLimitIsRefusedAndCleared) {
  std::string limited = sysparam_;
  // 21 is the length of the text being replaced, which lowers the limit to 2. A table without that
  // text would make find return npos and replace throw.
  limited.replace(limited.find("MAX_PACKAGE_PAYOPR=50"), 21, "MAX_PACKAGE_PAYOPR=2");
  env_.host().SetTable("SYSPARAM", limited);
  Load({Draft("L1"), Draft("L2"), Draft("L3")});
  ASSERT_EQ(form_->CreditLv->ItemCount(), 3);
  form_->AgreePromisesChk->SetChecked(true);
  env_.host().ClearShownMessages();
  Press(form_->ApplyBtn);
  std::vector<std::string> shown = Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], "OVPY071");
  // The first message is the refusal over the limit, and the last says the file was left
  // unchanged.
  EXPECT_EQ(shown.back(), "OVCD283") << "the person learns the file is unchanged";
  EXPECT_TRUE(env_.bank().RequestsOf("NTOPRLCA").empty());
  // The refused list is still cleared, and so is the path box.
  EXPECT_EQ(form_->CreditLv->ItemCount(), 0);
  EXPECT_TRUE(form_->FileEd->Text().empty());
}

TEST_F(BatchFormTest, AnItemCountsAsFailedWhenTheBanksAnswerSaidSoWhateverItsText) {
  std::string failed = MessageText("OVPY245");
  Records items = {Draft("S1"), Draft("S2"), Draft("S3")};
  // Only the first item is written with the failure flag. The other two carry the failure text in
  // their result, once inside the text and once at its start.
  WriteResult(items[0], "RETMSG", "最迟装运日不能晚于信用证有效期", true);
  WriteResult(items[1], "RETMSG", "提交成功:" + failed + "后重新提交", false);
  WriteResult(items[2], "RETMSG", failed + ":等待审批", false);
  std::unique_ptr<TCreditBatchResultFrm> result(NewForm<TCreditBatchResultFrm>(items));
  EXPECT_EQ(result->Failed(), 1);
  EXPECT_EQ(result->Succeeded(), 2);
  // The expected captions are built with the code and count in the form that MessageWithParams
  // produces.
  EXPECT_EQ(result->SucTotal->Caption(), MessageText("OVPY261  ;2"));
  EXPECT_EQ(result->FailTotal->Caption(), MessageText("OVPY262  ;1"));
  // Column 1 holds the amount rebuilt from TRSAMT with a thousands separator.
  EXPECT_EQ(result->ResultLv->Item(0)->ColumnText(1), "1,000.00");
}

TEST_F(BatchFormTest, ASubmittedBatchIsClearedAndItsFileKept) {
  std::string path = WriteFile("kept.lc", {Draft("K1"), Draft("K2")});
  desktop_.QueueFile(path);
  Press(form_->FindBtn);
  form_->AgreePromisesChk->SetChecked(true);
  std::string note;
  desktop_.QueueModal([&](TForm* shown) {
    note = dynamic_cast<TCreditBatchResultFrm*>(shown)->NoteLb->Caption();
    return mrOk;
  });
  Press(form_->ApplyBtn);
  // The whole list goes out as one NTOPRLCA package.
  EXPECT_EQ(env_.bank().RequestsOf("NTOPRLCA").size(), 1u);
  // The result dialog's note names the file the batch came from.
  EXPECT_NE(note.find(path), std::string::npos);
  EXPECT_EQ(form_->CreditLv->ItemCount(), 0);
  EXPECT_FALSE(form_->ClearBtn->Enabled());
  // After the list is cleared, the file on disk still holds both drafts.
  EXPECT_EQ(ReadLcFile(path, "20240101", nullptr, nullptr).size(), 2u);
}

TEST_F(DraftEditorTest, AZeroAmountOrAValueTheFileCannotCarryKeepsTheDraftUnsaved) {
  struct Case {
    const char* field;
    const char* text;
    const char* code;
    const char* caption;  // "" when the message names the field itself
  } cases[] = {
      {"AMTSEd", "0", "OVCD334", ""},
      {"SEAMEd", "-1", "OVCD335", ""},
      {"RVSNEd", "KVR ;9", "OVMF150", "受益人编号"},
  };
  env_.host().SetBool("SYS:LOCALINFO:BENEFLMT", false);  // the number is looked up in the book
  for (const Case& c : cases) {
    Open(1);
    const Record before = drafts_[1];
    // The bill page holds all three fields, so it is made active before they are set.
    editor_->mainPctr->SetActivePage(editor_->Pages().Control<TTabSheet>("BillSht"));
    Edit(c.field)->SetText(c.text);
    env_.host().ClearShownMessages();
    Press(editor_->OkBtn);
    // Each wrong value is refused with exactly one message of its own code.
    ASSERT_EQ(Shown(), std::vector<std::string>{c.code}) << c.field;
    const std::string text = env_.host().ShownMessages()[0].text;
    EXPECT_NE(text.find(c.caption), std::string::npos) << OvAnsiToUtf8(text);
    ASSERT_NE(editor_->ActiveControl(), nullptr);
    // Focus returns to the field that was refused.
    EXPECT_EQ(editor_->ActiveControl()->Name(), c.field);
    // A refused save leaves the draft exactly as it was.
    EXPECT_EQ(drafts_[1], before) << c.field << ": the draft is not saved";
  }
}

}  // namespace
