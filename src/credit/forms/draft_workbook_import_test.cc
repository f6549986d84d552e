// Application workbooks read into drafts with the draft editor's own checks (DraftEditorRowChecks):
// the example client's workbook, rows refused with their row, field and reason, and the drafts
// that pass saved unchanged by the editor.
#include <gtest/gtest.h>
#include <ovwin.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "credit/credit_test_env.h"
#include "credit/draft_workbook.h"
#include "credit/forms/credit_edit_form.h"
#include "credit/forms/credit_import_form.h"
#include "credit/forms/credit_prepare_form.h"
#include "credit/forms/draft_files.h"
#include "credit/forms/draft_row_checks.h"
#include "credit/message_text.h"
#include "credit/test_workbook.h"
#include "finance/finance.h"
#include "hostlink/bank_date.h"
#include "toolkit/desktop.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"
#include "toolkit/std_controls.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The columns of a complete application, by caption.
const std::vector<const char*> kKeys = {
    "YURREF", "EPRDAT", "PLCPST", "ACCNBR", "CCYNBR",  "ACCBBK", "APPADR", "BNFNAM", "BNFACC",
    "BNFBNK", "BNFPVC", "BNFCTY", "SHPFRM", "TRNSPT",  "LTTSHP", "PRDPRS", "CTRNBR", "GDS",
    "TRSAMT", "MGLAMT", "PRTSHP", "DRFTIM", "INVOICE", "CTTNAM", "CTTTEL"};

// A row of kKeys' cells that passes the editor's checks, `changes` made to it.
std::vector<std::string> Row(const std::string& reference,
                             const std::vector<std::pair<std::string, std::string>>& changes = {}) {
  // The cells follow kKeys position by position, so the 25 values must stay aligned with the 25
  // keys. The d: and n: prefixes are handed to WriteTestWorkbook as they stand.
  std::vector<std::string> row = {reference,      "d:2099-06-30",
                                  "深圳",         "755915678910001",
                                  "人民币",       "深圳分行",
                                  "深圳市福田区", "乙公司",
                                  "123456",       "示范银行广州分行",
                                  "广东省",       "广州市",
                                  "广州",         "深圳",
                                  "2099-05-31",   "2099/6/15",
                                  "HT-1",         "钢材",
                                  "n:1000",       "0",
                                  "否",           "ST",
                                  "是",           "张三",
                                  "0755-1234567"};
  // A change whose key is not in kKeys is ignored, and a key repeated in `changes` keeps its last
  // value.
  for (const auto& [key, value] : changes) {
    for (size_t i = 0; i < kKeys.size(); ++i) {
      if (key == kKeys[i]) row[i] = value;
    }
  }
  return row;
}

class DraftWorkbookImportTest : public ::testing::Test {
 protected:
  DraftWorkbookImportTest() {
    // The modes and the tables set below are the reference data the checks use: the system
    // parameters, and the city lists CITY and NEWCITY, both filled from the shipped city.ini.
    env_.SeedModes(false);
    env_.host().SetTable("SYSPARAM", Shipped("sysparam.ini"));
    for (const char* table : {"CITY", "NEWCITY"}) env_.host().SetTable(table, Shipped("city.ini"));
    env_.host().SetBool("SYS:LOCALINFO:BENEFLMT", false);  // offline, the book is the list
  }

  static std::string Shipped(const std::string& name) {
    std::ifstream shipped(HostEnv::StageBin() + "/../params/" + name);
    std::stringstream text;
    text << shipped.rdbuf();
    // The shipped files are read as UTF-8 and converted with OvUtf8ToAnsi before they are set as
    // host tables.
    return OvUtf8ToAnsi(text.str());
  }
  // The example client's workbook as staged (the literal is GBK, like the module's paths).
  static std::string ExampleWorkbook() {
    return OvUtf8ToAnsi(HostEnv::StageBin() + "/../examples/Client/Pay/") + "示例草稿.xlsx";
  }
  std::vector<std::string> Header() {
    std::vector<std::string> header;
    // The captions come from WorkbookCaption, so the header follows the session's language; the
    // English test depends on this.
    for (const char* key : kKeys) header.push_back(WorkbookCaption(key));
    return header;
  }
  DraftWorkbook Import(const std::string& path, const Records& drafts = {}) {
    // The fixed stamp 20240105093000 is the reference a row without one receives, and the fault
    // test checks it.
    return ReadDraftWorkbook(*g_Finance, path, DraftEditorRowChecks(), drafts, BankToday(),
                             "20240105093000", DraftBankIsOwn);
  }
  std::string Written(const Rows& rows) {
    const std::string path = env_.host().PathInRoot("applications.xlsx");
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value. A failed write still returns the path, and the import then reports the problem.
    EXPECT_TRUE(WriteTestWorkbook(path, rows));
    return path;
  }
  // "row field: reason" of each fault.
  std::vector<std::string> Faults(const DraftWorkbook& book) {
    std::vector<std::string> lines;
    for (const WorkbookRowFault& fault : book.faults) {
      // Row 3, key BNFNAM and reason R give "3 BNFNAM: R".
      lines.push_back(std::to_string(fault.row) + " " + fault.key + ": " + fault.reason);
    }
    return lines;
  }

