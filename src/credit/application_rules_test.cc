// The application's rules without toolkit or bank: the submission checks in order, the record
// built from the pages' values, and the own-bank rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "credit/application_input.h"
#include "credit/credit_text_env.h"
#include "credit/own_bank.h"
#include "credit/submission_checks.h"
#include "refdata/amount_text.h"

namespace {

// A fixed "today" for every check; Complete's expected date equals it, and its other dates lie
// after it.
const char kToday[] = "20240102";

// An application that passes every check.
ApplicationInput Complete() {
  // Among the document boxes, only the invoice box (CheckBox1) is checked, so none of the document
  // checks for the other boxes come into play.
  ApplicationInput in;
  in.values = {
      {"ModAlsCbx", "国内信用证开证"},
      {"YurRefEd", "KVR-1"},
      {"EptDatEd", "20240102"},
      {"ValidDateEd", "20240401"},
      {"LastDateEd", "20240301"},
      {"BillDateEd", "20240315"},
      {"ValidAddrEd", "深圳"},
      {"AAddrEd", "深圳市福田区"},
      {"AAccountCbx", "深圳分行-755915678910001-人民币"},
      {"BNameEd", "乙公司"},
      {"BAccountEd", "123456"},
      {"BBankEd", "示范银行"},
      {"BPvcCbx", "广东省"},
      {"BCtyCbx", "广州市"},
      {"BeginAddrEd", "广州"},
      {"EndAddrEd", "深圳"},
      {"ConNoEd", "HT-1"},
      {"AMTSEd", "1,000.00"},
      {"SEAMEd", "100"},
      {"DescribleMo", "钢材"},
      {"SightRbt", "Y"},
      {"CheckBox1", "Y"},
      {"PersonEd", "张三"},
      {"TelEd", "0755-1234567"},
  };
  // The margin of 100 is below the amount of 1,000.00, so the margin checks pass.
  return in;
}

std::string FailingCode(const ApplicationInput& in) {
  const SubmissionCheck* check = FirstFailingCheck(in, kToday);
  // An empty string means every check passed; otherwise the code of the first check that fails is
  // returned.
  return check == nullptr ? "" : check->code;
}

TEST(SubmissionChecksTest, EachCheckInOrderWithItsPageAndFocus) {
  struct Case {
    const char* code;
    // Each change is written over Complete's values and must make exactly `code` the first check
    // to fail. For example, a margin of "1000.01" against the amount "1,000.00" gives OVCD057,
    // while "-0.01" fails earlier with OVCD335.
    std::vector<std::pair<const char*, const char*>> changes;
  } cases[] = {
      {"OVCD080", {{"ModAlsCbx", ""}}},
      {"OVCD333", {{"YurRefEd", " "}}},
      {"OVCD081", {{"EptDatEd", ""}}},
      {"OVCD082", {{"EptDatEd", "20240101"}}},
      {"OVCD082", {{"EptDatEd", "20240230"}}},  // no such day
      {"OVCD036", {{"ValidDateEd", ""}}},
      {"OVCD037", {{"LastDateEd", ""}}},
      {"OVCD215", {{"ValidDateEd", "20231231"}}},
      {"OVCD040", {{"LastDateEd", "20231231"}}},
      {"OVCD041", {{"BillDateEd", "20240229"}}},
      {"OVCD042", {{"ValidDateEd", "20240314"}}},
      {"OVCD043", {{"DelayRbt", "Y"}, {"SpecialDateRbtn", "Y"}, {"SpecialDateEd", "20240402"}}},
      {"OVCD043", {{"DelayRbt", "Y"}, {"SpecialDateRbtn", "Y"}, {"SpecialDateEd", "20240101"}}},
      {"OVCD044", {{"ValidAddrEd", " "}}},
      {"OVCD045", {{"AAddrEd", ""}}},
      {"OVCD046", {{"AAccountCbx", ""}}},
      {"OVCD047", {{"BNameEd", ""}}},
      {"OVCD048", {{"BAccountEd", ""}}},
      {"OVCD049", {{"BAccountEd", "12-34"}}},
      {"OVCD050", {{"BBankEd", ""}}},
      {"OVCD051", {{"BCtyCbx", ""}}},
      {"OVCD052", {{"BeginAddrEd", ""}}},
      {"OVCD053", {{"EndAddrEd", ""}}},
      {"OVCD054", {{"ConNoEd", ""}}},
      {"OVCD055", {{"AMTSEd", ""}, {"SEAMEd", ""}}},
      {"OVCD334", {{"AMTSEd", "0"}, {"SEAMEd", ""}}},
      {"OVCD334", {{"AMTSEd", "-1,000.00"}, {"SEAMEd", "-2000"}}},
      {"OVCD335", {{"SEAMEd", "-0.01"}}},
      {"OVCD057", {{"SEAMEd", "1000.01"}}},
      {"OVCD214", {{"DescribleMo", ""}}},
      {"OVCD058", {{"DelayRbt", "Y"}}},
      {"OVCD059", {{"CheckBox2", "Y"}}},
      {"OVCD060", {{"CheckBox2", "Y"}, {"LadingOriginalEd", "3"}}},
      {"OVCD061", {{"CheckBox2", "Y"}, {"LadingOriginalEd", "3"}, {"LadingDuplicateEd", "2"}}},
      {"OVCD062", {{"CheckBox3", "Y"}}},
      {"OVCD063", {{"CheckBox4", "Y"}}},
      {"OVCD064", {{"CheckBox5", "Y"}}},
      {"STF0027", {{"CheckBox5", "Y"}, {"PostalConsigneeEd", "甲"}}},
      {"STF0028", {{"CheckBox5", "Y"}, {"PostalConsigneeEd", "甲"}, {"edOriginaMail", "1"}}},
      {"OVCD065", {{"CheckBox6", "Y"}}},
      {"STF0029", {{"CheckBox6", "Y"}, {"cargoConsigneeEd", "甲"}}},
      {"STF0030", {{"CheckBox6", "Y"}, {"cargoConsigneeEd", "甲"}, {"edOriginaCargo", "1"}}},
      {"OVCD066", {{"CheckBox7", "Y"}}},
      {"OVCD067", {{"CheckBox7", "Y"}, {"insuranceOriginalEd", "1"}}},
      {"OVCD068",
       {{"CheckBox7", "Y"}, {"insuranceOriginalEd", "1"}, {"insuranceDuplicateEd", "1"}}},
      {"OVCD336",
       {{"CheckBox7", "Y"},
        {"insuranceOriginalEd", "1"},
        {"insuranceDuplicateEd", "1"},
        {"insuranceAmtEd", "0.00"}}},
      {"OVCD069",
       {{"CheckBox7", "Y"},
        {"insuranceOriginalEd", "1"},
        {"insuranceDuplicateEd", "1"},
        {"insuranceAmtEd", "10"}}},
      {"OVCD070", {{"CheckBox8", "Y"}}},
      {"OVCD071", {{"CheckBox9", "Y"}}},
      {"OVCD072", {{"CheckBox1", ""}}},
      {"OVCD073", {{"CheckBox10", "Y"}}},
      {"OVCD074", {{"CheckBox11", "Y"}, {"FloatEd", "5"}}},
      {"OVCD074", {{"OvCheckBox1", "Y"}}},
      {"OVCD075", {{"CheckBox12", "Y"}}},
      {"OVCD076", {{"OtherEd", "x"}}},
      {"OVCD077", {{"PersonEd", ""}}},
      {"OVCD078", {{"TelEd", ""}}},
  };
  ASSERT_EQ(FailingCode(Complete()), "") << "the complete application passes";
  std::vector<int> numbers;
  for (const Case& c : cases) {
    ApplicationInput in = Complete();
    for (const auto& [control, value] : c.changes) in.values[control] = value;
    // The other-terms case needs text longer than the table can conveniently hold, so its "x" is
    // replaced by 2001 characters here.
    if (std::string(c.code) == "OVCD076") in.values["OtherEd"] = std::string(2001, 'x');
    const SubmissionCheck* check = FirstFailingCheck(in, kToday);
    ASSERT_NE(check, nullptr) << c.code;
    // Comparing the first failing code catches an earlier check that also fails, not only the one
    // the case aims at.
    EXPECT_STREQ(check->code, c.code);
    numbers.push_back(check->number);
  }
  for (size_t i = 1; i < numbers.size(); ++i) {
    // Equal numbers are allowed because several cases hit the same check, such as the two OVCD082
    // cases or the two tolerance cases.
    EXPECT_LE(numbers[i - 1], numbers[i]) << "cases follow the order of the checks";
  }
  // The last case, the empty telephone, fails check number 40.
  EXPECT_EQ(numbers.back(), 40);
}

TEST(SubmissionChecksTest, EdgesThatPass) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> changes;
  } cases[] = {
      {"presentation on the latest shipment date", {{"BillDateEd", "20240301"}}},
      {"no presentation date", {{"BillDateEd", ""}}},
      {"fixed payment on the expiry date",
       {{"DelayRbt", "Y"}, {"SpecialDateRbtn", "Y"}, {"SpecialDateEd", "20240401"}}},
      {"margin equal to the amount", {{"SEAMEd", "1000"}}},
      {"a margin of zero", {{"SEAMEd", "0.00"}}},
      {"the least amount", {{"AMTSEd", "0.01"}, {"SEAMEd", "0"}}},
      {"empty margin counts as zero", {{"SEAMEd", ""}}},
      {"a municipality needs no city", {{"BPvcCbx", "北京市"}, {"BCtyCbx", ""}}},
      {"only the invoice box", {}},
      {"tolerance with the plus-minus edit alone enabled", {{"CheckBox11", "Y"}, {"FloatEd", "5"}}},
  };
  for (const Case& c : cases) {
    ApplicationInput in = Complete();
    for (const auto& [control, value] : c.changes) in.values[control] = value;
    // rfind(..., 0) == 0 is a prefix test. Disabling both float edits makes the tolerance box pass
    // with FloatEd alone, whereas the same values without disabled controls fail OVCD074 in the
    // test above.
    if (std::string(c.name).rfind("tolerance", 0) == 0) in.disabled = {"edUpFloat", "edDownFloat"};
    EXPECT_EQ(FailingCode(in), "") << c.name;
  }
}

