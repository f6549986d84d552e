// Focus, keys and tab order of the toolkit's forms.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/describe.h"
#include "toolkit/form.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

// A small entry form: two edits and two buttons on a panel, plus a memo.
class EntryForm : public TForm {
 public:
  // The order of creation sets the default tab order: NameEd, AmountEd, NotesMemo, OkBtn,
  // CancelBtn. The panel itself is not in the tab list.
  EntryForm() : TForm(nullptr) {
    SetName("EntryForm");
    panel = Add<TOvPanel>("MainPnl", this);
    name_ed = Add<TOvEdit>("NameEd", panel);
    amount_ed = Add<TOvEdit>("AmountEd", panel);
    notes_memo = Add<TOvMemo>("NotesMemo", this);
    ok_btn = Add<TOvButton>("OkBtn", this);
    cancel_btn = Add<TOvButton>("CancelBtn", this);
  }

  template <class T>
  T* Add(const std::string& name, TWinControl* parent) {
    // Each control is created with the form as its owner argument, then named and given `parent`
    // separately. The pages test passes a null parent for sheets, which are placed by
    // SetPageControl.
    T* control = new T(this);
    control->SetName(name);
    control->SetParent(parent);
    return control;
  }

  TOvPanel* panel;
  TOvEdit* name_ed;
  TOvEdit* amount_ed;
  TOvMemo* notes_memo;
  TOvButton* ok_btn;
  TOvButton* cancel_btn;
};

class FocusTest : public ::testing::Test {
 protected:
  // Records "enter:X" / "exit:X(active=Y)" for every control of the form.
  void TraceFocus() {
    // Handlers go only to the controls in the tab list when this is called. The exit handler reads
    // ActiveControl so that tests can see it already names the control that takes the focus.
    for (TWinControl* control : form.TabList()) {
      control->OnEnter = [this](TObject* sender) { trace.push_back("enter:" + sender->Name()); };
      control->OnExit = [this](TObject* sender) {
        TWinControl* active = form.ActiveControl();
        trace.push_back("exit:" + sender->Name() + "(active=" + (active ? active->Name() : "none") +
                        ")");
      };
    }
  }
  std::vector<std::string> TabNames() {
    std::vector<std::string> names;
    // The list holds only controls that can take the focus, in tab order. Disabled or hidden ones
    // are left out, and so are those inside a hidden panel.
    for (TWinControl* control : form.TabList()) names.push_back(control->Name());
    return names;
  }

  EntryForm form;
  std::vector<std::string> trace;
};

// The old control's OnExit runs after ActiveControl has switched and before the new control's
// OnEnter.
TEST_F(FocusTest, ExitRunsWhileActiveControlIsAlreadyTheNewControl) {
  TraceFocus();
  form.name_ed->SetFocus();
  form.cancel_btn->SetFocus();
  EXPECT_EQ(trace, (std::vector<std::string>{"enter:NameEd", "exit:NameEd(active=CancelBtn)",
                                             "enter:CancelBtn"}));
  EXPECT_TRUE(form.cancel_btn->Focused());
}

TEST_F(FocusTest, ExitHandlerPuttingFocusBackStopsTheMove) {
  TraceFocus();
  // This handler replaces the tracing OnExit, so the trace shows "check failed" where an exit line
  // would be. It puts the focus back unless the focus is going to the cancel button.
  form.amount_ed->OnExit = [this](TObject*) {
    trace.push_back("check failed");
    if (form.ActiveControl() != form.cancel_btn) form.amount_ed->SetFocus();
  };
  form.amount_ed->SetFocus();
  // The move is undone: AmountEd is entered again and OkBtn never gets OnEnter.
  form.ok_btn->SetFocus();
  EXPECT_EQ(form.ActiveControl(), form.amount_ed);
  EXPECT_EQ(trace, (std::vector<std::string>{"enter:AmountEd", "check failed", "enter:AmountEd"}));

  trace.clear();
  form.cancel_btn->SetFocus();  // the check lets the cancel button have the focus
  EXPECT_EQ(form.ActiveControl(), form.cancel_btn);
  // The check still runs when the focus leaves for CancelBtn, but it does not take the focus back.
  EXPECT_EQ(trace, (std::vector<std::string>{"check failed", "enter:CancelBtn"}));
}

