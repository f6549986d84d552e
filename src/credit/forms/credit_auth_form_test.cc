// The approval form driven as a person would, against the scripted desktop and the bank.
#include "credit/forms/credit_auth_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "credit/credit_test_env.h"
#include "credit/forms/credit_auth_condition_form.h"
#include "credit/forms/credit_auth_result_form.h"
#include "credit/message_text.h"
#include "finance/finance.h"
#include "test_files.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

class CreditAuthFormTest : public ::testing::Test {
 protected:
  CreditAuthFormTest() {
    env_.SeedModes(false);
    form_.reset(NewForm<TCreditAuthFrm>());
    form_->BgnDatEd->SetText("20240101");
    form_->EndDatEd->SetText("20240131");
  }

  // Applications waiting for approval, the last `with_attachments` of them with attachments.
  std::vector<std::string> Waiting(int count) {
    std::vector<std::string> numbers;
    for (int i = 0; i < count; ++i)
      numbers.push_back(env_.SubmitWaiting("REF" + std::to_string(i)));
    return numbers;
  }

  // Presses a control as a person would; fails when a person could not (disabled, hidden, on a
  // page not shown).
  void Press(TControl* control) { ASSERT_TRUE(PressControl(*control)) << control->Name(); }
  void QueryAll() {
    Press(form_->QueryBtn);
    env_.bank().ClearRequests();
  }
  void SelectRows(std::initializer_list<int> rows) {
    form_->AuthLv->ClearSelection();
    for (int row : rows) form_->AuthLv->ClickItem(row, kCtrlKey);
  }
  // Agrees to the selection; the result dialog is read and closed.
  void Agree() {
    env_.host().ClearWindowMessages();
    env_.host().ClearShownMessages();
    desktop_.QueueAnswer(IDOK);
    desktop_.QueueModal([this](TForm* form) {
      auto* result = dynamic_cast<TCreditAuthResultFrm*>(form);
      if (result != nullptr) {
        succeeded_ = result->Succeeded();
        failed_ = result->Failed();
        for (int i = 0; i < result->ResultLv->ItemCount(); ++i) {
          results_.push_back(result->ResultLv->Item(i)->ColumnText(6));
        }
      }
      return mrOk;
    });
    Press(form_->AgreeBtn);
  }
  std::vector<std::string> ListedNumbers() {
    std::vector<std::string> numbers;
    for (int i = 0; i < form_->AuthLv->ItemCount(); ++i) {
      numbers.push_back(form_->AuthLv->Item(i)->Caption());
    }
    return numbers;
  }
  std::vector<std::string> StatusTexts() {
    std::vector<std::string> texts;
    for (const auto& message : env_.host().WindowMessages(1234)) texts.push_back(message.text);
    return texts;
  }
  std::vector<std::string> ShownTexts() {
    std::vector<std::string> texts;
    for (const auto& message : env_.host().ShownMessages()) texts.push_back(message.text);
    return texts;
  }

  CreditTestEnv env_;
  TScriptedDesktop desktop_;
  std::unique_ptr<TCreditAuthFrm> form_;
  int succeeded_ = -1;
  int failed_ = -1;
  std::vector<std::string> results_;
};

TEST_F(CreditAuthFormTest, OpensWithLastMonthAndTheDateTypes) {
  std::unique_ptr<TCreditAuthFrm> fresh(NewForm<TCreditAuthFrm>());
  std::string end = fresh->EndDatEd->Text();
  EXPECT_EQ(fresh->BgnDatEd->Text(), PreviousMonthStart(end));
  EXPECT_EQ(fresh->DateTypeCbx->Items(),
            (std::vector<std::string>{MessageText("OVCD098"), MessageText("OVCD099")}));
  EXPECT_EQ(fresh->DateTypeCbx->ItemIndex(), 0);
  EXPECT_FALSE(fresh->AttachSht->TabVisible());
  EXPECT_FALSE(fresh->AgreeBtn->Enabled());
  EXPECT_FALSE(fresh->RefuseBtn->Enabled());
  EXPECT_FALSE(fresh->PrintBtn->Enabled());
}

