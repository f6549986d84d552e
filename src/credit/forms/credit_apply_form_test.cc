// The application form driven as a person would, against the scripted desktop and the bank:
// the submission checks (message, page, focus), the field checks, the undertaking and the
// submission with what it leaves in the form.
#include "credit/forms/credit_apply_form.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "beneficiary/local_info_store.h"
#include "credit/application_faults.h"
#include "credit/credit_test_env.h"
#include "credit/forms/application_pages.h"
#include "credit/submission_checks.h"
#include "hostlink/bank_date.h"
#include "toolkit/button_control.h"
#include "toolkit/desktop.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

// Today plus `days`, "yyyymmdd".
std::string Day(int days) {
  // BankToday gives "yyyymmdd"; the offset is added to the day of the month and mktime carries any
  // overflow into the month and year, so 20240130 with days 5 becomes January 35, which is
  // 20240204. The noon hour keeps a daylight-saving adjustment by mktime from moving the date
  // across midnight.
  std::string today = BankToday();
  std::tm when = {};
  when.tm_year = std::stoi(today.substr(0, 4)) - 1900;
  when.tm_mon = std::stoi(today.substr(4, 2)) - 1;
  when.tm_mday = std::stoi(today.substr(6, 2)) + days;
  when.tm_hour = 12;
  std::mktime(&when);
  // Eight digits and the terminating null.
  char text[9];
  std::strftime(text, sizeof text, "%Y%m%d", &when);
  return text;
}

class CreditApplyFormTest : public ::testing::Test {
 public:  // the case table's changes drive the fixture
  // The parameter tables and the single M1 authorisation record are put on the host before form_
  // is made, and the first test already finds mode M1 and its accounts loaded once the form is
  // constructed.
  CreditApplyFormTest() {
    env_.SeedModes(false);
    // The shipped system parameters: package size, attachments, file types, own-bank names.
    std::ifstream shipped(HostEnv::StageBin() + "/../params/sysparam.ini");
    std::stringstream text;
    text << shipped.rdbuf();
    // The shipped file is read as UTF-8 and handed to the host in its ANSI encoding, as the form's
    // other texts are.
    env_.host().SetTable("SYSPARAM", OvUtf8ToAnsi(text.str()));
    std::ifstream cities(HostEnv::StageBin() + "/../params/city.ini");
    std::stringstream city_text;
    city_text << cities.rdbuf();
    env_.host().SetTable("CITY", OvUtf8ToAnsi(city_text.str()));
    env_.host().SetRecordList("SYS:USER:VPAUTY",
                              "BUSCOD=N05010 ;OPRSTP=BUSOPR ;BUSMOD=M1 ;MODALS=开证 ;\r\n");
    // form_ is made last so that it sees the tables and modes set above; tests that change the
    // modes make it again.
    form_.reset(NewForm<TCreditApplyForm>(""));
  }

  // Controls are looked up by name across every page, so a test needs no knowledge of which page
  // holds a field.
  TOvEdit* Edit(const char* name) { return form_->Pages().Control<TOvEdit>(name); }
  TButtonControl* Box(const char* name) { return form_->Pages().Control<TButtonControl>(name); }
  void Type(const char* name, const std::string& text) { Edit(name)->SetText(text); }

  // Fills every field an application needs.
  void FillComplete() {
    // The dates keep the order the case table breaks: issue today, last shipment in 30 days, bill
    // in 40 and expiry in 60. Moving the bill to day 29 puts it before the shipment (OVCD041), and
    // moving the expiry to day 39 puts it before the bill (OVCD042). The margin of 100.00 stays
    // under the amount of 1,000.00, and 1000.01 goes over it (OVCD057).
    Type("YurRefEd", "APPLY-1");
    Type("EptDatEd", Day(0));
    Type("ValidDateEd", Day(60));
    Type("LastDateEd", Day(30));
    Type("BillDateEd", Day(40));
    Type("ValidAddrEd", "深圳");
    Type("AAddrEd", "深圳市福田区");
    Type("BNameEd", "乙公司");
    Type("BAccountEd", "123456");
    Type("BBankEd", "示范银行广州分行");
    Type("BeginAddrEd", "广州");
    Type("EndAddrEd", "深圳");
    Type("ConNoEd", "HT-1");
    Type("AMTSEd", "1,000.00");
    Type("SEAMEd", "100.00");
    form_->Pages().Control<TOvMemo>("DescribleMo")->SetLines({"钢材"});
    Box("CheckBox1")->SetChecked(true);
    Type("PersonEd", "张三");
    Type("TelEd", "0755-1234567");
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    // The code of each message ("OVCD081: text"), or the whole text of one without a code.
    for (const auto& message : env_.host().ShownMessages()) {
      // find returns npos for a text without ':', so substr then keeps the whole text.
      texts.push_back(message.text.substr(0, message.text.find(':')));
    }
    return texts;
  }
  void PressOk() {
    // Messages are cleared first, so Shown reports only what this press produced. A failing ASSERT
    // here ends PressOk alone, and the calling loop goes on to its checks.
    env_.host().ClearShownMessages();
    ASSERT_TRUE(PressControl(*form_->OkBtn));
  }

