// The contents document written and read back: its layout, the keys it adds to the item, and
// the documents it refuses to read.
#include "credit/contents_document.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ov_exception.h"
#include "credit/credit_text_env.h"

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n";

TEST(ContentsDocumentTest, AnItemWithoutTermsStillHasBothGroups) {
  Record item = {{"TRSAMT", "100.00"}, {"SEA", ""}};
  EXPECT_EQ(BuildContentsDocument(item),
            std::string(kDeclaration) + "<DATA><BIL/><ADT><ADTFLG>Y</ADTFLG></ADT></DATA>");
}

TEST(ContentsDocumentTest, LeavesInByteOrderAndMissingKeysAddedEmpty) {
  Record item = {{"SEA", "A"},        {"LADINGORIGINAL", "3"}, {"INVOICE", "Y"},
                 {"CRTAMTFLAG", "Y"}, {"ATDDAYS", "21"},       {"NTC", "正本提单"},
                 {"GDS", "机械设备一批"}};
  std::string text = BuildContentsDocument(item);
  EXPECT_EQ(text, std::string(kDeclaration) +
                      "<DATA><BIL><INVOICE>Y</INVOICE><LADINGCONSIGNEE></LADINGCONSIGNEE>"
                      "<LADINGDUPLICATE></LADINGDUPLICATE><LADINGFEE></LADINGFEE>"
                      "<LADINGORIGINAL>3</LADINGORIGINAL><SEA>A</SEA></BIL>"
                      "<ADT><ADTFLG>Y</ADTFLG><ATDDAYS>21</ATDDAYS><ATDFLOAT></ATDFLOAT>"
                      "<CRTAMTFLAG>Y</CRTAMTFLAG><UPDOWNFLOAT></UPDOWNFLOAT><UPFLOAT></UPFLOAT>"
                      "</ADT><GDS>机械设备一批</GDS><NTC>正本提单</NTC></DATA>");
  EXPECT_EQ(item.count("LADINGFEE"), 1u) << "a key of a present group joins the item, empty";
  EXPECT_EQ(item.count("AIRFEE"), 0u) << "an absent group adds nothing";
}

TEST(ContentsDocumentTest, ValuesRoundTripAsGbk) {
  // Markup characters, a GBK character outside GB2312 and a line break in the goods.
  Record item = {{"GDS", "钢材<A&B> \"喆\"\r\n第二行"}, {"OTHERBILL", "质检证明"}, {"INVOICE", "Y"}};
  std::string text = BuildContentsDocument(item);
  Record read = {{"REQNBR", "LC1"}};
  MergeContentsDocument(text, read);
  EXPECT_EQ(read["GDS"], item["GDS"]);
  EXPECT_EQ(read["OTHERBILL"], "质检证明");
  EXPECT_EQ(read["ADTFLG"], "Y");
  EXPECT_EQ(read["REQNBR"], "LC1") << "the record keeps its own fields";
}

// The document merges into the application's detail: a leaf the writer never writes in its place
// (an answer field, a bill key under the terms) leaves the record's value as it was.
TEST(ContentsDocumentTest, LeavesOfOtherNamesDoNotReplaceTheRecordsFields) {
  const std::string text =
      "<DATA><REQNBR>LC9999</REQNBR><BIL><INVOICE>Y</INVOICE><TRSAMT>1.00</TRSAMT></BIL>"
      "<ADT><ATDDAYS>15</ATDDAYS><REQSTS>FIN</REQSTS><SEA>A</SEA></ADT><GDS>钢材</GDS>"
      "<C_TRSAMT/></DATA>";
  Record record = {{"REQNBR", "LC0001"}, {"TRSAMT", "250000.00"}, {"REQSTS", "AUT"},
                   {"C_TRSAMT", "250,000.00"}};
  MergeContentsDocument(text, record);
  EXPECT_EQ(record, (Record{{"REQNBR", "LC0001"},
                            {"TRSAMT", "250000.00"},
                            {"REQSTS", "AUT"},
                            {"C_TRSAMT", "250,000.00"},
                            {"INVOICE", "Y"},
                            {"ATDDAYS", "15"},
                            {"GDS", "钢材"}}));
}