TEST_F(CreditAuthFormTest, QuickQuerySendsTheDefaultsAndFollowsContinuations) {
  env_.bank().SetPageSize(2);
  std::vector<std::string> numbers = Waiting(5);
  Press(form_->QueryBtn);

  auto sent = env_.bank().RequestsOf("NTWAULCA");
  ASSERT_EQ(sent.size(), 3u);
  TIniPlus first = sent[0].Parsed();
  EXPECT_EQ(first.GetField("NTAUTLCAX1", "MINAMT", 0), "0.00");
  EXPECT_EQ(first.GetField("NTAUTLCAX1", "MAXAMT", 0), "9999999999999.99");
  EXPECT_EQ(first.GetField("NTAUTLCAX1", "OPRLGN", 0), std::string(30, '*'));
  EXPECT_EQ(first.GetField("NTAUTLCAX1", "DATFLG", 0), "A");
  EXPECT_EQ(first.GetField("NTAUTLCAX1", "CTNDTA", 0), "");
  EXPECT_NE(sent[1].Parsed().GetField("NTAUTLCAX1", "CTNDTA", 0), "");
  EXPECT_EQ(ListedNumbers(), numbers);
  EXPECT_EQ(form_->Sum->Caption(), "共5笔，合计金额：5,000.00");
  EXPECT_FALSE(form_->PrintBtn->Enabled()) << "printing needs exactly one application";
  ASSERT_FALSE(StatusTexts().empty());
  EXPECT_EQ(StatusTexts().back(), "");
}

TEST_F(CreditAuthFormTest, AFailedPageKeepsTheRowsOfEarlierPages) {
  env_.bank().QueueAnswer("NTWAULCA",
                          "[NTLCALSTZ1]\r\nREQNBR=R1 ;TRSAMT=5.00 ;\r\n"
                          "[NTAUTLCAX1]\r\nCTNDTA=page2 ;\r\n");
  env_.bank().QueueRefusal("NTWAULCA", "CSCM999 通讯中断");
  Press(form_->QueryBtn);
  EXPECT_EQ(ListedNumbers(), (std::vector<std::string>{"R1"}));
  ASSERT_EQ(ShownTexts().size(), 1u);
  EXPECT_NE(ShownTexts()[0].find("CSCM999"), std::string::npos) << ShownTexts()[0];
  ASSERT_FALSE(StatusTexts().empty());
  EXPECT_EQ(StatusTexts().back(), "");
}

TEST_F(CreditAuthFormTest, ReversedOrMalformedDatesSendNothing) {
  struct Case {
    const char* begin;
    const char* end;
    const char* code;
  } cases[] = {{"20240201", "20240101", "OVCD097"}, {"20241301", "", "OVMF100"}};
  for (const Case& c : cases) {
    env_.host().ClearShownMessages();
    // The dates come in by program, not typed: no exit check runs before the query reads them.
    form_->AuthLv->SetFocus();
    form_->BgnDatEd->SetText(c.begin);
    form_->EndDatEd->SetText(c.end);
    Press(form_->QueryBtn);
    EXPECT_TRUE(env_.bank().RequestsOf("NTWAULCA").empty()) << c.begin;
    ASSERT_EQ(ShownTexts().size(), 1u) << c.begin;
    EXPECT_EQ(ShownTexts()[0].rfind(c.code, 0), 0u) << ShownTexts()[0];
  }
}