  CreditTestEnv env_;
  TScriptedDesktop desktop_;
};

TEST_F(DraftWorkbookImportTest, TheExampleWorkbookGivesTwoDraftsAndNamesTheMistypedAmount) {
  const std::string path = ExampleWorkbook();
  // The caller's list holds KVRDRAFT0001. The import compares references against this list and
  // must not change it.
  Records list = {{{"YURREF", "KVRDRAFT0001"}}};
  DraftWorkbook book = Import(path, list);
  // Three data rows under the header. Rows are numbered with the header as row 1, so the drafts
  // are rows 2 and 3 and the fault is on row 4.
  EXPECT_EQ(book.rows, 3u);
  // If the count is off, the streamed faults show the reasons.
  ASSERT_EQ(book.drafts.size(), 2u) << testing::PrintToString(Faults(book));
  EXPECT_EQ(book.draft_rows, (std::vector<int>{2, 3}));
  ASSERT_EQ(book.faults.size(), 1u);
  EXPECT_EQ(book.faults[0].row, 4);
  EXPECT_EQ(book.faults[0].reference, "KVRBOOK0003");
  EXPECT_EQ(book.faults[0].field, "开证金额");
  EXPECT_EQ(book.faults[0].reason, MessageText("OVMF003"));
  // WorkbookFaultLine names the row number and the column's caption (开证金额), not the key.
  EXPECT_EQ(WorkbookFaultLine(book.faults[0]), "第4行，开证金额：" + MessageText("OVMF003"));
  EXPECT_EQ(WorkbookSummaryLine(book), "共读取3行：2行通过检查，1行未通过");
  EXPECT_EQ(list.size(), 1u) << "the list is the caller's to change";

  // Date numbers and date texts, numbers and grouped amounts, a formula's cached margin, codes
  // and captions of the options and of the account boxes.
  const Record& first = book.drafts[0];
  const Record& second = book.drafts[1];
  // Date cells come out as yyyymmdd and amounts with two decimals, whatever form the cell had.
  EXPECT_EQ(first.at("EPRDAT"), "20990630");
  EXPECT_EQ(second.at("EPRDAT"), "20990731");
  EXPECT_EQ(first.at("TRSAMT"), "860000.00");
  EXPECT_EQ(first.at("MGLAMT"), "86000.00");
  EXPECT_EQ(second.at("TRSAMT"), "1200000.00");
  EXPECT_EQ(first.at("ACCNBR"), "755915678910001");
  for (const Record* draft : {&first, &second}) {
    // The currency and branch boxes are stored as codes, not as the captions written in the
    // workbook.
    EXPECT_EQ(draft->at("CCYNBR"), "10");
    EXPECT_EQ(draft->at("ACCBBK"), "75");
  }
  EXPECT_EQ(first.at("DRFTIM"), "ST");
  EXPECT_EQ(second.at("DRFTIM"), "US");
  // The second draft's US drafting also fills DFRTYP and DRFDAY, keys that are not among kKeys.
  EXPECT_EQ(second.at("DFRTYP"), "2");
  EXPECT_EQ(second.at("DRFDAY"), "30");
  // SEA, LADINGFEE and LADINGORIGINAL are not workbook columns either; the import fills them.
  EXPECT_EQ(first.at("SEA"), "A");
  EXPECT_EQ(first.at("LADINGFEE"), "Y");
  EXPECT_EQ(first.at("LADINGORIGINAL"), "3");
  EXPECT_EQ(first.at("PRTSHP"), "N");
  EXPECT_EQ(second.at("PRTSHP"), "Y");
  // Only presence is checked for CTYCOD, because its value depends on the shipped city table.
  EXPECT_EQ(first.at("CTYCOD").empty(), false);
  // C_ACCNBR joins the branch caption, the account and the currency caption with hyphens.
  EXPECT_EQ(first.at("C_ACCNBR"), "深圳分行-755915678910001-人民币");
}

