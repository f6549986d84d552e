// The form template: caption suffix, keys, deferred initialisation, exit checks, sorting.
#include "forms/template_form.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_env.h"
#include "hostlink/common.h"
#include "plugin/form_factory.h"
#include "resources/localize.h"
#include "resources/resource_service.h"
#include "resources/sqlite_api.h"
#include "toolkit/desktop.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"
#include "toolkit/timer.h"

namespace {

// A business form with an amount field checked on exit, a memo, and OK/cancel buttons.
class SampleFrm : public TTemplateFrm {
  OV_CLASS(SampleFrm, TTemplateFrm)

 public:
  // The controls are created in this order, which is also the order CheckAllExits walks them and
  // the order Tab moves between NameEd and AmountEd.
  SampleFrm() {
    SetName("SampleFrm");
    SetCaption("样例");
    NameEd = Add<TOvEdit>("NameEd");
    AmountEd = Add<TOvEdit>("AmountEd");
    NoteMemo = Add<TOvMemo>("NoteMemo");
    OkBtn = Add<TOvButton>("OkBtn");
    CancelBtn = Add<TOvButton>("CancelBtn");
    // Only AmountEd runs a real check. NameEd's exit just records its name, so the order of the
    // calls can be seen.
    AmountEd->OnExit = [this](TObject*) { AmountEdExit(); };
    NameEd->OnExit = [this](TObject*) { exits.push_back("NameEd"); };
    OkBtn->OnClick = [this](TObject*) { ++ok_clicks; };
  }

  // Counts runs so the tests can see when the deferred initialisation fires.
  void InitForm() override { ++init_runs; }

  // The usual exit check: skipped when the person is leaving through the cancel button.
  void AmountEdExit() {
    exits.push_back("AmountEd");
    // The focus is already on CancelBtn while this exit runs, so leaving for cancel is never
    // blocked.
    if (ActiveControl() == CancelBtn) return;
    // An empty amount sets the input-error flag and pulls the focus back; any other text passes.
    SetInputError(AmountEd->Text().empty());
    if (InputError()) AmountEd->SetFocus();
  }

  template <class T>
  T* Add(const std::string& name) {
    // Owned by the form, so deleting the form deletes the control; parented so the control shows
    // and can take focus.
    T* control = new T(this);
    control->SetName(name);
    control->SetParent(this);
    return control;
  }

  TOvEdit* NameEd;
  TOvEdit* AmountEd;
  TOvMemo* NoteMemo;
  TOvButton* OkBtn;
  TOvButton* CancelBtn;
  int init_runs = 0;
  int ok_clicks = 0;
  std::vector<std::string> exits;
};

class TemplateFormTest : public ::testing::Test {
 protected:
  // NewForm runs the creation event, so each test starts with strings and scaling applied.
  TemplateFormTest() : form(NewForm<SampleFrm>()) {}
  ~TemplateFormTest() override { delete form; }

  // Shows the form and lets the deferred start-up run.
  void ShowAndSettle() {
    form->Show();
    // 50 ms of virtual time is exactly the InitTm interval, enough for one initialisation.
    VirtualClock::Advance(50);
  }

