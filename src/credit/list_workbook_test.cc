// Query lists saved as workbooks through the staged finance library, read back as a spreadsheet
// program would find them: captions in row 1, one row a record, text cells.
#include "credit/list_workbook.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/ov_exception.h"
#include "credit/credit_test_env.h"
#include "finance/finance.h"
#include "resources/localize.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

const std::vector<SavedColumn> kColumns = {{"流程实例号", "REQNBR"}, {"受益人名称", "BNFNAM"},
                                           {"开证金额", "C_TRSAMT"}, {"受益人名称", "BNFACC"},
                                           {"", "C_STSFLG"},         {"金额=合计", "AMOUNT"}};

const Records kRows = {{{"REQNBR", "RQ1"},
                        {"BNFNAM", "乙公司"},
                        {"C_TRSAMT", "1,000.00"},
                        {"BNFACC", "123"},
                        {"C_STSFLG", "等待审批"}},
                       {{"REQNBR", "RQ2"}, {"BNFNAM", "=HYPERLINK(\"x\")"}, {"C_TRSAMT", "-5.00"}}};

class ListWorkbookTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return env_.host().PathInRoot(name); }

  CreditTestEnv env_;
};

TEST_F(ListWorkbookTest, TheListIsSavedWithItsCaptionsAndReadsBackCellForCell) {
  SaveListWorkbook(*g_Finance, Path("list.xlsx"), kRows, kColumns);
  Records read = g_Finance->LoadFromFile(Path("list.xlsx"));
  ASSERT_EQ(read.size(), 2u);
  // A caption given twice is told apart, an empty one or one no column can be named by is the key.
  const Record first = {{"流程实例号", "RQ1"},    {"受益人名称", "乙公司"},
                        {"开证金额", "1,000.00"}, {"受益人名称 (2)", "123"},
                        {"C_STSFLG", "等待审批"}, {"AMOUNT", ""}};
  EXPECT_EQ(read[0], first);
  // A text that looks like a formula is kept as a text cell, never run.
  EXPECT_EQ(read[1].at("受益人名称"), "=HYPERLINK(\"x\")");
  EXPECT_EQ(read[1].at("开证金额"), "-5.00");
}

TEST_F(ListWorkbookTest, ATraditionalChineseListKeepsItsCharacters) {
  env_.UseLanguage("繁體中文");
  const std::string caption = GbToBig5("受益人名称"), name = GbToBig5("乙公司");
  SaveListWorkbook(*g_Finance, Path("list.xlsx"), {{{"BNFNAM", name}}}, {{caption, "BNFNAM"}});
  // The workbook holds the same characters (in GBK, as the library writes), so the session reads
  // back what it saved.
  Records read = g_Finance->LoadFromFile(Path("list.xlsx"));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0], (Record{{caption, name}}));
}

TEST_F(ListWorkbookTest, TheExtensionChoosesTheKindOfFile) {
  SaveListFile(Path("list.XLSX"), kRows, kColumns);
  EXPECT_EQ(ReadFileBytes(Path("list.XLSX")).substr(0, 2), "PK");
  SaveListFile(Path("list.txt"), kRows, kColumns);
  EXPECT_EQ(ReadFileBytes(Path("list.txt")).substr(0, 10), "\"REQNBR\",\"");
}

TEST_F(ListWorkbookTest, WhatCannotBeSavedKeepsTheEarlierFileAndSaysWhy) {
  SaveListWorkbook(*g_Finance, Path("list.xlsx"), kRows, kColumns);
  const std::string before = ReadFileBytes(Path("list.xlsx"));
  Records separator = kRows;
  separator[1]["BNFNAM"] = "甲 ;乙";
  try {
    SaveListWorkbook(*g_Finance, Path("list.xlsx"), separator, kColumns);
    ADD_FAILURE() << "saved";
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(), "OVCD425  ;受益人名称");
  }
  for (OvFileFault fault : {OvFileFault::kDiskFull, OvFileFault::kRenameFails}) {
    OvScopedFileFault scoped(fault, env_.host().Root());
    try {
      SaveListWorkbook(*g_Finance, Path("list.xlsx"), kRows, kColumns);
      ADD_FAILURE() << "saved";
    } catch (const EOvException& e) {
      EXPECT_EQ(e.Message(), "OVCD243  ;" + Path("list.xlsx"));
    }
  }
  EXPECT_EQ(ReadFileBytes(Path("list.xlsx")), before);
}

}  // namespace
