// The application form's templates and copies driven as a person would: a template saved, asked
// about when its name is taken, renamed and deleted in the picker, and filled in beside what was
// typed with the rules of typing; a copy of an earlier application opened in the host.
#include <gtest/gtest.h>
#include <ovwin.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "credit/application_reuse.h"
#include "credit/credit_test_env.h"
#include "credit/forms/credit_apply_form.h"
#include "credit/forms/credit_tpl_list_form.h"
#include "credit/forms/credit_tpl_name_form.h"
#include "credit/template_store.h"
#include "finance/finance.h"
#include "hostlink/bank_date.h"
#include "toolkit/button_control.h"
#include "toolkit/desktop.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

class ApplyReuseTest : public ::testing::Test {
 protected:
  ApplyReuseTest() {
    env_.SeedModes(false);
    // CITY is loaded from city.ini and every other table from sysparam.ini, the same files that
    // the form test loads.
    for (const char* table : {"SYSPARAM", "CITY"}) {
      env_.host().SetTable(table,
                           Shipped(std::string(table) == "CITY" ? "city.ini" : "sysparam.ini"));
    }
    env_.host().SetRecordList("SYS:USER:VPAUTY",
                              "BUSCOD=N05010 ;OPRSTP=BUSOPR ;BUSMOD=M1 ;MODALS=开证 ;\r\n");
    form_.reset(NewForm<TCreditApplyForm>(""));
  }

  static std::string Shipped(const std::string& name) {
    std::ifstream shipped(HostEnv::StageBin() + "/../params/" + name);
    std::stringstream text;
    text << shipped.rdbuf();
    return OvUtf8ToAnsi(text.str());
  }

  TOvEdit* Edit(const char* name) { return form_->Pages().Control<TOvEdit>(name); }
  TButtonControl* Box(const char* name) { return form_->Pages().Control<TButtonControl>(name); }
  void Type(const char* name, const std::string& text) { Edit(name)->SetText(text); }
  // The failure message names the control whose press was refused.
  void Press(TControl* control) { ASSERT_TRUE(PressControl(*control)) << control->Name(); }

  // The terms of an application to the second account, with documents and a deferred payment.
  void FillTerms() {
    // Item 1 is the second account, which the first test later expects to be sent as A2.
    form_->AAccountCbx->SelectItem(1);
    Type("ValidAddrEd", "深圳");
    Type("AAddrEd", "深圳市福田区");
    Type("BNameEd", "乙公司");
    Type("BAccountEd", "123456");
    Type("BBankEd", "示范银行广州分行");
    Type("BeginAddrEd", "广州");
    Type("EndAddrEd", "深圳");
    Type("ConNoEd", "HT-1");
    form_->Pages().Control<TOvMemo>("DescribleMo")->SetLines({"钢材"});
    Box("CheckBox1")->SetChecked(true);
    // A deferred payment with bills submitted within 30 days, which is sent as DRFDAY 30.
    Box("DelayRbt")->SetChecked(true);
    Box("BillSubmitRbtn")->SetChecked(true);
    Type("BillSubmitEd", "30");
    Type("PersonEd", "张三");
    Type("TelEd", "0755-1234567");
  }
  // What a person gives anew for every application.
  void TypeOwnValues(const std::string& reference) {
    // The reference, dates and amounts are what a template leaves out, so these are typed for each
    // application.
    Type("YurRefEd", reference);
    Type("EptDatEd", BankToday());
    Type("ValidDateEd", "20990630");
    Type("LastDateEd", "20990531");
    Type("BillDateEd", "20990615");
    Type("AMTSEd", "1,000.00");
    Type("SEAMEd", "100.00");
  }

