// List printing through the print library stand-in: the header, the data handed over, the
// binding's refusals and the PDF it writes.
#include "print/print_list.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/ov_exception.h"
#include "credit/credit_text_env.h"
#include "message/ini_plus.h"
#include "print/print_library.h"
#include "refdata/sys_property.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  // Reads the whole file as bytes. A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text pdftotext (poppler-utils) reads from a PDF.
std::string PdfText(const fs::path& pdf) {
  // The text lands beside the PDF as "<pdf>.txt". A failing pdftotext command gives an empty text,
  // so the content checks fail rather than throw.
  const fs::path text = pdf.string() + ".txt";
  const std::string command = "pdftotext '" + pdf.string() + "' '" + text.string() + "'";
  if (std::system(command.c_str()) != 0) return "";
  return ReadFile(text);
}

class PrintListTest : public ::testing::Test {
 protected:
  PrintListTest() {
    HostEnv& host = env_.host();
    // Every test starts with company R1 in group G1, both named in the company list, and with the
    // report descriptions read from the staged params folder through OvUtf8ToAnsi.
    host.SetCorporation("R1");
    host.SetText("SYS:CORP:GRPRELNBR", "G1");
    host.SetList("SYS:CORP:PROPCORPS", {"R1=甲公司", "G1=甲集团"});
    const fs::path params = fs::path(HostEnv::StageBin()).parent_path() / "params";
    host.SetRecordSet("REPDESCRIPT", OvUtf8ToAnsi(ReadFile(params / "repdescript.txt")));
    host.SetRecordSet("REPCONTENT", OvUtf8ToAnsi(ReadFile(params / "repcontent.txt")));
  }
  // Drops the print library binding after each test, whatever library that test bound.
  ~PrintListTest() override { TPrintLibrary::Unbind(); }

  void UsePrintLibrary(const std::string& file) {
    // The loaded library's handle is stored as an integer under SYS:BASEDLL:PRINT before any
    // PrintList call of the test.
    env_.host().SetHandle(
        "SYS:BASEDLL:PRINT",
        reinterpret_cast<intptr_t>(env_.host().LoadLibrary(HostEnv::StageBin() + "/" + file)));
  }

  std::vector<fs::path> Printed() {
    std::vector<fs::path> pdfs;
    // Only PDFs directly in the root's Print folder count. The list is empty while that folder
    // does not exist.
    const fs::path dir = fs::path(env_.host().Root()) / "Print";
    if (!fs::exists(dir)) return pdfs;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
    }
    return pdfs;
  }

  CreditTextEnv env_;
};

TEST_F(PrintListTest, HeaderIsCompletedOnlyWhereAbsent) {
  const Records rows(3);
  // Three empty rows give COUNT 3. The names come from the fixture's company list, and TITLE
  // passes through untouched.
  Record header = CompleteListHeader(rows, {{"TITLE", "T"}});
  EXPECT_EQ(header["COUNT"], "3");
  EXPECT_EQ(header["CORPNAME"], "甲公司");
  EXPECT_EQ(header["GROUPNAME"], "甲集团");
  EXPECT_EQ(header["MAKEDATE"].size(), 19u) << header["MAKEDATE"];
  EXPECT_EQ(header["TITLE"], "T");

  // Present values win even when empty, as GROUPNAME shows.
  header = CompleteListHeader(rows, {{"COUNT", "9"}, {"CORPNAME", "乙"}, {"GROUPNAME", ""}});
  EXPECT_EQ(header["COUNT"], "9");
  EXPECT_EQ(header["CORPNAME"], "乙");
  EXPECT_EQ(header["GROUPNAME"], "");
}

TEST_F(PrintListTest, DataCarriesHeaderAndRowsWithLineBreaks) {
  TIniPlus data;
  // Round-trips the stream through LoadStream to show that a CR LF inside a value survives.
  data.LoadStream(ListPrintData({{{"A", "1\r\n2"}}, {{"A", "3"}}}, {{"TITLE", "T"}}), true);
  EXPECT_EQ(data.GetField("HEADER", "TITLE", 0), "T");
  EXPECT_EQ(data.GetSectionSize("DETAIL"), 2);
  EXPECT_EQ(data.GetField("DETAIL", "A", 0), "1\r\n2");
}

TEST_F(PrintListTest, LibraryWithoutTheEntryPointsIsRefused) {
  // A library lacking the print entry points must be refused with OVMF105.
  UsePrintLibrary("OvExcel.so");
  try {
    PrintList({}, {}, "CREDITAUTH_RESULT");
    FAIL() << "no error";
  } catch (const EOvException& e) {
    EXPECT_STREQ(e.what(), "OVMF105");
  }
}

TEST_F(PrintListTest, UnknownReportRaisesTheLibrarysText) {
  UsePrintLibrary("OvPrint.so");
  try {
    PrintList({}, {}, "NO_SUCH_REPORT");
    FAIL() << "no error";
  } catch (const EOvException& e) {
    EXPECT_NE(std::string(e.what()).find("NO_SUCH_REPORT"), std::string::npos) << e.what();
  }
  // A failed report leaves no PDF behind.
  EXPECT_TRUE(Printed().empty());
}

TEST_F(PrintListTest, ResultListIsPrintedToAPdfHoldingItsRows) {
  UsePrintLibrary("OvPrint.so");
  // BNFNAM holds markup characters and the second row lacks BNFNAM, so the PDF must show the text
  // as written.
  const Records rows = {{{"YURREF", "REF-PRINT-01"}, {"BNFNAM", "<script>"}, {"RESULT", "OK"}},
                        {{"YURREF", "REF-PRINT-02"}, {"RESULT", "OK"}}};
  PrintList(rows, {{"TITLE", "Results"}}, "CREDITAUTH_RESULT");
  const std::vector<fs::path> pdfs = Printed();
  ASSERT_EQ(pdfs.size(), 1u);
  // rfind at position 0 checks that the file starts with the PDF signature.
  EXPECT_EQ(ReadFile(pdfs.front()).rfind("%PDF", 0), 0u);
  const std::string text = PdfText(pdfs.front());
  for (const char* part : {"Results", "REF-PRINT-01", "REF-PRINT-02", "<script>"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  }
}

}  // namespace
