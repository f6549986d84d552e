// The book's forms driven as a person would, against the scripted desktop and the staged host
// libraries: adding and changing records, the city rule, the correction dialog of an import, the
// unsaved-changes question after a failed save, and the picker.
#include <gtest/gtest.h>
#include <ovwin.h>

#include <filesystem>
#include <memory>

#include "beneficiary/book_files.h"
#include "beneficiary/forms/benef_query_form.h"
#include "beneficiary/forms/beneficiary_edit_form.h"
#include "beneficiary/forms/check_benef_info_form.h"
#include "beneficiary/local_info_store.h"
#include "finance/finance.h"
#include "host_env.h"
#include "hostlink/sys_command.h"
#include "refdata/sys_property.h"
#include "resources/resource_service.h"
#include "toolkit/desktop.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"
#include "toolkit/tree_view.h"

namespace {

namespace fs = std::filesystem;

// Builds a full ten-field record whose name and account follow from the number: for "A1" the
// account is "5719A1". The district and both notification fields stay empty, and the post code
// defaults to "310002".
Record Beneficiary(const std::string& number, const std::string& province, const std::string& city,
                   const std::string& post_code = "310002") {
  return {{"CRTSQN", number},
          {"CRTNAM", "公司" + number},
          {"CRTACC", "5719" + number},
          {"CRTBNK", "示范银行分行"},
          {"CRTPVC", province},
          {"CRTCTY", city},
          {"CRTDTR", ""},
          {"PSCD", post_code},
          {"NTFCH1", ""},
          {"NTFCH2", ""}};
}

class BookFormsTest : public ::testing::Test {
 protected:
  // Each test gets a copy of the staged AppData under the host's root and a parameter table with
  // two provinces (codes 31 and 33). Its city table lists cities only under code 33, so only 浙江省
  // has a city list. It then installs the g_SysProperty and g_Finance globals and loads the local
  // information store from the system data directory.
  BookFormsTest() {
    ResetResourceService();
    const fs::path stage = fs::path(HostEnv::StageBin()).parent_path();
    fs::copy(stage / "AppData", fs::path(host_.Root()) / "AppData", fs::copy_options::recursive);
    host_.SetText("SYS:LOCALFILE:ROOTDIR", OvUtf8ToAnsi(stage.string()) + "\\");
    host_.SetReal("SYS:BASE:DPI", 1.0);
    host_.SetTable("SYSPARAM", "[PBPVCCOD]\r\n31=上海市\r\n33=浙江省\r\n");
    host_.SetTable("CITY", "[33]\r\n3301=杭州市\r\n3302=宁波市\r\n");
    host_.SetList("SYS:CORP:PROPCORPS", {"R1=甲公司"});
    host_.SetBool("SYS:LOCALINFO:BENEFLMT", false);
    property_ = std::make_unique<TSysProperty>("OvCredit");
    g_SysProperty = property_.get();
    finance_ = std::make_unique<TFinance>(host_.LoadLibrary(HostEnv::StageBin() + "/Finance.so"),
                                          nullptr, "OvCredit");
    g_Finance = finance_.get();
    ClearLocalInfoStore();
    LoadLocalInfoStore(*finance_, SysCommand::ReadText("SYS:LOCALFILE:SYSDATADIR"));
  }
  // Clears the store and nulls both globals in the destructor body, which runs before the members
  // that own those objects are destroyed, so no global is left pointing at a freed object.
  ~BookFormsTest() override {
    ClearLocalInfoStore();
    g_Finance = nullptr;
    g_SysProperty = nullptr;
    ResetResourceService();
  }