  // The members are built in this order and destroyed in reverse, so form_ goes before the desktop
  // and the environment it uses.
  CreditTestEnv env_;
  TScriptedDesktop desktop_;
  std::unique_ptr<TCreditApplyForm> form_;
};

TEST_F(CreditApplyFormTest, TheSingleModeLoadsItsAccounts) {
  EXPECT_EQ(form_->BusMod(), "M1");
  // The scripted bank gives mode M1 two debit accounts, and the first one is chosen.
  EXPECT_EQ(form_->AAccountCbx->Items().size(), 2u);
  EXPECT_EQ(form_->AAccountCbx->ItemIndex(), 0);
  EXPECT_EQ(Edit("SEAMEd")->Text(), "0") << "the margin defaults to 0";
  EXPECT_TRUE(Box("SightRbt")->Checked());
  EXPECT_TRUE(Box("SaveBenefChk")->Checked());
}

TEST_F(CreditApplyFormTest, EachSubmissionCheckShowsItsMessagePageAndFocus) {
  // Each case makes one change to a complete form and names the single message code it must
  // produce.
  struct Case {
    const char* code;
    void (*change)(CreditApplyFormTest& t);
  } cases[] = {
      {"OVCD333", [](CreditApplyFormTest& t) { t.Type("YurRefEd", ""); }},
      {"OVCD081", [](CreditApplyFormTest& t) { t.Type("EptDatEd", ""); }},
      {"OVCD082", [](CreditApplyFormTest& t) { t.Type("EptDatEd", Day(-1)); }},
      {"OVCD037", [](CreditApplyFormTest& t) { t.Type("LastDateEd", ""); }},
      {"OVCD041", [](CreditApplyFormTest& t) { t.Type("BillDateEd", Day(29)); }},
      {"OVCD042", [](CreditApplyFormTest& t) { t.Type("ValidDateEd", Day(39)); }},
      {"OVCD046", [](CreditApplyFormTest& t) { t.form_->AAccountCbx->SetItemIndex(-1); }},
      {"OVCD051",
       [](CreditApplyFormTest& t) {
         // Only the text is set and no item is selected; the next case selects the same province
         // and puts free text in the city instead.
         t.form_->Pages().Control<TOvComboBox>("BPvcCbx")->SetText("广东省");
       }},
      {"OVCD332",
       [](CreditApplyFormTest& t) {
         auto* province = t.form_->Pages().Control<TOvComboBox>("BPvcCbx");
         province->SelectItem(province->IndexOf("广东省"));
         t.form_->Pages().Control<TOvComboBox>("BCtyCbx")->SetText("任意文字");
       }},
      {"OVCD334",
       [](CreditApplyFormTest& t) {
         // The margin is zeroed too, so that it does not exceed the zero amount and the amount
         // alone is refused.
         t.Type("AMTSEd", "0.00");
         t.Type("SEAMEd", "0");
       }},
      {"OVCD334", [](CreditApplyFormTest& t) { t.Type("AMTSEd", "-1,000.00"); }},
      {"OVCD335", [](CreditApplyFormTest& t) { t.Type("SEAMEd", "-0.01"); }},
      {"OVCD057", [](CreditApplyFormTest& t) { t.Type("SEAMEd", "1000.01"); }},
      {"OVCD058", [](CreditApplyFormTest& t) { t.Box("DelayRbt")->SetChecked(true); }},
      {"OVCD061",
       [](CreditApplyFormTest& t) {
         t.Box("CheckBox2")->SetChecked(true);
         t.Type("LadingOriginalEd", "3");
         t.Type("LadingDuplicateEd", "1");
       }},
      {"OVCD072", [](CreditApplyFormTest& t) { t.Box("CheckBox1")->SetChecked(false); }},
      {"OVCD074", [](CreditApplyFormTest& t) { t.Box("OvCheckBox1")->SetChecked(true); }},
      {"OVCD078", [](CreditApplyFormTest& t) { t.Type("TelEd", ""); }},
  };
  // Each case begins from a complete form and ends with the clear button, so no change carries
  // over to the next case.
  for (const Case& c : cases) {
    FillComplete();
    c.change(*this);
    PressOk();
    const SubmissionCheck* check = nullptr;
    // The page and focus a code must lead to come from the same table the form uses; a code that
    // is not listed there stops the whole test.
    for (size_t i = 0; i < kSubmissionCheckCount; ++i) {
      if (std::string(kSubmissionChecks[i].code) == c.code) check = &kSubmissionChecks[i];
    }
    ASSERT_NE(check, nullptr) << c.code;
    EXPECT_EQ(Shown(), std::vector<std::string>{c.code}) << c.code;
    EXPECT_EQ(form_->mainPctr->ActivePage()->Name(), check->page) << c.code;
    // An empty focus in the table means the check names no control, so only the message and page
    // are compared.
    if (*check->focus != '\0') {
      ASSERT_NE(form_->ActiveControl(), nullptr) << c.code;
      EXPECT_EQ(form_->ActiveControl()->Name(), check->focus) << c.code;
    }
    // A refused submission must reach neither the bank's application request nor its upload
    // request.
    EXPECT_TRUE(env_.bank().RequestsOf("NTOPRLCA").empty()) << c.code;
    EXPECT_TRUE(env_.bank().RequestsOf("NTREQSND").empty()) << c.code << ": nothing uploaded";
    form_->clearBtn->Click();
  }
}

