// The applicant and beneficiary queries driven as a person would, against the scripted desktop
// and the bank.
#include "credit/forms/credit_query_form.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/ov_exception.h"
#include "bank/file_store.h"
#include "credit/credit_test_env.h"
#include "credit/forms/credit_apply_form.h"
#include "credit/forms/credit_bf_query_form.h"
#include "credit/forms/credit_qry_condition_form.h"
#include "credit/message_text.h"
#include "print/print_library.h"
#include "test_files.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

// Shared fixture: the credit environment and a scripted desktop, with modes seeded through
// SeedModes(false) before each test.
class QueryFormsTest : public ::testing::Test {
 protected:
  QueryFormsTest() { env_.SeedModes(false); }

  void Press(TControl* control) { ASSERT_TRUE(PressControl(*control)) << control->Name(); }
  // The first seven characters of each shown message are its code, such as "OVCD104".
  std::vector<std::string> ShownCodes() {
    std::vector<std::string> codes;
    for (const auto& message : env_.host().ShownMessages())
      codes.push_back(message.text.substr(0, 7));
    return codes;
  }
  // An application that became an L/C: finished with the return flag "S".
  std::string Issued(const std::string& yurref) {
    // The waiting application is moved to finished by the bank, so its L/C page can be shown.
    std::string reqnbr = env_.SubmitWaiting(yurref);
    env_.bank().state().ChangeState(reqnbr, ovbank::AppState::kFinished, "bank", "开证");
    return reqnbr;
  }
  // An L/C another company applied for, in favour of the company's account A1.
  std::string Received(const std::string& yurref) {
    // Submitted by operator "other" with beneficiary account A1, so it appears only in the
    // beneficiary query.
    ovbank::Application app;
    app.yurref = yurref;
    app.busmod = "M1";
    app.oprlgn = "other";
    app.fields = {{"TRSAMT", "5000.00"},  {"ACCNBR", "9999001"}, {"CCYNBR", "10"},
                  {"ACCBBK", "21"},       {"BNFACC", "A1"},      {"APPNAM", "某贸易公司"},
                  {"ADVDAT", "20240115"}, {"ISSDAT", "20240112"}};
    std::string reqnbr = env_.bank().state().SubmitApplication(app, "经办");
    env_.bank().state().ChangeState(reqnbr, ovbank::AppState::kFinished, "bank", "开证");
    return reqnbr;
  }

  // The texts of the PDFs printed so far (pdftotext, poppler-utils).
  std::vector<std::string> PrintedTexts() {
    namespace fs = std::filesystem;
    std::vector<std::string> texts;
    const fs::path dir = fs::path(env_.host().Root()) / "Print";
    if (!fs::exists(dir)) return texts;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() != ".pdf") continue;
      const std::string text = entry.path().string() + ".txt";
      const std::string command = "pdftotext '" + entry.path().string() + "' '" + text + "'";
      // A PDF that fails to convert still yields an entry, an empty text, so the count matches the
      // number of PDFs.
      texts.push_back(std::system(command.c_str()) == 0 ? ReadFileBytes(text) : "");
    }
    return texts;
  }

  CreditTestEnv env_;
  TScriptedDesktop desktop_;
};

class CreditQueryFormTest : public QueryFormsTest {
 protected:
  // A fresh form for each test, so no condition or list carries over.
  CreditQueryFormTest() { form_.reset(NewForm<TCreditQueryFrm>()); }
  void Dates(const char* begin, const char* end) {
    form_->AdvanceQueryBtn->SetFocus();  // the dates come in by program: no exit check runs
    form_->BgnDatEd->SetText(begin);
    form_->EndDatEd->SetText(end);
  }
  std::unique_ptr<TCreditQueryFrm> form_;
};