TEST_F(CreditAuthFormTest, AdvancedQueryFillsTheAmountDefaults) {
  Waiting(1);
  desktop_.QueueModal([](TForm* form) {
    auto* dialog = dynamic_cast<TCreditAuthConditionFrm*>(form);
    dialog->DateTypeCbx->SelectItem(1);
    dialog->OprUsrEd->SetText("op1");
    EXPECT_TRUE(PressControl(*dialog->OkBtn));
    return 0;
  });
  Press(form_->AdvanceQueryBtn);
  auto sent = env_.bank().RequestsOf("NTWAULCA");
  ASSERT_EQ(sent.size(), 1u);
  TIniPlus request = sent[0].Parsed();
  EXPECT_EQ(request.GetField("NTAUTLCAX1", "MINAMT", 0), "0.00");
  EXPECT_EQ(request.GetField("NTAUTLCAX1", "MAXAMT", 0), "9999999999999.99");
  EXPECT_EQ(request.GetField("NTAUTLCAX1", "OPRLGN", 0), "op1");
  EXPECT_EQ(request.GetField("NTAUTLCAX1", "DATFLG", 0), "B");
  EXPECT_EQ(form_->DateTypeCbx->ItemIndex(), 1);
}

TEST_F(CreditAuthFormTest, TwoSelectedRowsBlankTheDetailAndHideTheAttachments) {
  std::vector<std::string> numbers = Waiting(2);
  QueryAll();
  form_->AuthLv->Item(0)->SubItems()[6] = "Y";
  form_->AuthLv->Item(1)->SubItems()[6] = "Y";
  SelectRows({0});
  EXPECT_TRUE(form_->AttachSht->TabVisible());
  form_->IeWeb->LoadHtml("<p>detail</p>");
  SelectRows({0, 1});
  EXPECT_EQ(form_->IeWeb->LocationUrl(), "about:blank");
  EXPECT_FALSE(form_->AttachSht->TabVisible());
  EXPECT_TRUE(form_->AgreeBtn->Enabled());
  EXPECT_TRUE(form_->RefuseBtn->Enabled());
  EXPECT_EQ(form_->SelNum->Caption(), "共2笔，合计金额：2,000.00");
}

// Select-all and a click after it each run the form's selection handling once, however many rows
// change: one row left selected shows its detail, fetched once.
TEST_F(CreditAuthFormTest, AClickAfterSelectAllHandlesTheSelectionOnce) {
  std::vector<std::string> numbers = Waiting(30);
  QueryAll();
  int handled = 0;
  TSelectItemEvent form_handler = form_->AuthLv->OnSelectItem;
  form_->AuthLv->OnSelectItem = [&](TObject* sender, TListItem* item, bool selected) {
    ++handled;
    form_handler(sender, item, selected);
  };
  Press(form_->SelectAllBtn);
  EXPECT_EQ(form_->AuthLv->SelCount(), 30);
  EXPECT_EQ(form_->SelNum->Caption(), "共30笔，合计金额：30,000.00");
  EXPECT_LE(handled, 1);

  handled = 0;
  form_->AuthLv->ClickItem(4);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(form_->AuthLv->SelCount(), 1);
  EXPECT_EQ(form_->SelNum->Caption(), "共1笔，合计金额：1,000.00");
  auto details = env_.bank().RequestsOf("NTLCAINF");
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0].Parsed().GetField("NTLCAINFX1", "REQNBR", 0), numbers[4]);
  EXPECT_TRUE(form_->AgreeBtn->Enabled());
}

TEST_F(CreditAuthFormTest, OnlyTheFlagYShowsTheAttachmentsPage) {
  struct Case {
    const char* athflg;
    bool shown;
  } cases[] = {{"Y", true}, {"N", false}, {"y", false}, {"", false}};
  for (const Case& c : cases) {
    env_.SubmitWaiting(std::string("ATT") + c.athflg, "1000.00", c.athflg);
    QueryAll();
    SelectRows({form_->AuthLv->ItemCount() - 1});
    EXPECT_EQ(form_->AttachSht->TabVisible(), c.shown) << "ATHFLG '" << c.athflg << "'";
  }
}