  TScriptedDesktop desktop;
  SampleFrm* form;
};

TEST_F(TemplateFormTest, CaptionGetsTheFirstSixDigitsOfALongHelpContext) {
  struct Case {
    int help_context;
    const char* caption;
  };
  // 10140900 has eight digits and keeps the first six; 101409 has exactly six; 10140 has five and
  // gets no suffix; 0 is not positive.
  const Case cases[] = {
      {10140900, "样例 (101409)"},
      {101409, "样例 (101409)"},
      {10140, "样例"},
      {0, "样例"},
  };
  for (const Case& c : cases) {
    SampleFrm* sample = NewForm<SampleFrm>();
    sample->SetHelpContext(c.help_context);
    sample->Show();
    sample->Hide();
    sample->Show();  // shown twice: still one suffix
    EXPECT_EQ(sample->Caption(), c.caption) << "help context " << c.help_context;
    delete sample;
  }
}

TEST_F(TemplateFormTest, InitialisationRunsOnceAfterEachShow) {
  form->Show();
  // 49 ms is one short of the interval, so nothing has run yet; the 50th millisecond runs
  // InitForm.
  VirtualClock::Advance(49);
  EXPECT_EQ(form->init_runs, 0);
  VirtualClock::Advance(1);
  EXPECT_EQ(form->init_runs, 1);
  // A long wait runs nothing more, because the timer handler set the interval to 0.
  VirtualClock::Advance(1000);
  EXPECT_EQ(form->init_runs, 1);
  form->Hide();
  // A new show re-arms the timer, which gives a second run.
  form->Show();
  VirtualClock::Advance(50);
  EXPECT_EQ(form->init_runs, 2);
}

TEST_F(TemplateFormTest, EnterPressesTheFocusedButtonOnce) {
  ShowAndSettle();
  form->OkBtn->SetFocus();
  // The simulated mouse down and up click OkBtn once, and the cleared key keeps Enter from
  // clicking it again; the focus does not move.
  form->SendKey(VK_RETURN);
  EXPECT_EQ(form->ok_clicks, 1);
  EXPECT_EQ(form->ActiveControl(), form->OkBtn);
}

TEST_F(TemplateFormTest, EnterInAMemoReachesTheMemo) {
  ShowAndSettle();
  form->NoteMemo->SetText("first");
  form->NoteMemo->SetFocus();
  form->SendKey(VK_RETURN);
  // Memos keep Enter, so the key types a line break instead of a simulated click.
  EXPECT_EQ(form->NoteMemo->Text(), "first\r\n");
  EXPECT_EQ(form->ActiveControl(), form->NoteMemo);
}

TEST_F(TemplateFormTest, TabMovesToTheNextControl) {
  ShowAndSettle();
  form->NameEd->SetFocus();
  form->SendKey(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), form->AmountEd);
  // A non-empty amount lets AmountEd's exit check pass; with an empty amount, Shift+Tab would be
  // held on AmountEd.
  form->AmountEd->SetText("1.00");
  form->SendKey(VK_TAB, kShiftKey);
  EXPECT_EQ(form->ActiveControl(), form->NameEd);
}

TEST_F(TemplateFormTest, ExitCheckIsSkippedWhenFocusMovesToCancel) {
  ShowAndSettle();
  form->AmountEd->SetFocus();
  // Leaving the empty amount for OK fails the exit check, and AmountEd takes the focus back.
  form->OkBtn->SetFocus();
  EXPECT_EQ(form->ActiveControl(), form->AmountEd) << "empty amount keeps the focus";
  // Moving to CancelBtn skips the check, so the move succeeds.
  form->CancelBtn->SetFocus();
  EXPECT_EQ(form->ActiveControl(), form->CancelBtn);
}

TEST_F(TemplateFormTest, CheckAllExitsStopsAtTheFirstFailingCheck) {
  // The form is never shown here, because CheckAllExits calls the exit handlers directly.
  form->exits.clear();
  EXPECT_FALSE(form->CheckAllExits());
  // NameEd passes and the empty AmountEd fails, so nothing after it is checked.
  EXPECT_EQ(form->exits, (std::vector<std::string>{"NameEd", "AmountEd"}));
  form->AmountEd->SetText("5.00");
  // With an amount both checks pass, and the flag ends cleared.
  EXPECT_TRUE(form->CheckAllExits());
  EXPECT_FALSE(form->InputError());
}