TEST_F(CreditQueryFormTest, QuickQueryRefusesMissingReversedAndWideRanges) {
  // The cases run in turn on one form, with messages and requests cleared each time. From
  // 20240101, 20240410 is the 100th day after it (31 + 29 + 31 + 9 days) and is sent, while
  // 20240411 is refused with OVCD106.
  struct Case {
    const char* begin;
    const char* end;
    const char* code;  // "" sent
    const char* focus;
  } cases[] = {
      {"", "20240131", "OVCD104", "BgnDatEd"},
      {"20240101", "", "OVCD105", "EndDatEd"},
      {"20240201", "20240101", "OVCD097", "BgnDatEd"},
      {"20240101", "20240411", "OVCD106", "BgnDatEd"},
      {"20240101", "20240410", "", ""},
  };
  for (const Case& c : cases) {
    env_.host().ClearShownMessages();
    env_.bank().ClearRequests();
    Dates(c.begin, c.end);
    Press(form_->QueryBtn);
    // An empty code means the query was sent exactly once.
    if (*c.code == '\0') {
      EXPECT_EQ(env_.bank().RequestsOf("NTQRYLCA").size(), 1u) << c.begin << ".." << c.end;
      continue;
    }
    EXPECT_TRUE(env_.bank().RequestsOf("NTQRYLCA").empty()) << c.code;
    EXPECT_EQ(ShownCodes(), std::vector<std::string>{c.code});
    EXPECT_EQ(form_->ActiveControl()->Name(), c.focus) << c.code;
  }
}

TEST_F(CreditQueryFormTest, QuickQueryAsksForEveryStateAndTheIssuedLcHasItsPage) {
  std::string waiting = env_.SubmitWaiting("Q1", "1000.00", "Y");
  std::string issued = Issued("Q2");
  Dates("20240101", "20240131");
  // The third date type is sent as DATFLG "C".
  form_->DateTypeCbx->SelectItem(2);
  Press(form_->QueryBtn);

  auto sent = env_.bank().RequestsOf("NTQRYLCA");
  ASSERT_EQ(sent.size(), 1u);
  TIniPlus request = sent[0].Parsed();
  // The quick query's fixed state strings and BUSSTS "*" are sent whatever the form shows.
  EXPECT_EQ(request.GetField("NTQRYLCAX1", "AUTSTR", 0), "ACKBNKNTEAUTFIN");
  EXPECT_EQ(request.GetField("NTQRYLCAX1", "RTNSTR", 0), "SRFDCB");
  EXPECT_EQ(request.GetField("NTQRYLCAX1", "BUSSTS", 0), "*");
  EXPECT_EQ(request.GetField("NTQRYLCAX1", "DATFLG", 0), "C") << "the third date type";

  // The rows are checked after a second query with the first date type.
  form_->DateTypeCbx->SelectItem(0);
  Press(form_->QueryBtn);
  ASSERT_EQ(form_->ResultLv->ItemCount(), 2);
  EXPECT_TRUE(form_->btnPrintList->Enabled());
  form_->ResultLv->ClickItem(0);
  // The waiting row shows its attachments page but no L/C page.
  EXPECT_TRUE(form_->AttachSht->TabVisible());
  EXPECT_FALSE(form_->CreditSht->TabVisible()) << "an application still waiting has no L/C";
  EXPECT_TRUE(form_->PrintBtn->Enabled());
  form_->ResultLv->ClickItem(1);
  EXPECT_TRUE(form_->CreditSht->TabVisible());
  // Column 8 is C_STSFLG in kColumns, counting from REQNBR at 0.
  EXPECT_EQ(form_->ResultLv->Item(1)->ColumnText(8), "成功") << "a finished row shows its flag";
}

TEST_F(CreditQueryFormTest, SelectingTheSameApplicationTwiceFetchesItsDetailOnce) {
  env_.SubmitWaiting("Q1");
  env_.SubmitWaiting("Q2");
  Dates("20240101", "20240131");
  Press(form_->QueryBtn);
  env_.bank().ClearRequests();
  // Four clicks on two distinct rows send only two detail requests, so each application's detail
  // is fetched once and reused.
  for (int row : {0, 1, 0, 1}) form_->ResultLv->ClickItem(row);
  EXPECT_EQ(env_.bank().RequestsOf("NTLCAINF").size(), 2u);
}