// A value the contents document or the request cannot carry is named by the caption of its field,
// on its page, with the focus in it, before anything is uploaded.
TEST_F(CreditApplyFormTest, AValueThatCannotBeSentIsNamedByItsCaption) {
  // Unlike the submission checks, these messages are matched against the caption of the field and
  // must not contain the record key.
  struct Case {
    const char* code;
    const char* key;
    const char* caption;
    const char* page;
    const char* focus;
    void (*change)(CreditApplyFormTest& t);
  } cases[] = {
      {"OVCD246", "GDS", "货物描述", "transportSht", "DescribleMo",
       [](CreditApplyFormTest& t) {
         // The memo line ends in bytes that the contents document cannot carry, as the comment
         // above this test describes.
         t.form_->Pages().Control<TOvMemo>("DescribleMo")->SetLines({std::string("钢材\x81\x20")});
       }},
      {"OVMF150", "BNFSQN", "受益人编号", "proposerSht", "RVSNEd",
       [](CreditApplyFormTest& t) { t.Type("RVSNEd", "KVR ;1"); }},
  };
  for (const Case& c : cases) {
    FillComplete();
    c.change(*this);
    // The undertaking is accepted and another page is made active, so the expected page can only
    // come from the check that refused the value.
    Box("RadioButtonAccept")->SetChecked(true);
    form_->mainPctr->SetActivePage(form_->Pages().Control<TTabSheet>("BillSht"));
    PressOk();
    ASSERT_EQ(Shown(), std::vector<std::string>{c.code});
    const std::string text = env_.host().ShownMessages()[0].text;
    EXPECT_NE(text.find(c.caption), std::string::npos) << OvAnsiToUtf8(text);
    // The record key is what the message must not show, even though the refusal comes from the
    // record or request layer.
    EXPECT_EQ(text.find(c.key), std::string::npos) << "no record key: " << OvAnsiToUtf8(text);
    EXPECT_EQ(form_->mainPctr->ActivePage()->Name(), c.page);
    ASSERT_NE(form_->ActiveControl(), nullptr);
    EXPECT_EQ(form_->ActiveControl()->Name(), c.focus);
    EXPECT_TRUE(env_.bank().RequestsOf("NTREQSND").empty()) << "nothing uploaded";
    EXPECT_TRUE(env_.bank().RequestsOf("NTOPRLCA").empty());
    form_->clearBtn->Click();
  }
}

