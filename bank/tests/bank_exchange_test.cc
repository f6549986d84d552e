/*
 * Drives a fresh Bank through Exchange the way a client would, over handlers registered on its
 * registry, and checks the order in which an outcome is chosen: scripted answers and refusals
 * queued per transaction come first, in order, then the registry. Injected refusals, a timed-out
 * session, a delay and the request log are set on the same Bank between sends, so each test sees
 * only what it set up. Lists are paged by AnswerPage with the page size the bank hands the handler
 * in BankCall.
 */
#include <gtest/gtest.h>

#include "bank/bank.h"
#include "bank/paging.h"

namespace ovbank {
namespace {

class BankExchangeTest : public ::testing::Test {
 protected:
  // Every send goes over channel 2002 with escape_breaks false; the request is turned into stream
  // text first, so the bank parses it as it would a client's.
  ExchangeOutcome Send(const std::string& transaction, TIniPlus request = TIniPlus()) {
    return bank_.Exchange(2002, transaction, request.ToStream(), false);
  }

  // A refusal is reported as a failed expectation, not an abort, and the answer is still parsed,
  // so later checks report their own mismatches.
  TIniPlus Loaded(const ExchangeOutcome& outcome) {
    EXPECT_TRUE(outcome.ok) << outcome.error;
    TIniPlus answer;
    answer.LoadStream(outcome.answer, false);
    return answer;
  }

  // A list transaction over `rows` numbered rows, paged the way list transactions page.
  void RegisterList(const std::string& name, int rows, bool dalcod) {
    // The handler captures name, rows and dalcod by value because it runs long after RegisterList
    // returns; the request section name + "X1" carries the continuation.
    bank_.registry().Register(name, [=](TIniPlus& request, BankCall& call, TIniPlus& answer) {
      Records all;
      for (int i = 0; i < rows; ++i) all.push_back({{"REQNBR", std::to_string(i)}});
      AnswerPage(request, all, {name + "X1", "NTLCALSTZ1", call.page_size, dalcod}, answer);
    });
  }

