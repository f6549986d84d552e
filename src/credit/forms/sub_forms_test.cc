// The dialogs and editors the business forms open: each is built, shown, and carries its caption
// in the user's language followed by the digits of its help context.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "beneficiary/forms/benef_query_form.h"
#include "beneficiary/forms/beneficiary_edit_form.h"
#include "beneficiary/forms/check_benef_info_form.h"
#include "credit/credit_test_env.h"
#include "credit/forms/credit_auth_result_form.h"
#include "credit/forms/credit_batch_result_form.h"
#include "credit/forms/credit_edit_form.h"
#include "credit/forms/credit_import_form.h"
#include "credit/forms/credit_qry_condition_form.h"
#include "credit/forms/credit_tpl_list_form.h"
#include "credit/forms/credit_tpl_name_form.h"
#include "credit/template_store.h"
#include "finance/finance.h"
#include "toolkit/desktop.h"
#include "toolkit/list_view.h"

namespace {

// templates_ is built after env_ and dereferences g_Finance in its initialiser, so g_Finance must
// already be set by then; drafts_ stays empty, so the editor opens without drafts.
class SubFormsTest : public ::testing::Test {
 protected:
  CreditTestEnv env_;
  TScriptedDesktop desktop_;
  Records drafts_;
  TemplateStore templates_{*g_Finance, ModuleTemplatePath()};
  DraftWorkbook workbook_;
};

TEST_F(SubFormsTest, EachSubFormShowsItsTranslatedCaptionWithItsHelpDigits) {
  struct Case {
    const char* class_name;
    // Each call builds a fresh form, so every language pass checks a new instance rather than one
    // captioned earlier.
    std::function<TTemplateFrm*()> create;
    const char* chinese;
    const char* english;
    const char* digits;
  };
  // Each row pairs a class with its factory, its Chinese and English captions and the help digits
  // the caption must end with.
  const Case cases[] = {
      {"TCreditEditFrm", [this] { return NewForm<TCreditEditFrm>(drafts_); }, "信用证信息编辑",
       "Edit L/C Draft", "101202"},
      {"TCreditBatchResultFrm", [] { return NewForm<TCreditBatchResultFrm>(); },
       "信用证申请成批经办结果", "Batch Application Results", "101302"},
      {"TCreditQryConditionFrm", [] { return NewForm<TCreditQryConditionFrm>(); }, "查询条件",
       "Query Conditions", "101702"},
      {"TBenefQueryFrm", [] { return NewForm<TBenefQueryFrm>(); }, "选择受益人",
       "Choose a Beneficiary", "101402"},
      {"TCheckBenefInfoFrm", [] { return NewForm<TCheckBenefInfoFrm>(); }, "受益人信息检查",
       "Check Beneficiary Records", "101409"},
      {"TCreditTplNameFrm", [] { return NewForm<TCreditTplNameFrm>(); }, "模板名称",
       "Template Name", "101102"},
      {"TCreditTplListFrm", [this] { return NewForm<TCreditTplListFrm>(templates_); }, "从模板填写",
       "Fill from Template", "101103"},
      {"TCreditImportFrm", [this] { return NewForm<TCreditImportFrm>(workbook_); }, "导入工作簿",
       "Import Workbook", "101203"},
  };
  for (const char* language : {"", "English"}) {
    env_.UseLanguage(language);
    for (const Case& c : cases) {
      // Show runs before the check, so a caption may be set at construction or while showing.
      std::unique_ptr<TTemplateFrm> form(c.create());
      form->Show();
      // Example: TCreditTplNameFrm in "English" must read "Template Name (101102)", and in "" must
      // read "模板名称 (101102)".
      std::string caption = *language == '\0' ? c.chinese : c.english;
      // The class name check catches a factory that builds the wrong form before its caption is
      // compared.
      EXPECT_STREQ(form->ClassName(), c.class_name);
      EXPECT_EQ(form->Caption(), caption + " (" + c.digits + ")")
          << c.class_name << " in '" << language << "'";
    }
  }
}

// A result dialog is read for its result column, the last: every column, the result included,
// is in view beside the list's vertical scroll bar, without scrolling sideways.
TEST_F(SubFormsTest, ResultDialogsShowTheResultColumnInView) {
  // With columns adding up to 300, for instance, the list must be at least 317 wide for the check
  // below to pass.
  constexpr int kScrollBar = 17;
  std::unique_ptr<TForm> forms[] = {std::unique_ptr<TForm>(NewForm<TCreditAuthResultFrm>(Records())),
                                    std::unique_ptr<TForm>(NewForm<TCreditBatchResultFrm>())};
  for (const auto& form : forms) {
    const TOvListView* list = ControlAs<TOvListView>(*form, "ResultLv");
    int widths = 0;
    for (const TListColumn& column : list->Columns()) widths += column.width;
    EXPECT_LE(widths + kScrollBar, list->Width()) << form->Name();
    // The list's right edge must also lie within the form, so the whole list is in view as well as
    // its columns.
    EXPECT_LE(list->Left() + list->Width(), form->Width()) << form->Name();
  }
}

TEST_F(SubFormsTest, ListsNameTheirColumnsInTheUsersLanguage) {
  struct Case {
    std::function<TForm*()> create;
    const char* list;
    std::vector<std::string> english;
  };
  const Case cases[] = {
      {[] { return NewForm<TBeneficiaryEditFrm>(); },
       "RecvLv",
       {"Number", "Name", "Account", "Bank"}},
      {[] { return NewForm<TBenefQueryFrm>(); }, "BenefLv", {"Number", "Name", "Account", "Bank"}},
      {[] { return NewForm<TCheckBenefInfoFrm>(); },
       "CheckLv",
       {"Number", "Name", "Account", "Bank", "Error"}},
      {[this] { return NewForm<TCreditTplListFrm>(templates_); },
       "TemplateLv",
       {"Template name", "Beneficiary name", "Last used"}},
      {[this] { return NewForm<TCreditImportFrm>(workbook_); },
       "FaultLv",
       {"Row", "Business reference", "Field", "Reason"}},
  };
  // Only English is checked here; the forms are built after the switch so they take its captions.
  env_.UseLanguage("English");
  for (const Case& c : cases) {
    std::unique_ptr<TForm> form(c.create());
    std::vector<std::string> captions;
    // Captions are collected in column order, so a reordered column fails as surely as a
    // mistranslated one.
    for (const TListColumn& column : ControlAs<TOvListView>(*form, c.list)->Columns()) {
      captions.push_back(column.caption);
    }
    EXPECT_EQ(captions, c.english) << c.list;
  }
}

}  // namespace
