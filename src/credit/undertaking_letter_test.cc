// The letter of undertaking's record: the margin sentence, the applicant and the display forms
// the letter shows.
#include "credit/undertaking_letter.h"

#include <gtest/gtest.h>

#include "beneficiary/local_info_store.h"
#include "credit/credit_text_env.h"

namespace {

class UndertakingLetterTest : public ::testing::Test {
 protected:
  // The host knows companies R1 and R2, and the user acts for R1; the one operable account belongs
  // to R2.
  UndertakingLetterTest() {
    env_.host().SetList("SYS:CORP:PROPCORPS", {"R1=甲公司", "R2=乙公司"});
    env_.host().SetText("SYS:CORP:RELNBR", "R1");
    LocalInfoStore().SetVecProperty(
        "DBAACC", {{{"ACCNBR", "755915678910002"}, {"RELNBR", "R2"}, {"C_RELNBR", "乙公司"}}});
  }
  // Clears the stored accounts so they do not reach other tests.
  ~UndertakingLetterTest() override { ClearLocalInfoStore(); }

  CreditTextEnv env_;
};

TEST_F(UndertakingLetterTest, MarginSentenceOnlyForAMarginGiven) {
  EXPECT_EQ(MarginUndertaking("125000"),
            "七、我单位承诺，在贵行开立保证金账户，并在贵行开证前存入￥125,000.00的保证金。");
  // Empty, blank, zero in either form and an unreadable amount all give no sentence.
  for (const char* none : {"", " ", "0", "0.00", "12,5OO"}) {
    EXPECT_EQ(MarginUndertaking(none), "") << "margin: \"" << none << "\"";
  }
}

TEST_F(UndertakingLetterTest, ApplicantIsTheCompanyOwningTheAccount) {
  EXPECT_EQ(ApplicantName("755915678910002"), "乙公司") << "an operable account's company";
  EXPECT_EQ(ApplicantName("999"), "甲公司") << "any other account: the user's company";
  EXPECT_EQ(ApplicantName(""), "甲公司");
  // R9 is not among the host's companies, so the fallback names no one.
  env_.host().SetText("SYS:CORP:RELNBR", "R9");
  EXPECT_EQ(ApplicantName("999"), "") << "a company the host does not name";
}

TEST_F(UndertakingLetterTest, LetterShowsDatesAmountAndApplicant) {
  // The beneficiary and reference are given with blanks to check they are trimmed. The account is
  // R2's, so APPNAM is R2's company.
  Record letter = UndertakingLetter({{"ACCNBR", "755915678910002"},
                                     {"CCYNBR", "10"},
                                     {"TRSAMT", "1250000.00"},
                                     {"EPRDAT", "20990601"},
                                     {"LTTSHP", "20990501"}},
                                    " 乙公司 ", " REF1 ", "125000");
  EXPECT_EQ(letter["_formatfile"], "OvPromise.html");
  EXPECT_EQ(letter["BFNM"], "乙公司");
  EXPECT_EQ(letter["RQNO"], "REF1");
  EXPECT_EQ(letter["APPNAM"], "乙公司");
  EXPECT_EQ(letter["C_CCYNBR"], "人民币");
  EXPECT_EQ(letter["C_TRSAMT"], "1,250,000.00");
  EXPECT_EQ(letter["C_EPRDAT"], "2099-06-01");
  EXPECT_EQ(letter["C_LTTSHP"], "2099-05-01");
  EXPECT_NE(letter["SEAM"].find("￥125,000.00的保证金。"), std::string::npos);
  // Today's bank date varies, so only the ten characters of its display form are checked.
  EXPECT_EQ(letter["DATE"].size(), 10u) << letter["DATE"];
}

}  // namespace
