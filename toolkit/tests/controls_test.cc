// The controls' own behaviour: typing restrictions, list box, up-down, list and tree views.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"
#include "toolkit/std_controls.h"
#include "toolkit/tree_view.h"

namespace {

// Creates, names and parents each control on the form. Tests that reuse a name delete the control
// themselves.
class ControlsTest : public ::testing::Test {
 protected:
  template <class T>
  T* Add(const std::string& name) {
    T* control = new T(&form);
    control->SetName(name);
    control->SetParent(&form);
    return control;
  }

  TForm form{nullptr};
};

TEST_F(ControlsTest, TextTypeFiltersWhatThePersonTypes) {
  struct Case {
    TTextType type;
    const char* typed;
    const char* kept;
  };
  // ttDate drops '-' and 'x' to give 20240131. For ttCurrency the first '-' is kept because the
  // text is empty, and the second '.' and the final '-' are refused. ttAccountNo and ttEmail drop
  // the space and every byte of 中.
  const Case cases[] = {
      {TTextType::ttNormal, "a1 中", "a1 中"},
      {TTextType::ttName, "张三 Ltd.", "张三 Ltd."},
      {TTextType::ttDate, "2024-01-3x1", "20240131"},
      {TTextType::ttAllDigit, "12a3", "123"},
      {TTextType::ttMobilePhone, "138 0013", "1380013"},
      {TTextType::ttCurrency, "-1,234.5.6-", "-1,234.56"},
      {TTextType::ttRate, "1.2.5%", "1.25"},
      {TTextType::ttAccountNo, "AB-12 34中", "AB-1234"},
      {TTextType::ttTelephone, "+86 (010)-1234x", "+86 (010)-1234"},
      {TTextType::ttEmail, "a b@c.中cn", "ab@c.cn"},
  };
  for (const Case& c : cases) {
    // A new edit for each case, so earlier text can't affect the minus and decimal point rules.
    auto* edit = Add<TOvEdit>("Ed");
    edit->SetTextType(c.type);
    edit->TypeText(c.typed);
    EXPECT_EQ(edit->Text(), c.kept) << c.typed;
    edit->SetText("x y");  // program writes are never filtered
    EXPECT_EQ(edit->Text(), "x y");
    delete edit;
  }
}

TEST_F(ControlsTest, ListBoxSelectionFollowsClicksAndDeletes) {
  auto* list = Add<TOvListBox>("BusAthLst");
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  // SetItems clears any selection, so ClickItem(2) selects c.txt.
  list->SetItems({"a.txt", "b.txt", "c.txt"});
  list->ClickItem(2);
  EXPECT_EQ(list->ItemIndex(), 2);
  list->DeleteItem(0);
  EXPECT_EQ(list->ItemIndex(), 1) << "the selection follows its item";
  list->DeleteItem(1);
  EXPECT_EQ(list->ItemIndex(), -1) << "deleting the selected item clears the selection";
  // ClickItem(-1) still counts as a click, making 2. The disabled list then ignores ClickItem
  // altogether.
  list->ClickItem(-1);
  EXPECT_EQ(clicks, 2);
  list->SetEnabled(false);
  list->ClickItem(0);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, UpDownStaysInItsRangeAndReportsEveryClick) {
  auto* arrows = Add<TOvUpDown>("RVSNUd");
  // With the range -2000 to 0, btNext stays clamped at 0. Two btPrev clicks reach -2, so each step
  // is 1.
  arrows->SetRange(-2000, 0);
  std::vector<TUDBtnType> clicked;
  arrows->OnClick = [&](TObject*, TUDBtnType button) { clicked.push_back(button); };
  arrows->ClickButton(TUDBtnType::btNext);
  EXPECT_EQ(arrows->Position(), 0) << "already at the top";
  arrows->ClickButton(TUDBtnType::btPrev);
  arrows->ClickButton(TUDBtnType::btPrev);
  EXPECT_EQ(arrows->Position(), -2);
  EXPECT_EQ(clicked.size(), 3u);
  // The program write is clamped to the minimum.
  arrows->SetPosition(-5000);
  EXPECT_EQ(arrows->Position(), -2000);
}

TEST_F(ControlsTest, PopupMenuRunsOnlyWhatItsPopupHandlerLeavesUsable) {
  auto* list = Add<TOvListView>("RowsLv");
  auto* menu = new TOvPopupMenu(&form);
  list->SetPopupMenu(menu);
  std::vector<std::string> ran;
  for (const char* name : {"AddMnit", "ModifyMnit", "DeleteMnit"}) {
    auto* item = new TMenuItem(&form);
    item->SetName(name);
    item->OnClick = [&ran](TObject* sender) {
      ran.push_back(static_cast<TMenuItem*>(sender)->Name());
    };
    menu->Items()->Add(item);
  }
  // Opening the menu decides what is usable: no row selected, nothing to change or delete.
  menu->OnPopup = [&](TObject*) {
    menu->Items()->Items()[1]->SetEnabled(list->Selected() != nullptr);
    menu->Items()->Items()[2]->SetVisible(list->Selected() != nullptr);
  };
  EXPECT_EQ(list->PopupMenu(), menu);
  // With no row selected, index 0 runs, 1 is disabled, 2 is hidden and 3 is past the end, so only
  // the first pick returns true.
  EXPECT_TRUE(menu->PickItem(0));
  EXPECT_FALSE(menu->PickItem(1));
  EXPECT_FALSE(menu->PickItem(2));
  EXPECT_FALSE(menu->PickItem(3));
  // With a row selected, the popup handler enables ModifyMnit and shows DeleteMnit, so both picks
  // run.
  list->AddItem("row");
  list->ClickItem(0);
  EXPECT_TRUE(menu->PickItem(1));
  EXPECT_TRUE(menu->PickItem(2));
  EXPECT_EQ(ran, (std::vector<std::string>{"AddMnit", "ModifyMnit", "DeleteMnit"}));
}

TEST_F(ControlsTest, EditDoubleClickReachesItsHandlerOnlyWhenEnabled) {
  auto* edit = Add<TOvEdit>("NumberEd");
  int clicks = 0;
  edit->OnDblClick = [&clicks](TObject*) { ++clicks; };
  // The enabled double click counts. The disabled one does nothing, so the count stays 1.
  edit->DblClick();
  edit->SetEnabled(false);
  edit->DblClick();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, ListViewShiftClickSelectsARange) {
  auto* list = Add<TOvListView>("AuthLv");
  list->SetMultiSelect(true);
  for (const char* caption : {"0", "1", "2", "3", "4"}) list->AddItem(caption);
  auto selected = [list] {
    std::string out;
    for (int i = 0; i < list->ItemCount(); ++i) out += list->Item(i)->Selected() ? "x" : ".";
    return out;
  };
  // Shift selects from the anchor row 1 to the clicked row and drops the rest. Shift-clicking 0
  // then gives rows 0 and 1. Ctrl adds row 4 without touching the others.
  list->ClickItem(1);
  list->ClickItem(3, kShiftKey);
  EXPECT_EQ(selected(), ".xxx.");
  list->ClickItem(0, kShiftKey);
  EXPECT_EQ(selected(), "xx...");
  list->ClickItem(4, kCtrlKey);
  EXPECT_EQ(selected(), "xx..x");
  int double_clicks = 0;
  list->OnDblClick = [&](TObject*) { ++double_clicks; };
  // A double click first acts as a plain click, leaving only row 2 selected, then fires OnDblClick
  // once.
  list->DblClickItem(2);
  EXPECT_EQ(selected(), "..x..");
  EXPECT_EQ(double_clicks, 1);
}

// Rows that change together are reported together: a handler runs once for a click that
// deselects a thousand rows, not once per row.
TEST_F(ControlsTest, ListViewReportsRowsChangedTogetherInOneEvent) {
  auto* list = Add<TOvListView>("AuthLv");
  list->SetMultiSelect(true);
  for (int i = 0; i < 1000; ++i) list->AddItem(std::to_string(i));
  std::vector<std::string> events;
  list->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
    events.push_back((item ? item->Caption() : "*") + (selected ? "+" : "-") + "/" +
                     std::to_string(list->SelCount()));
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> events;
  } steps[] = {
      {"select-all", [&] { list->SelectAll(); }, {"*+/1000"}},
      {"click after select-all", [&] { list->ClickItem(7); }, {"*-/1"}},
      {"plain click", [&] { list->ClickItem(9); }, {"7-/0", "9+/1"}},
      {"Shift range", [&] { list->ClickItem(12, kShiftKey); }, {"*+/4"}},
      {"Ctrl toggle", [&] { list->ClickItem(10, kCtrlKey); }, {"10-/3"}},
      {"clear", [&] { list->ClearSelection(); }, {"*-/0"}},
      {"item index", [&] { list->SetItemIndex(3); }, {"3+/1"}},
  };
  for (const Step& step : steps) {
    events.clear();
    step.act();
    EXPECT_EQ(events, step.events) << step.what;
  }
  EXPECT_EQ(list->ItemIndex(), 3);
  // Deleting row 0 renumbers the rows after it, and ItemIndex 3 becomes 2.
  EXPECT_EQ(list->Item(999)->Index(), 999);
  list->DeleteItem(0);
  EXPECT_EQ(list->Item(998)->Index(), 998);
  EXPECT_EQ(list->ItemIndex(), 2);