// The bank keeps the document in GBK whatever the language it was written in: a Traditional
// Chinese session writes its Big5 values as GBK and reads the document back in Big5.
TEST(ContentsDocumentTest, TraditionalChineseSessionWritesAndReadsGbk) {
  const std::string big5_goods = "\xbe\xf7\xb1\xf1\xb3\x5d\xb3\xc6";  // "機械設備"
  CreditTextEnv env;
  env.UseLanguage("繁體中文");
  Record item = {{"GDS", big5_goods}, {"INVOICE", "Y"}};
  std::string text = BuildContentsDocument(item);
  EXPECT_NE(text.find("<GDS>机械设备</GDS>"), std::string::npos) << text;
  Record read;
  MergeContentsDocument(text, read);
  EXPECT_EQ(read["GDS"], big5_goods);
  env.UseLanguage("");
  Record simplified;
  MergeContentsDocument(text, simplified);
  EXPECT_EQ(simplified["GDS"], "机械设备");
}

TEST(ContentsDocumentTest, ValuesXmlCannotCarryAreRefusedBeforeWriting) {
  // Control bytes other than TAB, LF and CR have no XML form; the code page's one-byte euro sign
  // made a document the reader refuses; 0x80 as a trail byte is an ordinary character.
  const struct {
    const char* name;
    std::string value;
    bool carried;
  } cases[] = {
      {"zero byte", std::string("ab\0cd", 5), false},
      {"control byte", "a\x01b", false},
      {"escape", "\x1b[0m", false},
      {"one-byte euro sign", "100\x80", false},
      {"0x80 as a trail byte", "\x81\x80", true},
      {"tab and line breaks", "a\tb\r\nc\nd", true},
  };
  for (const auto& c : cases) {
    Record item = {{"GDS", c.value}, {"INVOICE", "Y"}};
    if (!c.carried) {
      try {
        BuildContentsDocument(item);
        ADD_FAILURE() << c.name << " was written";
      } catch (const EOvException& e) {
        EXPECT_EQ(e.Message(), "OVCD246  ;GDS") << c.name;
      }
      continue;
    }
    Record read;
    MergeContentsDocument(BuildContentsDocument(item), read);
    EXPECT_EQ(read["GDS"], c.value) << c.name;
  }
}

TEST(ContentsDocumentTest, DocumentsThatCannotBeReadAreRefusedWholly) {
  const std::string nested = "<DATA><BIL><SEA><X>1</X></SEA></BIL></DATA>";
  struct Case {
    const char* name;
    std::string text;
    const char* code;
  } cases[] = {
      {"not well-formed", "<DATA><BIL></DATA>", "OVCD240"},
      {"empty", "", "OVCD240"},
      {"another root", "<ROOT><GDS>x</GDS></ROOT>", "OVCD242"},
      {"a leaf holding elements", nested, "OVCD242"},
      {"a leaf under DATA holding elements", "<DATA><GDS><A/></GDS></DATA>", "OVCD242"},
      {"entity definitions",
       "<?xml version=\"1.0\"?><!DOCTYPE DATA [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;\">]>"
       "<DATA><GDS>&b;</GDS></DATA>",
       "OVCD242"},
      {"bytes no code page knows", "<DATA><GDS>\xFF\xFF\xFF\xFF</GDS></DATA>", "OVCD240"},
      {"too large",
       "<DATA><GDS>" + std::string(kMaxContentsDocumentBytes, 'x') + "</GDS></DATA>", "OVCD241"},
  };
  for (const Case& c : cases) {
    Record record = {{"GDS", "kept"}};
    // The refusal is the only report: nothing reaches the host's standard error.
    testing::internal::CaptureStderr();
    try {
      MergeContentsDocument(c.text, record);
      ADD_FAILURE() << c.name << " was read";
    } catch (const EOvException& e) {
      EXPECT_EQ(e.Message(), c.code) << c.name;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
    EXPECT_EQ(record, (Record{{"GDS", "kept"}})) << c.name << ": the record is unchanged";
  }
}

}  // namespace
