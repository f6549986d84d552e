// The form template: caption suffix, keys, deferred initialisation, exit checks, sorting.
#include "plugin/template_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_env.h"
#include "plugin/form_factory.h"
#include "toolkit/desktop.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"
#include "toolkit/timer.h"

namespace {

// A business form with an amount field checked on exit, a memo, and OK/cancel buttons.
class SampleFrm : public TTemplateFrm {
  OV_CLASS(SampleFrm, TTemplateFrm)

 public:
  // The Add calls run in the order the tests expect Tab and CheckAllExits to follow: NameEd, then
  // AmountEd, then the memo and the buttons.
  SampleFrm() {
    SetName("SampleFrm");
    SetCaption("样例");
    NameEd = Add<TOvEdit>("NameEd");
    AmountEd = Add<TOvEdit>("AmountEd");
    NoteMemo = Add<TOvMemo>("NoteMemo");
    OkBtn = Add<TOvButton>("OkBtn");
    CancelBtn = Add<TOvButton>("CancelBtn");
    // Only AmountEd has a real check; NameEd just records its exit, and OkBtn counts clicks so the
    // Enter test can see exactly one press.
    AmountEd->OnExit = [this](TObject*) { AmountEdExit(); };
    NameEd->OnExit = [this](TObject*) { exits.push_back("NameEd"); };
    OkBtn->OnClick = [this](TObject*) { ++ok_clicks; };
  }

  // Counted so the tests can see the deferred start-up runs once per show, not once per timer
  // tick.
  void InitForm() override { ++init_runs; }

  // The usual exit check: skipped when the person is leaving through the cancel button.
  void AmountEdExit() {
    exits.push_back("AmountEd");
    // When this exit fires, the control receiving focus is already the active one. Leaving for
    // CancelBtn therefore skips the check.
    if (ActiveControl() == CancelBtn) return;
    SetInputError(AmountEd->Text().empty());
    // Refocusing on error is what keeps the focus in AmountEd when the user tries to move to OkBtn
    // with an empty amount.
    if (InputError()) AmountEd->SetFocus();
  }

  template <class T>
  T* Add(const std::string& name) {
    // Each control is created with the form as its owner and parent, so it sits on the form and
    // takes part in its keys and focus.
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
  // Each test gets a fresh, unshown form; the destructor deletes it while desktop, declared
  // earlier, is still alive.
  TemplateFormTest() : form(NewForm<SampleFrm>()) {}
  ~TemplateFormTest() override { delete form; }

  // Shows the form and lets the deferred start-up run.
  void ShowAndSettle() {
    form->Show();
    // 50 virtual milliseconds is the delay InitialisationRunsOnceAfterEachShow pins down: 49 is
    // not enough.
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
  VirtualClock::Advance(49);
  EXPECT_EQ(form->init_runs, 0);
  VirtualClock::Advance(1);
  EXPECT_EQ(form->init_runs, 1);
  VirtualClock::Advance(1000);
  EXPECT_EQ(form->init_runs, 1);
  form->Hide();
  form->Show();
  VirtualClock::Advance(50);
  EXPECT_EQ(form->init_runs, 2);
}

TEST_F(TemplateFormTest, EnterPressesTheFocusedButtonOnce) {
  ShowAndSettle();
  form->OkBtn->SetFocus();
  // Enter on a focused button clicks it exactly once and leaves the focus on the button.
  form->SendKey(VK_RETURN);
  EXPECT_EQ(form->ok_clicks, 1);
  EXPECT_EQ(form->ActiveControl(), form->OkBtn);
}

TEST_F(TemplateFormTest, EnterInAMemoReachesTheMemo) {
  ShowAndSettle();
  form->NoteMemo->SetText("first");
  form->NoteMemo->SetFocus();
  // In a memo, Enter is typed as CRLF rather than used to move or press.
  form->SendKey(VK_RETURN);
  EXPECT_EQ(form->NoteMemo->Text(), "first\r\n");
  EXPECT_EQ(form->ActiveControl(), form->NoteMemo);
}

TEST_F(TemplateFormTest, TabMovesToTheNextControl) {
  ShowAndSettle();
  form->NameEd->SetFocus();
  form->SendKey(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), form->AmountEd);
  // Filling the amount lets its exit check pass, so Shift+Tab can leave AmountEd.
  form->AmountEd->SetText("1.00");
  form->SendKey(VK_TAB, kShiftKey);
  EXPECT_EQ(form->ActiveControl(), form->NameEd);
}

TEST_F(TemplateFormTest, ExitCheckIsSkippedWhenFocusMovesToCancel) {
  ShowAndSettle();
  form->AmountEd->SetFocus();
  // The amount is empty, so moving to OkBtn fails the check and the focus goes back to AmountEd.
  form->OkBtn->SetFocus();
  EXPECT_EQ(form->ActiveControl(), form->AmountEd) << "empty amount keeps the focus";
  form->CancelBtn->SetFocus();
  EXPECT_EQ(form->ActiveControl(), form->CancelBtn);
}

TEST_F(TemplateFormTest, CheckAllExitsStopsAtTheFirstFailingCheck) {
  form->exits.clear();
  // Without showing the form, the checks run in control order and stop at AmountEd, the first that
  // fails.
  EXPECT_FALSE(form->CheckAllExits());
  EXPECT_EQ(form->exits, (std::vector<std::string>{"NameEd", "AmountEd"}));
  form->AmountEd->SetText("5.00");
  EXPECT_TRUE(form->CheckAllExits());
  EXPECT_FALSE(form->InputError());
}

TEST_F(TemplateFormTest, ListSortsByColumnAndReversesOnASecondClick) {
  auto* list = form->Add<TOvListView>("ResultLv");
  list->AddItem("B", {"1,000.00"});
  list->AddItem("A", {"200.00"});
  list->AddItem("C", {"30.00"});
  auto captions = [list] {
    std::string out;
    for (int i = 0; i < list->ItemCount(); ++i) out += list->Item(i)->Caption();
    return out;
  };
  // The first click on a column sorts it ascending and a second click on the same column reverses
  // it.
  form->SortListByColumn(list, 0);
  EXPECT_EQ(captions(), "ABC");
  form->SortListByColumn(list, 0);
  EXPECT_EQ(captions(), "CBA");
  // Sorted as text by first character: "1" < "2" < "3" gives B, A, C.
  form->SortListByColumn(list, 1);  // as text "1,000.00" < "200.00" < "30.00"
  EXPECT_EQ(captions(), "BAC");
  form->SetNumericSortColumns({1});
  // As numbers, ascending would be C (30), A (200), B (1000); the repeated click reverses that to
  // B, A, C.
  form->SortListByColumn(list, 1);  // same column: reversed, now as numbers
  EXPECT_EQ(captions(), "BAC");
  form->SortListByColumn(list, 0);
  form->SortListByColumn(list, 1);
  // Switching to column 0 and back starts column 1 fresh: ascending by number, C, A, B.
  EXPECT_EQ(captions(), "CAB");
}

TEST_F(TemplateFormTest, AFormNotInTheHostClosesItselfWhenAsked) {
  ShowAndSettle();
  // A form shown outside the host has its closing flag set, so Close simply hides it.
  EXPECT_TRUE(form->Closing());
  form->Close();
  EXPECT_FALSE(form->Visible());
  int callbacks = 0;
  // With the flag cleared, Close calls CloseCallback once instead of closing.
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
    EXPECT_GE(form->HelpContext(), 100000) << "command " << c.command;
    delete form;
  }
  // Commands outside 1 to 8 give no form.
  EXPECT_EQ(CreateCommandForm(0, ""), nullptr);
  EXPECT_EQ(CreateCommandForm(9, ""), nullptr);
}

}  // namespace