  // The book is saved before the form is created, and the shown messages are cleared afterwards,
  // so LastMessage only sees what the test itself triggers.
  void Open(const Records& book) {
    SaveBeneficiaryBook(book);
    host_.ClearShownMessages();
    form_.reset(NewForm<TBeneficiaryEditFrm>());
  }
  // ASSERT_TRUE in a void helper returns from Press only, not from the test; a control that cannot
  // be pressed fails the test and names the control.
  void Press(TControl* control) { ASSERT_TRUE(PressControl(*control)) << control->Name(); }
  void ListPlace(const std::string& node) {
    form_->RecvTv->ClickNode(form_->RecvTv->FindNode(node));
  }
  // Fills the fields of a new or changed record with what a person types.
  void Enter(const Record& record) {
    // Each edit is focused before it is filled, so moving to the next field leaves the previous
    // one as a person would. The number is not entered here; each test sets CrtSqnEd itself.
    BeneficiaryFields& f = *form_->fields;
    for (auto [edit, key] : {std::pair<TOvEdit*, const char*>{f.CrtNamEd, "CRTNAM"},
                             {f.CrtAccEd, "CRTACC"},
                             {f.CrtBnkEd, "CRTBNK"}}) {
      edit->SetFocus();
      edit->SetText(record.at(key));
    }
    // The province is picked by its index in the list, so the change event fills the city list.
    // The city is typed, not picked.
    f.CrtPvcCbx->SelectItem(f.CrtPvcCbx->IndexOf(record.at("CRTPVC")));
    f.CrtCtyCbx->SetText(record.at("CRTCTY"));
  }
  // Answers "" when nothing was shown since the last clear, so EXPECT_EQ(LastMessage(), "")
  // asserts that no message appeared.
  std::string LastMessage() {
    auto shown = host_.ShownMessages();
    return shown.empty() ? "" : shown.back().text;
  }