TEST_F(FocusTest, DisabledOrHiddenControlsTakeNoFocus) {
  form.ok_btn->SetEnabled(false);
  // Hiding the panel takes both edits inside it out of the tab order.
  form.panel->SetVisible(false);
  // FocusControl answers false and leaves the focus where it was.
  EXPECT_FALSE(form.FocusControl(form.ok_btn));
  EXPECT_FALSE(form.FocusControl(form.name_ed));
  EXPECT_EQ(TabNames(), (std::vector<std::string>{"NotesMemo", "CancelBtn"}));
}

TEST_F(FocusTest, DisablingOrHidingTheFocusedControlMovesTheFocusOn) {
  struct Case {
    const char* name;
    TWinControl* focused;
    std::function<void()> act;
    std::vector<std::string> trace;
  };
  // Each case focuses a control, acts on it, and expects the focus to move to the next control in
  // tab order. Hiding CancelBtn, the last one, wraps round to NameEd. Disabling a control that
  // does not have the focus causes no events.
  const Case cases[] = {
      {"edit disabled", form.name_ed, [this] { form.name_ed->SetEnabled(false); },
       {"exit:NameEd(active=AmountEd)", "enter:AmountEd"}},
      {"edit hidden", form.amount_ed, [this] { form.amount_ed->SetVisible(false); },
       {"exit:AmountEd(active=NotesMemo)", "enter:NotesMemo"}},
      {"its panel disabled", form.name_ed, [this] { form.panel->SetEnabled(false); },
       {"exit:NameEd(active=NotesMemo)", "enter:NotesMemo"}},
      {"last control hidden: wraps", form.cancel_btn, [this] { form.cancel_btn->SetVisible(false); },
       {"exit:CancelBtn(active=NameEd)", "enter:NameEd"}},
      {"another control disabled", form.name_ed, [this] { form.ok_btn->SetEnabled(false); }, {}},
  };
  TraceFocus();
  for (const Case& c : cases) {
    form.FocusControl(c.focused);
    trace.clear();
    c.act();
    EXPECT_EQ(trace, c.trace) << c.name;
    // Each case starts from the full tab order again. No case changes notes_memo, so it is not
    // reset.
    for (TControl* control : std::vector<TControl*>{form.panel, form.name_ed, form.amount_ed,
                                                     form.ok_btn, form.cancel_btn}) {
      control->SetEnabled(true);
      control->SetVisible(true);
    }
  }
}

TEST_F(FocusTest, WithNoControlLeftToTakeTheFocusTheFormHasNone) {
  TraceFocus();
  form.notes_memo->SetFocus();
  form.panel->SetVisible(false);
  form.ok_btn->SetEnabled(false);
  form.cancel_btn->SetEnabled(false);
  trace.clear();
  // With every other control disabled or hidden, OnExit still runs, but ActiveControl is already
  // null and no OnEnter follows.
  form.notes_memo->SetEnabled(false);
  EXPECT_EQ(form.ActiveControl(), nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"exit:NotesMemo(active=none)"}));
}

TEST_F(FocusTest, APressIsLostWhenTheCheckOnLeavingKeepsTheFocus) {
  int clicks = 0;
  form.ok_btn->OnClick = [&](TObject*) { ++clicks; };
  bool amount_valid = false;
  form.amount_ed->OnExit = [&](TObject*) {
    if (!amount_valid) form.amount_ed->SetFocus();
  };
  form.amount_ed->SetFocus();
  // PressControl moves the focus to the button first. The exit check pulls the focus back, so no
  // click happens and PressControl answers false.
  EXPECT_FALSE(PressControl(*form.ok_btn));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(form.ActiveControl(), form.amount_ed);
  amount_valid = true;
  // Once the check passes, the focus reaches the button and the click follows.
  EXPECT_TRUE(PressControl(*form.ok_btn));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form.ActiveControl(), form.ok_btn);
}

TEST_F(FocusTest, TabWalksTheTabOrderAndWraps) {
  EXPECT_EQ(TabNames(),
            (std::vector<std::string>{"NameEd", "AmountEd", "NotesMemo", "OkBtn", "CancelBtn"}));
  // Tab order is kept per parent. Among the form's children, CancelBtn moves to the front of
  // [MainPnl, NotesMemo, OkBtn, CancelBtn]. Inside the panel, AmountEd moves before NameEd.
  // Flattened, this gives Cancel, Amount, Name, Notes, Ok.
  form.cancel_btn->SetTabOrder(0);
  form.amount_ed->SetTabOrder(0);
  EXPECT_EQ(TabNames(),
            (std::vector<std::string>{"CancelBtn", "AmountEd", "NameEd", "NotesMemo", "OkBtn"}));
  form.SetActiveControl(form.ok_btn);
  // Tab from OkBtn, now last, wraps round to CancelBtn. Shift+Tab then goes back round to OkBtn.
  form.SendKey(VK_TAB);
  EXPECT_EQ(form.ActiveControl()->Name(), "CancelBtn");
  form.SendKey(VK_TAB, kShiftKey);
  EXPECT_EQ(form.ActiveControl()->Name(), "OkBtn");
}

