// Page controls: tabs picked by the person, focus sent to a control on an inactive (nested) page,
// and pressing a button only when a person could.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

// Outer pages General | Detail | Extra; Detail holds inner pages Party | Goods.
class PagesTest : public ::testing::Test {
 protected:
  // The first sheet added to each page control becomes its active page, so the fixture starts at
  // GeneralSht/PartySht.
  PagesTest() {
    outer = AddControl<TOvPageControl>(&form, "MainPctr");
    general = AddSheet(outer, "GeneralSht");
    detail = AddSheet(outer, "DetailSht");
    extra = AddSheet(outer, "ExtraSht");
    name_ed = AddControl<TOvEdit>(general, "NameEd");
    inner = AddControl<TOvPageControl>(detail, "DetailPctr");
    party = AddSheet(inner, "PartySht");
    goods = AddSheet(inner, "GoodsSht");
    party_ed = AddControl<TOvEdit>(party, "PartyEd");
    goods_ed = AddControl<TOvEdit>(goods, "GoodsEd");
    goods_btn = AddControl<TOvButton>(goods, "GoodsBtn");
    extra_ed = AddControl<TOvEdit>(extra, "ExtraEd");
    ok_btn = AddControl<TOvButton>(&form, "OkBtn");
    for (TOvPageControl* pages : {outer, inner}) {
      // Both page controls log OnChanging and OnChange. allow_change lets a case refuse the
      // change.
      pages->OnChanging = [this](TObject* sender, bool& allow) {
        trace.push_back("changing:" + sender->Name());
        allow = allow_change;
      };
      pages->OnChange = [this](TObject* sender) { trace.push_back("change:" + sender->Name()); };
    }
  }

  TTabSheet* AddSheet(TOvPageControl* pages, const std::string& name) {
    auto* sheet = new TTabSheet(&form);
    sheet->SetName(name);
    sheet->SetPageControl(pages);
    return sheet;
  }
  std::string ActivePages() const {
    // Both page controls must have an active page, because each one is dereferenced.
    return outer->ActivePage()->Name() + "/" + inner->ActivePage()->Name();
  }

  TForm form{nullptr};
  TOvPageControl* outer;
  TOvPageControl* inner;
  TTabSheet* general;
  TTabSheet* detail;
  TTabSheet* extra;
  TTabSheet* party;
  TTabSheet* goods;
  TOvEdit* name_ed;
  TOvEdit* party_ed;
  TOvEdit* goods_ed;
  TOvButton* goods_btn;
  TOvEdit* extra_ed;
  TOvButton* ok_btn;
  bool allow_change = true;
  std::vector<std::string> trace;
};

TEST_F(PagesTest, TheTabThePersonPicksIsRefusedWhenItCannotChange) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool changed;
    std::vector<std::string> trace;
  };
  // A tab the person picks fires OnChanging, then OnChange if the change is allowed. A refusal
  // stops after OnChanging. A hidden tab or a disabled page control refuses before any event.
  const Case cases[] = {
      {"allowed", [] {}, true, {"changing:MainPctr", "change:MainPctr"}},
      {"OnChanging refuses", [this] { allow_change = false; }, false, {"changing:MainPctr"}},
      {"tab not visible", [this] { extra->SetTabVisible(false); }, false, {}},
      {"page control disabled", [this] { outer->SetEnabled(false); }, false, {}},
  };
  for (const Case& c : cases) {
    outer->SetActivePage(general);
    trace.clear();
    c.arrange();
    EXPECT_EQ(outer->SelectTab(2), c.changed) << c.name;
    EXPECT_EQ(outer->ActivePage(), c.changed ? extra : general) << c.name;
    EXPECT_EQ(trace, c.trace) << c.name;
    // The changes are undone so the next case starts with the tab visible and the control enabled.
    allow_change = true;
    extra->SetTabVisible(true);
    outer->SetEnabled(true);
  }
}

