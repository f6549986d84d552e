// Check boxes, radio buttons and radio groups: what the person's click does, what a program write
// does, and that a disabled control ignores the person.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/std_controls.h"

namespace {

// Builds each control on the form through AddControl.
class ButtonsTest : public ::testing::Test {
 protected:
  template <class T>
  T* Add(const std::string& name, TWinControl* parent) {
    return AddControl<T>(parent, name);
  }
  // Records the name of every control whose OnClick runs.
  void TraceClicks(TControl* control) {
    control->OnClick = [this](TObject* sender) { clicks.push_back(sender->Name()); };
  }

  // A new form and OptionsPnl panel for each test. Controls go on the panel so that disabling it
  // can be checked.
  TForm form{nullptr};
  TOvPanel* panel = Add<TOvPanel>("OptionsPnl", &form);
  std::vector<std::string> clicks;
};

TEST_F(ButtonsTest, CheckBoxIgnoresThePersonWhileDisabledButNotTheProgram) {
  struct Case {
    const char* name;
    bool box_enabled;
    bool panel_enabled;
    // Whether the person's Click should check the box and run OnClick.
    bool click_counts;
  };
  const Case cases[] = {
      {"enabled", true, true, true},
      {"disabled itself", false, true, false},
      {"on a disabled panel", true, false, false},
  };
  for (const Case& c : cases) {
    // A new box each pass, deleted at the end, so every case starts unchecked.
    auto* box = Add<TOvCheckBox>("UrgentCb", panel);
    TraceClicks(box);
    clicks.clear();
    box->SetEnabled(c.box_enabled);
    panel->SetEnabled(c.panel_enabled);
    box->Click();
    EXPECT_EQ(box->Checked(), c.click_counts) << c.name;
    EXPECT_EQ(clicks.size(), c.click_counts ? 1u : 0u) << c.name;
    // A press and release toggles an enabled box back to unchecked. A disabled box was never
    // checked, so it ends unchecked either way.
    box->Perform(WM_LBUTTONDOWN, 0, 0);
    box->Perform(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(box->Checked(), false) << c.name << ": a press toggles back only when enabled";

    clicks.clear();
    box->SetChecked(true);
    box->SetChecked(true);  // no change, no event
    box->SetChecked(false);
    EXPECT_EQ(clicks, (std::vector<std::string>{"UrgentCb", "UrgentCb"}))
        << c.name << ": every program change fires OnClick";
    // The panel is enabled again so the next case starts from its own settings.
    panel->SetEnabled(true);
    delete box;
  }
}

TEST_F(ButtonsTest, CheckingARadioButtonUnchecksItsSiblingsOnly) {
  auto* sight = Add<TOvRadioButton>("SightRb", panel);
  auto* usance = Add<TOvRadioButton>("UsanceRb", panel);
  auto* other_group = Add<TOvGroupBox>("FeeGb", &form);
  auto* ours = Add<TOvRadioButton>("OursRb", other_group);
  for (TControl* radio : {static_cast<TControl*>(sight), static_cast<TControl*>(usance),
                          static_cast<TControl*>(ours)}) {
    TraceClicks(radio);
  }
  // OursRb under FeeGb is checked first, so the clicks on the panel's radio buttons can be seen to
  // leave it alone.
  ours->SetChecked(true);
  sight->Click();
  usance->Click();
  usance->Click();  // already checked: nothing happens
  EXPECT_FALSE(sight->Checked());
  EXPECT_TRUE(usance->Checked());
  EXPECT_TRUE(ours->Checked()) << "a radio button under another parent is left alone";
  EXPECT_EQ(clicks, (std::vector<std::string>{"OursRb", "SightRb", "UsanceRb"}))
      << "only the radio button being checked fires OnClick";

  clicks.clear();
  // The person's click is ignored while disabled, but SetChecked still checks the button and fires
  // OnClick.
  sight->SetEnabled(false);
  sight->Click();
  EXPECT_FALSE(sight->Checked()) << "a disabled radio button ignores the person";
  sight->SetChecked(true);
  EXPECT_TRUE(sight->Checked());
  EXPECT_FALSE(usance->Checked()) << "a program write still unchecks the siblings";
  EXPECT_EQ(clicks, (std::vector<std::string>{"SightRb"}));
}

TEST_F(ButtonsTest, RadioGroupTakesThePersonsPickOnlyWhileEnabled) {
  auto* group = Add<TOvRadioGroup>("PayTypeRg", panel);
  // Three items, so the valid indexes are 0 to 2.
  group->SetItems({"即期", "远期", "延期"});
  TraceClicks(group);
  group->ClickItem(1);
  group->ClickItem(1);  // the same item again: no change, no event
  group->ClickItem(3);  // beyond the items
  group->ClickItem(-1);
  // Only the first ClickItem(1) changes anything. Repeats and out-of-range picks leave index 1 and
  // fire no click.
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(clicks.size(), 1u);

  struct Case {
    const char* name;
    bool group_enabled;
    bool panel_enabled;
  };
  // Each case disables one level. Both levels are enabled again after the pick so the cases stay
  // independent.
  const Case disabled[] = {{"disabled itself", false, true}, {"on a disabled panel", true, false}};
  for (const Case& c : disabled) {
    group->SetEnabled(c.group_enabled);
    panel->SetEnabled(c.panel_enabled);
    group->ClickItem(2);
    EXPECT_EQ(group->ItemIndex(), 1) << c.name;
    group->SetEnabled(true);
    panel->SetEnabled(true);
  }
  EXPECT_EQ(clicks.size(), 1u);

  group->SetEnabled(false);
  // SetItemIndex from the program changes the index and fires OnClick even though the group is
  // disabled.
  group->SetItemIndex(2);
  EXPECT_EQ(group->ItemIndex(), 2) << "a program write works on a disabled group";
  EXPECT_EQ(clicks.size(), 2u);
}

}  // namespace