TEST_F(CreditQueryFormTest, AdvancedQueryComposesTheStatesTicked) {
  // Runs when the advanced dialog opens modally; pressing eight of the nine ticked boxes leaves
  // only NteChk ticked.
  desktop_.QueueModal([](TForm* form) {
    auto* dialog = dynamic_cast<TCreditQryConditionFrm*>(form);
    for (TOvCheckBox* box : {dialog->AutChk, dialog->BnkChk, dialog->SChk, dialog->RChk,
                             dialog->FChk, dialog->DChk, dialog->CChk, dialog->BChk}) {
      EXPECT_TRUE(PressControl(*box));
    }
    EXPECT_TRUE(PressControl(*dialog->OkBtn));
    return 0;
  });
  Dates("20240101", "20240131");
  Press(form_->AdvanceQueryBtn);
  auto sent = env_.bank().RequestsOf("NTQRYLCA");
  ASSERT_EQ(sent.size(), 1u);
  TIniPlus request = sent[0].Parsed();
  // Only NTE asked, no return flags, PCKFLG from AdvanceQueryBtnClick, and an empty minimum amount
  // sent as "0.00".
  EXPECT_EQ(request.GetField("NTQRYLCAX1", "AUTSTR", 0), "NTE");
  EXPECT_EQ(request.GetField("NTQRYLCAX1", "RTNSTR", 0), "");
  EXPECT_EQ(request.GetField("NTQRYLCAX1", "PCKFLG", 0), "N");
  EXPECT_EQ(request.GetField("NTQRYLCAX1", "MINAMT", 0), "0.00");
}

TEST_F(CreditQueryFormTest, SaveWritesTheListAsCommaSeparatedText) {
  // A reference containing a comma and an unformatted amount check quoting and number formatting
  // in the saved text.
  env_.SubmitWaiting("Q,1", "1234.5");
  Dates("20240101", "20240131");
  Press(form_->QueryBtn);
  TempDir dir;
  desktop_.QueueFile(dir.PathOf("list.txt"));
  Press(form_->btnSave);
  std::string text = ReadFileBytes(dir.PathOf("list.txt"));
  // The header holds only the saved columns in table order, with EPTDAT written as C_EPTDAT.
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "\"OPRDAT\",\"C_EPTDAT\",\"C_ACCNBR\",\"C_TRSAMT\",\"BNFNAM\",\"BNFACC\",\"C_STSFLG\","
            "\"YURREF\"");
  EXPECT_NE(text.find("\"1,234.50\""), std::string::npos) << text;
  // The reference is the last saved column, quoted because it contains a comma.
  EXPECT_NE(text.find(",\"Q,1\"\r\n"), std::string::npos) << text;
}