TEST_F(CreditApplyFormTest, FieldChecksOnLeavingAField) {
  struct Case {
    const char* field;
    const char* text;
    // An empty code means that leaving the field shows nothing.
    const char* code;  // "" passes
  } cases[] = {
      {"FloatEd", "99.99", ""},
      {"FloatEd", "100", "OVCD031"},
      {"APostEd", "51800 0", "OVCD022"},
      {"BBankEd", "某某商业银行", "OVCD023"},
      {"BBankEd", "示范银行上海分行", ""},
      {"DaysEd", "1a", "OVCD030"},
      {"SpecialDateEd", "20240230", "OVCD032"},
      {"BillDelayEd", "0", "OVCD033"},
      {"EptTimEd", "24", "OVMF005"},
      {"AAddrEd", "a ;b", "OVMF151"},
  };
  // These boxes are set once for the whole table; OvCheckBox1 is one of the tolerance boxes that
  // the tolerance test shows enabling the float edits.
  Box("OvCheckBox1")->SetChecked(true);
  Box("CheckBox10")->SetChecked(true);
  Box("DelayRbt")->SetChecked(true);
  for (const Case& c : cases) {
    // These two fields are only in use while their own radio button is chosen.
    if (std::string(c.field) == "SpecialDateEd") Box("SpecialDateRbtn")->SetChecked(true);
    if (std::string(c.field) == "BillDelayEd") Box("BillDelayDateRbtn")->SetChecked(true);
    env_.host().ClearShownMessages();
    // The check runs when the focus leaves the field, so the field is focused, typed into and then
    // left for PersonEd.
    Edit(c.field)->SetFocus();
    Edit(c.field)->SetText(c.text);
    Edit("PersonEd")->SetFocus();
    std::vector<std::string> expected;
    if (*c.code != '\0') expected.push_back(c.code);
    EXPECT_EQ(Shown(), expected) << c.field << " " << c.text;
    // A refused value leaves the focus in its field; the field is then emptied and left again, so
    // the next case does not begin with a field that refuses.
    if (*c.code != '\0') {
      EXPECT_EQ(form_->ActiveControl()->Name(), c.field) << "the focus goes back";
      Edit(c.field)->SetText("");
      Edit("PersonEd")->SetFocus();
    }
  }
  env_.host().ClearShownMessages();
  Edit("FloatEd")->SetFocus();
  Edit("FloatEd")->SetText("100");
  // The same refused float of 100, left by moving to the cancel button, must show nothing.
  form_->CancelBtn->SetFocus();
  EXPECT_TRUE(Shown().empty()) << "leaving for the cancel button checks nothing";
}

// Every sequence of up to four clicks on the tolerance boxes, each edit typed into while it is
// enabled: the kind boxes are never both checked nor checked while disabled, the edits enabled
// are those of the kind chosen (all three before one is chosen), and a disabled edit is empty.
TEST_F(CreditApplyFormTest, TheToleranceBoxesNeverContradictThemselves) {
  const char* boxes[] = {"CheckBox11", "OvCheckBox1", "OvCheckBox3", "OvCheckBox4"};
  const char* edits[] = {"FloatEd", "edUpFloat", "edDownFloat"};
  form_->mainPctr->SetActivePage(form_->Pages().Control<TTabSheet>("BillSht"));
  // Each of the 256 sequence numbers is read as four base-4 digits, lowest first, with each digit
  // choosing a box. For example, 6 gives 2, 1, 0, 0: OvCheckBox3, OvCheckBox1, CheckBox11,
  // CheckBox11.
  for (int sequence = 0; sequence < 4 * 4 * 4 * 4; ++sequence) {
    form_->clearBtn->Click();
    // The page is made active again after clearing, so every sequence presses the boxes on
    // BillSht.
    form_->mainPctr->SetActivePage(form_->Pages().Control<TTabSheet>("BillSht"));
    std::string clicked;
    for (int step = 0, rest = sequence; step < 4; ++step, rest /= 4) {
      TButtonControl* box = Box(boxes[rest % 4]);
      // A press that PressControl refuses, such as one on a disabled box, is skipped and left out
      // of the trail.
      if (!PressControl(*box)) continue;
      // The trail of boxes pressed and the state each was left in, such as "OvCheckBox1+
      // OvCheckBox3+ ", is printed with any failure.
      clicked += std::string(boxes[rest % 4]) + (box->Checked() ? "+ " : "- ");
      for (const char* edit : edits) {
        // Typing "5" into every enabled edit lets a later step show whether an edit that became
        // disabled was also emptied.
        if (Edit(edit)->Enabled()) Type(edit, "5");
      }
      // The two kind boxes may be used only while one of the first two boxes is checked.
      const bool any = Box("CheckBox11")->Checked() || Box("OvCheckBox1")->Checked();
      const bool together = Box("OvCheckBox3")->Checked(), apart = Box("OvCheckBox4")->Checked();
      EXPECT_FALSE(together && apart) << clicked;
      for (const char* kind : {"OvCheckBox3", "OvCheckBox4"}) {
        EXPECT_EQ(Box(kind)->Enabled(), any) << clicked << kind;
      }
      EXPECT_TRUE(any || (!together && !apart)) << clicked << "a kind checked while disabled";
      // FloatEd is in use unless the apart kind is chosen, and the up and down edits are in use
      // unless the together kind is chosen. For example, any with together leaves only FloatEd
      // enabled, and any with neither kind chosen enables all three.
      const bool wanted[] = {any && !apart, any && !together, any && !together};
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Edit(edits[i])->Enabled(), wanted[i]) << clicked << edits[i];
        if (!wanted[i]) {
          EXPECT_EQ(Edit(edits[i])->Text(), "") << clicked << edits[i];
        }
      }
    }
  }
}