  // The next name dialog: `name` typed and OK pressed (or cancelled when `name` is null).
  void QueueName(const char* name) {
    // name is captured as a pointer, so only literals or strings that outlive the queued dialog
    // may be passed; a null name cancels the dialog.
    desktop_.QueueModal([name](TForm* form) {
      auto* dialog = dynamic_cast<TCreditTplNameFrm*>(form);
      if (dialog == nullptr) {
        ADD_FAILURE() << "a name dialog expected, not " << form->ClassName();
        return mrCancel;
      }
      // Returning 0 leaves the outcome to the dialog's own OK handling, which the refused-name
      // test observes through ModalResult.
      if (name == nullptr) return mrCancel;
      dialog->NameEd->SetText(name);
      PressControl(*dialog->OkBtn);
      return 0;
    });
  }
  // The next picker: `act` works it.
  void QueuePicker(std::function<void(TCreditTplListFrm&)> act) {
    desktop_.QueueModal([act](TForm* form) {
      auto* picker = dynamic_cast<TCreditTplListFrm*>(form);
      if (picker == nullptr) {
        ADD_FAILURE() << "the picker expected, not " << form->ClassName();
        return mrCancel;
      }
      act(*picker);
      return 0;
    });
  }
  // Every row whose caption matches is clicked; a name that is not listed clicks nothing.
  static void Choose(TCreditTplListFrm& picker, const std::string& name) {
    for (int i = 0; i < picker.TemplateLv->ItemCount(); ++i) {
      if (picker.TemplateLv->Item(i)->Caption() == name) picker.TemplateLv->ClickItem(i);
    }
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const TemplateEntry& entry : Store().List()) names.push_back(entry.name);
    return names;
  }
  // This opens the same store and path the form uses, so the tests can read what the form saved
  // and seed what it loads.
  TemplateStore Store() { return TemplateStore(*g_Finance, ModuleTemplatePath()); }
  std::vector<std::string> Shown() {
    std::vector<std::string> codes;
    for (const auto& message : env_.host().ShownMessages()) {
      codes.push_back(message.text.substr(0, message.text.find(':')));
    }
    return codes;
  }

  CreditTestEnv env_;
  TScriptedDesktop desktop_;
  std::unique_ptr<TCreditApplyForm> form_;
};

TEST_F(ApplyReuseTest, ATemplateFillsTheTermsBesideWhatWasTypedAndTheApplicationIsSent) {
  FillTerms();
  TypeOwnValues("FIRST-1");
  // The name is typed rather than taken from the beneficiary's suggested name.
  QueueName("乙公司钢材");
  Press(form_->SaveTplBtn);
  EXPECT_EQ(Shown(), std::vector<std::string>{"OVCD434"});
  EXPECT_EQ(Names(), std::vector<std::string>{"乙公司钢材"});

  form_->clearBtn->Click();
  TypeOwnValues("SECOND-2");
  Type("AMTSEd", "2,500.00");
  env_.host().ClearShownMessages();
  QueuePicker([](TCreditTplListFrm& picker) {
    // The picker's first extra column shows the template's beneficiary.
    EXPECT_EQ(picker.TemplateLv->Item(0)->SubItems().at(0), "乙公司");
    Choose(picker, "乙公司钢材");
    PressControl(*picker.OkBtn);
  });
  Press(form_->LoadTplBtn);
  // Nothing may be shown while the template is loaded; the message is printed if something is.
  EXPECT_TRUE(Shown().empty()) << Shown()[0];
  // Every queued modal answer has been used.
  EXPECT_EQ(desktop_.PendingAnswers(), 0u);
  for (const auto& [name, text] :
       std::vector<std::pair<const char*, std::string>>{{"YurRefEd", "SECOND-2"},
                                                        {"ValidDateEd", "20990630"},
                                                        {"AMTSEd", "2,500.00"},
                                                        {"SEAMEd", "100.00"},
                                                        {"BNameEd", "乙公司"},
                                                        {"BBankEd", "示范银行广州分行"},
                                                        {"BillSubmitEd", "30"},
                                                        {"TelEd", "0755-1234567"}}) {
    // The values typed for the second application stay beside the terms the template fills in.
    EXPECT_EQ(Edit(name)->Text(), text) << name;
  }
  EXPECT_TRUE(Box("BillSubmitRbtn")->Checked());
  EXPECT_EQ(form_->AAccountCbx->ItemIndex(), 1) << "the template's account";
  EXPECT_EQ(form_->mainPctr->ActivePage()->Name(), "proposerSht");

  Box("RadioButtonAccept")->SetChecked(true);
  env_.host().ClearShownMessages();
  Press(form_->OkBtn);
  ASSERT_EQ(env_.bank().state().Applications().size(), 1u) << Shown().at(0);
  const Record sent = env_.bank().state().Applications()[0].fields;
  EXPECT_EQ(Field(sent, "ACCNBR"), "A2");
  // The amount is sent without grouping separators.
  EXPECT_EQ(Field(sent, "TRSAMT"), "2500.00");
  EXPECT_EQ(Field(sent, "DRFDAY"), "30");
}