TEST_F(CreditAuthFormTest, PrintIsEnabledAfterAQueryOnlyForOneApplication) {
  struct Case {
    int waiting;
    bool enabled;
  } cases[] = {{0, false}, {1, true}, {2, false}};
  int submitted = 0;
  for (const Case& c : cases) {
    for (; submitted < c.waiting; ++submitted) env_.SubmitWaiting("P" + std::to_string(submitted));
    form_->PrintBtn->SetEnabled(!c.enabled);
    QueryAll();
    EXPECT_EQ(form_->PrintBtn->Enabled(), c.enabled) << c.waiting << " applications";
  }
}

TEST_F(CreditAuthFormTest, AmountColumnSortsByValueAndASecondClickReverses) {
  for (const char* amount : {"900.00", "10000.00", "2000.00"}) env_.SubmitWaiting("S", amount);
  QueryAll();
  auto amounts = [this] {
    std::vector<std::string> texts;
    for (int i = 0; i < form_->AuthLv->ItemCount(); ++i) {
      texts.push_back(form_->AuthLv->Item(i)->ColumnText(3));
    }
    return texts;
  };
  form_->AuthLv->ClickColumn(3);
  EXPECT_EQ(amounts(), (std::vector<std::string>{"900.00", "2,000.00", "10,000.00"}));
  form_->AuthLv->ClickColumn(3);
  EXPECT_EQ(amounts(), (std::vector<std::string>{"10,000.00", "2,000.00", "900.00"}));
}

TEST_F(CreditAuthFormTest, FlowPageShowsTheHistoryOfOneRow) {
  Waiting(1);
  QueryAll();
  SelectRows({0});
  form_->DetailPctr->SelectTab(form_->FlowSht->PageIndex());
  ASSERT_GT(form_->FlowLv->ItemCount(), 0);
  EXPECT_EQ(form_->FlowLv->Item(0)->Caption(), MessageText("OVMF132"));
  EXPECT_EQ(form_->FlowLv->Item(0)->ColumnText(1), "op1");
}

TEST_F(CreditAuthFormTest, PackagesOfTwoTwoAndOne) {
  Waiting(5);
  QueryAll();
  SelectRows({0, 1, 2, 3, 4});
  Agree();

  auto sent = env_.bank().RequestsOf("NTPRCLCA");
  ASSERT_EQ(sent.size(), 3u);
  std::vector<int> sizes;
  for (const auto& request : sent) sizes.push_back(request.Parsed().GetSectionSize("NTPRCLCAX1"));
  EXPECT_EQ(sizes, (std::vector<int>{2, 2, 1}));
  std::vector<std::string> progress;
  for (const std::string& text : StatusTexts()) {
    if (!text.empty()) progress.push_back(text);
  }
  EXPECT_EQ(progress,
            (std::vector<std::string>{MessageText("OVCD093  ;1 ;2"), MessageText("OVCD093  ;3 ;4"),
                                      MessageText("OVCD093  ;5 ;5")}));
  EXPECT_EQ(succeeded_, 5);
  EXPECT_TRUE(ListedNumbers().empty());
  EXPECT_EQ(form_->Sum->Caption(), "共0笔，合计金额：0.00");
}

// A clerk keeps the result of a package: the dialog saves its rows as comma-separated text or as
// a workbook headed by the columns' captions.
TEST_F(CreditAuthFormTest, TheResultIsSavedAsTextOrAsAWorkbook) {
  Waiting(2);
  QueryAll();
  SelectRows({0, 1});
  TempDir dir;
  desktop_.QueueAnswer(IDOK);
  desktop_.QueueModal([&](TForm* form) {
    auto* result = dynamic_cast<TCreditAuthResultFrm*>(form);
    EXPECT_NE(result, nullptr);
    if (result == nullptr) return mrOk;
    for (const char* name : {"result.txt", "result.xlsx"}) {
      desktop_.QueueFile(dir.PathOf(name));
      EXPECT_TRUE(PressControl(*result->SaveBtn)) << name;
    }
    return mrOk;
  });
  Press(form_->AgreeBtn);

  const std::string text = ReadFileBytes(dir.PathOf("result.txt"));
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "\"C_EPTDAT\",\"C_ACCNBR\",\"C_TRSAMT\",\"BNFNAM\",\"YURREF\",\"RESULT\"");
  EXPECT_NE(text.find("REF0"), std::string::npos) << text;
  EXPECT_NE(text.find("REF1"), std::string::npos) << text;

  Records book = g_Finance->LoadFromFile(dir.PathOf("result.xlsx"));
  ASSERT_EQ(book.size(), 2u);
  EXPECT_EQ(Field(book[0], "业务参考号"), "REF0");
  EXPECT_EQ(Field(book[1], "业务参考号"), "REF1");
  EXPECT_FALSE(Field(book[0], "处理结果").empty());
  EXPECT_EQ(book[0].count("请求号"), 0u) << "the hidden request number is not saved";
}