// A column is one row of its list's table: with the operator added to the applicant's table, and
// to the report's fields, the list shows it, a saved list writes it and the printed list holds it.
TEST_F(QueryFormsTest, AColumnAddedToTheTableIsShownSavedAndPrinted) {
  // kColumns has 13 entries, so the added operator column is column 13.
  ListColumns columns = TCreditQueryFrm::kColumns;
  columns.push_back({"经办人", "OPRLGN", 90, kSavedColumn});
  std::unique_ptr<TCreditQueryFrm> form(NewForm<TCreditQueryFrm>(nullptr, columns));
  env_.SubmitWaiting("Q1");
  form->AdvanceQueryBtn->SetFocus();
  form->BgnDatEd->SetText("20240101");
  form->EndDatEd->SetText("20240131");
  Press(form->QueryBtn);

  ASSERT_EQ(form->ResultLv->ItemCount(), 1);
  const int column = static_cast<int>(columns.size()) - 1;
  EXPECT_EQ(form->ResultLv->Columns()[column].caption, "经办人");
  EXPECT_EQ(form->ResultLv->Item(0)->ColumnText(column), "op1");

  TempDir dir;
  desktop_.QueueFile(dir.PathOf("list.txt"));
  Press(form->btnSave);
  std::string text = ReadFileBytes(dir.PathOf("list.txt"));
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "\"OPRDAT\",\"C_EPTDAT\",\"C_ACCNBR\",\"C_TRSAMT\",\"BNFNAM\",\"BNFACC\",\"C_STSFLG\","
            "\"YURREF\",\"OPRLGN\"");
  // The operator value appears unquoted at the line's end.
  EXPECT_NE(text.find(",op1\r\n"), std::string::npos) << text;

  // The report gets a field for the column, as the print template would.
  const std::filesystem::path params =
      std::filesystem::path(HostEnv::StageBin()).parent_path() / "params";
  std::string content = OvUtf8ToAnsi(ReadFileBytes((params / "repcontent.txt").string()));
  // The report field is inserted before the EPRDAT line of the CREDIT_QUERY section, so the
  // printed list gets an OPRLGN column.
  const size_t at = content.find("PART=BODY ;FIELD=EPRDAT ;", content.find("[CREDIT_QUERY]"));
  ASSERT_NE(at, std::string::npos);
  content.insert(at, "PART=BODY ;FIELD=OPRLGN ;ENGTITLE=Preparer ;TITLE=经办人 ;WIDTH=60 ;\r\n");
  env_.host().SetRecordSet("REPCONTENT", content);
  env_.host().SetCorporation("R1");
  env_.host().SetRecordSet("REPDESCRIPT",
                           OvUtf8ToAnsi(ReadFileBytes((params / "repdescript.txt").string())));
  env_.host().SetHandle(
      "SYS:BASEDLL:PRINT",
      reinterpret_cast<intptr_t>(env_.host().LoadLibrary(HostEnv::StageBin() + "/OvPrint.so")));
  // Unbinding before and after makes the press bind to the library set just above and leaves later
  // tests to bind anew.
  TPrintLibrary::Unbind();
  Press(form->btnPrintList);
  TPrintLibrary::Unbind();
  // A list printed without trouble shows no message.
  EXPECT_EQ(ShownCodes(), std::vector<std::string>());
  std::vector<std::string> printed = PrintedTexts();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_NE(printed[0].find("op1"), std::string::npos) << printed[0];
}

// The list saves as the file's name says: a workbook for ".xlsx" (offered beside the text file),
// headed by the saved columns' captions; the text file as before.
TEST_F(CreditQueryFormTest, SaveWritesAWorkbookWhenTheFileIsNamedSo) {
  env_.SubmitWaiting("Q1", "1234.5");
  Dates("20240101", "20240131");
  Press(form_->QueryBtn);
  TempDir dir;
  desktop_.QueueFile(dir.PathOf("list.xlsx"));
  Press(form_->btnSave);
  EXPECT_EQ(ShownCodes(), std::vector<std::string>());
  const std::string book = ReadFileBytes(dir.PathOf("list.xlsx"));
  ASSERT_GE(book.size(), 4u);
  // A workbook is a zip archive and so starts with "PK".
  EXPECT_EQ(book.substr(0, 2), "PK") << "a workbook is a zip archive";

  // Saving over an existing file asks first: no keeps it, yes replaces it.
  WriteFileBytes(dir.PathOf("list.xlsx"), "mine");
  desktop_.QueueFile(dir.PathOf("list.xlsx"));
  // IDNO leaves the existing file untouched.
  desktop_.QueueAnswer(IDNO);
  Press(form_->btnSave);
  ASSERT_EQ(desktop_.Messages().size(), 1u);
  EXPECT_EQ(desktop_.Messages()[0].text, ReplaceFileQuestion(dir.PathOf("list.xlsx")));
  EXPECT_EQ(ReadFileBytes(dir.PathOf("list.xlsx")), "mine");
  desktop_.QueueFile(dir.PathOf("list.xlsx"));
  desktop_.QueueAnswer(IDYES);
  Press(form_->btnSave);
  EXPECT_EQ(ReadFileBytes(dir.PathOf("list.xlsx")).substr(0, 2), "PK");
}