TEST(SubmissionChecksTest, TheCityOfAProvinceWithCitiesIsOneOfThem) {
  CreditTextEnv env;
  env.host().SetTable("SYSPARAM", "[PBPVCCOD]\r\n11=北京市\r\n44=广东省\r\n71=台湾省\r\n");
  // CITY is sectioned by the province code from PBPVCCOD, so a province's cities are looked up
  // under its code; code 71 has no section.
  env.host().SetTable("CITY", "[11]\r\n1101=北京市\r\n[44]\r\n4401=广州市\r\n4403=深圳市\r\n");
  struct Case {
    const char* province;
    const char* city;
    const char* code;  // "" passes
  } cases[] = {
      {"广东省", "广州市", ""},      {"广东省", "深圳市", ""}, {"广东省", "任意文字", "OVCD332"},
      {"广东省", "广州", "OVCD332"}, {"北京市", "", ""},       {"北京市", "朝阳区", "OVCD332"},
      {"台湾省", "台北市", ""},  // a province without cities in the tables
  };
  // A listed city passes only by its exact name: a shortened name or free text fails. The
  // municipality passes with an empty city but not with a district name, and a province without a
  // CITY section accepts any city.
  for (const Case& c : cases) {
    ApplicationInput in = Complete();
    in.values["BPvcCbx"] = c.province;
    in.values["BCtyCbx"] = c.city;
    const SubmissionCheck* check = FirstFailingCheck(in, kToday);
    EXPECT_EQ(check == nullptr ? "" : check->code, std::string(c.code)) << c.province << c.city;
    if (check != nullptr) {
      EXPECT_STREQ(check->focus, "BCtyCbx");
      // Every failure here is check 18 and puts the focus on the city box.
      EXPECT_EQ(check->number, 18);
    }
  }
}