TEST_F(FocusTest, PagesHideTheControlsOfInactiveSheets) {
  auto* pages = form.Add<TOvPageControl>("DetailPctr", &form);
  // Sheets get a null parent; SetPageControl places them.
  auto* first = form.Add<TTabSheet>("FirstSht", nullptr);
  auto* second = form.Add<TTabSheet>("SecondSht", nullptr);
  first->SetPageControl(pages);
  second->SetPageControl(pages);
  auto* second_ed = form.Add<TOvEdit>("SecondEd", second);
  // The edit sits on the second sheet, which is not active, so it cannot take the focus until that
  // tab is selected.
  EXPECT_FALSE(second_ed->CanFocus());
  EXPECT_TRUE(pages->SelectTab(1));
  EXPECT_TRUE(second_ed->CanFocus());
  // Hiding the tab of the active sheet makes the first sheet active, and a hidden tab cannot be
  // selected.
  second->SetTabVisible(false);
  EXPECT_EQ(pages->ActivePage(), first);
  EXPECT_FALSE(pages->SelectTab(1));
}

TEST_F(FocusTest, KeyPreviewLetsTheFormSeeKeysFirst) {
  std::vector<std::string> seen;
  form.SetKeyPreview(true);
  form.OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
    seen.push_back("form");
    // Setting the key to 0 swallows F1 before the edit sees it. 'A' goes on, reaching the form
    // first and then the edit.
    if (key == VK_F1) key = 0;
  };
  form.name_ed->OnKeyDown = [&](TObject*, WORD&, TShiftState) { seen.push_back("edit"); };
  form.name_ed->SetFocus();
  form.SendKey(VK_F1);
  form.SendKey('A');
  EXPECT_EQ(seen, (std::vector<std::string>{"form", "form", "edit"}));
  // Key 'A' without Shift types a lowercase letter.
  EXPECT_EQ(form.name_ed->Text(), "a");
}

TEST_F(FocusTest, EnterInAMemoBreaksTheLine) {
  form.notes_memo->SetText("line");
  form.notes_memo->SetFocus();
  // In a memo, Return starts a new line. Shift with 'X' types a capital letter.
  form.SendKey(VK_RETURN);
  form.SendKey('X', kShiftKey);
  EXPECT_EQ(form.notes_memo->Lines(), (std::vector<std::string>{"line", "X"}));
}

