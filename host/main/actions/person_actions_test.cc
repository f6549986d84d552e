// A person's actions on a small form: a date field whose check keeps the focus on a bad date, a
// combo box, a list box and a list, as both desktops drive them.
#include "actions/person_actions.h"

#include <gtest/gtest.h>

#include <functional>

#include "toolkit/desktop.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

namespace ovhost {
namespace {

// The fixture builds a form with two edits, a pick-only combo box, a list box and a list, and
// records, in events_, the fields' checks and the combo's change.
class PersonActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    date_ = Place(new TOvEdit(&form_), "BgnDatEd");
    reference_ = Place(new TOvEdit(&form_), "YurRefEd");
    combo_ = Place(new TOvComboBox(&form_), "DateTypeCbx");
    combo_->SetDropDownList(true);
    combo_->SetItems({"submitted", "expected"});
    combo_->OnChange = [this](TObject*) { events_.push_back("DateTypeCbxChange"); };
    box_ = Place(new TOvListBox(&form_), "BusAthLst");
    box_->SetItems({"contract.txt", "invoice.txt"});
    list_ = Place(new TOvListView(&form_), "ResultLv");
    list_->AddItem("first");
    list_->AddItem("second");
    // A date of eight digits, as the forms check a date field they leave.
    date_->OnExit = [this](TObject*) {
      // Empty or exactly eight characters passes: "2024" fails, "20240101" passes.
      if (date_->Text().empty() || date_->Text().size() == 8) return;
      events_.push_back("OVMF004");
      // Taking the focus back is what makes the action that left the field lost or refused.
      date_->SetFocus();
    };
    // The form is shown, since actions are refused on a control that does not show.
    form_.Show();
  }

  template <class T>
  T* Place(T* control, const char* name) {
    control->SetName(name);
    control->SetParent(&form_);
    return control;
  }

  TForm form_{nullptr};
  TOvEdit* date_ = nullptr;
  TOvEdit* reference_ = nullptr;
  TOvComboBox* combo_ = nullptr;
  TOvListBox* box_ = nullptr;
  TOvListView* list_ = nullptr;
  std::vector<std::string> events_;
};

TEST_F(PersonActionsTest, PickingFromAComboRunsTheCheckOfTheFieldLeftFirst) {
  Type(form_, *date_, "2024");
  // The date holds four digits, so leaving it for the combo fires the check, which keeps the focus
  // there.
  const ActionOutcome outcome = Pick(form_, *combo_, 1);
  EXPECT_FALSE(outcome.done) << "the check kept the focus on the date: the pick is lost";
  EXPECT_EQ(form_.ActiveControl(), date_);
  // The combo keeps no item and its OnChange never fires: events_ holds only the check.
  EXPECT_EQ(combo_->ItemIndex(), -1);
  EXPECT_EQ(events_, std::vector<std::string>{"OVMF004"});

  // Typing into the date works while the focus is still on it; eight digits then let the pick
  // through.
  Type(form_, *date_, "20240101");
  EXPECT_TRUE(Pick(form_, *combo_, 1).done);
  EXPECT_EQ(form_.ActiveControl(), combo_);
  EXPECT_EQ(combo_->ItemIndex(), 1);
}