TEST(SubmissionChecksTest, AmountsCompareAsDecimals) {
  // Compared as text, "9" would sort after "1"; as decimals the 11-digit amount is the smaller
  // one.
  EXPECT_EQ(CompareAmounts("99999999999.99", "100000000000"), -1);
  // Grouping commas and trailing zeros do not change the value.
  EXPECT_EQ(CompareAmounts("1,000.5", "1000.50"), 0);
  EXPECT_EQ(CompareAmounts("-2", "-10"), 1);
  // Negative zero equals zero.
  EXPECT_EQ(CompareAmounts("0", "-0"), 0);
}

// Both functions are transparent, so the test sees exactly what the builder hands to the context;
// NoCity shows CTYCOD as province and city joined by a slash.
std::string Identity(const std::string& text) { return text; }
std::string NoCity(const std::string& pvc, const std::string& cty) { return pvc + "/" + cty; }

// Each row is control, record key, conversion, and the gating box. "CheckBox11|OvCheckBox1" lets
// either box carry the value, and an empty gate means the value is always written.
const std::vector<FieldMapping> kMappings = {
    {"YurRefEd", "YURREF", RecordMapping::kText, ""},
    {"EptTimEd", "EPTTIM", RecordMapping::kHour, ""},
    {"DescribleMo", "GDS", RecordMapping::kLines, ""},
    {"AMTSEd", "TRSAMT", RecordMapping::kAmount, ""},
    {"AgreeBatchChk", "PRTSHP", RecordMapping::kFlagYN, ""},
    {"CheckBox1", "INVOICE", RecordMapping::kFlagY, ""},
    {"AirConsigneeEd", "AIR", RecordMapping::kText, "CheckBox3"},
    {"FloatEd", "UPDOWNFLOAT", RecordMapping::kText, "CheckBox11|OvCheckBox1"},
    {"OvCheckBox1", "CRTAMTFLAG", RecordMapping::kFlagY, ""},
};

