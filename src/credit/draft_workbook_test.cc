// Application workbooks read through the staged finance library: headers by caption in each
// language or by key, cells read by their columns' kinds, and files refused as a whole before any
// row is read. The editor's checks are replaced by a fake that records what it was asked; the
// checks themselves run in credit/forms/draft_workbook_import_test.cc.
#include "credit/draft_workbook.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/ov_exception.h"
#include "credit/credit_test_env.h"
#include "credit/test_workbook.h"
#include "finance/finance.h"
#include "resources/localize.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::vector<std::string>>;

// Each test writes workbooks under the test environment's root and reads them through
// ReadDraftWorkbook. checks_ stands in for the editor's checks, and seen_ collects what those
// checks were given.
class DraftWorkbookTest : public ::testing::Test {
 protected:
  DraftWorkbookTest() {
    // Only these five columns reach the fake check. Each one maps an editor control to a column
    // key, and AgreeBatchChk reads its column as a Y/N flag.
    checks_.mappings = {{"YurRefEd", "YURREF", RecordMapping::kText, ""},
                        {"ValidDateEd", "EPRDAT", RecordMapping::kText, ""},
                        {"AMTSEd", "TRSAMT", RecordMapping::kAmount, ""},
                        {"BNameEd", "BNFNAM", RecordMapping::kText, ""},
                        {"AgreeBatchChk", "PRTSHP", RecordMapping::kFlagYN, ""}};
    // The controls whose text is passed through exit_check; together with the mappings they decide
    // which keys show up in seen_.
    checks_.exit_checked = {"YurRefEd", "ValidDateEd", "AMTSEd", "BNameEd", "AgreeBatchChk"};
    // Records the last text each control received and hands the text back unchanged as the second
    // member of the FieldCheck.
    checks_.exit_check = [this](const std::string& control, const std::string& text) {
      seen_[control] = text;
      return FieldCheck{"", text};
    };
  }

  std::string Path(const std::string& name) { return env_.host().PathInRoot(name); }
  // The fixed date-like arguments keep every run identical. Each read goes through the global
  // finance object and the fixture's fake checks.
  DraftWorkbook Read(const std::string& name, const Records& drafts = {}) {
    return ReadDraftWorkbook(*g_Finance, Path(name), checks_, drafts, "20240105", "20240105093000",
                             nullptr);
  }
  // The message a read raised, "" when it raised none.
  std::string Refusal(const std::string& name) {
    try {
      Read(name);
    } catch (const EOvException& e) {
      return e.Message();
    }
    return "";
  }

  CreditTestEnv env_;
  DraftRowChecks checks_;
  std::map<std::string, std::string> seen_;
};

// Repeated for three session languages. Every column except the kDerived ones needs a caption that
// differs from its key, and no two columns may share a caption.
TEST_F(DraftWorkbookTest, ColumnCaptionsNameOneFieldEachInEveryLanguage) {
  for (const char* language : {"", "English", "繁體中文"}) {
    env_.UseLanguage(language);
    std::map<std::string, std::string> owner;
    for (const WorkbookColumn& column : kWorkbookColumns) {
      if (column.kind == CellKind::kDerived) continue;
      const std::string caption = WorkbookCaption(column.key);
      // A caption that comes back equal to its key is counted as missing.
      EXPECT_NE(caption, column.key) << language << ": " << column.key << " has no caption";
      // emplace returns false on a caption already taken. The message converts the caption from
      // the session charset to UTF-8 so the clash can be read.
      EXPECT_TRUE(owner.emplace(caption, column.key).second)
          << language << ": \"" << OvCodePageToUtf8(GetCurrentCharset(), caption) << "\" names "
          << owner[caption] << " and " << column.key;
    }
  }
}

