/*
 * Tests the field predicates by feeding lists of text and expected result through ExpectPredicate.
 * Each validator runs once inside an array initializer, then a loop compares its message code, its
 * Accepted() result and the text it would show. Further tests cover the bank-name translator,
 * including one that raises, the amount edit preparation, and the date display forms.
 */
#include "refdata/field_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ov_exception.h"

namespace {

struct PredicateCase {
  const char* text;
  bool expected;
};

// Takes a plain function pointer. A lambda with no captures, such as the IsBankName wrapper,
// converts to one.
void ExpectPredicate(bool (*predicate)(const std::string&), const char* name,
                     std::initializer_list<PredicateCase> cases) {
  for (const PredicateCase& c : cases) {
    EXPECT_EQ(predicate(c.text), c.expected) << name << "(\"" << c.text << "\")";
  }
}

TEST(FieldRulesTest, DigitsDatesAndTimes) {
  // The empty text is expected to pass; IsDigits alone does not refuse it.
  ExpectPredicate(
      IsDigits, "IsDigits",
      {{"", true}, {"0123456789", true}, {"12a", false}, {"0x10", false}, {" 1", false}});
  // Covers the century rule (19000229 refused, 20000229 accepted), month and day limits, year
  // 0000, and bad shapes.
  ExpectPredicate(IsDate, "IsDate",
                  {{"20240229", true},
                   {"20000229", true},
                   {"20230229", false},
                   {"19000229", false},
                   {"20240431", false},
                   {"20240430", true},
                   {"20241231", true},
                   {"20241301", false},
                   {"20240001", false},
                   {"20240100", false},
                   {"00010101", true},
                   {"00000101", false},
                   {"99991231", true},
                   {"2024021", false},
                   {"2024-2-1", false}});
  ExpectPredicate(IsTime, "IsTime",
                  {{"000000", true},
                   {"235959", true},
                   {"240000", false},
                   {"236000", false},
                   {"235960", false},
                   {"12345", false},
                   {"12:345", false}});
}

TEST(FieldRulesTest, AmountsPhonesAndMail) {
  // "+1.5" passes here, although NormalizeAmount refuses "+". 14 integer digits and three fraction
  // digits fail.
  ExpectPredicate(IsAmount, "IsAmount",
                  {{"1234567890123.45", true},
                   {"12345678901234", false},
                   {"1.234", false},
                   {"+1.5", true},
                   {"-1", true},
                   {"1.", true},
                   {".5", false},
                   {"", false},
                   {"1,000", false},
                   {"1.2.3", false}});
  ExpectPredicate(IsPhone, "IsPhone",
                  {{"12345", false},
                   {"(010) 1234-5678", true},
                   {"1234567890123456789012", true},
                   {"12345678901234567890123", false},
                   {"1234a6", false}});
  ExpectPredicate(IsMobile, "IsMobile",
                  {{"1381234567", true}, {"1234567", false}, {"13812-34567", false}});
  // The lengths are in bytes: the 35-byte address passes and the 36-byte one fails. Non-ASCII text
  // is accepted as long as it holds "@".
  ExpectPredicate(IsEmail, "IsEmail",
                  {{"a@b.cn", true},
                   {"user@", false},
                   {"user.example.cn", false},
                   {"abcdefghijk@abcdefghijklmnopqrst.cn", true},    // 35 bytes
                   {"abcdefghijkl@abcdefghijklmnopqrst.cn", false},  // 36 bytes
                   {"张@例.cn", true}});
}

TEST(FieldRulesTest, AccountsPlacesAndBanks) {
  ExpectPredicate(IsAccount, "IsAccount",
                  {{"6222-0200(01)", true},
                   {"AB12", true},
                   {"", false},
                   {"123 456", false},
                   {"账户123", false},
                   {"12345678901234567890123456789012345", true},
                   {"123456789012345678901234567890123456", false}});
  // The last case ends in "盟" but is refused because it is 22 bytes long.
  ExpectPredicate(IsPlaceName, "IsPlaceName",
                  {{"深圳市", true},
                   {"宝安县", true},
                   {"大兴安岭地区", true},
                   {"上海", false},
                   {"\xb0\x5f\xa8\xca\xa5\xab", true},  // Big5 city name ending in the Big5 "市"
                   {"", false},
                   {"Paris", false},
                   {"内蒙古自治区锡林郭勒盟", false}});  // 22 bytes
  // A null translator means only the base keywords are tried.
  ExpectPredicate([](const std::string& s) { return IsBankName(s, nullptr); }, "IsBankName",
                  {{"示范银行深圳分行", true},
                   {"某某农村信用社", true},
                   {"中国人民银行国库", true},
                   {"某某财务有限公司", true},
                   {"某某公司", false},
                   {"", false}});
}

TEST(FieldRulesTest, BankNameAlsoMatchesTranslatedKeywords) {
  // Translates only "行", into its Big5 bytes, and returns every other keyword unchanged.
  const KeywordTranslator to_big5_bank = [](const std::string& keyword) -> std::string {
    if (keyword == "行") return "\xa6\xe6";  // Big5 "行"
    return keyword;
  };
  // The Big5 text does not contain the GBK "行", so it passes only when the translator is given.
  EXPECT_FALSE(IsBankName("\xbb\xc8\xa6\xe6", nullptr));
  EXPECT_TRUE(IsBankName("\xbb\xc8\xa6\xe6", to_big5_bank));
  // The exception is swallowed once per keyword. Base keywords still match, and text without one
  // is still refused.
  const KeywordTranslator failing = [](const std::string&) -> std::string {
    throw EOvException("找不到数据库");
  };
  EXPECT_TRUE(IsBankName("某某银行", failing));
  EXPECT_FALSE(IsBankName("某某公司", failing));
}

struct ValidatorCase {
  const char* name;
  // Each case stores the outcome of a validator already run during array initialization.
  FieldCheck check;
  const char* message;
  const char* shown;
};

TEST(FieldRulesTest, Validators) {
  // Shows that blanks are trimmed before checking, that skipping leaves even bad text in place,
  // that a blank-only field is untouched, and that only an accepted amount is regrouped.
  const ValidatorCase cases[] = {
      {"amount formatted", ValidateAmountField(" 1234567.5 ", false), "", "1,234,567.50"},
      {"amount 14 digits", ValidateAmountField("12345678901234", false), "OVMF003",
       "12345678901234"},
      {"amount letters", ValidateAmountField("12a", false), "OVMF003", "12a"},
      {"amount cancelled", ValidateAmountField("12a", true), "", "12a"},
      {"amount empty", ValidateAmountField("  ", false), "", "  "},
      {"one-digit hour", ValidateHourField("7", false), "", "07"},
      {"hour 23", ValidateHourField("23", false), "", "23"},
      {"hour 24", ValidateHourField("24", false), "OVMF005", "24"},
      {"hour 0x10", ValidateHourField("0x10", false), "OVMF005", "0x10"},
      {"hour letters", ValidateHourField("a", false), "OVMF005", "0a"},
      {"date leap day", ValidateDateField("20240229", false), "", "20240229"},
      {"date 2023-02-29", ValidateDateField("20230229", false), "OVMF004", "20230229"},
      {"phone", ValidatePhoneField("0755-8319 5555", false, false), "", "0755-8319 5555"},
      {"phone letters", ValidatePhoneField("0755-ABCD", false, false), "OVMF008", "0755-ABCD"},
      {"mobile with dash", ValidatePhoneField("138-1234-5678", true, false), "OVMF009",
       "138-1234-5678"},
      {"mobile", ValidatePhoneField("13812345678", true, false), "", "13812345678"},
      {"place", ValidatePlaceField("深圳市", false), "", "深圳市"},
      {"place refused", ValidatePlaceField("上海", false), "OVMF010", "上海"},
      {"place cancelled", ValidatePlaceField("深圳", true), "", "深圳"},
      {"mail too long", ValidateEmailField("abcdefghijkl@abcdefghijklmnopqrst.cn", false),
       "OVMF011", "abcdefghijkl@abcdefghijklmnopqrst.cn"},
      {"mail ends with at", ValidateEmailField("user@", false), "OVMF011", "user@"},
      {"bank", ValidateBankNameField("示范银行", false, nullptr), "", "示范银行"},
      {"bank refused", ValidateBankNameField("某某公司", false, nullptr), "OVMF012", "某某公司"},
      {"account", ValidateAccountField("755-9(01)", false), "", "755-9(01)"},
      {"account Chinese", ValidateAccountField("755账户", false), "OVMF013", "755账户"},
      {"free text separator", ValidateFreeTextField("同意 ;REQNBR=LC20240101000004", false),
       "OVMF151", "同意 ;REQNBR=LC20240101000004"},
      {"free text separator at the start", ValidateFreeTextField(" ;x", false), "OVMF151", " ;x"},
      {"free text CR LF token", ValidateFreeTextField("a<+Rx7Ytsc/>b", false), "OVMF151",
       "a<+Rx7Ytsc/>b"},
      {"free text LF token", ValidateFreeTextField("<+Nx7Ytsc/>", false), "OVMF151", "<+Nx7Ytsc/>"},
      {"free text cancelled", ValidateFreeTextField("a ;b", true), "", "a ;b"},
      {"free text semicolons", ValidateFreeTextField("同意;开证; 好；", false), "",
       "同意;开证; 好；"},
      {"free text line breaks", ValidateFreeTextField("同意\r\n开证 ", false), "", "同意\r\n开证 "},
      {"free text token halves", ValidateFreeTextField("<+Rx7Yt sc/>", false), "", "<+Rx7Yt sc/>"},
  };
  for (const ValidatorCase& c : cases) {
    EXPECT_EQ(c.check.message, c.message) << c.name;
    // Accepted() must agree with whether a message code was set.
    EXPECT_EQ(c.check.Accepted(), std::string(c.message).empty()) << c.name;
    EXPECT_EQ(c.check.text, c.shown) << c.name;
  }
}

TEST(FieldRulesTest, PrepareAmountFieldGivesThePlainNumber) {
  // Removes the grouping that FormatAmount adds, giving back the number for editing.
  EXPECT_EQ(PrepareAmountField("1,234,567.50"), "1234567.50");
  EXPECT_EQ(PrepareAmountField(""), "");
  EXPECT_EQ(PrepareAmountField("12a"), "12a");
  EXPECT_EQ(kAmountEditMaxLength, 16);
}

TEST(FieldRulesTest, DateDisplayForms) {
  EXPECT_EQ(FormatDate("20240305"), "2024-03-05");
  EXPECT_EQ(FormatDate("2024035"), "2024035");
  EXPECT_EQ(FormatDate(""), "");
  // Each text is checked with `display` set and clear. Odd-length times and invalid dates must
  // come back unchanged.
  const struct {
    const char* text;
    const char* display;
    const char* rendering;
  } cases[] = {
      {"2024030509", "2024-03-05 09:00:00", "2024-03-05 09:00"},
      {"202403050930", "2024-03-05 09:30:00", "2024-03-05 09:30"},
      {"20240305093015", "2024-03-05 09:30:15", "2024-03-05 09:30"},
      {"20240305", "2024-03-05", "2024-03-05"},
      {"202403059", "202403059", "202403059"},
      {"20241305 09", "20241305 09", "20241305 09"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDateTime(c.text, true), c.display) << c.text;
    EXPECT_EQ(FormatDateTime(c.text, false), c.rendering) << c.text;
  }
}

}  // namespace