TEST_F(DraftWorkbookImportTest, TheDraftsThatPassAreSavedUnchangedByTheEditor) {
  const std::string path = ExampleWorkbook();
  Records drafts = Import(path).drafts;
  ASSERT_EQ(drafts.size(), 2u);
  // A copy taken before the editor runs, so each field can be compared after the save.
  const Records imported = drafts;
  for (int i = 0; i < 2; ++i) {
    // The editor works on `drafts` itself at index i, so whatever the save writes shows up in
    // drafts[i].
    std::unique_ptr<TCreditEditFrm> editor(NewForm<TCreditEditFrm>(drafts, i));
    env_.host().ClearShownMessages();
    ASSERT_TRUE(PressControl(*editor->OkBtn));
    // An empty message list means OK raised no check; otherwise the stream prints the first
    // message.
    EXPECT_TRUE(env_.host().ShownMessages().empty())
        << "draft " << i << ": " << env_.host().ShownMessages()[0].text;
    // Each imported field must survive the save, and the size check below catches any field the
    // save adds.
    for (const auto& [key, value] : imported[i]) {
      EXPECT_EQ(Field(drafts[i], key), value) << "draft " << i << " " << key;
    }
    EXPECT_EQ(drafts[i].size(), imported[i].size()) << "draft " << i;
  }
}

TEST_F(DraftWorkbookImportTest, EveryRowThatFailsIsNamedWithItsFieldAndReason) {
  // Each broken field yields its own fault. Row N in this list is workbook row N, because the
  // header is row 1. Row 9 repeats ROW2 from within the book, row 10 uses a reference already in
  // the list, and row 11 has no reference and no goods.
  const Rows rows = {
      Header(),
      Row("ROW2"),
      Row("ROW3", {{"BNFNAM", ""}}),
      Row("ROW4", {{"EPRDAT", "2099-02-30"}, {"TRSAMT", "一千"}}),
      Row("ROW5", {{"PRTSHP", "可以"}, {"DRFTIM", "现金"}}),
      Row("ROW6", {{"BNFBNK", "其他银行广州分行"}}),
      Row("ROW7", {{"BNFCTY", "杭州市"}}),
      Row("ROW8", {{"EPRDAT", "2020-06-30"}}),
      Row("ROW2"),
      Row("LISTED"),
      Row("", {{"GDS", ""}}),
      Row("ROW12", {{"GDS", "钢材 %50"}}),
  };
  // LISTED is in the caller's list, so row 10 is refused as already present.
  DraftWorkbook book = Import(Written(rows), {{{"YURREF", "LISTED"}}});
  // Eleven data rows, and only row 2 passes: the first ROW2 is kept, and its repeat on row 9 is
  // refused.
  EXPECT_EQ(book.rows, 11u);
  EXPECT_EQ(book.draft_rows, (std::vector<int>{2}));
  // Faults come in row order and, within a row, in kKeys order, so row 4's date comes before its
  // amount. Row 8 gives two faults for the same field.
  const std::vector<std::string> expected = {
      "3 BNFNAM: " + MessageText("OVCD047"),
      "4 EPRDAT: " + MessageText("OVMF004"),
      "4 TRSAMT: " + MessageText("OVMF003"),
      "5 PRTSHP: " + MessageText("OVCD423"),
      "5 DRFTIM: " + MessageText(MessageWithParams("OVCD424", "ST(即期), US(延期), NG(议付)")),
      "6 BNFBNK: " + MessageText("OVCD023"),
      "7 BNFCTY: " + MessageText("OVCD332"),
      "8 EPRDAT: " + MessageText("OVCD215"),
      "8 EPRDAT: " + MessageText("OVCD042"),
      "9 YURREF: " + MessageText(MessageWithParams("OVCD421", "2")),
      "10 YURREF: " + MessageText("OVCD281"),
      "11 GDS: " + MessageText("OVCD214"),
      // What the drafts' L/C file would read back as a line break.
      "12 GDS: " + MessageText("OVCD310"),
  };
  EXPECT_EQ(Faults(book), expected);
  // A row without a reference gets a new one, as a new draft in the editor does.
  EXPECT_EQ(book.faults[book.faults.size() - 2].reference, "20240105093000");
  // fault.field holds the caption in the session's language, while fault.key, which Faults uses,
  // holds the key.
  EXPECT_EQ(book.faults[0].field, WorkbookCaption("BNFNAM"));
}

