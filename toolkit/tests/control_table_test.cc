// Forms built from a table of control rows, and binding their controls by name.
#include "toolkit/control_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/describe.h"
#include "toolkit/form.h"
#include "toolkit/page_control.h"

namespace {

// Each row gives the class, name, parent name, caption, left, top, width and height, then an
// optional maximum length and text type. An empty or null parent, or the form's own name EditFrm,
// puts the control on the form. A null caption reads as empty. A parent must come in an earlier
// row. Tab sheets take page indexes in row order, so GoodsSht is 1.
constexpr TControlRow kEditorRows[] = {
    {"TOvPanel", "TopPnl", "", "", 0, 0, 600, 60},
    {"TOvLabel", "NameLb", "TopPnl", "名称", 8, 12, 40, 13},
    {"TOvEdit", "NameEd", "TopPnl", nullptr, 56, 8, 200, 21, 60, TTextType::ttName},
    {"TOvPageControl", "MainPctr", "EditFrm", "", 0, 60, 600, 300},
    {"TTabSheet", "GeneralSht", "MainPctr", "基本信息", 0, 0, 592, 272},
    {"TTabSheet", "GoodsSht", "MainPctr", "货物", 0, 0, 592, 272},
    {"TOvComboBox", "CurrencyCbx", "GeneralSht", "", 8, 8, 80, 21, 3},
    {"TOvEdit", "AmountEd", "GeneralSht", "", 96, 8, 120, 21, 17, TTextType::ttCurrency},
    {"TOvGroupBox", "PayGb", "GoodsSht", "付款", 8, 8, 300, 80},
    {"TOvRadioButton", "SightRb", "PayGb", "即期", 8, 16, 80, 17},
    {"TOvButton", "OkBtn", nullptr, "确定", 420, 370, 75, 25},
};

class ControlTableTest : public ::testing::Test {
 protected:
  // The name lets rows use EditFrm as a parent, and it appears in ControlAs error messages.
  ControlTableTest() { form.SetName("EditFrm"); }