  // gtest builds a new fixture for each test, so every test starts with an empty registry, queue
  // and request log.
  Bank bank_;
};

TEST_F(BankExchangeTest, RegisteredHandlerAnswersFromState) {
  bank_.state().AddAccount({"A1", "75", "10", "R1", "75", "x"});
  bank_.registry().Register("NTTEST", [](TIniPlus& request, BankCall& call, TIniPlus& answer) {
    answer.PutField("NTTESTZ1", "ECHO", request.GetField("NTTESTX1", "KEY", 0), 0);
    answer.PutField("NTTESTZ1", "ACCNBR", call.state.Accounts().at(0).accnbr, 0);
  });
  TIniPlus request;
  request.PutField("NTTESTX1", "KEY", "值", 0);
  TIniPlus answer = Loaded(Send("NTTEST", request));
  EXPECT_EQ(answer.GetField("NTTESTZ1", "ECHO", 0), "值");
  EXPECT_EQ(answer.GetField("NTTESTZ1", "ACCNBR", 0), "A1");
}

// A handler's BankRefusal text reaches the outcome's error, and an unregistered transaction is
// refused with an error that names it.
TEST_F(BankExchangeTest, RefusalsCarryTheBanksText) {
  bank_.registry().Register("NTFAIL", [](TIniPlus&, BankCall&, TIniPlus&) {
    throw BankRefusal("CSAC034 账户不存在");
  });
  struct Case {
    const char* transaction;
    const char* expected_text;
  } cases[] = {{"NTFAIL", "CSAC034 账户不存在"}, {"NTNOSUCH", "NTNOSUCH"}};
  for (const Case& c : cases) {
    ExchangeOutcome outcome = Send(c.transaction);
    EXPECT_FALSE(outcome.ok) << c.transaction;
    EXPECT_NE(outcome.error.find(c.expected_text), std::string::npos) << outcome.error;
  }
}

// Two scripts are queued, so the first send gets the scripted row S1, the second the scripted
// refusal, and only the third reaches the registered list, whose first row is "0".
TEST_F(BankExchangeTest, ScriptedOutcomesComeFirstInOrderThenTheRegistry) {
  RegisterList("NTQRYLCA", 1, false);
  TIniPlus scripted;
  scripted.PutField("NTLCALSTZ1", "REQNBR", "S1", 0);
  bank_.QueueAnswer("NTQRYLCA", scripted);
  bank_.QueueRefusal("NTQRYLCA", "CSXX999 脚本拒绝");
  EXPECT_EQ(bank_.PendingScripts("NTQRYLCA"), 2u);

  EXPECT_EQ(Loaded(Send("NTQRYLCA")).GetField("NTLCALSTZ1", "REQNBR", 0), "S1");
  EXPECT_EQ(Send("NTQRYLCA").error, "CSXX999 脚本拒绝");
  EXPECT_EQ(Loaded(Send("NTQRYLCA")).GetField("NTLCALSTZ1", "REQNBR", 0), "0");
}

TEST_F(BankExchangeTest, EveryRequestIsRecorded) {
  TIniPlus request;
  request.PutField("NTAX", "F", "1", 0);
  Send("NTA", request);
  Send("NTB");
  // The raw stream goes in directly, on channel 2010 with escape_breaks true, and the log keeps
  // both values per request.
  bank_.Exchange(2010, "NTA", "[NTAX]\r\nF=2 ;\r\n", true);

  ASSERT_EQ(bank_.Requests().size(), 3u);
  auto of_a = bank_.RequestsOf("NTA");
  ASSERT_EQ(of_a.size(), 2u);
  EXPECT_EQ(of_a[0].Parsed().GetField("NTAX", "F", 0), "1");
  EXPECT_EQ(of_a[1].channel, 2010);
  EXPECT_TRUE(of_a[1].escape_breaks);
  bank_.ClearRequests();
  EXPECT_TRUE(bank_.Requests().empty());
}

// A count of 2 refuses only the next two NTA sends and leaves NTB alone; an empty name applies to
// whichever transaction is sent next, here NTB.
TEST_F(BankExchangeTest, InjectedRefusalsCountDownPerTransaction) {
  RegisterList("NTA", 1, false);
  RegisterList("NTB", 1, false);
  bank_.RefuseNext("NTA", "CSNT001 通讯中断", 2);
  EXPECT_TRUE(Send("NTB").ok);
  EXPECT_EQ(Send("NTA").error, "CSNT001 通讯中断");
  EXPECT_EQ(Send("NTA").error, "CSNT001 通讯中断");
  EXPECT_TRUE(Send("NTA").ok);

  bank_.RefuseNext("", "任意交易失败");
  EXPECT_EQ(Send("NTB").error, "任意交易失败");
}

// Unlike RefuseNext, a timed-out session does not count down: both sends are refused with the code
// until RestoreSession.
TEST_F(BankExchangeTest, TimedOutSessionRefusesEverythingUntilRestored) {
  RegisterList("NTA", 1, false);
  for (const char* code : {"FSSC019", "FSSC020"}) {
    bank_.TimeOutSession(code);
    for (int i = 0; i < 2; ++i) {
      ExchangeOutcome outcome = Send("NTA");
      EXPECT_FALSE(outcome.ok);
      EXPECT_NE(outcome.error.find(code), std::string::npos) << outcome.error;
    }
    bank_.RestoreSession();
    EXPECT_TRUE(Send("NTA").ok) << code;
  }
}

// The first send comes before SetDelay and waits for nothing; after it, each exchange waits 1500
// ms through the sleeper, even for NTA and NTB, which are not registered here.
TEST_F(BankExchangeTest, DelayGoesThroughTheSleeper) {
  std::vector<int> waits;
  bank_.SetSleeper([&waits](int ms) { waits.push_back(ms); });
  Send("NTA");
  bank_.SetDelay(1500);
  Send("NTA");
  Send("NTB");
  EXPECT_EQ(waits, (std::vector<int>{1500, 1500}));
}

// Five rows at a page size of 2 come back as pages of 2, 2 and 1; the cap of ten pages stops the
// loop if a continuation never turns empty.
TEST_F(BankExchangeTest, ListsPageWithContinuationUntilComplete) {
  for (bool dalcod : {false, true}) {
    SCOPED_TRACE(dalcod ? "with DALCOD" : "continuation only");
    RegisterList("NTQRYLCA", 5, dalcod);
    bank_.SetPageSize(2);
    TIniPlus request;
    request.PutField("NTQRYLCAX1", "BGNDAT", "20240101", 0);
    request.PutField("NTQRYLCAX1", "CTNDTA", "", 0);
    std::vector<std::string> seen;
    for (int page = 0; page < 10; ++page) {
      TIniPlus answer = Loaded(Send("NTQRYLCA", request));
      for (int i = 0; i < answer.GetSectionSize("NTLCALSTZ1"); ++i) {
        seen.push_back(answer.GetField("NTLCALSTZ1", "REQNBR", i));
      }
      // The answer echoes the request's X1 section, so filters such as BGNDAT travel with every
      // page.
      EXPECT_EQ(answer.GetField("NTQRYLCAX1", "BGNDAT", 0), "20240101");
      std::string next = answer.GetField("NTQRYLCAX1", "CTNDTA", 0);
      if (dalcod) {
        EXPECT_EQ(answer.GetField("CLTDALCOD", "DALCOD", 0), next.empty() ? "N" : "Y");
      } else {
        EXPECT_FALSE(answer.IsSectionExist("CLTDALCOD"));
      }
      if (next.empty()) break;
      request.PutField("NTQRYLCAX1", "CTNDTA", next, 0);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  }
}

// None of these continuations was handed out by the list, and each one is refused.
TEST_F(BankExchangeTest, ForeignContinuationIsRefused) {
  RegisterList("NTQRYLCA", 5, false);
  for (const char* ctndta : {"garbage", "PG00000000", "PG00000099", "PG0000001x"}) {
    TIniPlus request;
    request.PutField("NTQRYLCAX1", "CTNDTA", ctndta, 0);
    EXPECT_FALSE(Send("NTQRYLCA", request).ok) << ctndta;
  }
}

// Even with no rows the answer carries an empty continuation and, with dalcod, DALCOD N.
TEST_F(BankExchangeTest, EmptyListAnswersAnEmptySection) {
  RegisterList("NTQRYLCA", 0, true);
  TIniPlus answer = Loaded(Send("NTQRYLCA"));
  EXPECT_EQ(answer.GetSectionSize("NTLCALSTZ1"), 0);
  EXPECT_EQ(answer.GetField("NTQRYLCAX1", "CTNDTA", 0), "");
  EXPECT_EQ(answer.GetField("CLTDALCOD", "DALCOD", 0), "N");
}

}  // namespace
}  // namespace ovbank