TEST_F(DraftWorkbookImportTest, AnEnglishSessionReadsEnglishCaptions) {
  // Set before Import runs, so both the header built by Header() and the fault captions are
  // English.
  env_.UseLanguage("English");
  DraftWorkbook book = Import(Written({Header(), Row("EN-1"), Row("EN-2", {{"TRSAMT", "abc"}})}));
  EXPECT_EQ(book.drafts.size(), 1u);
  ASSERT_EQ(book.faults.size(), 1u);
  // Row 3 is the EN-2 row, and the caption is the English one for TRSAMT.
  EXPECT_EQ(WorkbookFaultLine(book.faults[0]), "Row 3, L/C amount: " + MessageText("OVMF003"));
}

// A Traditional Chinese session reads the workbook's text in Big5, and a municipality (the second
// row's "上海市") still needs no city.
TEST_F(DraftWorkbookImportTest, ATraditionalSessionReadsTheExampleWorkbookAlike) {
  // The expected drafts and fault row are the same as in the simplified session, so captions and
  // cells must both read correctly under Big5.
  env_.UseLanguage("繁體中文");
  DraftWorkbook book = Import(ExampleWorkbook());
  EXPECT_EQ(book.draft_rows, (std::vector<int>{2, 3})) << testing::PrintToString(Faults(book));
  ASSERT_EQ(book.faults.size(), 1u);
  EXPECT_EQ(book.faults[0].row, 4);
}

// A workbook written with the Chinese captions, as the example client's, reads in an English
// session too, its faults named in English.
TEST_F(DraftWorkbookImportTest, AnEnglishSessionReadsTheChineseCaptionsOfTheExampleWorkbook) {
  env_.UseLanguage("English");
  // The example workbook's captions are Chinese while the session is English, so caption matching
  // has to accept either language.
  DraftWorkbook book = Import(ExampleWorkbook());
  ASSERT_EQ(book.drafts.size(), 2u) << testing::PrintToString(Faults(book));
  EXPECT_EQ(book.drafts[1].at("DFRTYP"), "2") << "an option by its Chinese caption";
  EXPECT_EQ(book.drafts[0].at("DRFTIM"), "ST");
  ASSERT_EQ(book.faults.size(), 1u);
  // The fault line uses the session's English caption even though the workbook itself used
  // Chinese.
  EXPECT_EQ(WorkbookFaultLine(book.faults[0]), "Row 4, L/C amount: " + MessageText("OVMF003"));
}

// The drafts form imports a workbook through its dialog: the rows that passed and those refused
// are shown, and the drafts join the list, unsaved, only when the person accepts them.
TEST_F(DraftWorkbookImportTest, TheDraftsFormAddsTheRowsThatPassedOnlyWhenAccepted) {
  env_.host().SetStatus(1);
  std::unique_ptr<TCreditPrepareFrm> form(NewForm<TCreditPrepareFrm>());
  // The first pass cancels and the second accepts. The workbook is queued again on each pass,
  // because each press takes one queued file and one modal answer.
  for (int answer : {mrCancel, mrOk}) {
    desktop_.QueueFile(ExampleWorkbook());
    // The callback checks the dialog's two lists and then presses OK or Cancel on the dialog
    // itself.
    desktop_.QueueModal([answer](TForm* shown) {
      auto* dialog = dynamic_cast<TCreditImportFrm*>(shown);
      if (dialog == nullptr) {
        ADD_FAILURE() << "the import dialog expected, not " << shown->ClassName();
        return mrCancel;
      }
      EXPECT_EQ(dialog->PassLv->ItemCount(), 2);
      // Item 1 is the second passing row, and its first sub-item is the reference.
      EXPECT_EQ(dialog->PassLv->Item(1)->SubItems().at(0), "KVRBOOK0002");
      EXPECT_EQ(dialog->FaultLv->ItemCount(), 1);
      // In the fault list, the caption is the workbook row number, and the reference, field
      // caption and reason are the sub-items.
      EXPECT_EQ(dialog->FaultLv->Item(0)->Caption(), "4");
      EXPECT_EQ(dialog->FaultLv->Item(0)->SubItems(),
                (std::vector<std::string>{"KVRBOOK0003", "开证金额", MessageText("OVMF003")}));
      EXPECT_EQ(dialog->NoteLb->Caption(), MessageText("OVCD438"));
      PressControl(answer == mrOk ? *dialog->OkBtn : *dialog->CancelBtn);
      return 0;
    });
    env_.host().ClearShownMessages();
    ASSERT_TRUE(PressControl(*form->ImportBtn));
    // No queued answers left means the press used the file and the dialog exactly once.
    EXPECT_EQ(desktop_.PendingAnswers(), 0u);
    // After Cancel, nothing joins the list, the form stays unchanged and no message is shown.
    if (answer == mrCancel) {
      EXPECT_TRUE(form->Drafts().empty());
      EXPECT_FALSE(form->Changed());
      EXPECT_TRUE(env_.host().ShownMessages().empty());
    }
  }
  // Only the accepted pass added drafts, so there are two, not four.
  ASSERT_EQ(form->Drafts().size(), 2u);
  EXPECT_EQ(Field(form->Drafts()[0], "YURREF"), "KVRBOOK0001");
  EXPECT_TRUE(form->Changed());
  ASSERT_EQ(env_.host().ShownMessages().size(), 1u);
  // Only the first seven characters, the message code, are compared.
  EXPECT_EQ(env_.host().ShownMessages()[0].text.substr(0, 7), "OVCD441");

  // The same workbook again: its references are the list's now, every row is refused and there is
  // nothing to accept.
  desktop_.QueueFile(ExampleWorkbook());
  // Every reference is now in the list, so no row passes: OK is disabled and the note shows
  // OVCD439.
  desktop_.QueueModal([](TForm* shown) {
    auto* dialog = dynamic_cast<TCreditImportFrm*>(shown);
    EXPECT_FALSE(dialog->OkBtn->Enabled());
    EXPECT_EQ(dialog->NoteLb->Caption(), MessageText("OVCD439"));
    return mrCancel;
  });
  ASSERT_TRUE(PressControl(*form->ImportBtn));
  EXPECT_EQ(form->Drafts().size(), 2u);

  // A file that is no workbook is refused naming it, before any dialog.
  const std::string text = env_.host().PathInRoot("not-a-book.xlsx");
  // A plain text file with an .xlsx name. The read fails before any dialog opens, so the count of
  // modal forms stays the same.
  std::ofstream(text) << "YURREF\n";
  desktop_.QueueFile(text);
  env_.host().ClearShownMessages();
  const size_t dialogs = desktop_.ModalForms().size();
  ASSERT_TRUE(PressControl(*form->ImportBtn));
  EXPECT_EQ(desktop_.ModalForms().size(), dialogs);
  ASSERT_EQ(env_.host().ShownMessages().size(), 1u);
  EXPECT_EQ(env_.host().ShownMessages()[0].text.substr(0, 7), "OVCD412");
  EXPECT_EQ(form->Drafts().size(), 2u);
}