TEST_F(TemplateFormTest, ListSortsByColumnAndReversesOnASecondClick) {
  auto* list = form->Add<TOvListView>("ResultLv");
  // The caption is column 0 and the single sub-item is column 1.
  list->AddItem("B", {"1,000.00"});
  list->AddItem("A", {"200.00"});
  list->AddItem("C", {"30.00"});
  auto captions = [list] {
    std::string out;
    for (int i = 0; i < list->ItemCount(); ++i) out += list->Item(i)->Caption();
    return out;
  };
  form->SortListByColumn(list, 0);
  EXPECT_EQ(captions(), "ABC");
  form->SortListByColumn(list, 0);
  EXPECT_EQ(captions(), "CBA");
  // The first click on column 1 sorts ascending as text.
  form->SortListByColumn(list, 1);  // as text "1,000.00" < "200.00" < "30.00"
  EXPECT_EQ(captions(), "BAC");
  form->SetNumericSortColumns({1});
  // The same column again gives descending by number, 1000 > 200 > 30, which happens to match the
  // text order.
  form->SortListByColumn(list, 1);  // same column: reversed, now as numbers
  EXPECT_EQ(captions(), "BAC");
  form->SortListByColumn(list, 0);
  form->SortListByColumn(list, 1);
  // Clicking column 0 in between resets the direction, so column 1 now starts ascending by number:
  // 30, 200, 1000.
  EXPECT_EQ(captions(), "CAB");
}

TEST_F(TemplateFormTest, AFormNotInTheHostClosesItselfWhenAsked) {
  ShowAndSettle();
  // Never handed to the host, the form still has the closing flag from construction, so Close
  // hides it.
  EXPECT_TRUE(form->Closing());
  form->Close();
  EXPECT_FALSE(form->Visible());
  int callbacks = 0;
  // Clearing the flag, as ShowInHost does, sends Close to CloseCallback instead of closing the
  // form.
  form->SetClosing(false);
  form->CloseCallback = [&](TObject*) { ++callbacks; };
  form->Close();
  EXPECT_EQ(callbacks, 1);
}

TEST(FormFactoryTest, EachCommandOpensItsForm) {
  struct Case {
    int command;
    const char* class_name;
    int tag;
  };
  // Each command number maps to one form class and tag; 0 and 9 lie outside the table and give no
  // form.
  const Case cases[] = {
      {1, "TBeneficiaryEditFrm", 1}, {2, "TCreditPrepareFrm", 1}, {3, "TCreditApplyForm", 1},
      {4, "TCreditBatchFrm", 0},     {5, "TCreditAuthFrm", 1},    {6, "TCreditCancelFrm", 0},
      {7, "TCreditQueryFrm", 0},     {8, "TCreditBFQueryFrm", 0},
  };
  TScriptedDesktop desktop;
  for (const Case& c : cases) {
    TBaseTemplateFrm* form = CreateCommandForm(c.command, "LC001");
    ASSERT_NE(form, nullptr) << "command " << c.command;
    EXPECT_STREQ(form->ClassName(), c.class_name) << "command " << c.command;
    EXPECT_EQ(form->Tag(), c.tag) << "command " << c.command;
    EXPECT_TRUE(form->InheritsFrom("TTemplateFrm")) << "command " << c.command;
    // Every factory form has at least six digits of help context, so it gets a caption suffix when
    // shown.
    EXPECT_GE(form->HelpContext(), 100000) << "command " << c.command;
    delete form;
  }
  EXPECT_EQ(CreateCommandForm(0, ""), nullptr);
  EXPECT_EQ(CreateCommandForm(9, ""), nullptr);
}