TEST(ApplicationRecordTest, BuiltFromTheValues) {
  ApplicationInput in;
  in.values = {{"YurRefEd", " R1 "},     {"EptTimEd", "9"},
               {"AMTSEd", "1,234.5"},    {"DescribleMo", "第一行\n 第二行 \r\n第三行"},
               {"AgreeBatchChk", ""},    {"CheckBox1", ""},
               {"AirConsigneeEd", "丙"}, {"FloatEd", "5"},
               {"OvCheckBox1", "Y"},     {"CheckBoxyf", "Y"},
               {"SightRbt", "Y"},        {"BillSubmitRbtn", "Y"},
               {"BillSubmitEd", "30"},   {"CheckBox2", "Y"},
               {"RadioButton202", "Y"},  {"RadioButton204", "Y"},
               {"AAccountCbx", "acc"},   {"BPvcCbx", "广东省"},
               {"BCtyCbx", "广州市"},    {"BDtrEd", "天河区"}};
  // The record keys tested below that are not in kMappings (DRFTIM, AVLTYP, DFRTYP, DRFDAY, SEA,
  // LADINGFEE, BNFADR, CTYCOD) come from the builder itself, not from the mappings.
  RecordContext context{Identity, Identity, Identity, NoCity};
  Record record = BuildApplicationRecord(in, kMappings, context);
  EXPECT_EQ(record["YURREF"], "R1");
  // The hour "9" is padded to two digits.
  EXPECT_EQ(record["EPTTIM"], "09");
  // "1,234.5" loses its comma and gets two decimals.
  EXPECT_EQ(record["TRSAMT"], "1234.50");
  EXPECT_EQ(record["GDS"], "第一行 第二行 第三行") << "lines trimmed, joined by one blank";
  // A Y/N flag writes "N" when unchecked, whereas a Y-only flag writes nothing.
  EXPECT_EQ(record["PRTSHP"], "N");
  EXPECT_EQ(record.count("INVOICE"), 0u) << "an unchecked Y-flag is absent";
  EXPECT_EQ(record.count("AIR"), 0u) << "a field of an unchecked box is absent";
  EXPECT_EQ(record["UPDOWNFLOAT"], "5") << "either tolerance box carries the tolerances";
  // CheckBoxyf decides negotiation, and the bill-submit button then gives deferral type "2" with
  // the days from BillSubmitEd.
  EXPECT_EQ(record["DRFTIM"], "NG") << "negotiation whatever the sight button shows";
  EXPECT_EQ(record["AVLTYP"], "NG");
  EXPECT_EQ(record["DFRTYP"], "2");
  EXPECT_EQ(record["DRFDAY"], "30");
  EXPECT_EQ(record["SEA"], "B");
  EXPECT_EQ(record["LADINGFEE"], "Y");
  // The beneficiary address joins province, city and district with no separator.
  EXPECT_EQ(record["BNFADR"], "广东省广州市天河区");
  EXPECT_EQ(record["CTYCOD"], "广东省/广州市");

  in.values["CheckBoxyf"] = "";
  record = BuildApplicationRecord(in, kMappings, context);
  EXPECT_EQ(record["DRFTIM"], "ST");
  EXPECT_EQ(record["AVLTYP"], "SP");
  // With CheckBoxyf cleared the same input becomes sight payment, and the bill-submit button still
  // set writes no deferral keys.
  EXPECT_EQ(record.count("DFRTYP") + record.count("DRFDAY") + record.count("SPCDAT"), 0u)
      << "sight payment writes no deferral";
  in.values["EptTimEd"] = "";
  // An empty hour becomes "00", not an absent key.
  EXPECT_EQ(BuildApplicationRecord(in, kMappings, context)["EPTTIM"], "00");
}