// Four headers are captions in the session's language and one is the lowercase key "bnfnam". The
// value of that last column must still reach BNameEd, so keys are matched without regard to case.
TEST_F(DraftWorkbookTest, HeadersNameFieldsByCaptionInTheUsersLanguageOrByKey) {
  struct Case {
    const char* language;
    unsigned code_page;
  };
  for (const Case& c : {Case{"", 936}, Case{"English", 437}, Case{"繁體中文", 950}}) {
    env_.UseLanguage(c.language);
    // The session's texts are in its code page, the tests' literals in GBK.
    auto local = [&](const std::string& gbk) { return c.code_page == 950 ? GbToBig5(gbk) : gbk; };
    const Rows rows = {
        {WorkbookCaption("YURREF"), WorkbookCaption("EPRDAT"), WorkbookCaption("TRSAMT"),
         WorkbookCaption("PRTSHP"), "bnfnam"},
        {"KVR-1", "d:2099-06-30", "n:1234.5699999999", local("是"), local("乙公司")}};
    // The workbook is written in Big5 for the Traditional Chinese session and in GBK for the
    // others.
    ASSERT_TRUE(WriteTestWorkbook(Path("captions.xlsx"), rows, c.code_page == 950 ? 950 : 936));
    // Cleared so that a value left from the previous language cannot satisfy this one.
    seen_.clear();
    DraftWorkbook book = Read("captions.xlsx");
    EXPECT_EQ(book.rows, 1u) << c.language;
    EXPECT_EQ(seen_["YurRefEd"], "KVR-1") << c.language;
    EXPECT_EQ(seen_["ValidDateEd"], "20990630") << c.language << ": a date cell";
    EXPECT_EQ(seen_["AMTSEd"], "1234.57") << c.language << ": a number";
    // A Traditional Chinese session reads the workbook's text in its own code page.
    EXPECT_EQ(seen_["BNameEd"], local("乙公司")) << c.language;
    EXPECT_EQ(seen_["AgreeBatchChk"], "Y") << c.language;
  }
}

// Each "f:" cell holds a formula and, after the bar, its stored result. The amount must be 1000
// even though 1/0 has no value, and the stored date serial 72866 must arrive as "20990630".
TEST_F(DraftWorkbookTest, AFormulaIsReadAsItsCachedResult) {
  ASSERT_TRUE(WriteTestWorkbook(
      Path("formula.xlsx"),
      {{"YURREF", "TRSAMT", "EPRDAT"}, {"KVR-1", "f:1/0|1000", "f:DATE(2099,6,30)|72866"}}));
  Read("formula.xlsx");
  EXPECT_EQ(seen_["AMTSEd"], "1000");
  EXPECT_EQ(seen_["ValidDateEd"], "20990630");
}