  // Without MultiSelect, SelectAll leaves exactly one row selected, the last one.
  auto* single = Add<TOvListView>("ResultLv");
  for (const char* caption : {"0", "1", "2"}) single->AddItem(caption);
  single->SetItemIndex(0);
  single->SelectAll();
  EXPECT_EQ(single->SelCount(), 1);
  EXPECT_EQ(single->ItemIndex(), 2);
}

TEST_F(ControlsTest, ListViewSortsByItsCompareHandler) {
  auto* list = Add<TOvListView>("RecvLv");
  list->AddItem("b", {"2"});
  list->AddItem("a", {"3"});
  list->AddItem("c", {"1"});
  // Without OnCompare, AlphaSort orders by caption. With the handler comparing first sub-items,
  // the order becomes c (1), b (2), a (3).
  list->AlphaSort();
  EXPECT_EQ(list->Item(0)->Caption() + list->Item(2)->Caption(), "ac");
  list->OnCompare = [](TObject*, TListItem* a, TListItem* b, int, int& compare) {
    compare = a->SubItems()[0].compare(b->SubItems()[0]);
  };
  list->AlphaSort();
  EXPECT_EQ(list->Item(0)->Caption() + list->Item(2)->Caption(), "ca");
}

TEST_F(ControlsTest, TreeArrowKeysWalkTheVisibleNodes) {
  auto* tree = Add<TOvTreeView>("RecvTv");
  TTreeNode* root = tree->AddRoot("全部");
  TTreeNode* province = root->AddChild("北京市");
  province->AddChild("东城区");
  root->SetExpanded(true);
  std::vector<std::string> changes;
  tree->OnChange = [&](TObject*, TTreeNode* node) { changes.push_back(node->Text()); };
  int clicks = 0;
  tree->OnClick = [&](TObject*) { ++clicks; };
  // ClickNode selects the root and fires the one click. The arrow keys below change the selection
  // without clicking.
  tree->ClickNode(root);
  form.Show();
  tree->SetFocus();
  // With the form shown and the tree focused, Down moves to 北京市 and the next Down stays there.
  // Right expands 北京市, Down reaches 东城区 and Up returns to 北京市, so the repeated Down adds no event.
  form.SendKey(VK_DOWN);
  form.SendKey(VK_DOWN);  // the city is hidden under its collapsed province
  form.SendKey(VK_RIGHT);
  form.SendKey(VK_DOWN);
  form.SendKey(VK_UP);
  EXPECT_EQ(changes, (std::vector<std::string>{"全部", "北京市", "东城区", "北京市"}));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