  // form_ is declared last, so it is destroyed first, while the finance, property, desktop and
  // host it was built against still exist.
  HostEnv host_;
  TScriptedDesktop desktop_;
  std::unique_ptr<TSysProperty> property_;
  std::unique_ptr<TFinance> finance_;
  std::unique_ptr<TBeneficiaryEditFrm> form_;
};

TEST_F(BookFormsTest, ADuplicateNumberIsRefusedOnlyWhenAdding) {
  Open({Beneficiary("KVR0000001", "浙江省", "杭州市")});
  Press(form_->AddBtn);
  EXPECT_FALSE(form_->LoadBtn->Enabled()) << "mode 1 disables the file buttons";
  EXPECT_TRUE(form_->fields->CrtSqnEd->Enabled());
  // With KVR0000001 in the book, the generated number is the next one, KVR0000002.
  Press(form_->btAutoMake);
  EXPECT_EQ(form_->fields->CrtSqnEd->Text(), "KVR0000002");
  // Typing the number the book already holds must be refused with OVCD014. The focus goes back to
  // the number field and the book keeps its one record.
  form_->fields->CrtSqnEd->SetText("KVR0000001");
  Enter(Beneficiary("x", "浙江省", "宁波市"));
  Press(form_->OkBtn);
  EXPECT_NE(LastMessage().find("OVCD014"), std::string::npos) << LastMessage();
  EXPECT_EQ(form_->ActiveControl(), form_->fields->CrtSqnEd);
  EXPECT_EQ(form_->Book().size(), 1u);
  Press(form_->CancelBtn);

  // The record's city node lists that single record as row 0.
  ListPlace("杭州市");
  form_->RecvLv->ClickItem(0);
  Press(form_->ModifyBtn);
  EXPECT_FALSE(form_->fields->CrtSqnEd->Enabled()) << "the number is fixed while changing";
  form_->fields->CrtNamEd->SetText("杭州新名称有限公司");
  host_.ClearShownMessages();
  Press(form_->OkBtn);
  // While changing, the record is checked against a book that still holds it, yet no message may
  // appear.
  EXPECT_EQ(LastMessage(), "") << "a change never meets its own number";
  EXPECT_EQ(form_->Book().at(0).at("CRTNAM"), "杭州新名称有限公司");
  EXPECT_TRUE(form_->Changed());
  EXPECT_EQ(form_->Mode(), BookMode::kBrowse);
}

TEST_F(BookFormsTest, AProvinceOutsideTheMunicipalitiesNeedsACity) {
  Open({});
  // Neither case has a city. 浙江省 has cities under code 33, so it must be refused with OVCD013 and
  // the focus moved to the city box; 上海市 has none listed and is accepted.
  const struct {
    const char* province;
    bool accepted;
  } cases[] = {{"浙江省", false}, {"上海市", true}};
  // The numbers N1 and N2 differ, so the number rule never decides a case; only the city rule
  // does.
  int number = 1;
  for (const auto& c : cases) {
    Press(form_->AddBtn);
    form_->fields->CrtSqnEd->SetText("N" + std::to_string(number++));
    Enter(Beneficiary("x", c.province, ""));
    host_.ClearShownMessages();
    Press(form_->OkBtn);
    EXPECT_EQ(form_->Mode() == BookMode::kBrowse, c.accepted) << c.province;
    EXPECT_EQ(LastMessage().find("OVCD013") != std::string::npos, !c.accepted) << c.province;
    if (!c.accepted) {
      EXPECT_EQ(form_->ActiveControl(), form_->fields->CrtCtyCbx) << c.province;
      // Cancelling the refused addition leaves add mode so the next case can press Add. Only the
      // accepted case stays, hence one record at the end.
      Press(form_->CancelBtn);
    }
  }
  EXPECT_EQ(form_->Book().size(), 1u);
}

TEST_F(BookFormsTest, ImportReplacesTheBookOnlyWhenTheCorrectionIsAccepted) {
  Open({Beneficiary("OLD", "浙江省", "杭州市")});
  const std::string file = SysCommand::ReadText("SYS:LOCALFILE:DATADIR") + "import.bef";
  WriteBeneficiaryFile(*finance_, file,
                       {Beneficiary("A1", "浙江省", "杭州市"), Beneficiary("A2", "浙江省", "")});
  // The same import runs twice. The first pass cancels the correction and the book must be
  // untouched. The second pass works the dialog through to Save, and the book becomes the two
  // imported records, with OLD gone.
  for (int answer : {mrCancel, mrOk}) {
    desktop_.QueueFile(file);
    desktop_.QueueModal([&](TForm* modal) {
      auto* check = dynamic_cast<TCheckBenefInfoFrm*>(modal);
      // The lambda stands in for the person at the correction dialog; any other modal form is
      // cancelled.
      if (check == nullptr || answer == mrCancel) return mrCancel;
      // Row 1 (A2, no city) arrives with an error text in column 4, so the first Save is refused
      // and the modal result stays mrNone.
      EXPECT_NE(check->CheckLv->Item(1)->ColumnText(4), "");
      Press(check->SaveBtn);  // still faulty: the dialog stays
      EXPECT_EQ(check->ModalResult(), mrNone);
      check->CheckLv->ClickItem(1);
      Press(check->ModifyBtn);
      // After a city is entered, OK re-checks every record; row 1's error clears, and the second
      // Save closes the dialog.
      check->fields->CrtCtyCbx->SetText("宁波市");
      Press(check->OkBtn);
      EXPECT_EQ(check->CheckLv->Item(1)->ColumnText(4), "");
      Press(check->SaveBtn);
      return 0;
    });
    Press(form_->LoadBtn);
    if (answer == mrCancel) {
      EXPECT_EQ(form_->Book().size(), 1u) << "a cancelled correction changes nothing";
      EXPECT_FALSE(form_->Changed());
    }
  }
  ASSERT_EQ(form_->Book().size(), 2u);
  EXPECT_EQ(form_->Book()[1].at("CRTCTY"), "宁波市");
  EXPECT_TRUE(form_->Changed());
}

TEST_F(BookFormsTest, AnImportedBeneficiaryEnteredTwiceMustBeCorrected) {
  Open({});
  const std::string file = SysCommand::ReadText("SYS:LOCALFILE:DATADIR") + "twice.bef";
  Record again = Beneficiary("A1", "浙江省", "杭州市");
  // The second record copies the first except for its number, so it repeats A1's account. Row 0
  // shows no error, and row 1's error names A1.
  again["CRTSQN"] = "A2";
  WriteBeneficiaryFile(*finance_, file, {Beneficiary("A1", "浙江省", "杭州市"), again});
  desktop_.QueueFile(file);
  desktop_.QueueModal([&](TForm* modal) {
    auto* check = dynamic_cast<TCheckBenefInfoFrm*>(modal);
    if (check == nullptr) return mrCancel;
    EXPECT_EQ(check->CheckLv->Item(0)->ColumnText(4), "");
    EXPECT_NE(check->CheckLv->Item(1)->ColumnText(4).find("A1"), std::string::npos);
    check->CheckLv->ClickItem(1);
    Press(check->ModifyBtn);
    host_.ClearShownMessages();
    // OK on the unchanged row checks it against all other rows, which include A1. The repeated
    // account is refused with OVCD015 and the focus is put on the account field.
    Press(check->OkBtn);
    EXPECT_EQ(LastMessage().substr(0, 7), "OVCD015") << "the correction applies the editor's rule";
    EXPECT_EQ(check->ActiveControl(), check->fields->CrtAccEd);
    check->fields->CrtAccEd->SetText("571999");
    Press(check->OkBtn);
    EXPECT_EQ(check->CheckLv->Item(1)->ColumnText(4), "");
    Press(check->SaveBtn);
    return 0;
  });
  Press(form_->LoadBtn);
  ASSERT_EQ(form_->Book().size(), 2u);
  EXPECT_EQ(form_->Book()[1].at("CRTACC"), "571999");
}

TEST_F(BookFormsTest, ClosingAsksAgainAfterASaveThatFailed) {
  Open({Beneficiary("KVR0000001", "浙江省", "杭州市")});
  ListPlace("浙江省");
  form_->RecvLv->ClickItem(0);
  // Answers yes to the delete confirmation, so the only record goes.
  desktop_.QueueAnswer(IDYES);
  Press(form_->DeleteBtn);
  ASSERT_TRUE(form_->Book().empty());
  // The store file cannot be written: a plain file stands where its directory was.
  const std::string sysdata = host_.PathInRoot("client/SysData");
  fs::rename(sysdata, sysdata + ".away");
  WriteFileBytes(sysdata, "");
  // Answers yes to the question about the unsaved changes. The save fails, so CloseQuery keeps the
  // form open and the changes stay marked.
  desktop_.QueueAnswer(IDYES);
  EXPECT_FALSE(form_->CloseQuery()) << "the unsaved book keeps the form open";
  EXPECT_TRUE(form_->Changed());
  fs::remove(sysdata);
  fs::rename(sysdata + ".away", sysdata);
  // With the directory restored, the same answer now saves the empty book and lets the form close.
  desktop_.QueueAnswer(IDYES);
  EXPECT_TRUE(form_->CloseQuery());
  EXPECT_FALSE(form_->Changed());
  EXPECT_TRUE(StoredBeneficiaries().empty());
}

// Saving the book under each injected fault: the form keeps its changes and says why, the file
// keeps the book saved before; with the fault gone the same form saves.
TEST_F(BookFormsTest, AFailedSaveKeepsTheChangesAndTheSavedBook) {
  // For each fault a fresh form deletes its one record and saves while the fault is in force. The
  // fault's scope ends before the checks.
  for (OvFileFault fault :
       {OvFileFault::kDiskFull, OvFileFault::kRenameFails, OvFileFault::kReadOnlyFolder}) {
    SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)));
    Open({Beneficiary("KVR0000001", "浙江省", "杭州市")});
    ListPlace("浙江省");
    form_->RecvLv->ClickItem(0);
    desktop_.QueueAnswer(IDYES);
    Press(form_->DeleteBtn);
    ASSERT_TRUE(form_->Changed());
    {
      OvScopedFileFault scoped(fault, host_.PathInRoot("client/SysData"));
      Press(form_->SaveBtn);
    }
    EXPECT_TRUE(form_->Changed());
    // rfind from position 0 checks that the message starts with OVMF016.
    EXPECT_EQ(LastMessage().rfind("OVMF016", 0), 0u) << LastMessage();
    EXPECT_TRUE(form_->Book().empty()) << "the form keeps the deletion";
    // Reloading from disk shows what the file holds rather than the store in memory: still the one
    // record saved before the failed save.
    ClearLocalInfoStore();
    ASSERT_TRUE(LoadLocalInfoStore(*finance_, SysCommand::ReadText("SYS:LOCALFILE:SYSDATADIR")));
    EXPECT_EQ(StoredBeneficiaries().size(), 1u) << "the file keeps the book saved before";
    Press(form_->SaveBtn);
    EXPECT_FALSE(form_->Changed());
    EXPECT_TRUE(StoredBeneficiaries().empty());
  }
}

TEST_F(BookFormsTest, ThePickerFindsAKeywordOnlyInThePostCode) {
  SaveBeneficiaryBook({Beneficiary("B1", "浙江省", "杭州市", "310002"),
                       Beneficiary("B2", "浙江省", "宁波市", "315040")});
  std::unique_ptr<TBenefQueryFrm> picker(NewForm<TBenefQueryFrm>());
  // Calls the timer handler directly; after it the list holds both saved records.
  picker->InitTmTimer(picker->InitTm);
  EXPECT_EQ(picker->BenefLv->ItemCount(), 2);
  // OK with no row chosen must show OVPY134.
  Press(picker->OkBtn);
  EXPECT_NE(LastMessage().find("OVPY134"), std::string::npos) << LastMessage();
  // "15040" occurs only in B2's post code 315040 and in no other field of either record. The one
  // match is B2, the book's index 1.
  picker->KeyEd->SetText("15040");
  Press(picker->QueryBtn);
  ASSERT_EQ(picker->BenefLv->ItemCount(), 1);
  picker->BenefLv->ClickItem(0);
  Press(picker->OkBtn);
  EXPECT_EQ(picker->BenefIndex, 1);
  EXPECT_EQ(picker->ModalResult(), mrOk);
}

}  // namespace