TEST_F(PersonActionsTest, EveryKindOfListNamesItsItemsAndTakesAPick) {
  EXPECT_EQ(Items(*box_), (std::vector<std::string>{"contract.txt", "invoice.txt"}));
  EXPECT_EQ(Items(*list_), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(Items(*combo_).size(), 2u);
  // An edit has no items, so Items refuses rather than returning an empty list.
  EXPECT_THROW(Items(*date_), ActionRefused);

  EXPECT_TRUE(Pick(form_, *box_, 1).done);
  EXPECT_EQ(box_->ItemIndex(), 1);
  EXPECT_TRUE(Pick(form_, *list_, 0).done);
  EXPECT_TRUE(list_->Item(0)->Selected());
  EXPECT_EQ(form_.ActiveControl(), list_);
}

TEST_F(PersonActionsTest, RefusesWhatAPersonCannotDo) {
  struct Case {
    const char* name;
    std::function<void()> action;
    const char* reason;
  };
  // Each case must throw ActionRefused with exactly its reason; the reasons name the control by
  // its name.
  const Case cases[] = {
      {"an item out of range", [&] { Pick(form_, *box_, 2); }, "BusAthLst has 2 items, not 3"},
      {"text into a pick-only combo", [&] { Type(form_, *combo_, "x"); },
       "DateTypeCbx only takes one of its items (pick one)"},
      {"text into a list", [&] { Type(form_, *list_, "x"); }, "ResultLv takes no text"},
      {"a key the form does not take", [&] { PressKey(form_, 'A', 0); },
       "only Tab, Enter, Escape, F1, Delete and Insert go to the form"},
      {"a pop-up menu that is not there", [&] { Popup(*list_, 0); }, "ResultLv has no pop-up menu"},
      {"a disabled control",
       [&] {
         // The disable stays for the cases after this one, so it comes after the only other case
         // using box_.
         box_->SetEnabled(false);
         Pick(form_, *box_, 0);
       },
       "BusAthLst is disabled"},
      {"typing where a check keeps the focus",
       [&] {
         // "20" fails the check; Type, unlike Pick, refuses with an exception when the focus
         // cannot leave.
         Type(form_, *date_, "20");
         Type(form_, *reference_, "KVR01");
       },
       "the focus stayed on BgnDatEd"},
  };
  for (const Case& c : cases) {
    try {
      c.action();
      // Reached only when the action returned without throwing; an exception of another type
      // escapes the loop and fails the test.
      ADD_FAILURE() << c.name << ": done";
    } catch (const ActionRefused& e) {
      EXPECT_EQ(std::string(e.what()), c.reason) << c.name;
    }
  }
}

// Typed text the session's code page cannot write is never typed as "?": the person is told which
// field refused it and the field keeps what it held.
TEST_F(PersonActionsTest, TextOutsideTheCodePageIsRefusedNamingTheField) {
  TScriptedDesktop desktop;
  // The label sits on the same row just left of the reference edit, so its caption, without
  // "(&R):", names the field.
  auto* label = Place(new TOvLabel(&form_), "YurRefLb");
  label->SetCaption("Reference(&R):");
  label->SetBounds(0, 0, 60, 13);
  reference_->SetBounds(64, 0, 100, 21);
  // A text the code page can write is typed first, so the refusal below can be seen to leave it in
  // place.
  Type(form_, *reference_, "KVR01");
  const ActionOutcome outcome = Type(form_, *reference_, u8"KVR\U0001F600");
  EXPECT_FALSE(outcome.done);
  // The field keeps what it held: nothing is typed as "?".
  EXPECT_EQ(reference_->Text(), "KVR01");
  EXPECT_EQ(form_.ActiveControl(), reference_);
  // Exactly one box reaches the desktop made at the start of the test.
  ASSERT_EQ(desktop.Messages().size(), 1u);
  EXPECT_NE(desktop.Messages()[0].text.find("Reference"), std::string::npos);
  // The box names the refused character by its code point.
  EXPECT_NE(desktop.Messages()[0].text.find("U+1F600"), std::string::npos);
}

TEST_F(PersonActionsTest, AFieldIsNamedByItsLabel) {
  // Both labels sit left of the edit on its row (edit top 38, labels 40); the test expects the one
  // ending at 50, ten short of the edit at 60, over the one ending at 20.
  auto* left = Place(new TOvLabel(&form_), "NameLb");
  left->SetCaption("Name:");
  left->SetBounds(0, 40, 50, 13);
  auto* far_left = Place(new TOvLabel(&form_), "OtherLb");
  far_left->SetCaption("Other");
  far_left->SetBounds(0, 40, 20, 13);
  auto* name = Place(new TOvEdit(&form_), "NameEd");
  name->SetBounds(60, 38, 100, 21);
  EXPECT_EQ(FieldCaption(*name), "Name");

  // A label whose focus control is the edit names it even far off the row, and loses its
  // access-key "&".
  auto* linked = Place(new TOvLabel(&form_), "LinkedLb");
  linked->SetCaption("&Linked");
  linked->SetBounds(300, 300, 40, 13);
  linked->SetFocusControl(name);
  EXPECT_EQ(FieldCaption(*name), "Linked") << "a label that names its field wins";

  // Without a label, the hint names the field once set, else its name.
  auto* bare = Place(new TOvEdit(&form_), "BareEd");
  bare->SetBounds(200, 200, 50, 21);
  EXPECT_EQ(FieldCaption(*bare), "BareEd");
  bare->SetHint("Bare field");
  EXPECT_EQ(FieldCaption(*bare), "Bare field");
}

}  // namespace
}  // namespace ovhost
