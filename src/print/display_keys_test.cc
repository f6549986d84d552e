// The display keys of the application and beneficiary renderings, in Simplified Chinese.
#include "print/display_keys.h"

#include <gtest/gtest.h>

#include "credit/credit_text_env.h"

namespace {

// Each test holds a CreditTextEnv for its whole length, as the display keys are worded from
// message texts and the expected wording below is Simplified Chinese.
class DisplayKeysTest : public ::testing::Test {
 protected:
  CreditTextEnv env_;
};

// One check of the table: `input` is the record before preparation, `key` the single display key
// looked at afterwards, `expected` its whole value, and `name` labels a failure.
struct KeyCase {
  const char* name;
  Record input;
  const char* key;
  const char* expected;
};

// Each case checks one key only, so any other keys the preparation adds for that input are not
// looked at.
TEST_F(DisplayKeysTest, ApplicationKeysFollowTheirFields) {
  // The cases trace the rules one by one: "12345.6" grouped and padded to "12,345.60", an amount
  // that does not parse ("12,3x4", "110%") kept as received, DFRTYP ignored under sight ("ST") but
  // worded under "US" and "NG", and a user field such as LADINGCONSIGNEE escaped inside an
  // otherwise joined markup value.
  const KeyCase cases[] = {
      {"domestic issue", {{"ISUMOD", "FT"}}, "C_ISUMOD", "国内信用证"},
      {"other issue", {{"ISUMOD", "XX"}}, "C_ISUMOD", "其他"},
      {"no margin", {}, "U_MGLAMT", "无"},
      {"margin grouped", {{"MGLAMT", "12345.6"}}, "U_MGLAMT", "12,345.60"},
      {"margin that is no amount as received", {{"MGLAMT", "12,3x4"}}, "U_MGLAMT", "12,3x4"},
      {"margin keeps its currency and words",
       {{"MGLAMT", "100"}, {"U_MGLAMT", "￥100.00  壹佰元整"}},
       "U_MGLAMT",
       "￥100.00  壹佰元整"},
      {"amount alone", {{"TRSAMT", "1000"}}, "U_TRSAMT", "1,000.00"},
      {"amount keeps its currency and words",
       {{"TRSAMT", "1000"}, {"U_TRSAMT", "￥1,000.00  壹仟元整"}},
       "U_TRSAMT",
       "￥1,000.00  壹仟元整"},
      {"available with any bank", {{"AVLBNK", "ANY BANK"}}, "C_AVLBNK", "任何银行"},
      {"drawn on the issuing bank", {{"DRWBNK", "ISSUING BANK"}}, "C_DRWBNK", "开证行"},
      {"another bank as named", {{"AVLBNK", "示范银行"}}, "C_AVLBNK", "示范银行"},
      {"not transferable", {{"TRNFRB", "N"}}, "C_TRNFRB", "不可转让"},
      {"transferable", {{"TRNFRB", "Y"}}, "C_TRNFRB", "可转让"},
      {"not confirmed", {}, "C_CONFMT", "不保兑"},
      {"confirmed", {{"CONFMT", "Y"}}, "C_CONFMT", "保兑"},
      {"expiry date", {{"EPRDAT", "20240315"}}, "C_EPRDAT", "2024-03-15"},
      {"partial shipment", {{"PRTSHP", "Y"}}, "C_PRTSHP", "允许"},
      {"no transhipment", {{"TRNSHP", "N"}}, "C_TRNSHP", "不允许"},
      {"latest shipment", {{"LTTSHP", "20240301"}}, "C_LTTSHP", "2024-03-01"},
      {"presentation zero date", {{"PRDPRS", "00000000"}}, "C_PRDPRS", ""},
      {"presentation date", {{"PRDPRS", "20240310"}}, "C_PRDPRS", "2024-03-10"},
      {"negotiation", {{"DRFTIM", "NG"}}, "C_DRFTIM", "议付"},
      {"sight", {{"DRFTIM", "ST"}}, "C_DRFTIM", "即期付款"},
      {"deferred", {{"DRFTIM", "US"}}, "C_DRFTIM", "延期付款"},
      {"days after transport",
       {{"DRFTIM", "US"}, {"DFRTYP", "1"}, {"DRFDAY", "30"}},
       "C_DFRTYP",
       "付款期限：运输单据日后30天付款"},
      {"days after sight",
       {{"DRFTIM", "NG"}, {"DFRTYP", "2"}, {"DRFDAY", "15"}},
       "C_DFRTYP",
       "付款期限：见单后15天付款"},
      {"fixed date",
       {{"DRFTIM", "US"}, {"DFRTYP", "3"}, {"SPCDAT", "20240401"}},
       "C_DFRTYP",
       "固定日期付款：2024-04-01"},
      {"sight has no deferral", {{"DRFTIM", "ST"}, {"DFRTYP", "1"}}, "C_DFRTYP", ""},
      {"no documents", {}, "C_BIL", "无"},
      {"invoice and ocean bills",
       {{"INVOICE", "Y"},
        {"SEA", "A"},
        {"LADINGORIGINAL", "3"},
        {"LADINGDUPLICATE", "2"},
        {"LADINGCONSIGNEE", "甲公司"},
        {"LADINGFEE", "Y"}},
       "C_BIL",
       "增值税发票，须注明信用证号码和合同号码<br>全套海运提单，正本3份，副本2份，"
       "收货人：甲公司，运费：已付"},
      {"consignee escaped inside the lines",
       {{"AIR", "<script>x</script>"}, {"AIRFEE", "N"}},
       "C_BIL",
       "航空运单，收货人：&lt;script&gt;x&lt;/script&gt;，运费：未付"},
      {"insurance",
       {{"INSURANCE", "1"}, {"INSURAMT", "1000"}, {"INSURTRYE", "一切险"}},
       "C_BIL",
       "保险单，正本1份，投保金额：1,000.00，投保险别：一切险"},
      {"insured amount that is no amount as received",
       {{"INSURANCE", "1"}, {"INSURAMT", "110%"}},
       "C_BIL",
       "保险单，正本1份，投保金额：110%"},
      {"presentation within validity", {}, "OTH_BIL", "单据须在信用证有效期内提交"},
      {"terms",
       {{"ATDDAYS", "21"},
        {"CARGOFLAG", "Y"},
        {"UPDOWNFLOAT", "5"},
        {"CRTAMTFLAG", "Y"},
        {"UPFLOAT", "3"},
        {"ATDFLOAT", "2"},
        {"INVOICEFLAG", "Y"},
        {"NTC", "a ;b"}},
       "OTH_BIL",
       "单据须在运输单据出具日后21天内提交<br>货物数量允许增减5%<br>"
       "信用证金额允许上浮3%，下浮2%<br>可接受超过信用证金额的发票<br>备注：a ;b"},
      {"finished state names the return flag",
       {{"REQSTS", "FIN"}, {"RTNFLG", "S"}},
       "U_REQSTS",
       "已完成（成功）"},
      {"other state as listed",
       {{"REQSTS", "AUT"}, {"C_REQSTS", "等待审批"}},
       "U_REQSTS",
       "等待审批"},
      {"returned adds its date",
       {{"RTNFLG", "B"}, {"C_RTNFLG", "退回"}, {"RTNDAT", "20240102"}},
       "C_RTNFLG",
       "退回，2024-01-02"},
      {"return narrative", {{"RTNNAR", "资料不全"}}, "C_RTNNAR", "资料不全"},
  };
  // The input is copied for each case because PrepareAppRecord changes the record in place;
  // sharing one record would carry keys such as a preset U_MGLAMT into later cases.
  for (const KeyCase& c : cases) {
    Record record = c.input;
    PrepareAppRecord(record);
    EXPECT_EQ(record[c.key], c.expected) << c.name;
    // The template name is checked in every case, so `_formatfile` is set whatever the input
    // holds, even an empty record.
    EXPECT_EQ(record["_formatfile"], "OvCredit_App.html") << c.name;
  }
}

// The shared keys still come out for the beneficiary, while REQSTS "FIN" in the input must not
// produce U_REQSTS here.
TEST_F(DisplayKeysTest, BeneficiaryRecordLeavesOutTheApplicationKeys) {
  Record record = {{"EPTDAT", "20240105"}, {"DRFTIM", "ST"}, {"REQSTS", "FIN"}};
  PrepareBenfRecord(record);
  EXPECT_EQ(record["_formatfile"], "OvCredit_Benf.html");
  EXPECT_EQ(record["U_EPTDAT"], "2024-01-05");
  EXPECT_EQ(record["C_DRFTIM"], "即期付款");
  // count() is used, not the value, so the application-only keys must be absent rather than
  // present and empty.
  for (const char* key : {"U_MGLAMT", "C_PRDPRS", "U_REQSTS", "C_RTNNAR", "C_RTNFLG", "C_AVLBNK",
                          "C_DRWBNK", "C_TRNFRB", "C_CONFMT"}) {
    EXPECT_EQ(record.count(key), 0u) << key;
  }
}

}  // namespace