TEST_F(DraftWorkbookImportTest, ACopiedDraftGetsANewReferenceAndTodayAndIsSelected) {
  env_.host().SetStatus(1);
  std::unique_ptr<TCreditPrepareFrm> form(NewForm<TCreditPrepareFrm>());
  desktop_.QueueFile(ExampleWorkbook());
  desktop_.QueueModal([](TForm* shown) {
    PressControl(*dynamic_cast<TCreditImportFrm*>(shown)->OkBtn);
    return 0;
  });
  ASSERT_TRUE(PressControl(*form->ImportBtn));
  ASSERT_EQ(form->Drafts().size(), 2u);
  // Copy stays disabled until a row has been clicked.
  EXPECT_FALSE(form->CopyBtn->Enabled()) << "no draft selected";
  form->CreditLv->ClickItem(1);
  EXPECT_TRUE(form->CopyMnit->Enabled());
  env_.host().ClearShownMessages();
  ASSERT_TRUE(PressControl(*form->CopyBtn));
  // Row 1 is clicked again, because the first copy became the selection.
  form->CreditLv->ClickItem(1);
  ASSERT_TRUE(PressControl(*form->CopyBtn));
  ASSERT_EQ(form->Drafts().size(), 4u);
  const Record& original = form->Drafts()[1];
  const Record& first = form->Drafts()[2];
  const Record& second = form->Drafts()[3];
  // The copy's reference is 14 characters long, as long as the stamp given to rows without a
  // reference in the import.
  EXPECT_EQ(Field(first, "YURREF").size(), 14u) << Field(first, "YURREF");
  // Two copies made one right after the other must still get different references.
  EXPECT_NE(Field(first, "YURREF"), Field(second, "YURREF"));
  // EPTDAT is set to the bank's today, while the fields checked below are kept from the original.
  EXPECT_EQ(Field(first, "EPTDAT"), BankToday());
  for (const char* key : {"BNFNAM", "TRSAMT", "EPRDAT", "DRFTIM", "DRFDAY", "ACCNBR"}) {
    EXPECT_EQ(Field(first, key), Field(original, key)) << key;
  }
  EXPECT_EQ(form->CreditLv->ItemIndex(), 3) << "the copy selected";
  EXPECT_TRUE(form->Changed());
  // One message per copy, and the first is OVCD440.
  ASSERT_EQ(env_.host().ShownMessages().size(), 2u);
  EXPECT_EQ(env_.host().ShownMessages()[0].text.substr(0, 7), "OVCD440");
}

}  // namespace