// The overview page draws the current result without asking the bank: the issued L/C that
// expires within the days asked for is listed, the other only counted; it prints from its page.
TEST_F(CreditQueryFormTest, TheOverviewListsTheLcsExpiringWithinTheDaysAskedAndPrintsThem) {
  // The bank's day is 20 January 2024, whatever the local clock says.
  std::tm day{};
  // tm_year counts from 1900 and tm_mon from 0, so this is 20 January 2024; noon keeps the date
  // clear of a daylight-saving shift, and the stored difference makes the bank's today that date.
  day.tm_year = 124;
  day.tm_mon = 0;
  day.tm_mday = 20;
  day.tm_hour = 12;
  day.tm_isdst = -1;
  env_.host().SetText(
      "SYS:BASE:SERVERTIMEDIFFERENT",
      std::to_string(static_cast<long long>(std::mktime(&day) - std::time(nullptr))));
  // From 20 January, 20240205 is 16 days ahead and 20240420 is 91 days ahead (11 + 29 + 31 + 20).
  for (const auto& [yurref, expiry] :
       {std::pair<const char*, const char*>{"LC-SOON", "20240205"}, {"LC-LATER", "20240420"}}) {
    ovbank::Application app;
    app.yurref = yurref;
    app.busmod = "M1";
    app.oprlgn = "op1";
    app.fields = {{"TRSAMT", "800.00"}, {"ACCNBR", "A1"},       {"CCYNBR", "10"},
                  {"ACCBBK", "75"},     {"EPTDAT", "20240110"}, {"BNFNAM", "乙公司"},
                  {"BNFACC", "123"},    {"EPRDAT", expiry}};
    std::string reqnbr = env_.bank().state().SubmitApplication(app, "经办");
    env_.bank().state().ChangeState(reqnbr, ovbank::AppState::kFinished, "bank", "开证");
  }
  Dates("20240101", "20240131");
  Press(form_->QueryBtn);
  ASSERT_EQ(form_->ResultLv->ItemCount(), 2);
  // No row is selected and the overview page is not active, so Print is off.
  EXPECT_FALSE(form_->PrintBtn->Enabled());

  env_.bank().ClearRequests();
  int stat = 0;
  while (form_->DetailPctr->Page(stat) != form_->StatSht) ++stat;
  ASSERT_TRUE(form_->DetailPctr->SelectTab(stat));
  EXPECT_EQ(form_->DaysEd->Text(), "30");
  std::string page = form_->wbStat->Html();
  EXPECT_NE(page.find("LC-SOON"), std::string::npos) << page;
  EXPECT_EQ(page.find("LC-LATER"), std::string::npos) << "expires in 91 days";
  EXPECT_NE(page.find("<svg"), std::string::npos);
  EXPECT_TRUE(env_.bank().Requests().empty()) << "drawn from the rows received";

  form_->DaysEd->SetFocus();
  // 100 days now include LC-LATER's 91.
  form_->DaysEd->SetText("100");
  form_->ResultLv->SetFocus();
  EXPECT_NE(form_->wbStat->Html().find("LC-LATER"), std::string::npos);
  form_->DaysEd->SetFocus();
  // 9999 is above 3660, so OVCD433 is shown and focus returns to the edit.
  form_->DaysEd->SetText("9999");
  form_->ResultLv->SetFocus();
  EXPECT_EQ(ShownCodes(), std::vector<std::string>({"OVCD433"}));
  EXPECT_EQ(form_->ActiveControl(), form_->DaysEd);
  // Put back to a valid value so the print below draws a valid overview.
  form_->DaysEd->SetText("30");

  ASSERT_TRUE(form_->PrintBtn->Enabled()) << "the overview prints with no row selected";
  Press(form_->PrintBtn);
  ASSERT_EQ(desktop_.Printouts().size(), 1u);
  EXPECT_NE(desktop_.Printouts()[0].html.find("LC-SOON"), std::string::npos);
}