TEST_F(FocusTest, ButtonPressedThroughItsWindow) {
  int clicks = 0;
  form.ok_btn->OnClick = [&](TObject*) { ++clicks; };
  HWND button = form.ok_btn->Handle();
  ASSERT_NE(button, nullptr);
  // A click needs a press followed by a release, both sent to the button's window handle.
  SendMessageA(button, WM_LBUTTONDOWN, 0, 0);
  SendMessageA(button, WM_LBUTTONUP, 0, 0);
  SendMessageA(button, WM_LBUTTONUP, 0, 0);  // a release without a press is no click
  EXPECT_EQ(clicks, 1);
  // A disabled button ignores press and release, even when they come through Perform.
  form.ok_btn->SetEnabled(false);
  form.ok_btn->Perform(WM_LBUTTONDOWN, 0, 0);
  form.ok_btn->Perform(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(FocusTest, TypingRespectsMaxLengthWithoutSplittingACharacter) {
  // The limit counts bytes, not characters: four characters would fit under a limit of 5
  // characters. A character that would cross the limit is dropped whole instead of being cut.
  form.name_ed->SetMaxLength(5);
  form.name_ed->TypeText("ab中文");
  EXPECT_EQ(form.name_ed->Text(), "ab中");
  // A read-only edit takes no typing.
  form.name_ed->SetReadOnly(true);
  form.name_ed->TypeText("z");
  EXPECT_EQ(form.name_ed->Text(), "ab中");
}

TEST_F(FocusTest, ControlsAreFoundAndDescribedByName) {
  form.name_ed->SetText("Acme");
  form.name_ed->SetBounds(8, 40, 120, 21);
  EXPECT_EQ(FindAs<TOvEdit>(form, "NameEd"), form.name_ed);
  // FindAs matches both the name and the type; the wrong type gives null.
  EXPECT_EQ(FindAs<TOvButton>(form, "NameEd"), nullptr);
  EXPECT_EQ(FindChildControl(form, "AmountEd"), form.amount_ed);
  std::string tree = DescribeTree(form);
  EXPECT_NE(tree.find("EntryForm: TForm"), std::string::npos) << tree;
  // A child is indented two spaces under its parent, and its bounds show as left,top widthxheight,
  // followed by its text.
  EXPECT_NE(tree.find("  MainPnl: TOvPanel @(0,0 75x21)\n    NameEd: TOvEdit @(8,40 120x21) "
                      "Text='Acme'"),
            std::string::npos)
      << tree;
}

TEST_F(FocusTest, EnterAndEscapeWorkTheDefaultAndCancelButtons) {
  std::vector<std::string> clicks;
  form.ok_btn->OnClick = [&](TObject*) { clicks.push_back("ok"); };
  form.cancel_btn->OnClick = [&](TObject*) { clicks.push_back("cancel"); };
  form.ok_btn->SetDefault(true);
  form.cancel_btn->SetCancel(true);
  struct Case {
    const char* name;
    TWinControl* focus;
    WORD key;
    bool ok_enabled;
    std::vector<std::string> clicks;
  };
  // From an edit, Enter clicks the default button. A focused button clicks itself, and a memo
  // keeps Enter for a new line. A disabled default button gets nothing. Escape clicks the cancel
  // button even from a memo.
  const Case cases[] = {
      {"Enter in an edit", form.name_ed, VK_RETURN, true, {"ok"}},
      {"Enter on another button", form.cancel_btn, VK_RETURN, true, {"cancel"}},
      {"Enter in a memo", form.notes_memo, VK_RETURN, true, {}},
      {"Enter with the default button disabled", form.name_ed, VK_RETURN, false, {}},
      {"Escape in an edit", form.name_ed, VK_ESCAPE, true, {"cancel"}},
      {"Escape in a memo", form.notes_memo, VK_ESCAPE, true, {"cancel"}},
  };
  for (const Case& c : cases) {
    clicks.clear();
    // OkBtn's enabled state is set on every case, so the disabled case does not carry over to the
    // next one.
    form.ok_btn->SetEnabled(c.ok_enabled);
    form.FocusControl(c.focus);
    form.SendKey(c.key);
    EXPECT_EQ(clicks, c.clicks) << c.name;
  }
}

TEST_F(FocusTest, AKeyHandlerThatTakesEnterKeepsItFromTheDefaultButton) {
  int clicks = 0;
  form.ok_btn->SetDefault(true);
  form.ok_btn->OnClick = [&](TObject*) { ++clicks; };
  form.name_ed->OnKeyPress = [](TObject*, char& key) {
    // Clearing the character in OnKeyPress uses up Enter, so the default button is not clicked,
    // while OnKeyUp still sees VK_RETURN.
    if (key == '\r') key = 0;
  };
  std::vector<WORD> released;
  form.name_ed->OnKeyUp = [&](TObject*, WORD& key, TShiftState) { released.push_back(key); };
  form.name_ed->SetFocus();
  form.SendKey(VK_RETURN);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(released, (std::vector<WORD>{VK_RETURN}));
}

TEST_F(FocusTest, ModalCancelButtonEndsTheFormOnEscape) {
  // When Enter or Escape clicks a button that has a modal result, that result becomes the form's
  // ModalResult even though the form is not shown modally.
  form.cancel_btn->SetCancel(true);
  form.cancel_btn->SetModalResult(mrCancel);
  form.ok_btn->SetDefault(true);
  form.ok_btn->SetModalResult(mrOk);
  form.name_ed->SetFocus();
  form.SendKey(VK_RETURN);
  EXPECT_EQ(form.ModalResult(), mrOk);
  form.SendKey(VK_ESCAPE);
  EXPECT_EQ(form.ModalResult(), mrCancel);
}

TEST_F(FocusTest, DeletingTheFocusedControlClearsActiveControl) {
  form.amount_ed->SetFocus();
  // Deleting the focused control clears the form's ActiveControl and removes the control from the
  // names FindComponent searches.
  delete form.amount_ed;
  EXPECT_EQ(form.ActiveControl(), nullptr);
  EXPECT_EQ(form.FindComponent("AmountEd"), nullptr);
}

}  // namespace
