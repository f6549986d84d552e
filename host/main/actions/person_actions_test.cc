// A person's actions on a small form: a date field whose check keeps the focus on a bad date, a
// combo box, a list box and a list, as both desktops drive them.
#include "actions/person_actions.h"

#include <gtest/gtest.h>

#include <functional>

#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

namespace ovhost {
namespace {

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
      if (date_->Text().empty() || date_->Text().size() == 8) return;
      events_.push_back("OVMF004");
      date_->SetFocus();
    };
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
  const ActionOutcome outcome = Pick(form_, *combo_, 1);
  EXPECT_FALSE(outcome.done) << "the check kept the focus on the date: the pick is lost";
  EXPECT_EQ(form_.ActiveControl(), date_);
  EXPECT_EQ(combo_->ItemIndex(), -1);
  EXPECT_EQ(events_, std::vector<std::string>{"OVMF004"});

  Type(form_, *date_, "20240101");
  EXPECT_TRUE(Pick(form_, *combo_, 1).done);
  EXPECT_EQ(form_.ActiveControl(), combo_);
  EXPECT_EQ(combo_->ItemIndex(), 1);
}

TEST_F(PersonActionsTest, EveryKindOfListNamesItsItemsAndTakesAPick) {
  EXPECT_EQ(Items(*box_), (std::vector<std::string>{"contract.txt", "invoice.txt"}));
  EXPECT_EQ(Items(*list_), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(Items(*combo_).size(), 2u);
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
  const Case cases[] = {
      {"an item out of range", [&] { Pick(form_, *box_, 2); }, "BusAthLst has 2 items, not 3"},
      {"text into a pick-only combo", [&] { Type(form_, *combo_, "x"); },
       "DateTypeCbx only takes one of its items (pick one)"},
      {"text into a list", [&] { Type(form_, *list_, "x"); }, "ResultLv takes no text"},
      {"a key the form does not take", [&] { PressKey(form_, 'A', 0); },
       "only Tab, Enter, Escape and F1 go to the form"},
      {"a pop-up menu that is not there", [&] { Popup(*list_, 0); },
       "ResultLv has no pop-up menu"},
      {"a disabled control",
       [&] {
         box_->SetEnabled(false);
         Pick(form_, *box_, 0);
       },
       "BusAthLst is disabled"},
      {"typing where a check keeps the focus",
       [&] {
         Type(form_, *date_, "20");
         Type(form_, *reference_, "KVR01");
       },
       "the focus stayed on BgnDatEd"},
  };
  for (const Case& c : cases) {
    try {
      c.action();
      ADD_FAILURE() << c.name << ": done";
    } catch (const ActionRefused& e) {
      EXPECT_EQ(std::string(e.what()), c.reason) << c.name;
    }
  }
}

}  // namespace
}  // namespace ovhost
