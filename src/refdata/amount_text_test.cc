/*
 * Tests the amount texts with tables of input and expected output. A loop checks each row and
 * streams the input into the failure message, so a failing row names itself. The tests cover
 * normalization, how each function reacts to unreadable input, thousand grouping, Chinese
 * capitals, English words and the thirteen-digit limit.
 */
#include "refdata/amount_text.h"

#include <gtest/gtest.h>

#include <string>

#include "base/ov_exception.h"

namespace {

// Later dots are dropped, not treated as an error: "1.2.3" keeps integer "1" and digits "23",
// giving "1.23". Extra fraction digits are cut, not rounded: "12.345" gives "12.34".
TEST(AmountTextTest, NormalizeAmount) {
  const struct {
    const char* typed;
    const char* normalized;
  } cases[] = {
      {"1,234.5", "1234.50"},
      {"007", "7.00"},
      {".5", "0.50"},
      {"12.345", "12.34"},
      {"-0012", "-12.00"},
      {"", "0.00"},
      {"0", "0.00"},
      {"000.000", "0.00"},
      {"-", "0.00"},
      {"12.", "12.00"},
      {"1.2.3", "1.23"},
      {" 1 000 ", "1000.00"},
      {"-.5", "-0.50"},
      {"100100.05", "100100.05"},
      {"9,999,999,999,999.99", "9999999999999.99"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizeAmount(c.typed), c.normalized) << "typed: " << c.typed;
  }
}

// Each refused text is checked four ways. NormalizeAmount's exact message is checked, FormatAmount
// and AmountInWords must raise, and ShownAmount must return the text unchanged. The list includes
// full-width digits, which are bytes other than ASCII digits.
TEST(AmountTextTest, UnreadableAmountsRaise) {
  // A "-" other than one sign in front of the number.
  for (const char* typed : {"12a", "1e5", "+5", "12.34x", "0x10", "１２", "13.2-4", "12-", "--5",
                            "- -5", "1-2", ".-5"}) {
    // A try/catch is used because EXPECT_THROW cannot compare the exception's message.
    try {
      NormalizeAmount(typed);
      ADD_FAILURE() << "accepted: " << typed;
    } catch (const EOvException& e) {
      EXPECT_EQ(e.Message(), std::string(typed) + " is not a valid number");
    }
    EXPECT_THROW(FormatAmount(typed), EOvException) << typed;
    EXPECT_EQ(ShownAmount(typed), typed) << "shown as received";
    EXPECT_THROW(AmountInWords(typed), EOvException) << typed;
  }
}

// Readable input must give the same text from FormatAmount and ShownAmount. Commas in the input
// are ignored and then regrouped: "1,2,3,4" gives "1,234.00".
TEST(AmountTextTest, FormatAmountGroupsThousands) {
  const struct {
    const char* amount;
    const char* shown;
  } cases[] = {
      {"1234567.50", "1,234,567.50"},
      {"1234567.5", "1,234,567.50"},
      {"0", "0.00"},
      {"999", "999.00"},
      {"1000", "1,000.00"},
      {"-1234.5", "-1,234.50"},
      {"1,2,3,4", "1,234.00"},
      {"9999999999999.99", "9,999,999,999,999.99"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatAmount(c.amount), c.shown) << "amount: " << c.amount;
    EXPECT_EQ(ShownAmount(c.amount), c.shown) << "amount: " << c.amount;
  }
}

// Shows where "零" goes and where it does not: "1010" gives "壹仟零壹拾元整", and "10000" gives "壹万元整"
// with no "零". An amount below one yuan has no "元": "0.05" gives "伍分".
TEST(AmountTextTest, AmountInChineseCapitals) {
  const struct {
    const char* amount;
    const char* words;
  } cases[] = {
      {"0", "零元整"},
      {"0.00", "零元整"},
      {"1", "壹元整"},
      {"10", "壹拾元整"},
      {"16", "壹拾陆元整"},
      {"0.05", "伍分"},
      {"0.50", "伍角整"},
      {"0.15", "壹角伍分"},
      {"1.05", "壹元零伍分"},
      {"1.50", "壹元伍角整"},
      {"101", "壹佰零壹元整"},
      {"1001", "壹仟零壹元整"},
      {"1010", "壹仟零壹拾元整"},
      {"1100", "壹仟壹佰元整"},
      {"10000", "壹万元整"},
      {"10001", "壹万零壹元整"},
      {"10010", "壹万零壹拾元整"},
      {"100100.05", "壹拾万零壹佰元零伍分"},
      {"1000000", "壹佰万元整"},
      {"10010000", "壹仟零壹万元整"},
      {"100000000", "壹亿元整"},
      {"100000001", "壹亿零壹元整"},
      {"100010000", "壹亿零壹万元整"},
      {"110000000", "壹亿壹仟万元整"},
      {"1000000000000", "壹万亿元整"},
      {"1000100000000", "壹万零壹亿元整"},
      {"1234567.89", "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
      {"-12.30", "负壹拾贰元叁角整"},
      {"9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AmountInWords(c.amount), c.words) << "amount: " << c.amount;
  }
}

// Leading zeros do not count toward the limit. "0009999999999999" has 16 bytes but only 13
// significant digits, so it is accepted.
TEST(AmountTextTest, AmountInWordsRefusesMoreThanThirteenIntegerDigits) {
  EXPECT_THROW(AmountInWords("10000000000000"), EOvException);
  EXPECT_NO_THROW(AmountInWords("0009999999999999"));
}

// Cents are always written as two digits over 100. A whole amount has no "AND" part: "0" gives
// "ZERO ONLY".
TEST(AmountTextTest, AmountInEnglishWords) {
  const struct {
    const char* amount;
    const char* words;
  } cases[] = {
      {"0", "ZERO ONLY"},
      {"0.05", "ZERO AND 05/100 ONLY"},
      {"100100.05", "ONE HUNDRED THOUSAND ONE HUNDRED AND 05/100 ONLY"},
      {"1,250,000.50", "ONE MILLION TWO HUNDRED FIFTY THOUSAND AND 50/100 ONLY"},
      {"-12.30", "MINUS TWELVE AND 30/100 ONLY"},
      {"9999999999999.99",
       "NINE TRILLION NINE HUNDRED NINETY-NINE BILLION NINE HUNDRED NINETY-NINE MILLION NINE "
       "HUNDRED NINETY-NINE THOUSAND NINE HUNDRED NINETY-NINE AND 99/100 ONLY"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AmountInEnglishWords(c.amount), c.words) << "amount: " << c.amount;
  }
  EXPECT_THROW(AmountInEnglishWords("10000000000000"), EOvException);
  EXPECT_THROW(AmountInEnglishWords("1x"), EOvException);
}

}  // namespace