TEST_F(ApplyReuseTest, ATakenNameIsReplacedOnlyWhenThePersonSaysSo) {
  FillTerms();
  QueueName("常用");
  Press(form_->SaveTplBtn);
  Type("BNameEd", "丙公司");
  // No: the name is asked again, and another one saves beside the first.
  QueueName("常用");
  desktop_.QueueAnswer(IDNO);
  QueueName("丙公司");
  Press(form_->SaveTplBtn);
  EXPECT_EQ(Names(), (std::vector<std::string>{"丙公司", "常用"}));
  EXPECT_EQ(desktop_.PendingAnswers(), 0u);
  // Yes: replaced.
  Type("BNameEd", "丁公司");
  QueueName("常用");
  // Yes replaces "常用", which now carries the new beneficiary, 丁公司.
  desktop_.QueueAnswer(IDYES);
  Press(form_->SaveTplBtn);
  std::vector<std::string> beneficiaries;
  for (const TemplateEntry& entry : Store().List()) beneficiaries.push_back(entry.beneficiary);
  EXPECT_EQ(beneficiaries, (std::vector<std::string>{"丙公司", "丁公司"}));
  // A cancelled name saves nothing.
  QueueName(nullptr);
  // Cancelling the name dialog returns before anything is stored.
  Press(form_->SaveTplBtn);
  EXPECT_EQ(Names().size(), 2u);
}

// A name the store cannot take is refused in the dialog, which stays open for another.
TEST_F(ApplyReuseTest, ANameTheStoreRefusesIsRefusedInTheDialog) {
  FillTerms();
  env_.host().ClearShownMessages();
  int refused_result = -1;
  desktop_.QueueModal([&](TForm* form) {
    auto* dialog = dynamic_cast<TCreditTplNameFrm*>(form);
    if (dialog == nullptr) return mrCancel;
    // The store refuses a name containing " ;", and the OK press must leave the dialog open with
    // ModalResult 0.
    dialog->NameEd->SetText("常用 ;一");
    PressControl(*dialog->OkBtn);
    refused_result = dialog->ModalResult();
    dialog->NameEd->SetText("常用");
    PressControl(*dialog->OkBtn);
    return 0;
  });
  Press(form_->SaveTplBtn);
  EXPECT_EQ(refused_result, 0) << "the dialog stays open";
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ(Shown().front().substr(0, 7), "OVCD404");
  EXPECT_EQ(Names(), std::vector<std::string>{"常用"});
}