// An issued L/C whose contents document holds the remarks, which the bank's fields do not.
class CreditQueryCopyTest : public CreditQueryFormTest {
 protected:
  CreditQueryCopyTest() {
    // OPRSTP=BUSOPR gives the user a mode for the L/C business, so copying is allowed; the BUSAUT
    // rights in the next test are refused.
    env_.host().SetRecordList("SYS:USER:VPAUTY",
                              "BUSCOD=N05010 ;OPRSTP=BUSOPR ;BUSMOD=M1 ;MODALS=开证 ;\r\n");
    ovbank::FileStore files(env_.bank().state());
    // The contents document holds goods (GDS) and remarks (NTC) that the bank's fields lack; the
    // copy shows them in DescribleMo and OtherEd.
    const std::string ifsnbr = files.Reserve("LCCONT", "OLD-1");
    files.SetKeptContent(ifsnbr,
                         "<?xml version=\"1.0\" encoding=\"GB2312\"?><DATA><GDS>真丝面料</GDS>"
                         "<NTC>须附质检报告</NTC></DATA>");
    ovbank::Application app;
    app.yurref = "OLD-1";
    app.busmod = "M1";
    app.oprlgn = "op1";
    app.fields = {{"TRSAMT", "860000.00"}, {"ACCNBR", "A1"},       {"CCYNBR", "10"},
                  {"ACCBBK", "75"},        {"EPTDAT", "20240110"}, {"EPRDAT", "20240630"},
                  {"BNFNAM", "乙公司"},    {"BNFACC", "123"},      {"CTTTEL", "0755-1"},
                  {"IFSNBR", ifsnbr}};
    issued_ = env_.bank().state().SubmitApplication(app, "经办");
    env_.bank().state().ChangeState(issued_, ovbank::AppState::kFinished, "bank", "开证");
    // A second application, so selecting all gives two rows.
    env_.SubmitWaiting("OTHER");
    Dates("20240101", "20240131");
    Press(form_->QueryBtn);
  }
  // A copy opens a global apply form, which each test must free.
  ~CreditQueryCopyTest() override { delete CreditApplyForm; }

  int RowOf(const std::string& reqnbr) {
    for (int i = 0; i < form_->ResultLv->ItemCount(); ++i) {
      if (form_->ResultLv->Item(i)->Caption() == reqnbr) return i;
    }
    return -1;
  }

  std::string issued_;
};

// The copy is offered for one selected row, by the button and the list's menu; it opens the
// single application with the application's terms, its contents document's included, and the
// reference and dates left to the person.
TEST_F(CreditQueryCopyTest, OneSelectedApplicationIsCopiedIntoANewSingleApplication) {
  ASSERT_EQ(form_->ResultLv->ItemCount(), 2);
  EXPECT_FALSE(form_->CopyBtn->Enabled());
  // With both rows selected the copy stays disabled and the menu item cannot be picked.
  form_->SelectAllBtn->Click();
  EXPECT_FALSE(form_->CopyBtn->Enabled()) << "two rows";
  EXPECT_FALSE(form_->ResultPm->PickItem(0));
  form_->ResultLv->ClickItem(RowOf(issued_));
  EXPECT_TRUE(form_->CopyBtn->Enabled());

  env_.host().ClearShownMessages();
  ASSERT_TRUE(form_->ResultPm->PickItem(0)) << "the list's menu copies too";
  ASSERT_NE(CreditApplyForm, nullptr);
  // Deleting the form clears the global, which the next assertion relies on before copying again.
  delete CreditApplyForm;
  ASSERT_EQ(CreditApplyForm, nullptr);

  env_.host().ClearShownMessages();
  Press(form_->CopyBtn);
  EXPECT_EQ(ShownCodes(), std::vector<std::string>{"OVCD411"});
  ASSERT_NE(CreditApplyForm, nullptr);
  ApplicationPages& pages = CreditApplyForm->Pages();
  auto text = [&](const char* name) { return pages.Control<TOvEdit>(name)->Text(); };
  // The reference and the dates are left empty for the person to fill in.
  EXPECT_EQ(text("YurRefEd"), "");
  EXPECT_EQ(text("ValidDateEd"), "");
  EXPECT_EQ(text("EptDatEd"), "");
  EXPECT_EQ(text("BNameEd"), "乙公司");
  // The amount comes back formatted with thousands separators.
  EXPECT_EQ(text("AMTSEd"), "860,000.00");
  EXPECT_EQ(text("TelEd"), "0755-1");
  EXPECT_EQ(text("OtherEd"), "须附质检报告") << "from the contents document";
  EXPECT_EQ(pages.Control<TOvMemo>("DescribleMo")->Text(), "真丝面料");
  // Attachments of the old application are not carried over.
  EXPECT_TRUE(CreditApplyForm->BusAthLst->Items().empty());
}