  TForm form{nullptr};
};

TEST_F(ControlTableTest, BuildsTheRowsOnTheirParents) {
  BuildControls(form, kEditorRows);

  auto* name_ed = ControlAs<TOvEdit>(form, "NameEd");
  EXPECT_EQ(name_ed->Parent(), ControlAs<TOvPanel>(form, "TopPnl"));
  // The form owns every control, even one whose parent is a panel.
  EXPECT_EQ(name_ed->Owner(), &form);
  EXPECT_EQ(name_ed->MaxLength(), 60);
  EXPECT_EQ(name_ed->TextType(), TTextType::ttName);
  EXPECT_EQ(name_ed->Caption(), "");
  EXPECT_EQ(ControlAs<TOvComboBox>(form, "CurrencyCbx")->MaxLength(), 3);
  EXPECT_EQ(ControlAs<TOvEdit>(form, "AmountEd")->TextType(), TTextType::ttCurrency);
  EXPECT_EQ(ControlAs<TOvButton>(form, "OkBtn")->Parent(), &form);
  EXPECT_EQ(ControlAs<TOvPageControl>(form, "MainPctr")->Parent(), &form)
      << "the form's own name stands for the form";

  auto* pages = ControlAs<TOvPageControl>(form, "MainPctr");
  auto* goods = ControlAs<TTabSheet>(form, "GoodsSht");
  EXPECT_EQ(goods->PageControl(), pages);
  EXPECT_EQ(goods->PageIndex(), 1);
  EXPECT_EQ(ControlAs<TOvRadioButton>(form, "SightRb")->Parent(),
            ControlAs<TOvGroupBox>(form, "PayGb"));

  // DescribeTree indents two spaces per level. SightRb sits under MainPctr, GoodsSht and PayGb, so
  // it gets eight spaces.
  std::string tree = DescribeTree(form);
  EXPECT_NE(tree.find("  TopPnl: TOvPanel @(0,0 600x60)\n"
                      "    NameLb: TOvLabel @(8,12 40x13) '名称'\n"
                      "    NameEd: TOvEdit @(56,8 200x21) Text=''\n"),
            std::string::npos)
      << tree;
  EXPECT_NE(tree.find("        SightRb: TOvRadioButton @(8,16 80x17) '即期' Checked=0\n"),
            std::string::npos)
      << tree;
}

TEST_F(ControlTableTest, EveryKnownClassBuildsAControlOfThatClass) {
  // Each listed class must build a control of exactly that class, owned by the form. The list must
  // also contain every name in kFormClasses.
  std::vector<std::string> names = ControlClassNames();
  for (const std::string& name : names) {
    TControl* control = CreateControlOfClass(name, &form);
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(control->ClassName(), name);
    EXPECT_EQ(control->Owner(), &form) << name;
  }
  const char* const kFormClasses[] = {
      "TOvEdit",        "TOvMemo",        "TOvRichEdit",       "TOvComboBox",  "TOvComboBoxEx",
      "TOvButton",      "TOvBitBtn",      "TOvSpeedButton",    "TOvListBox",   "TOvUpDown",
      "TOvLabel",       "TOvCheckBox",    "TOvRadioButton",    "TOvGroupBox",  "TOvPanel",
      "TOvRadioGroup",  "TOvStatusBar",   "TOvDateTimePicker", "TOvListView",  "TOvTreeView",
      "TOvPageControl", "TTabSheet",      "TOvWebBrowser",
  };
  for (const char* name : kFormClasses) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  // TForm is not a class the table can build.
  EXPECT_EQ(CreateControlOfClass("TForm", &form), nullptr);
}

TEST_F(ControlTableTest, ABadRowIsNamedAndLeavesTheFormAsItWas) {
  // ExistingEd is the one component and one control that every case must leave behind.
  AddControl<TOvEdit>(&form, "ExistingEd");
  struct Case {
    const char* name;
    std::vector<TControlRow> rows;
    const char* message;
  };
  const TControlRow panel = {"TOvPanel", "TopPnl", "", "", 0, 0, 600, 60};
  // Messages count rows from 0 and name the row's control. A parent given only in a later row
  // counts as unknown.
  const Case cases[] = {
      {"unknown class",
       {panel, {"TOvEditt", "NameEd", "TopPnl", "", 0, 0, 10, 10}},
       "control table row 1 (NameEd): unknown class TOvEditt"},
      {"unknown parent",
       {panel, {"TOvEdit", "NameEd", "TopPanel", "", 0, 0, 10, 10}},
       "control table row 1 (NameEd): unknown parent TopPanel"},
      {"parent holds no controls",
       {{"TOvLabel", "NameLb", "", "", 0, 0, 10, 10}, {"TOvEdit", "NameEd", "NameLb", "", 0, 0, 10, 10}},
       "control table row 1 (NameEd): parent NameLb (TOvLabel) holds no controls"},
      {"parent built later",
       {{"TOvEdit", "NameEd", "TopPnl", "", 0, 0, 10, 10}, panel},
       "control table row 0 (NameEd): unknown parent TopPnl"},
      {"duplicate in the table",
       {panel, {"TOvButton", "TopPnl", "", "", 0, 0, 10, 10}},
       "control table row 1 (TopPnl): duplicate name TopPnl"},
      {"duplicate of a control on the form",
       {panel, {"TOvEdit", "ExistingEd", "TopPnl", "", 0, 0, 10, 10}},
       "control table row 1 (ExistingEd): duplicate name ExistingEd"},
      {"no name", {panel, {"TOvEdit", "", "TopPnl", "", 0, 0, 10, 10}},
       "control table row 1 (): the control has no name"},
      {"length on a label",
       {panel, {"TOvLabel", "NameLb", "TopPnl", "", 0, 0, 10, 10, 20}},
       "control table row 1 (NameLb): TOvLabel takes no maximum length"},
      {"text type on a memo",
       {panel, {"TOvMemo", "NoteMemo", "TopPnl", "", 0, 0, 10, 10, 0, TTextType::ttDate}},
       "control table row 1 (NoteMemo): TOvMemo takes no text type"},
      {"tab sheet off a page control",
       {panel, {"TTabSheet", "GeneralSht", "TopPnl", "", 0, 0, 10, 10}},
       "control table row 1 (GeneralSht): a tab sheet must sit on a page control"},
  };
  for (const Case& c : cases) {
    try {
      // The vector is passed as a pointer and a count, while kEditorRows uses the array form.
      BuildControls(form, c.rows.data(), c.rows.size());
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.name;
    }
    // After any failure only ExistingEd is left, so rows built before the bad one are removed too.
    EXPECT_EQ(form.ComponentCount(), 1) << c.name << ": the rows built before are gone";
    EXPECT_EQ(form.ControlCount(), 1) << c.name;
  }
}

TEST_F(ControlTableTest, ControlAsRaisesForAMissingControlOrAnotherClass) {
  BuildControls(form, kEditorRows);
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"NameEdit", "no control NameEdit on EditFrm"},
      {"NameLb", "control NameLb on EditFrm is a TOvLabel, not the class asked for"},
  };
  for (const Case& c : cases) {
    try {
      ControlAs<TOvEdit>(form, c.name);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
  // ControlAs also accepts a class the control derives from.
  EXPECT_NE(ControlAs<TCustomEdit>(form, "NameEd"), nullptr) << "a base class is fine";
}

}  // namespace