// A beneficiary typed under an open mode does not survive the switch to a restricted one, and a
// restricted mode sends nothing for a beneficiary outside the bank's list, however it got there.
TEST_F(CreditApplyFormTest, ARestrictedModeTakesOnlyABeneficiaryOfTheBanksList) {
  // A second mode, M2, is added with a "Y" flag and account A1 allowed, and the form is made again
  // so that both modes are loaded.
  env_.bank().state().AddBusinessMode({"N05010", "M2", "限定", "Y"});
  env_.bank().state().AllowAccount("N05010", "M2", "A1");
  env_.host().SetRecordList("SYS:USER:VPAUTY",
                            "BUSCOD=N05010 ;OPRSTP=BUSOPR ;BUSMOD=M1 ;MODALS=开证 ;\r\n"
                            "BUSCOD=N05010 ;OPRSTP=BUSOPR ;BUSMOD=M2 ;MODALS=限定 ;\r\n");
  form_.reset(NewForm<TCreditApplyForm>(""));
  // Item 0 is the open mode of the first record, where any beneficiary may be typed.
  form_->ModAlsCbx->SelectItem(0);
  FillComplete();
  Type("RVSNEd", "KVR0000009");
  Type("BDtrEd", "天河区");
  Box("RadioButtonAccept")->SetChecked(true);
  env_.host().ClearShownMessages();
  // Switching to the restricted mode shows OVCD339 once and empties every beneficiary field that
  // was typed under the open mode.
  form_->ModAlsCbx->SelectItem(1);
  EXPECT_EQ(Shown(), std::vector<std::string>{"OVCD339"});
  for (const char* name : {"RVSNEd", "BNameEd", "BAccountEd", "BBankEd", "BDtrEd"}) {
    EXPECT_EQ(Edit(name)->Text(), "") << name << " typed under the open mode";
  }
  EXPECT_TRUE(Edit("BNameEd")->ReadOnly());

  // Values that reach the read-only fields all the same are refused before anything is sent.
  Type("BNameEd", "丙公司");
  // SetText reaches the fields even though they are read-only, which is how such values are fed in
  // here.
  Type("BAccountEd", "999");
  Type("BBankEd", "示范银行");
  PressOk();
  // The submission is refused with OVCD338 on the proposer page, with the focus on the beneficiary
  // number.
  EXPECT_EQ(Shown(), std::vector<std::string>{"OVCD338"});
  EXPECT_EQ(form_->mainPctr->ActivePage()->Name(), "proposerSht");
  EXPECT_EQ(form_->ActiveControl()->Name(), "RVSNEd");
  EXPECT_TRUE(env_.bank().RequestsOf("NTREQSND").empty());
  EXPECT_TRUE(env_.bank().RequestsOf("NTOPRLCA").empty());

  // The registered beneficiary, by its number, is kept across mode switches and sent.
  Type("RVSNEd", "0001");
  // A number on the bank's list fills the beneficiary's name from its record.
  EXPECT_EQ(Edit("BNameEd")->Text(), "乙公司");
  // The round trip through the open mode must neither clear the listed beneficiary nor show a
  // message.
  form_->ModAlsCbx->SelectItem(0);
  env_.host().ClearShownMessages();
  form_->ModAlsCbx->SelectItem(1);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Edit("BAccountEd")->Text(), "123");
  Box("RadioButtonAccept")->SetChecked(true);
  PressOk();
  ASSERT_EQ(env_.bank().RequestsOf("NTOPRLCA").size(), 1u);
  // Exactly one application reached the bank's state; the first message shown is printed if it did
  // not.
  EXPECT_EQ(env_.bank().state().Applications().size(), 1u) << Shown()[0];
}

