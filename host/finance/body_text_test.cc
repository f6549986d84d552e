/*
 * Tests the body text and its CSV form: escaping of line breaks through FormatBody and ParseBody,
 * a CSV round trip, column order, fields refused rather than altered, and CheckRecords on receiver
 * records.
 */
#include "body_text.h"

#include <gtest/gtest.h>

#include "record_check.h"

namespace ovfin {
namespace {

TEST(BodyTextTest, LineBreaksInValuesSurviveFormatAndParse) {
  Record header = {{"TOTAL", "1"}, {"TYPE", "BENEF"}};
  std::vector<Record> records = {{{"CRTNAM", "A\r\nB"}, {"CRTBNK", "x\ny"}}};
  std::string text;
  ASSERT_TRUE(FormatBody(header, records, &text));
  // The keys come out sorted, CRTBNK before CRTNAM, because Record is a map. LF becomes the second
  // token and CR LF the first.
  EXPECT_EQ(text, "#TOTAL=1 ;TYPE=BENEF\r\nCRTBNK=x<+Nx7Ytsc/>y ;CRTNAM=A<+Rx7Ytsc/>B\r\n");
  Record header_back;
  std::vector<Record> records_back;
  ParseBody(text, &header_back, &records_back);
  EXPECT_EQ(header_back, header);
  EXPECT_EQ(records_back, records);
}

TEST(BodyTextTest, SpreadsheetFormRoundTrips) {
  std::string body;
  ASSERT_TRUE(FormatBody({{"RECORDCOUNT", "2"}, {"CORPNAME", "A, \"B\""}},
                         {{{"NAM", "x,y;z"}, {"AMT", "1.00"}}, {{"NAM", "line\r\nbreak "}}},
                         &body));
  std::string csv = BodyToCsv(body), back;
  ASSERT_TRUE(CsvToBody(csv, &back)) << csv;
  // The second record has no AMT, so its cell is empty and gives no field, which keeps the text
  // identical.
  EXPECT_EQ(back, body);
  EXPECT_FALSE(CsvToBody("\"unterminated", &back));
}

TEST(BodyTextTest, ColumnsFollowTheOrderTheClientWroteTheFieldsIn) {
  const std::string body =
      "#TOTAL=2\r\nCRTSQN=1 ;CRTNAM=A ;PSCD=3\r\nCRTSQN=2 ;NTFCH1=e ;CRTNAM=B\r\n";
  // NTFCH1 first appears on the second record line, so it comes last.
  EXPECT_EQ(BodyColumns(body), (std::vector<std::string>{"CRTSQN", "CRTNAM", "PSCD", "NTFCH1"}));
  std::string csv = BodyToCsv(body);
  // The second row has an empty cell for its missing PSCD, between B and e.
  EXPECT_NE(csv.find("\r\nCRTSQN,CRTNAM,PSCD,NTFCH1\r\n1,A,3,\r\n2,B,,e\r\n"), std::string::npos)
      << csv;
}

TEST(BodyTextTest, FieldsALineCannotCarryAreRefusedNotAltered) {
  const struct {
    const char* separator;
    Record header;
    Record record;
    const char* key;
  } cases[] = {
      {"field separator in a value", {}, {{"CRTNAM", "甲 ;CRTACC=1"}}, "CRTNAM"},
      {"field separator in a header value", {{"OPERATOR", "a ;"}}, {}, "OPERATOR"},
      {"CR LF token in a value", {}, {{"NAM", "a<+Rx7Ytsc/>"}}, "NAM"},
      {"LF token in a value", {}, {{"NAM", "<+Nx7Ytsc/>b"}}, "NAM"},
      {"header mark leading a key", {}, {{"#K", "1"}}, "#K"},
      {"comment mark leading a key", {}, {{";K", "1"}}, ";K"},
      {"\"=\" in a key", {}, {{"A=B", "1"}}, "A=B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("finance library body, ") + c.separator);
    // `body` is preset so the test can see that a refusal leaves it unchanged.
    std::string body = "untouched", refused;
    EXPECT_FALSE(FormatBody(c.header, {c.record}, &body, &refused));
    EXPECT_EQ(body, "untouched");
    EXPECT_EQ(refused, c.key);
  }
  // A spreadsheet cell holding the separator is refused when read back, naming its column.
  std::string csv = "TOTAL\r\n1\r\n\r\nCRTNAM\r\n\"甲 ;CRTACC=1\"\r\n", body, refused;
  // Row three is empty, so the layout checks pass and the refusal comes from FormatBody.
  EXPECT_FALSE(CsvToBody(csv, &body, &refused));
  EXPECT_EQ(refused, "CRTNAM");
}

TEST(RecordCheckTest, ReceiverRecordsAreCheckedOneByOne) {
  std::string text =
      "#TOTAL=3\r\n"
      "CRTSQN=1 ;CRTNAM=A ;CRTACC=1 ;CRTBNK=示范银行 ;CRTPVC=北京市\r\n"
      "CRTSQN=2 ;CRTNAM= ;CRTACC=1 ;CRTBNK=示范银行 ;CRTPVC=北京市 ;PSCD=1234567\r\n"
      "CRTSQN=1 ;CRTNAM=C ;CRTACC=2 ;CRTBNK=示范银行 ;CRTPVC=北京市\r\n";
  std::vector<std::string> errors;
  EXPECT_FALSE(CheckRecords("RECV", text, &errors));
  // There is one error text per record line. The first line passes and gets "", the second holds
  // two messages, and the third repeats CRTSQN=1 from the first line.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "");
  EXPECT_NE(errors[1].find("名称不能为空"), std::string::npos) << errors[1];
  EXPECT_NE(errors[1].find("邮编超长"), std::string::npos) << errors[1];
  EXPECT_EQ(errors[2], "编号重复");
  // An unknown record kind answers false and leaves no error texts.
  EXPECT_FALSE(CheckRecords("NOSUCH", text, &errors));
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace ovfin
