#include "body_text.h"

#include <gtest/gtest.h>

#include "record_check.h"

namespace ovfin {
namespace {

TEST(BodyTextTest, LineBreaksInValuesSurviveFormatAndParse) {
  Record header = {{"TOTAL", "1"}, {"TYPE", "BENEF"}};
  std::vector<Record> records = {{{"CRTNAM", "A\r\nB"}, {"CRTBNK", "x\ny"}}};
  std::string text = FormatBody(header, records);
  EXPECT_EQ(text, "#TOTAL=1 ;TYPE=BENEF\r\nCRTBNK=x<+Nx7Ytsc/>y ;CRTNAM=A<+Rx7Ytsc/>B\r\n");
  Record header_back;
  std::vector<Record> records_back;
  ParseBody(text, &header_back, &records_back);
  EXPECT_EQ(header_back, header);
  EXPECT_EQ(records_back, records);
}

TEST(BodyTextTest, SpreadsheetFormRoundTrips) {
  std::string body = FormatBody({{"RECORDCOUNT", "2"}, {"CORPNAME", "A, \"B\""}},
                                {{{"NAM", "x,y"}, {"AMT", "1.00"}}, {{"NAM", "line\r\nbreak"}}});
  std::string csv = BodyToCsv(body), back;
  ASSERT_TRUE(CsvToBody(csv, &back)) << csv;
  EXPECT_EQ(back, body);
  EXPECT_FALSE(CsvToBody("\"unterminated", &back));
}

TEST(RecordCheckTest, ReceiverRecordsAreCheckedOneByOne) {
  std::string text =
      "#TOTAL=3\r\n"
      "CRTSQN=1 ;CRTNAM=A ;CRTACC=1 ;CRTBNK=B\r\n"
      "CRTSQN=2 ;CRTNAM= ;CRTACC=1 ;CRTBNK=B ;PSCD=1234567\r\n"
      "CRTSQN=1 ;CRTNAM=C ;CRTACC=2 ;CRTBNK=B\r\n";
  std::vector<std::string> errors;
  EXPECT_FALSE(CheckRecords("RECV", text, &errors));
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "");
  EXPECT_NE(errors[1].find("名称不能为空"), std::string::npos) << errors[1];
  EXPECT_NE(errors[1].find("邮编超长"), std::string::npos) << errors[1];
  EXPECT_EQ(errors[2], "编号重复");
  EXPECT_FALSE(CheckRecords("NOSUCH", text, &errors));
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace ovfin