// Nothing opens when the user may not apply (told what to do, the bank not asked) or when the
// bank refuses the detail (its reason shown).
TEST_F(CreditQueryCopyTest, ACopyTheUserMayNotSubmitOrTheBankRefusesOpensNothing) {
  struct Case {
    const char* name;
    const char* rights;
    const char* refusal;
    const char* shown;  // a text of the message
    size_t detail_requests;
  } cases[] = {
      {"no single application", "BUSCOD=N05010 ;OPRSTP=BUSAUT ;BUSMOD=M1 ;MODALS=开证 ;\r\n", "",
       "OVCD470", 0},
      {"the bank refuses", "BUSCOD=N05010 ;OPRSTP=BUSOPR ;BUSMOD=M1 ;MODALS=开证 ;\r\n",
       "CSLC901 系统正在日终处理", "系统正在日终处理", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env_.host().SetRecordList("SYS:USER:VPAUTY", c.rights);
    // Only the second case queues a refusal of the detail request.
    if (*c.refusal != '\0') env_.bank().QueueRefusal("NTLCAINF", c.refusal);
    form_->ResultLv->ClearSelection();
    form_->ResultLv->ClickItem(RowOf(issued_));
    env_.bank().ClearRequests();
    env_.host().ClearShownMessages();
    env_.host().ClearWindowMessages();
    Press(form_->CopyBtn);
    EXPECT_EQ(CreditApplyForm, nullptr);
    // No window message 1230 reaches the host, so nothing is docked there.
    EXPECT_TRUE(env_.host().WindowMessages(1230).empty()) << "nothing docked in the host";
    // The first case sends no detail request, as refusal comes before the fetch.
    EXPECT_EQ(env_.bank().RequestsOf("NTLCAINF").size(), c.detail_requests);
    ASSERT_EQ(env_.host().ShownMessages().size(), 1u);
    EXPECT_NE(env_.host().ShownMessages()[0].text.find(c.shown), std::string::npos)
        << env_.host().ShownMessages()[0].text;
  }
}

TEST_F(CreditQueryFormTest, ABankPagingInACycleIsStoppedAndEachRequestListedOnce) {
  // One answer page: its rows section and a continuation field naming the next page, empty for the
  // last.
  auto page = [](const char* rows, const char* next) {
    return std::string("[NTLCALSTZ1]\r\n") + rows + "[NTQRYLCAX1]\r\nCTNDTA=" + next + " ;\r\n";
  };
  const std::string r1 = "REQNBR=R1 ;TRSAMT=100.00 ;CCYNBR=10 ;\r\n";
  const std::string r2 = "REQNBR=R2 ;TRSAMT=200.00 ;CCYNBR=10 ;\r\n";
  const std::string r3 = "REQNBR=R3 ;TRSAMT=300.00 ;CCYNBR=10 ;\r\n";
  struct Case {
    const char* name;
    const char* last_next;  // what the third page names as the next one
    const char* shown;
  } cases[] = {{"a cycle", "A", "OVCD330"}, {"an end with repeated rows", "", "OVCD331"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env_.host().ClearShownMessages();
    env_.bank().ClearRequests();
    env_.bank().QueueAnswer("NTQRYLCA", page((r1 + r2).c_str(), "A"));
    env_.bank().QueueAnswer("NTQRYLCA", page((r2 + r3).c_str(), "B"));
    env_.bank().QueueAnswer("NTQRYLCA", page((r1 + r3).c_str(), c.last_next));
    Dates("20240101", "20240131");
    Press(form_->QueryBtn);
    // Paging stops after three requests in both cases.
    EXPECT_EQ(env_.bank().RequestsOf("NTQRYLCA").size(), 3u);
    ASSERT_EQ(form_->ResultLv->ItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(form_->ResultLv->Item(i)->Caption(), "R" + std::to_string(i + 1));
    }
    EXPECT_EQ(ShownCodes(), std::vector<std::string>{c.shown});
    // R1 to R3 are counted once each, 100 + 200 + 300 = 600.00, although the three pages held six
    // rows.
    EXPECT_NE(form_->Sum->Caption().find("600.00"), std::string::npos) << form_->Sum->Caption();
  }
}

class CreditBFQueryFormTest : public QueryFormsTest {
 protected:
  void Open() {
    // InitForm loads the account list, so it must run before the account box is read.
    form_.reset(NewForm<TCreditBFQueryFrm>());
    form_->InitForm();
  }
  std::unique_ptr<TCreditBFQueryFrm> form_;
};

TEST_F(CreditBFQueryFormTest, ListsTheLcsInTheCompanysFavour) {
  std::string received = Received("R1");
  Issued("OWN1");  // the company's own L/C is not in its favour
  Open();
  // Two accounts are listed and the first is selected, which the request below uses.
  ASSERT_EQ(form_->AccountCbx->Items().size(), 2u);
  EXPECT_EQ(form_->AccountCbx->ItemIndex(), 0);
  form_->BgnDatEd->SetText("20240101");
  form_->EndDatEd->SetText("20240131");
  form_->DateTypeCbx->SelectItem(1);
  Press(form_->QueryBtn);

  auto sent = env_.bank().RequestsOf("NTQRYLCB");
  ASSERT_EQ(sent.size(), 1u);
  TIniPlus request = sent[0].Parsed();
  // The selected account and its branch are sent as the beneficiary account and bank.
  EXPECT_EQ(request.GetField("NTQRYLCBX1", "BNFACC", 0), "A1");
  EXPECT_EQ(request.GetField("NTQRYLCBX1", "BNFBBK", 0), "75");
  EXPECT_EQ(request.GetField("NTQRYLCBX1", "DATFLG", 0), "C");
  ASSERT_EQ(form_->ResultLv->ItemCount(), 1);
  EXPECT_EQ(form_->ResultLv->Item(0)->Caption(), received);
  // Column 3 shows the applicant's name.
  EXPECT_EQ(form_->ResultLv->Item(0)->ColumnText(3), "某贸易公司");
  EXPECT_TRUE(form_->PrintBtn->Enabled());
  EXPECT_TRUE(form_->btnPrintList->Enabled());
}

TEST_F(CreditBFQueryFormTest, AnAccountListThatCannotBeLoadedLeavesTheStatusLineClear) {
  // The account list request is refused, so InitForm throws.
  env_.bank().QueueRefusal("NTQACLST", "CSCM999 通讯中断");
  form_.reset(NewForm<TCreditBFQueryFrm>());
  env_.host().ClearWindowMessages();
  EXPECT_THROW(form_->InitForm(), EOvException);
  auto status = env_.host().WindowMessages(1234);
  // The status line is set while loading and cleared again after the failure.
  ASSERT_EQ(status.size(), 2u);
  EXPECT_NE(status[0].text, "");
  EXPECT_EQ(status[1].text, "");
  EXPECT_TRUE(form_->AccountCbx->Items().empty());
}

TEST_F(CreditBFQueryFormTest, WithoutAccountsTheQuerySendsNoAccountAndFindsNothing) {
  // An answer without accounts leaves the box empty.
  env_.bank().QueueAnswer("NTQACLST", "[NTQACLSTZ]\r\n");
  Open();
  EXPECT_TRUE(form_->AccountCbx->Items().empty());
  form_->BgnDatEd->SetText("20240101");
  form_->EndDatEd->SetText("20240131");
  Press(form_->QueryBtn);
  auto sent = env_.bank().RequestsOf("NTQRYLCB");
  ASSERT_EQ(sent.size(), 1u);
  // With no account selected, empty account and branch are sent.
  EXPECT_EQ(sent[0].Parsed().GetField("NTQRYLCBX1", "BNFACC", 0), "");
  EXPECT_EQ(sent[0].Parsed().GetField("NTQRYLCBX1", "BNFBBK", 0), "");
  EXPECT_EQ(form_->ResultLv->ItemCount(), 0);
  EXPECT_FALSE(form_->PrintBtn->Enabled());
  EXPECT_FALSE(form_->btnPrintList->Enabled());
}

}  // namespace