namespace {

class TemplateFormHostTest : public ::testing::Test {
 protected:
  // The form is shown at once here, while a HostEnv is present, so its keys can reach the host.
  TemplateFormHostTest() : form(NewForm<SampleFrm>()) { form->Show(); }
  ~TemplateFormHostTest() override { delete form; }

  HostEnv host;
  TScriptedDesktop desktop;
  SampleFrm* form;
};

TEST_F(TemplateFormHostTest, EnterMovesToTheNextFieldOnlyWithSimulateTab) {
  form->AmountEd->SetText("1.00");  // lets the amount check pass
  for (bool simulate : {false, true}) {
    // With SIMULATETAB false, Enter leaves the focus on NameEd; with it true, Enter moves on to
    // AmountEd.
    host.SetBool("SYS:BASE:SIMULATETAB", simulate);
    form->NameEd->SetFocus();
    form->SendKey(VK_RETURN);
    EXPECT_EQ(form->ActiveControl(), simulate ? form->AmountEd : form->NameEd)
        << "SIMULATETAB " << simulate;
  }
  form->NoteMemo->SetFocus();
  form->SendKey(VK_RETURN);
  EXPECT_EQ(form->ActiveControl(), form->NoteMemo) << "a memo keeps its Enter";
}

TEST_F(TemplateFormHostTest, HelpAndResizeNotifyTheHostMainWindow) {
  // F1 is passed to the host main window as one WM_USER + 205 message.
  form->SendKey(VK_F1);
  EXPECT_EQ(host.WindowMessages(WM_USER + 205).size(), 1u);
  delete form;
  form = NewForm<SampleFrm>();
  // The resize hook is set before Show; the resize then reaches the host as WM_USER + 208 with the
  // width in wparam and the height in lparam.
  form->SetResizeHook(true);
  form->Show();
  form->SetBounds(0, 0, 800, 600);
  auto resized = host.WindowMessages(WM_USER + 208);
  ASSERT_EQ(resized.size(), 1u);
  EXPECT_EQ(resized[0].wparam, 800u);
  EXPECT_EQ(resized[0].lparam, 600);
}

}  // namespace