TEST_F(ApplyReuseTest, AFieldItsCheckRefusesIsShownBeforeANameIsAsked) {
  FillTerms();
  Type("TelEd", "电话");
  env_.host().ClearShownMessages();
  Press(form_->SaveTplBtn);
  // The exit check on TelEd refuses "电话" before any dialog is opened, and the focus is left on the
  // field.
  EXPECT_EQ(desktop_.ModalForms().size(), 0u) << "no name asked";
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(form_->ActiveControl()->Name(), "TelEd");
  // The values a template leaves out never stop it: an amount half typed.
  Type("TelEd", "0755-1234567");
  // An amount is one of the values a template leaves out, so its check is skipped and the
  // half-typed amount does not stop the save.
  Type("AMTSEd", "1,2x");
  QueueName("模板");
  Press(form_->SaveTplBtn);
  EXPECT_EQ(Names(), std::vector<std::string>{"模板"});
}

TEST_F(ApplyReuseTest, ThePickerRenamesAndDeletesTemplates) {
  FillTerms();
  for (const char* name : {"甲", "乙"}) {
    QueueName(name);
    Press(form_->SaveTplBtn);
  }
  // this is captured so that the act can queue the rename dialogs and the delete answers while the
  // picker is open.
  QueuePicker([this](TCreditTplListFrm& picker) {
    Choose(picker, "甲");
    // Renaming "甲" to the taken name "乙" is refused and the rename is not made; the next rename,
    // to "丙", succeeds.
    QueueName("乙");  // taken: refused, nothing renamed
    PressControl(*picker.RenameBtn);
    QueueName("丙");
    PressControl(*picker.RenameBtn);
    EXPECT_EQ(picker.TemplateLv->Item(picker.TemplateLv->ItemIndex())->Caption(), "丙");
    Choose(picker, "乙");
    desktop_.QueueAnswer(IDNO);
    // Answering No to the delete keeps both rows; answering Yes removes the chosen one.
    PressControl(*picker.DeleteBtn);
    EXPECT_EQ(picker.TemplateLv->ItemCount(), 2);
    desktop_.QueueAnswer(IDYES);
    PressControl(*picker.DeleteBtn);
    EXPECT_EQ(picker.TemplateLv->ItemCount(), 1);
    PressControl(*picker.CancelBtn);
  });
  env_.host().ClearShownMessages();
  Press(form_->LoadTplBtn);
  // The only message shown is OVCD405, produced while the picker was open.
  EXPECT_EQ(Shown(), std::vector<std::string>{"OVCD405"});
  EXPECT_EQ(Names(), std::vector<std::string>{"丙"});
  EXPECT_EQ(desktop_.PendingAnswers(), 0u);
}

// Filling from a template runs what typing runs: a value its check refuses is shown and
// focused, and a restricted mode clears a beneficiary outside the bank's list.
TEST_F(ApplyReuseTest, FillingRunsTheRulesOfTyping) {
  Record terms = {{"BNFNAM", "丙公司"}, {"BNFACC", "999"}, {"CTTTEL", "电话"}};
  // The template is written straight into the store with an old last-use date, holding a telephone
  // that the exit check refuses.
  Store().Save("旧", terms, "20240101");
  env_.host().ClearShownMessages();
  // OK is pressed without choosing, and the store holds only this one template.
  QueuePicker([](TCreditTplListFrm& picker) { PressControl(*picker.OkBtn); });
  Press(form_->LoadTplBtn);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(form_->ActiveControl()->Name(), "TelEd");
  // Using a template stamps its last use with the bank's date.
  EXPECT_EQ(Store().List()[0].last_use, BankToday());

  env_.bank().state().AddBusinessMode({"N05010", "M2", "限定", "Y"});
  env_.bank().state().AllowAccount("N05010", "M2", "A1");
  env_.host().SetRecordList("SYS:USER:VPAUTY",
                            "BUSCOD=N05010 ;OPRSTP=BUSOPR ;BUSMOD=M1 ;MODALS=开证 ;\r\n"
                            "BUSCOD=N05010 ;OPRSTP=BUSOPR ;BUSMOD=M2 ;MODALS=限定 ;\r\n");
  form_.reset(NewForm<TCreditApplyForm>(""));
  // The form is made again with both modes and switched to the restricted mode before filling, so
  // the lookup after filling clears a beneficiary that is not on the list.
  form_->ModAlsCbx->SelectItem(1);
  env_.host().ClearShownMessages();
  form_->FillFromTemplate({{"BNFNAM", "丙公司"}, {"BNFACC", "999"}, {"GDS", "钢材"}});
  EXPECT_EQ(Shown(), std::vector<std::string>{"OVCD339"});
  EXPECT_EQ(Edit("BNameEd")->Text(), "");
  // Keys outside the beneficiary, such as the goods, are still filled.
  EXPECT_EQ(form_->Pages().Control<TOvMemo>("DescribleMo")->Text(), "钢材");
}