TEST_F(CreditAuthFormTest, OpinionLongerThan124BytesSendsNothing) {
  Waiting(2);
  QueryAll();
  SelectRows({0, 1});
  form_->PrcTxt->SetLines({std::string(60, 'a'), "  " + std::string(65, 'b') + "  "});
  Agree();
  EXPECT_TRUE(env_.bank().RequestsOf("NTPRCLCA").empty());
  ASSERT_FALSE(ShownTexts().empty());
  EXPECT_EQ(ShownTexts()[0].rfind("OVCD186", 0), 0u) << ShownTexts()[0];
  EXPECT_EQ(results_, (std::vector<std::string>(2, MessageText("OVCD091"))));
  EXPECT_EQ(ListedNumbers().size(), 2u);
}

TEST_F(CreditAuthFormTest, AnOpinionOfExactly124BytesIsSent) {
  Waiting(1);
  QueryAll();
  SelectRows({0});
  form_->PrcTxt->SetLines({std::string(60, 'a'), " " + std::string(64, 'b') + " "});
  Agree();
  auto sent = env_.bank().RequestsOf("NTPRCLCA");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Parsed().GetField("NTPRCLCAX1", "PRCTXT", 0).size(), 124u);
}

TEST_F(CreditAuthFormTest, OpinionIsSentAsOneTrimmedLine) {
  Waiting(1);
  QueryAll();
  SelectRows({0});
  form_->PrcTxt->SetLines({"  同意 ", " 开证  "});
  Agree();
  auto sent = env_.bank().RequestsOf("NTPRCLCA");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Parsed().GetField("NTPRCLCAX1", "PRCTXT", 0), "同意开证");
  EXPECT_EQ(sent[0].Parsed().GetField("NTPRCLCAX1", "PRCFLG", 0), "Y");
}

TEST_F(CreditAuthFormTest, OpinionHoldingTheFieldSeparatorIsRefusedOnLeavingIt) {
  Waiting(2);
  QueryAll();
  SelectRows({0, 1});
  env_.host().ClearShownMessages();
  desktop_.QueueAnswer(IDOK);
  form_->PrcTxt->SetFocus();
  form_->PrcTxt->TypeText("同意 ;REQNBR=LC20240101000004");
  EXPECT_FALSE(PressControl(*form_->AgreeBtn)) << "the opinion's exit check keeps the focus";
  EXPECT_EQ(form_->ActiveControl(), form_->PrcTxt);
  EXPECT_TRUE(env_.bank().RequestsOf("NTPRCLCA").empty());
  ASSERT_EQ(ShownTexts().size(), 1u);
  EXPECT_EQ(ShownTexts()[0].rfind("OVMF151", 0), 0u) << ShownTexts()[0];
  EXPECT_EQ(ListedNumbers().size(), 2u);
}

TEST_F(CreditAuthFormTest, OpinionWhoseLinesJoinIntoAnEscapeTokenSendsNothing) {
  Waiting(2);
  QueryAll();
  SelectRows({0, 1});
  // No line holds the token and the field was never left, so only the send can see it.
  form_->PrcTxt->SetLines({"同意<+Rx7Yt", " sc/>"});
  Agree();
  EXPECT_TRUE(env_.bank().RequestsOf("NTPRCLCA").empty());
  ASSERT_FALSE(ShownTexts().empty());
  EXPECT_EQ(ShownTexts()[0].rfind("OVMF151", 0), 0u) << ShownTexts()[0];
  EXPECT_EQ(results_, (std::vector<std::string>(2, MessageText("OVCD091"))));
  EXPECT_EQ(ListedNumbers().size(), 2u);
}