// Every command of the factory's table, the eight above and any added since, opens a template
// form of its own with its help context.
TEST(FormFactoryTest, EveryCommandOfTheTableOpensATemplateFormOfItsOwn) {
  TScriptedDesktop desktop;
  std::vector<std::string> classes;
  for (const ModuleForm& row : ModuleForms()) {
    // Command 0 is skipped because it opens no form.
    if (row.command == 0) continue;
    // The unique_ptr deletes each form even when an ASSERT leaves the test early.
    std::unique_ptr<TBaseTemplateFrm> form(CreateCommandForm(row.command, ""));
    ASSERT_NE(form, nullptr) << "command " << row.command;
    EXPECT_TRUE(form->InheritsFrom("TTemplateFrm")) << "command " << row.command;
    EXPECT_GE(form->HelpContext(), 100000) << "command " << row.command;
    // A class already seen would mean two commands open the same form.
    EXPECT_EQ(std::count(classes.begin(), classes.end(), form->ClassName()), 0)
        << "command " << row.command << " opens " << form->ClassName() << " again";
    classes.push_back(form->ClassName());
  }
  EXPECT_FALSE(classes.empty());
}

}  // namespace

namespace {

class TemplateFormHostTest : public ::testing::Test {
 protected:
  // Shown without advancing the clock, so this fixture form's InitForm never runs.
  TemplateFormHostTest() : form(NewForm<SampleFrm>()) { form->Show(); }
  ~TemplateFormHostTest() override { delete form; }