TEST_F(ApplyReuseTest, AnUnreadableTemplateFileIsNamedAndNothingChanges) {
  const std::string path = ModuleTemplatePath();
  // The template path is overwritten with text that is not a template file.
  std::ofstream(OvAnsiToUtf8(path)) << "not a template file";
  FillTerms();
  const ApplicationInput before = form_->Pages().ReadInput();
  for (TControl* button :
       {static_cast<TControl*>(form_->LoadTplBtn), static_cast<TControl*>(form_->SaveTplBtn)}) {
    env_.host().ClearShownMessages();
    Press(button);
    ASSERT_EQ(Shown().size(), 1u) << button->Name();
    // Both buttons name the path in one message before any dialog opens, because the store is
    // listed first.
    EXPECT_NE(env_.host().ShownMessages()[0].text.find(path), std::string::npos);
  }
  EXPECT_TRUE(desktop_.ModalForms().empty());
  EXPECT_EQ(form_->Pages().ReadInput().values, before.values);
  std::ifstream kept(OvAnsiToUtf8(path));
  // The file is left exactly as it was written.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a template file");
}

TEST_F(ApplyReuseTest, ACopyOpensANewFormInTheHostWithTheReferenceAndDatesLeftToThePerson) {
  // A detail record of an earlier application; the copy made from it must leave the reference and
  // the dates to the person.
  const Record detail = {{"REQNBR", "RQ1"},       {"YURREF", "OLD-1"},  {"EPRDAT", "20990630"},
                         {"EPTDAT", "20990110"},  {"ACCNBR", "A2"},     {"CCYNBR", "10"},
                         {"ACCBBK", "21"},        {"BNFNAM", "乙公司"}, {"BNFACC", "123"},
                         {"TRSAMT", "860000.00"}, {"GDS", "真丝面料"},  {"CTTTEL", "0755-1"}};
  env_.host().ClearWindowMessages();
  env_.host().ClearShownMessages();
  // OpenApplicationCopy hands the form to the host and stores it in CreditApplyForm; the test's
  // unique_ptr then owns that same form.
  std::unique_ptr<TCreditApplyForm> copy(OpenApplicationCopy(ApplicationCopyOf(detail)));
  ASSERT_EQ(env_.host().WindowMessages(1230).size(), 1u);
  EXPECT_EQ(env_.host().WindowMessages(1230)[0].form, copy.get());
  EXPECT_EQ(CreditApplyForm, copy.get());
  EXPECT_EQ(Shown(), std::vector<std::string>{"OVCD411"});
  auto edit = [&](const char* name) { return copy->Pages().Control<TOvEdit>(name)->Text(); };
  EXPECT_EQ(edit("YurRefEd"), "");
  EXPECT_EQ(edit("ValidDateEd"), "");
  EXPECT_EQ(edit("BNameEd"), "乙公司");
  // The copied amount is shown with grouping separators.
  EXPECT_EQ(edit("AMTSEd"), "860,000.00");
  // Account A2 of the copy selects the second item.
  EXPECT_EQ(copy->AAccountCbx->ItemIndex(), 1);
  EXPECT_EQ(copy->ActiveControl(), copy->YurRefEd);
}

}  // namespace