TEST(ApplicationRecordTest, ValuesOfARecordBuildItAgain) {
  Record record = {
      {"YURREF", "R1"}, {"EPTTIM", "09"},   {"GDS", "钢材"},     {"TRSAMT", "10.00"},
      {"PRTSHP", "Y"},  {"INVOICE", "Y"},   {"AIR", "丙"},       {"AIRFEE", "Y"},
      {"DRFTIM", "US"}, {"AVLTYP", "DP"},   {"DFRTYP", "3"},     {"SPCDAT", "20240301"},
      {"SEA", "A"},     {"LADINGFEE", "N"}, {"CRTAMTFLAG", "Y"}, {"UPDOWNFLOAT", "5"}};
  ApplicationInput in = InputOfRecord(record, kMappings);
  // InputOfRecord checks the gating box because the gated key AIR is present, so the field is not
  // dropped when the record is built again.
  EXPECT_EQ(in.values["CheckBox3"], "Y");
  EXPECT_EQ(in.values["RadioButton302"], "Y");
  RecordContext context{Identity, Identity, Identity, NoCity};
  Record again = BuildApplicationRecord(in, kMappings, context);
  // Every key of the original record must come back with its value, so the two directions agree
  // for each conversion kind used here.
  for (const auto& [key, value] : record) EXPECT_EQ(again[key], value) << key;
}

TEST(OwnBankTest, TheBankTextMustNameTheIssuingBank) {
  const std::vector<std::string> names = {"示范银行", "Demonstration Bank"};
  struct Case {
    const char* text;
    bool passes;
  } cases[] = {
      {"示范银行广州分行", true},
      {"DEMONSTRATION BANK Guangzhou", true},
      {"中国某某银行", false},
      {"示范", false},
      {"", false},
  };
  // A text passes when it contains a configured name; Latin letters match in any case, while part
  // of a name or an empty text does not.
  for (const Case& c : cases) EXPECT_EQ(NamesOwnBank(c.text, names), c.passes) << c.text;
  // An empty list of names passes no text at all.
  EXPECT_FALSE(NamesOwnBank("示范银行", {})) << "no configured names: nothing passes";
  // "\xd3\x61" is one GBK character whose trail byte is "a": never read as the letter.
  EXPECT_FALSE(
      NamesOwnBank("\xd3\x61"
                   "BC",
                   {"ABC"}));
}

// The issuing bank's names are configured in GBK; a Traditional Chinese session's bank text is
// Big5 and names the bank as well.
TEST(OwnBankTest, ABig5BankTextNamesTheIssuingBankInATraditionalSession) {
  const std::string big5_branch =
      "\xa5\xdc\xbd\x64\xbb\xc8\xa6\xe6\xbc\x73\xa6\x7b\xa4\xc0\xa6\xe6";
  CreditTextEnv env;
  // The names are configured under OWNBANK as SHORT and ENGLISH.
  env.host().SetTable("SYSPARAM", "[OWNBANK]\r\nSHORT=示范银行\r\nENGLISH=DEMONSTRATION BANK\r\n");
  env.UseLanguage("繁體中文");
  // After the switch to the Traditional Chinese session, the Big5 text must match the names
  // configured in GBK.
  EXPECT_TRUE(NamesOwnBank(big5_branch, OwnBankNames()));  // "示範銀行廣州分行"
  EXPECT_TRUE(NamesOwnBank("Demonstration Bank", OwnBankNames()));
  env.UseLanguage("");
  // With the language cleared, the simplified text matches directly.
  EXPECT_TRUE(NamesOwnBank("示范银行广州分行", OwnBankNames()));
}

}  // namespace
