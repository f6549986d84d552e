// The approval's advanced query dialog refusing what it must, as a person fills it in.
#include "credit/forms/credit_auth_condition_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "credit/credit_test_env.h"
#include "toolkit/desktop.h"
#include "toolkit/form.h"
#include "toolkit/std_controls.h"

namespace {

// Each test starts with a fresh dialog whose condition spans January 2024, on a scripted desktop
// whose host records every message shown.
class AuthConditionDialogTest : public ::testing::Test {
 protected:
  AuthConditionDialogTest() {
    dialog_.reset(NewForm<TCreditAuthConditionFrm>(
        Record{{"BGNDAT", "20240101"}, {"ENDDAT", "20240131"}}));
  }

  // Clicks into `edit`, clears it and types `text`, as a person would.
  void Type(TOvEdit* edit, const std::string& text) {
    edit->SetFocus();
    edit->SetText("");
    edit->TypeText(text);
  }
  std::vector<std::string> ShownCodes() {
    std::vector<std::string> codes;
    // Only the first seven characters of each message are kept, the length of a code such as
    // OVCD097.
    for (const auto& message : env_.host().ShownMessages()) codes.push_back(message.text.substr(0, 7));
    return codes;
  }

  CreditTestEnv env_;
  TScriptedDesktop desktop_;
  std::unique_ptr<TCreditAuthConditionFrm> dialog_;
};

TEST_F(AuthConditionDialogTest, OkRefusesReversedRangesAndStaysOpen) {
  struct Case {
    const char* name;
    const char* begin;
    const char* end;
    const char* minimum;
    const char* maximum;
    const char* code;  // "" accepted
    const char* focus;
  } cases[] = {
      {"reversed dates", "20240201", "20240101", "", "", "OVCD097", "BgnDatEd"},
      {"reversed amounts", "20240101", "20240131", "200", "100", "OVCD100", "MinAmtEd"},
      {"amounts compared as numbers", "20240101", "20240131", "9.99", "10", "", ""},
      {"open range", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    env_.host().ClearShownMessages();
    // An earlier accepted case leaves mrOk, so the result is reset to make each case's outcome its
    // own.
    dialog_->SetModalResult(mrNone);
    Type(dialog_->BgnDatEd, c.begin);
    Type(dialog_->EndDatEd, c.end);
    Type(dialog_->MinAmtEd, c.minimum);
    Type(dialog_->MaxAmtEd, c.maximum);
    ASSERT_TRUE(PressControl(*dialog_->OkBtn)) << c.name;
    // An empty code means the case must be accepted with no message shown.
    if (*c.code == '\0') {
      EXPECT_TRUE(ShownCodes().empty()) << c.name;
      EXPECT_EQ(dialog_->ModalResult(), mrOk) << c.name;
      continue;
    }
    EXPECT_EQ(ShownCodes(), std::vector<std::string>{c.code}) << c.name;
    EXPECT_EQ(dialog_->ModalResult(), mrNone) << c.name << ": the dialog stays open";
    ASSERT_NE(dialog_->ActiveControl(), nullptr) << c.name;
    EXPECT_EQ(dialog_->ActiveControl()->Name(), c.focus) << c.name;
  }
}

TEST_F(AuthConditionDialogTest, AmountFieldsTakeTheFullAmountAndCheckOnLeaving) {
  // Thirteen integer digits and two decimals are taken as typed.
  Type(dialog_->MinAmtEd, "1234567890123.45");
  EXPECT_EQ(dialog_->MinAmtEd->Text(), "1234567890123.45") << "entering allows the plain amount";
  // Moving the focus away is what runs the amount's exit check and formatting.
  dialog_->OprUsrEd->SetFocus();
  EXPECT_EQ(dialog_->MinAmtEd->Text(), "1,234,567,890,123.45") << "leaving formats it";
  EXPECT_TRUE(ShownCodes().empty());

  // Fourteen integer digits are refused when the focus leaves, with OVMF003, and the focus returns
  // to the edit.
  Type(dialog_->MaxAmtEd, "12345678901234");
  dialog_->OprUsrEd->SetFocus();
  EXPECT_EQ(ShownCodes(), std::vector<std::string>{"OVMF003"});
  EXPECT_EQ(dialog_->ActiveControl(), dialog_->MaxAmtEd) << "the focus goes back to the amount";
}

TEST_F(AuthConditionDialogTest, CancelSkipsTheChecks) {
  Type(dialog_->MaxAmtEd, "12345678901234");
  // The same fourteen-digit amount that fails on leaving raises no message when the focus goes to
  // Cancel.
  ASSERT_TRUE(PressControl(*dialog_->CancelBtn)) << "leaving for Cancel runs no check";
  EXPECT_TRUE(ShownCodes().empty());
  EXPECT_EQ(dialog_->ModalResult(), mrCancel);
}

}  // namespace