  HostEnv host;
  TScriptedDesktop desktop;
  SampleFrm* form;
};

TEST_F(TemplateFormHostTest, EnterMovesToTheNextFieldOnlyWithSimulateTab) {
  form->AmountEd->SetText("1.00");  // lets the amount check pass
  for (bool simulate : {false, true}) {
    // Set on each pass, because FormKeyPress reads the setting again on every Enter.
    host.SetBool("SYS:BASE:SIMULATETAB", simulate);
    form->NameEd->SetFocus();
    form->SendKey(VK_RETURN);
    // Without SIMULATETAB, Enter in a field only simulates a click on the edit, so the focus
    // stays.
    EXPECT_EQ(form->ActiveControl(), simulate ? form->AmountEd : form->NameEd)
        << "SIMULATETAB " << simulate;
  }
  form->NoteMemo->SetFocus();
  form->SendKey(VK_RETURN);
  EXPECT_EQ(form->ActiveControl(), form->NoteMemo) << "a memo keeps its Enter";
}

TEST_F(TemplateFormHostTest, EnterInAFieldGoesToTheDefaultButtonUnlessItActsAsTab) {
  form->AmountEd->SetText("1.00");
  form->OkBtn->SetDefault(true);
  for (bool simulate : {false, true}) {
    host.SetBool("SYS:BASE:SIMULATETAB", simulate);
    form->ok_clicks = 0;
    form->NameEd->SetFocus();
    form->SendKey(VK_RETURN);
    // With SIMULATETAB the key is cleared before the default button sees it; without it, Enter in
    // a field clicks OkBtn.
    EXPECT_EQ(form->ok_clicks, simulate ? 0 : 1) << "SIMULATETAB " << simulate;
    EXPECT_EQ(form->ActiveControl(), simulate ? form->AmountEd : form->NameEd)
        << "SIMULATETAB " << simulate;
  }
  int cancels = 0;
  form->CancelBtn->SetCancel(true);
  form->CancelBtn->OnClick = [&](TObject*) { ++cancels; };
  // The template's key handler does nothing for Escape, so the cancel button receives it.
  form->SendKey(VK_ESCAPE);
  EXPECT_EQ(cancels, 1);
}

TEST_F(TemplateFormHostTest, AFailingInitialisationIsShownAndGoesNoFurther) {
  struct FailingFrm : public SampleFrm {
    // The standard exception passes through the guarded timer handler to RunGuarded and is shown
    // by its what() text.
    void InitForm() override { throw std::out_of_range("no such record"); }
  };
  FailingFrm* failing = NewForm<FailingFrm>();
  failing->Show();
  VirtualClock::Advance(50);
  ASSERT_FALSE(host.ShownMessages().empty());
  EXPECT_EQ(host.ShownMessages().back().text, "no such record");
  delete failing;
}

TEST_F(TemplateFormHostTest, HelpAndResizeNotifyTheHostMainWindow) {
  form->SendKey(VK_F1);
  // F1 reaches the host main window through NotifyHost as one message.
  EXPECT_EQ(host.WindowMessages(WM_USER + 205).size(), 1u);
  // A new form is needed because the resize hook is read only when the form is shown.
  delete form;
  form = NewForm<SampleFrm>();
  form->SetResizeHook(true);
  form->Show();
  form->SetBounds(0, 0, 800, 600);
  auto resized = host.WindowMessages(WM_USER + 208);
  ASSERT_EQ(resized.size(), 1u);
  // Width arrives in wParam and height in lParam, as FormResize sends them.
  EXPECT_EQ(resized[0].wparam, 800u);
  EXPECT_EQ(resized[0].lparam, 600);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A host whose installation has the staged resource databases, in a language of the registry.
class TemplateFormLanguageTest : public ::testing::Test {
 protected:
  // Copies the staged resource databases under the host root and points ROOTDIR at the stage. The
  // scale of 1.0 keeps buttons at 20 pixels.
  TemplateFormLanguageTest() {
    ResetResourceService();
    fs::path stage = fs::path(HostEnv::StageBin()).parent_path();
    fs::path sysdata = fs::path(host.Root()) / "AppData/KVR/Orvane/SysData";
    fs::create_directories(sysdata);
    for (const auto& entry : fs::directory_iterator(stage / "AppData/KVR/Orvane/SysData")) {
      fs::copy_file(entry.path(), sysdata / entry.path().filename());
    }
    // The path is converted to the ANSI code page and given a trailing backslash.
    host.SetText("SYS:LOCALFILE:ROOTDIR", OvUtf8ToAnsi(stage.string()) + "\\");
    host.SetReal("SYS:BASE:DPI", 1.0);
  }
  ~TemplateFormLanguageTest() override { ResetResourceService(); }

  void SetLanguage(const std::string& name) { host.SetLanguage(name); }

  // Adds a language of code page `charset` to the installation's language table.
  void AddLanguage(const std::string& name, int charset) {
    EnsureResourceService();
    {
      OvSqlite::Statement insert(ResourceConnection("resource.db"),
                                 "insert into languagenames (name, charset) values (?, ?)");
      insert.BindText(1, name);
      insert.BindInt(2, charset);
      insert.Step();
    }  // finalised before the reset closes the connection
    // The reset makes the next lookup read the language table afresh.
    ResetResourceService();
  }

  // The caption of the form command `command` opens, as created (before any show).
  std::string CaptionOfCommand(int command) {
    TBaseTemplateFrm* form = CreateCommandForm(command, "");
    // Read before any show, so the caption has no help-context suffix.
    std::string caption = form->Caption();
    delete form;
    return caption;
  }

  HostEnv host;
  TScriptedDesktop desktop;
};

TEST_F(TemplateFormLanguageTest, CaptionAndMessagesFollowTheLanguage) {
  struct Case {
    const char* language;
    std::string caption;
    std::string message;
  };
  const Case cases[] = {
      {"", "查询信用证开证申请业务", "OVCD009: 编号不能为空"},
      {"English", "Query L/C Applications", "OVCD009: The number must not be empty."},
      // 查詢信用證開證申請業務 and 編號不能為空 in Big5.
      {"繁體中文",
       "\xac\x64\xb8\xdf\xab\x48\xa5\xce\xc3\xd2\xb6\x7d\xc3\xd2\xa5\xd3\xbd\xd0"
       "\xb7\x7e\xb0\xc8",
       "OVCD009: \xbd\x73\xb8\xb9\xa4\xa3\xaf\xe0\xac\xb0\xaa\xc5"},
  };
  for (const Case& c : cases) {
    // Reset before switching, so strings and messages are reloaded for the new language.
    ResetResourceService();
    SetLanguage(c.language);
    EXPECT_EQ(CaptionOfCommand(7), c.caption) << c.language;
    host.ClearShownMessages();
    Common::ShowMessageCode("OVCD009");
    ASSERT_EQ(host.ShownMessages().size(), 1u) << c.language;
    EXPECT_EQ(host.ShownMessages()[0].text, c.message) << c.language;
  }
}

TEST_F(TemplateFormLanguageTest, FontCharsetFollowsTheCodePage) {
  struct Case {
    const char* language;
    int font_charset;
  };
  // English shares font charset 134 with Simplified Chinese; the third language expects 136.
  const Case cases[] = {{"简体中文", 134}, {"English", 134}, {"繁體中文", 136}};
  for (const Case& c : cases) {
    ResetResourceService();
    SetLanguage(c.language);
    SampleFrm* form = NewForm<SampleFrm>();
    // The form and an owned button both get the charset, through ApplyCharset's recursion.
    EXPECT_EQ(form->Font().charset, c.font_charset) << c.language;
    EXPECT_EQ(form->OkBtn->Font().charset, c.font_charset) << c.language;
    delete form;
  }
}

TEST_F(TemplateFormLanguageTest, AnUnsupportedCodePageIsReportedAndTheFormStillOpens) {
  // Code page 1252 is not one FontCharsetOf knows, so SetComponentsStrings raises.
  AddLanguage("Deutsch", 1252);
  SetLanguage("Deutsch");
  host.ClearShownMessages();
  SampleFrm* form = NewForm<SampleFrm>();
  // Exactly one message: the failure is reported once and creation goes on.
  ASSERT_EQ(host.ShownMessages().size(), 1u);
  EXPECT_EQ(host.ShownMessages()[0].text,
            "SampleFrm::FormCreate::SetComponentsStrings() failed with message:\r\n"
            "Unsupported charset:1252\r\nPlease use StrHarvest to collect the string resources!");
  // The design caption stays, because no strings are applied after the failure.
  EXPECT_EQ(form->Caption(), "样例");
  delete form;
}

// A form with two labels, added before creation runs as a designed form has them.
class LabelledFrm : public SampleFrm {
 public:
  // The labels are added in the constructor, so they exist when creation applies the alignment.
  LabelledFrm() {
    aligned = Add<TOvLabel>("AmountLb");
    aligned->SetAlignment(TAlignment::kRightJustify);
    kept = Add<TOvLabel>("TitleLb");
    kept->SetAlignment(TAlignment::kCenter);
    kept->SetRetainAlignment(true);
  }
  TOvLabel* aligned;
  TOvLabel* kept;
};

TEST_F(TemplateFormLanguageTest, LabelsTakeTheHostAlignmentUnlessTheyKeepTheirOwn) {
  struct Case {
    int align;
    TAlignment expected;
  };
  const Case cases[] = {
      {0, TAlignment::kCenter},
      {1, TAlignment::kLeftJustify},
      {2, TAlignment::kRightJustify},
      {3, TAlignment::kRightJustify},  // other values leave the design alignment
  };
  for (const Case& c : cases) {
    host.SetInt("SYS:BASE:ALIGN", c.align);
    LabelledFrm* labelled = NewForm<LabelledFrm>();
    EXPECT_EQ(labelled->aligned->Alignment(), c.expected) << "ALIGN " << c.align;
    // TitleLb retains its own alignment whatever the setting.
    EXPECT_EQ(labelled->kept->Alignment(), TAlignment::kCenter) << "ALIGN " << c.align;
    delete labelled;
  }
}

TEST_F(TemplateFormLanguageTest, ButtonsAreScaledByTheHostDpi) {
  host.SetReal("SYS:BASE:DPI", 1.5);
  SampleFrm* form = NewForm<SampleFrm>();
  // floor(20 * 1.5) = 30.
  EXPECT_EQ(form->OkBtn->Height(), 30);
  delete form;
}

}  // namespace