TEST_F(DraftWorkbookTest, AFileThatIsNoWorkbookOfApplicationsIsRefusedNamingIt) {
  ASSERT_TRUE(WriteTestWorkbook(Path("good.xlsx"), {{"YURREF", "TRSAMT"}, {"KVR-1", "n:1"}}));
  // Comma-separated text saved under an .xlsx name.
  std::ofstream(Path("text.xlsx"), std::ios::binary) << "YURREF,TRSAMT\r\nKVR-1,1\r\n";
  fs::copy_file(Path("good.xlsx"), Path("good.xls"));
  // Four signature bytes followed by kMaxDraftWorkbookBytes filler, so the file is four bytes over
  // the limit.
  std::ofstream(Path("large.xlsx"), std::ios::binary)
      << std::string("PK\x03\x04", 4) << std::string(kMaxDraftWorkbookBytes, 'x');
  {
    std::string bytes = ReadFileBytes(Path("good.xlsx"));
    std::ofstream(Path("cut.xlsx"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  // A header row with no data rows.
  ASSERT_TRUE(WriteTestWorkbook(Path("empty.xlsx"), {{"YURREF", "TRSAMT"}}));
  ASSERT_TRUE(WriteTestWorkbook(Path("unknown.xlsx"), {{"YURREF", "金额"}, {"KVR-1", "1"}}));
  ASSERT_TRUE(WriteTestWorkbook(Path("twice.xlsx"),
                                {{"YURREF", WorkbookCaption("YURREF")}, {"KVR-1", "KVR-1"}}));
  Rows many = {{"YURREF"}};
  // i runs from 0 to kMaxDraftWorkbookRows inclusive, giving one data row more than the limit.
  for (size_t i = 0; i <= kMaxDraftWorkbookRows; ++i) many.push_back({"KVR-" + std::to_string(i)});
  ASSERT_TRUE(WriteTestWorkbook(Path("many.xlsx"), many));
  const struct {
    const char* file;
    std::string expected;
  } kCases[] = {
      {"text.xlsx", "OVCD412  ;" + Path("text.xlsx")},
      {"good.xls", "OVCD412  ;" + Path("good.xls")},
      {"large.xlsx",
       "OVCD414  ;" + Path("large.xlsx") + " ;" + std::to_string(kMaxDraftWorkbookBytes)},
      {"cut.xlsx", "OVCD413  ;" + Path("cut.xlsx") + " ;"},
      {"empty.xlsx", "OVCD415  ;" + Path("empty.xlsx")},
      {"unknown.xlsx", "OVCD416  ;" + Path("unknown.xlsx") + " ;金额"},
      {"twice.xlsx", "OVCD417  ;" + Path("twice.xlsx") + " ;" + WorkbookCaption("YURREF")},
      {"many.xlsx",
       "OVCD418  ;" + Path("many.xlsx") + " ;" + std::to_string(kMaxDraftWorkbookRows)},
  };
  // Only the leading part of each message is compared, since some messages go on after the
  // expected text. The file's bytes must also be the same after the refusal.
  for (const auto& c : kCases) {
    const std::string before = ReadFileBytes(Path(c.file));
    EXPECT_EQ(Refusal(c.file).substr(0, c.expected.size()), c.expected) << c.file;
    EXPECT_EQ(ReadFileBytes(Path(c.file)), before) << c.file;
  }
  // The valid workbook is read without complaint, so each refusal above comes from the way its
  // file differs from this one.
  EXPECT_EQ(Refusal("good.xlsx"), "");
}

// Every cut must be refused and name the file. For damaged files, either both rows are read or the
// refusal names the file; a partial count fails the test.
TEST_F(DraftWorkbookTest, ACutOrDamagedWorkbookIsRefusedOrReadButNeverHalfRead) {
  ASSERT_TRUE(WriteTestWorkbook(Path("book.xlsx"), {{"YURREF", "BNFNAM", "TRSAMT"},
                                                    {"KVR-1", "甲公司", "n:1000"},
                                                    {"KVR-2", "乙公司", "n:2000"}}));
  const std::string whole = ReadFileBytes(Path("book.xlsx"));
  // Starts at size 0, an empty file, and steps by 61 bytes; the loop stops short of the whole
  // file.
  for (size_t size = 0; size < whole.size(); size += 61) {
    std::ofstream(Path("cut.xlsx"), std::ios::binary | std::ios::trunc) << whole.substr(0, size);
    const std::string refusal = Refusal("cut.xlsx");
    EXPECT_NE(refusal, "") << "cut at " << size;
    EXPECT_NE(refusal.find(Path("cut.xlsx")), std::string::npos) << refusal;
  }
  for (size_t i = 0; i < whole.size(); i += 13) {
    std::string flipped = whole;
    // XOR with 0x20 flips a single bit of every thirteenth byte.
    flipped[i] = static_cast<char>(flipped[i] ^ 0x20);
    std::ofstream(Path("flip.xlsx"), std::ios::binary | std::ios::trunc) << flipped;
    try {
      DraftWorkbook book = Read("flip.xlsx");
      EXPECT_EQ(book.rows, 2u) << "byte " << i << ": rows read from a damaged file";
    } catch (const EOvException& e) {
      EXPECT_NE(e.Message().find(Path("flip.xlsx")), std::string::npos) << e.Message();
    }
  }
}

}  // namespace
