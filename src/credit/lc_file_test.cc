// L/C files written and read back through the staged finance library.
#include "credit/lc_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ov_exception.h"
#include "credit/credit_test_env.h"

namespace {

class LcFileTest : public ::testing::Test {
 protected:
  // EPTTIM "09" is the hour that completion turns into C_EPTDAT "… 09:00:00"; BNFBNK begins with
  // the bank name that the first test's own-bank rule accepts; GDS holds CR LF breaks that the
  // file must store and give back.
  Record Draft(const std::string& yurref, const std::string& eptdat) {
    return {{"YURREF", yurref}, {"EPTDAT", eptdat}, {"EPTTIM", "09"},  {"TRSAMT", "1000.50"},
            {"ACCNBR", "A1"},   {"CCYNBR", "10"},   {"ACCBBK", "75"},  {"BNFBNK", "示范银行广州分行"},
            {"GDS", "钢材\r\n两批\r\n交货"}};
  }
  std::string Path(const std::string& name) { return env_.host().PathInRoot(name); }

  CreditTestEnv env_;
};

TEST_F(LcFileTest, DraftsComeBackWithTheirLineBreaksAndDisplayKeys) {
  // The plain and the encrypted kind go through the same round trip.
  for (const char* name : {"drafts.lc", "drafts.elc"}) {
    WriteLcFile(Path(name), {Draft("D1", "20240105"), Draft("D2", "20240106")});
    int asked = 0;
    // Both expected dates lie after 20240101, so the move question must never be asked.
    Records read = ReadLcFile(
        Path(name), "20240101", [](const std::string& bank) { return bank.find("示范银行") == 0; },
        [&] { return ++asked, true; });
    ASSERT_EQ(read.size(), 2u) << name;
    EXPECT_EQ(asked, 0) << "no draft lies in the past";
    EXPECT_EQ(read[0].at("GDS"), "钢材\r\n两批\r\n交货") << name;
    EXPECT_EQ(read[0].at("C_TRSAMT"), "1,000.50");
    EXPECT_EQ(read[0].at("C_ACCNBR"), "深圳分行-A1-人民币");
    EXPECT_EQ(read[0].at("BNKFLG"), "Y");
    EXPECT_EQ(read[1].at("C_EPTDAT"), "2024-01-06 09:00:00");
  }
}

TEST_F(LcFileTest, PastDatesAreAskedAboutOnceForTheWholeFile) {
  // Of the three drafts, D1 and D3 fall before 20240101; D2 does not.
  WriteLcFile(Path("old.lc"),
              {Draft("D1", "20231201"), Draft("D2", "20240201"), Draft("D3", "20231215")});
  // The question is asked once for the file either way: true moves D1 and D3 to today and leaves
  // D2 alone, false keeps every date.
  for (bool answer : {true, false}) {
    int asked = 0;
    Records read = ReadLcFile(Path("old.lc"), "20240101", nullptr, [&] { return ++asked, answer; });
    EXPECT_EQ(asked, 1);
    std::vector<std::string> dates;
    for (const Record& draft : read) dates.push_back(draft.at("EPTDAT"));
    std::vector<std::string> expected =
        answer ? std::vector<std::string>{"20240101", "20240201", "20240101"}
               : std::vector<std::string>{"20231201", "20240201", "20231215"};
    EXPECT_EQ(dates, expected) << "answer " << answer;
    if (answer) {
      EXPECT_EQ(read[0].at("C_EPTDAT"), "2024-01-01 09:00:00");
    }
  }
}

TEST_F(LcFileTest, AGoodsTextHoldingTheStoredBreakIsRefusedAndNothingWritten) {
  Record draft = Draft("D1", "20240105");
  // The text holds " %", which the file would read back as a line break.
  draft["GDS"] = "纯度 99 %以上";
  try {
    WriteLcFile(Path("refused.lc"), {draft});
    ADD_FAILURE() << "written";
  } catch (const EOvException& e) {
    // The message carries the offending draft's reference after the code.
    EXPECT_EQ(e.Message(), "OVCD244  ;" + Field(draft, "YURREF")) << "the draft is named";
  }
  // Reading the path fails too, since the refused write left nothing there.
  EXPECT_THROW(ReadLcFile(Path("refused.lc"), "20240101", nullptr, nullptr), EOvException);
}

}  // namespace
