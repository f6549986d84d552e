// The beneficiary record check, one rule a row, and the workbook exchange form.
#include "record_check.h"

#include <gtest/gtest.h>
#include <ovwin.h>
#include <xlsxwriter.h>
#include <zip.h>

#include "body_text.h"
#include "test_files.h"
#include "workbook.h"

namespace ovfin {
namespace {

// A record every rule accepts.
Record GoodRecord() {
  // Each value fits its width and format, and the province is one that needs a city, so the city
  // is set.
  return {{"CRTSQN", "KVR0000001"},
          {"CRTNAM", "杭州示例纺织有限公司"},
          {"CRTACC", "571908765410201"},
          {"CRTBNK", "示范银行杭州分行"},
          {"CRTPVC", "浙江省"},
          {"CRTCTY", "杭州市"},
          {"PSCD", "310002"},
          {"NTFCH1", "a@b"},
          {"NTFCH2", "13800138000"}};
}

std::string CheckOne(const Record& record) {
  std::string body;
  EXPECT_TRUE(FormatBody({}, {record}, &body));
  std::vector<std::string> errors;
  CheckRecords("RECV", body, &errors);
  return errors.empty() ? "<none>" : errors[0];
}

TEST(RecordCheckTest, EachBeneficiaryRuleNamesItsProblem) {
  const struct {
    const char* name;
    const char* key;
    const char* value;
    const char* problem;  // "" when the record stays good
  } cases[] = {
      {"good record", "CRTSQN", "KVR0000001", ""},
      {"number missing", "CRTSQN", "  ", "编号不能为空"},
      {"name too long", "CRTNAM", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
       "名称超长"},
      {"account with a blank", "CRTACC", "5719 0876", "账号只能由"},
      {"account with hyphen and parentheses", "CRTACC", "(0571)-8888", ""},
      {"account of 36 digits", "CRTACC", "123456789012345678901234567890123456", "账号超长"},
      {"bank that is no bank", "CRTBNK", "杭州示例贸易公司", "开户行名称不是"},
      {"credit union", "CRTBNK", "样例农村信用社", ""},
      {"city missing in a province", "CRTCTY", "", "城市不能为空"},
      {"mobile too short", "NTFCH2", "1380013", "手机号码"},
      {"mobile with blanks", "NTFCH2", "138 0013 8000", "手机号码"},
      {"e-mail ending in @", "NTFCH1", "abc@", "电子邮件"},
      {"post code with letters", "PSCD", "31A002", "邮编"},
  };
  // Each case changes one field of the good record, so a problem can only come from that field.
  // Expected texts are matched as substrings of the Chinese messages, and "  " for the number
  // trims to empty.
  for (const auto& c : cases) {
    Record record = GoodRecord();
    record[c.key] = c.value;
    std::string problem = CheckOne(record);
    if (*c.problem == '\0') {
      EXPECT_EQ(problem, "") << c.name;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
  }
}

// The problems are the host's texts and come in the session's language.
TEST(RecordCheckTest, AnEnglishSessionReadsItsProblemsInEnglish) {
  Record record = GoodRecord();
  record["CRTCTY"] = "";
  record["CRTSQN"] = "";
  // Code page 437 switches the session to English, and resetting it right after the check keeps
  // later tests in Chinese. The number's problem comes first because CRTSQN leads the rule table,
  // and the city's is added after the field loop.
  OvSetAnsiCodePage(437);
  const std::string problem = CheckOne(record);
  OvSetAnsiCodePage(0);
  EXPECT_EQ(problem, "The number must not be empty; The city must not be empty");
}

TEST(RecordCheckTest, MunicipalitiesAndSpecialRegionsNeedNoCity) {
  for (const char* province :
       {"北京市", "上海市", "重庆市", "天津市", "香港特别行政区", "澳门特别行政区"}) {
    Record record = GoodRecord();
    record["CRTPVC"] = province;
    // Erasing the key is the same as an empty city, since Field reads a missing key as "".
    record.erase("CRTCTY");
    EXPECT_EQ(CheckOne(record), "") << province;
  }
  Record no_province = GoodRecord();
  no_province.erase("CRTPVC");
  no_province.erase("CRTCTY");
  // A missing province reads as "", which is not in the list, so a city is required. Exact
  // equality also proves there is no other problem.
  EXPECT_EQ(CheckOne(no_province), "城市不能为空");
}

class WorkbookTest : public ::testing::Test {
 protected:
  // The second record carries XML-special characters, so a round trip also checks escaping.
  std::string Body() {
    Record second = GoodRecord();
    second["CRTSQN"] = "KVR0000002";
    second["CRTNAM"] = "A&B <\"公司\">";
    std::string body;
    EXPECT_TRUE(
        FormatBody({{"VERSION", "1.0"}, {"OPERATOR", "操作员"}}, {GoodRecord(), second}, &body));
    return body;
  }
  TempDir dir_{"workbook-test"};
};

// A workbook made by hand whose only sheet holds the rows `rows` (the XML inside <sheetData>).
void WriteSheet(const std::string& path, const std::string& rows) {
  // The three parts the reader follows: the sheet list, the relation from rId1 to the sheet's
  // part, and the sheet itself.
  const std::map<std::string, std::string> parts = {
      {"xl/workbook.xml",
       "<workbook xmlns:r=\"r\"><sheets><sheet name=\"DATA\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships><Relationship Id=\"rId1\" "
       "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"}};
  int error = 0;
  // ZIP_TRUNCATE lets each call replace the file at the same path, which the loops below rely on.
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, content] : parts) {
    // With freep 0, libzip does not free the data, which must stay valid until zip_close; parts
    // ensures that.
    zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
    ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
  }
  ASSERT_EQ(zip_close(zip), 0);
}

// The text goes in unescaped, so callers pass text that is already valid XML.
std::string InlineCell(const std::string& reference, const std::string& text) {
  return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

TEST_F(WorkbookTest, RowsAreReadAtTheirNumbersAndOtherNumbersAreRefused) {
  const std::string path = dir_.PathOf("rows.xlsx");
  const std::string keys = "<row r=\"1\">" + InlineCell("A1", "CRTSQN") + "</row>";
  std::string error, back, expected;
  // The expected body: no header and one record with the number KVR1.
  ASSERT_TRUE(FormatBody({}, {{{"CRTSQN", "KVR1"}}}, &expected));
  // An unsigned number as XML Schema writes it: blanks around, a "+", leading zeros.
  for (const char* number : {"2", " 2 ", "+2", "0002"}) {
    // Each form must be read as row 2, the row after the keys.
    WriteSheet(path, keys + "<row r=\"" + number + "\">" + InlineCell("A2", "KVR1") + "</row>");
    EXPECT_TRUE(ReadWorkbook(path, &back, &error)) << number << ": " << error;
    EXPECT_EQ(back, expected) << number;
  }
  // No row number of a sheet (which has 1,048,576 rows): the sheet is damaged, not read as
  // another row or past the last one.
  for (const char* number :
       {"0", "-1", "1e3", "x2", "1048577", "2147483648", "-2147483648", "99999999999"}) {
    WriteSheet(path, keys + "<row r=\"" + number + "\">" + InlineCell("A2", "KVR1") + "</row>");
    back.clear();
    EXPECT_FALSE(ReadWorkbook(path, &back, &error)) << number << " read as " << back;
  }
  for (const char* last : {"1048576", "2147483647"}) {
    // The unnumbered row would come one past row 1048576 or 2147483647, which is no row, so the
    // book must be refused.
    WriteSheet(path, keys + "<row r=\"" + last + "\"/><row>" + InlineCell("", "KVR1") + "</row>");
    EXPECT_FALSE(ReadWorkbook(path, &back, &error)) << "a row after row " << last;
  }
}

TEST_F(WorkbookTest, ACellIsReadAsTheTextItShows) {
  // Rich text in runs with a phonetic guide (the reading set above the text, which is no part of
  // it), and formulas, read as the value they last computed.
  const std::string path = dir_.PathOf("cells.xlsx");
  // The sheet's text is UTF-8, the body's GBK.
  const std::string runs =
      u8"<is><r><rPr><b/></rPr><t>示范</t></r><r><t>公司</t></r>"
      "<rPh sb=\"0\" eb=\"2\"><t>shifan</t></rPh><phoneticPr fontId=\"1\"/></is>";
  // A2 joins its runs to "示范公司" and drops the "shifan" reading. B2 gives its cached 1250.5, and
  // C2, a string formula, gives its cached "CRTNAMx".
  WriteSheet(path, "<row r=\"1\">" + InlineCell("A1", "CRTNAM") + InlineCell("B1", "TRSAMT") +
                       InlineCell("C1", "NOTE") +
                       "</row><row r=\"2\"><c r=\"A2\" t=\"inlineStr\">" + runs +
                       "</c><c r=\"B2\"><f>SUM(D2:E2)</f><v>1250.5</v></c>" +
                       "<c r=\"C2\" t=\"str\"><f>A1&amp;\"x\"</f><v>CRTNAMx</v></c></row>");
  std::string error, back, expected;
  ASSERT_TRUE(ReadWorkbook(path, &back, &error)) << error;
  ASSERT_TRUE(FormatBody({}, {{{"CRTNAM", "示范公司"}, {"NOTE", "CRTNAMx"}, {"TRSAMT", "1250.5"}}},
                         &expected));
  EXPECT_EQ(back, expected);
}

TEST_F(WorkbookTest, WrittenWorkbookReadsBackAsTheSameBody) {
  std::string path = dir_.PathOf("book.xlsx"), error, back;
  ASSERT_TRUE(WriteWorkbook(path, Body(), &error)) << error;
  ASSERT_TRUE(ReadWorkbook(path, &back, &error)) << error;
  // Exact equality covers the header, both records and the escaped characters of the second
  // record.
  EXPECT_EQ(back, Body());
}

TEST_F(WorkbookTest, TruncatedOrForeignFilesAreRefused) {
  std::string path = dir_.PathOf("book.xlsx"), error, back;
  ASSERT_TRUE(WriteWorkbook(path, Body(), &error)) << error;
  const std::string bytes = ReadFileBytes(path);
  // Cut at many lengths: every cut is refused, never read as a shorter book.
  for (size_t length = 0; length < bytes.size(); length += 97) {
    WriteFileBytes(path, bytes.substr(0, length));
    back.clear();
    EXPECT_FALSE(ReadWorkbook(path, &back, &error)) << "cut at " << length;
    // A refusal must always say why.
    EXPECT_FALSE(error.empty());
  }
  // Comma-separated text is no zip archive at all.
  WriteFileBytes(path, "CRTSQN,CRTNAM\r\n1,2\r\n");
  EXPECT_FALSE(ReadWorkbook(path, &back, &error));
}

TEST_F(WorkbookTest, ACellTheBodyCannotCarryIsRefusedByItsColumn) {
  // A person typed the field separator into a cell of an exported workbook.
  std::string path = dir_.PathOf("edited.xlsx"), error, back;
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, kDataSheet);
  // libxlsxwriter counts rows and columns from 0, so row 0 holds the keys.
  worksheet_write_string(sheet, 0, 0, "CRTSQN", nullptr);
  worksheet_write_string(sheet, 0, 1, "CRTNAM", nullptr);
  worksheet_write_string(sheet, 1, 0, "1", nullptr);
  // " ;" is the body's field separator, so this value would read back as a second field CRTACC=9.
  // The reader must refuse it and name CRTNAM.
  worksheet_write_string(sheet, 1, 1, "A ;CRTACC=9", nullptr);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  EXPECT_FALSE(ReadWorkbook(path, &back, &error));
  EXPECT_NE(error.find("CRTNAM"), std::string::npos) << error;
}

}  // namespace
}  // namespace ovfin