TEST_F(CreditAuthFormTest, AdvancedQueryRefusesAnOperatorHoldingTheFieldSeparator) {
  Waiting(1);
  bool ok_pressed = true;
  desktop_.QueueModal([&](TForm* form) {
    auto* dialog = dynamic_cast<TCreditAuthConditionFrm*>(form);
    dialog->OprUsrEd->SetFocus();
    dialog->OprUsrEd->TypeText("op1 ;OPRLGN=op2");
    ok_pressed = PressControl(*dialog->OkBtn);
    // Leaving for Cancel is never checked.
    EXPECT_TRUE(PressControl(*dialog->CancelBtn));
    return 0;
  });
  Press(form_->AdvanceQueryBtn);
  EXPECT_FALSE(ok_pressed);
  EXPECT_TRUE(env_.bank().RequestsOf("NTWAULCA").empty());
  ASSERT_EQ(ShownTexts().size(), 1u);
  EXPECT_EQ(ShownTexts()[0].rfind("OVMF151", 0), 0u) << ShownTexts()[0];
}

TEST_F(CreditAuthFormTest, FailedPackageStopsTheRestAndItsRowsStay) {
  std::vector<std::string> numbers = Waiting(5);
  QueryAll();
  env_.bank().QueueAnswer(
      "NTPRCLCA", "[NTPRCRTNZ1]\r\nERRCOD=SUC0000 ;REQNBR=" + numbers[0] +
                      " ;REQSTS=BNK ;\r\nERRCOD=CSLC002 ;ERRTXT=已处理 ;REQNBR=" + numbers[1] +
                      " ;\r\n");
  env_.bank().QueueRefusal("NTPRCLCA", "CSCM999 通讯中断");
  SelectRows({0, 1, 2, 3, 4});
  Agree();

  EXPECT_EQ(env_.bank().RequestsOf("NTPRCLCA").size(), 2u) << "the third package is not sent";
  EXPECT_EQ(results_, (std::vector<std::string>{"银行处理中", "已处理", MessageText("OVCD094"),
                                                MessageText("OVCD094"), MessageText("OVCD091")}));
  EXPECT_EQ(succeeded_, 1);
  EXPECT_EQ(failed_, 4) << "failed items, the failed package and the unsent package";
  bool error_shown = false;
  for (const std::string& text : ShownTexts()) {
    error_shown = error_shown || text.find("CSCM999 通讯中断") != std::string::npos;
  }
  EXPECT_TRUE(error_shown);
  // Only the application the bank accepted leaves the list.
  EXPECT_EQ(ListedNumbers(),
            (std::vector<std::string>{numbers[1], numbers[2], numbers[3], numbers[4]}));
  for (const Record& record : form_->Records()) EXPECT_EQ(record.count("RESULT"), 0u);
}

TEST_F(CreditAuthFormTest, RefusalNeedsConfirmation) {
  Waiting(1);
  QueryAll();
  SelectRows({0});
  desktop_.QueueAnswer(IDCANCEL);
  Press(form_->RefuseBtn);
  EXPECT_TRUE(env_.bank().RequestsOf("NTPRCLCA").empty());
  EXPECT_EQ(ListedNumbers().size(), 1u);

  // Confirmed, the refusal is sent and the refused application leaves the list.
  desktop_.QueueAnswer(IDOK);
  Press(form_->RefuseBtn);
  auto sent = env_.bank().RequestsOf("NTPRCLCA");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Parsed().GetField("NTPRCLCAX1", "PRCFLG", 0), "N");
  EXPECT_TRUE(ListedNumbers().empty());
}

}  // namespace