TEST_F(CreditApplyFormTest, UnknownNumberWithoutRestrictionFillsAndShowsNothing) {
  // Under the open mode an unknown number is looked up when the field is left; nothing is filled
  // and nothing is shown.
  Edit("RVSNEd")->SetFocus();
  Edit("RVSNEd")->SetText("NOPE");
  Edit("BNameEd")->SetFocus();
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Edit("BNameEd")->Text(), "");
}

TEST_F(CreditApplyFormTest, TheUndertakingMustBeAccepted) {
  FillComplete();
  // Every other field is complete, so the first message must be the one for the undertaking that
  // was not accepted.
  PressOk();
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ(Shown()[0], "OVCD154");
  EXPECT_EQ(form_->mainPctr->ActivePage()->Name(), "PromiseSht");
  EXPECT_TRUE(env_.bank().RequestsOf("NTOPRLCA").empty());
}

TEST_F(CreditApplyFormTest, AnAcceptedApplicationClearsTheFormAndKeepsTheApplicant) {
  FillComplete();
  Type("RVSNEd", "KVR0000001");
  Box("RadioButtonAccept")->SetChecked(true);
  PressOk();
  ASSERT_EQ(env_.bank().RequestsOf("NTOPRLCA").size(), 1u);
  ASSERT_EQ(Shown().size(), 1u);
  // The confirmation is expected to contain "LC".
  EXPECT_NE(env_.host().ShownMessages()[0].text.find("LC"), std::string::npos);
  EXPECT_EQ(Edit("YurRefEd")->Text(), "") << "cleared for the next application";
  EXPECT_EQ(form_->mainPctr->ActivePage()->Name(), "proposerSht") << "from its first page";
  // The next application starts from the reference field on the first page.
  EXPECT_EQ(form_->ActiveControl(), Edit("YurRefEd"));
  EXPECT_EQ(form_->BusMod(), "M1");
  EXPECT_EQ(form_->AAccountCbx->Items().size(), 2u) << "the mode and accounts stay";
  // The applicant's address and the beneficiary's name are kept in the local store for later
  // forms.
  TIniPlus& store = LocalInfoStore();
  EXPECT_EQ(store.GetField("APPINFO", "APPADR", 0), "深圳市福田区");
  EXPECT_EQ(store.GetField("BENEFINFO", "CRTNAM", 0), "乙公司");
  EXPECT_EQ(env_.bank().state().Applications().size(), 1u);
}

TEST_F(CreditApplyFormTest, ARefusedApplicationKeepsEverythingTyped) {
  FillComplete();
  // The form lets a shipment date after the expiry through; the bank refuses it.
  Type("LastDateEd", Day(61));
  Type("BillDateEd", "");
  Box("RadioButtonAccept")->SetChecked(true);
  // A snapshot of every value in the form, compared after each press.
  ApplicationInput before = form_->Pages().ReadInput();
  // The first press meets a queued refusal from the exchange; the second press receives the bank's
  // own answer.
  env_.bank().QueueRefusal("NTOPRLCA", "CSCM999 通讯中断");
  PressOk();
  EXPECT_EQ(form_->Pages().ReadInput().values, before.values) << "a failed exchange";
  PressOk();
  ASSERT_EQ(Shown().size(), 1u);
  // The bank's refusal is expected to contain "最迟".
  EXPECT_NE(env_.host().ShownMessages()[0].text.find("最迟"), std::string::npos);
  EXPECT_EQ(form_->Pages().ReadInput().values, before.values) << "after the bank's answer";
}

// The routines name a field by the control kApplicationKeys gives (they cannot see the pages'
// table): every key the pages fill has its control there, and every control named is the pages'.
TEST(ApplicationKeysTest, NameTheControlsThePagesFillEachKeyFrom) {
  std::set<std::string> pages;
  // Rows without a key are still collected, because kApplicationKeys may name any control on the
  // pages.
  for (const ApplicationControl& control : ApplicationControls()) {
    pages.insert(control.row.name);
    if (*control.key == '\0') continue;
    EXPECT_EQ(ApplicationFieldControl(control.key), control.row.name) << control.key;
  }
  for (size_t i = 0; i < kApplicationKeyCount; ++i) {
    // pages is a set, so the count is 0 or 1 and this checks that the control is present.
    EXPECT_EQ(pages.count(kApplicationKeys[i].control), 1u) << kApplicationKeys[i].key;
  }
}

}  // namespace