TEST_F(PagesTest, FocusOnANestedInactivePageActivatesEverySheetOnTheWay) {
  std::vector<std::string> pages_when_entered;
  goods_ed->OnEnter = [&](TObject*) { pages_when_entered.push_back(ActivePages()); };
  ASSERT_EQ(ActivePages(), "GeneralSht/PartySht");
  ASSERT_FALSE(goods_ed->CanFocus());

  // SetFocus makes DetailSht active and then GoodsSht before the edit's OnEnter runs.
  goods_ed->SetFocus();
  EXPECT_EQ(form.ActiveControl(), goods_ed);
  EXPECT_EQ(pages_when_entered, (std::vector<std::string>{"DetailSht/GoodsSht"}));
  EXPECT_EQ(trace, std::vector<std::string>{}) << "a program page change fires no page events";
}

TEST_F(PagesTest, FocusThatCannotLandLeavesThePagesAlone) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> undo;
  };
  const Case cases[] = {
      {"inner tab not visible", [this] { goods->SetTabVisible(false); },
       [this] { goods->SetTabVisible(true); }},
      {"outer tab not visible", [this] { detail->SetTabVisible(false); },
       [this] { detail->SetTabVisible(true); }},
      {"control disabled", [this] { goods_ed->SetEnabled(false); },
       [this] { goods_ed->SetEnabled(true); }},
      {"inner page control hidden", [this] { inner->SetVisible(false); },
       [this] { inner->SetVisible(true); }},
  };
  for (const Case& c : cases) {
    outer->SetActivePage(general);
    inner->SetActivePage(party);
    c.arrange();
    // If any step on the way is blocked, FocusControl answers false and both page controls stay as
    // they were; no page is switched partway.
    EXPECT_FALSE(form.FocusControl(goods_ed)) << c.name;
    EXPECT_EQ(ActivePages(), "GeneralSht/PartySht") << c.name;
    EXPECT_EQ(form.ActiveControl(), nullptr) << c.name;
    c.undo();
  }
}

TEST_F(PagesTest, LeavingThePageOfTheFocusedControlMovesTheFocusOn) {
  // This activates DetailSht and GoodsSht so that the edit can take the focus.
  goods_ed->SetFocus();
  std::vector<std::string> events;
  goods_ed->OnExit = [&](TObject*) {
    events.push_back("exit:GoodsEd(active=" + form.ActiveControl()->Name() + ")");
  };
  ok_btn->OnEnter = [&](TObject*) { events.push_back("enter:OkBtn"); };
  // Switching the outer page by program hides the focused edit, which moves the focus on.
  outer->SetActivePage(general);
  // Next in tab order after GoodsEd: GoodsBtn and ExtraEd do not show, OkBtn does.
  EXPECT_EQ(form.ActiveControl(), ok_btn);
  EXPECT_EQ(events, (std::vector<std::string>{"exit:GoodsEd(active=OkBtn)", "enter:OkBtn"}));
}

TEST_F(PagesTest, PressOnlyWhatAPersonCouldPress) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool pressed;
  };
  // Unlike SetFocus, PressControl does not switch pages: a button on an inactive inner or outer
  // page is not pressed. A disabled button, a disabled sheet or a hidden button also refuses the
  // press.
  const Case cases[] = {
      {"shown and enabled", [this] { goods_btn->SetFocus(); }, true},
      {"on an inactive page", [] {}, false},
      {"on an inactive outer page", [this] { inner->SetActivePage(goods); }, false},
      {"disabled", [this] { goods_btn->SetFocus(); goods_btn->SetEnabled(false); }, false},
      {"on a disabled sheet", [this] { goods_btn->SetFocus(); goods->SetEnabled(false); }, false},
      {"hidden", [this] { goods_btn->SetFocus(); goods_btn->SetVisible(false); }, false},
  };
  int clicks = 0;
  goods_btn->OnClick = [&](TObject*) { ++clicks; };
  for (const Case& c : cases) {
    outer->SetActivePage(general);
    inner->SetActivePage(party);
    clicks = 0;
    c.arrange();
    EXPECT_EQ(PressControl(*goods_btn), c.pressed) << c.name;
    EXPECT_EQ(clicks, c.pressed ? 1 : 0) << c.name;
    // These are reset so each case starts from a shown, enabled button on an enabled sheet.
    goods_btn->SetEnabled(true);
    goods_btn->SetVisible(true);
    goods->SetEnabled(true);
  }
}

}  // namespace
