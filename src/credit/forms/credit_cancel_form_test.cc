// The withdrawal form driven as a person would, against the scripted desktop and the bank.
#include "credit/forms/credit_cancel_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "credit/credit_test_env.h"
#include "credit/forms/credit_auth_result_form.h"
#include "credit/message_text.h"
#include "toolkit/desktop.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

// Each test gets fresh bank state with modes seeded and a new form. The query dates are fixed, so
// every application the test submits falls inside them.
class CreditCancelFormTest : public ::testing::Test {
 protected:
  CreditCancelFormTest() {
    env_.SeedModes(false);
    form_.reset(NewForm<TCreditCancelFrm>());
    form_->BgnDatEd->SetText("20240101");
    form_->EndDatEd->SetText("20240131");
  }

  // Submits `count` applications that wait for approval, with references W0, W1 and so on, and
  // returns their flow numbers in order.
  std::vector<std::string> Waiting(int count) {
    std::vector<std::string> numbers;
    for (int i = 0; i < count; ++i) numbers.push_back(env_.SubmitWaiting("W" + std::to_string(i)));
    return numbers;
  }
  void Press(TControl* control) { ASSERT_TRUE(PressControl(*control)) << control->Name(); }
  void QueryAll() {
    Press(form_->QueryBtn);
    // The query's own exchange is dropped, so later counts of requests see only the withdrawal.
    env_.bank().ClearRequests();
  }
  void SelectRows(std::initializer_list<int> rows) {
    // Ctrl-clicks add to the selection, so it is cleared first and only the listed rows are
    // selected.
    form_->WithdrawLv->ClearSelection();
    for (int row : rows) form_->WithdrawLv->ClickItem(row, kCtrlKey);
  }
  // Withdraws the selection, confirming with `answer`; the result dialog is read and closed.
  void Withdraw(int answer = IDOK) {
    // The answer to the confirmation is queued before the button is pressed, because the question
    // is asked inside the press.
    desktop_.QueueAnswer(answer);
    desktop_.QueueModal([this](TForm* form) {
      auto* result = dynamic_cast<TCreditAuthResultFrm*>(form);
      if (result != nullptr) {
        for (int i = 0; i < result->ResultLv->ItemCount(); ++i) {
          // Column 6 of the result dialog holds each row's result text, collected in row order.
          results_.push_back(result->ResultLv->Item(i)->ColumnText(6));
        }
      }
      return mrOk;
    });
    Press(form_->WithdrawBtn);
  }
  std::vector<std::string> ListedNumbers() {
    std::vector<std::string> numbers;
    for (int i = 0; i < form_->WithdrawLv->ItemCount(); ++i) {
      // The first column's caption is the flow number, so the list can be compared with what
      // Waiting returned.
      numbers.push_back(form_->WithdrawLv->Item(i)->Caption());
    }
    return numbers;
  }

  CreditTestEnv env_;
  TScriptedDesktop desktop_;
  std::unique_ptr<TCreditCancelFrm> form_;
  std::vector<std::string> results_;
};

TEST_F(CreditCancelFormTest, ListsWhatMayStillBeWithdrawnWithItsState) {
  std::vector<std::string> numbers = Waiting(2);
  // Once approved, the second application must drop out of the withdrawal list.
  env_.bank().state().ChangeState(numbers[1], ovbank::AppState::kApproved, "ap1", "审批同意");
  EXPECT_FALSE(form_->WithdrawBtn->Enabled());
  EXPECT_FALSE(form_->AttachSht->TabVisible());
  Press(form_->QueryBtn);

  auto sent = env_.bank().RequestsOf("NTWCLLCA");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Parsed().GetField("NTAUTLCAX1", "OPRLGN", 0), std::string(30, '*'));
  EXPECT_EQ(ListedNumbers(), std::vector<std::string>{numbers[0]})
      << "an application the bank has accepted is no longer listed";
  EXPECT_EQ(form_->WithdrawLv->Item(0)->ColumnText(6), "等待审批");
  // The summary counts only the one listed row.
  EXPECT_EQ(form_->Sum->Caption(), "共1笔，合计金额：1,000.00");
}

TEST_F(CreditCancelFormTest, WithdrawalSendsFlagCWithoutOpinionAndTheRowsLeave) {
  std::vector<std::string> numbers = Waiting(3);
  QueryAll();
  SelectRows({0, 2});
  // The first attempt is cancelled at the confirmation and must send nothing; the second attempt,
  // confirmed, then sends one package.
  Withdraw(IDCANCEL);
  EXPECT_TRUE(env_.bank().RequestsOf("NTPRCLCA").empty()) << "only a confirmed withdrawal is sent";

  Withdraw();
  auto sent = env_.bank().RequestsOf("NTPRCLCA");
  ASSERT_EQ(sent.size(), 1u);
  Record first;
  TIniPlus request = sent[0].Parsed();
  request.GetProperty(first, "NTPRCLCAX1", 0);
  // The first request record holds exactly the flow number, flag C and the reserved flag, with no
  // opinion key.
  EXPECT_EQ(first, (Record{{"REQNBR", numbers[0]}, {"PRCFLG", "C"}, {"RSV30Z", "Y"}}));
  EXPECT_EQ(results_, (std::vector<std::string>(2, "撤销成功:完成(撤消)")));
  // Rows 0 and 2 were withdrawn, so only the middle application remains.
  EXPECT_EQ(ListedNumbers(), std::vector<std::string>{numbers[1]});
}

TEST_F(CreditCancelFormTest, UnsentRowsCarryTheirOwnTextAndStay) {
  std::vector<std::string> numbers = Waiting(3);
  QueryAll();
  // The next NTPRCLCA exchange is refused, which stops every package after it.
  env_.bank().QueueRefusal("NTPRCLCA", "CSCM999 通讯中断");
  SelectRows({0, 1, 2});
  Withdraw();
  EXPECT_EQ(env_.bank().RequestsOf("NTPRCLCA").size(), 1u);
  EXPECT_EQ(results_, (std::vector<std::string>{MessageText("OVCD094"), MessageText("OVCD094"),
                                                MessageText("OVPY255")}));
  EXPECT_EQ(ListedNumbers(), numbers) << "nothing was withdrawn, so every row stays";
}

TEST_F(CreditCancelFormTest, DeselectingOneRowDisablesTheButton) {
  Waiting(3);
  QueryAll();
  SelectRows({0, 1});
  EXPECT_TRUE(form_->WithdrawBtn->Enabled());
  // A ctrl-click on a selected row deselects it, and the handler turns the button off from that
  // event alone.
  form_->WithdrawLv->ClickItem(1, kCtrlKey);
  EXPECT_EQ(form_->WithdrawLv->SelCount(), 1);
  EXPECT_FALSE(form_->WithdrawBtn->Enabled());
  // Select All raises the events with selected set, so the button comes back on.
  Press(form_->SelectAllBtn);
  EXPECT_TRUE(form_->WithdrawBtn->Enabled());
}

TEST_F(CreditCancelFormTest, ASecondQueryReplacesTheFirstOnesRecords) {
  std::vector<std::string> numbers = Waiting(2);
  QueryAll();
  // Querying again with the same dates must replace the records, leaving two rather than four.
  form_->BgnDatEd->SetText("20240101");
  QueryAll();
  EXPECT_EQ(form_->Records().size(), 2u);
  SelectRows({1});
  Withdraw();
  // After row 1 is withdrawn, both the view and the form's records shrink to the one remaining
  // application.
  EXPECT_EQ(ListedNumbers(), std::vector<std::string>{numbers[0]});
  EXPECT_EQ(form_->Records().size(), 1u);
}

}  // namespace
