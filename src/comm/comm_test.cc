/*
 * Tests TOvCom over the staged communication library. Its embedded ovbank::Bank is fetched through
 * the OvComBank entry point, so each test can queue answers or refusals and then inspect the
 * requests that reached it, with their channel, caller and parsed content. The tests check the
 * outcome of each exchange from both sides: what the bank received, what came back or was raised,
 * what the host showed, and what was stopped before sending.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "bank/bank.h"
#include "bank/paging.h"
#include "base/ov_exception.h"
#include "comm/ov_com.h"
#include "crypto/base64.h"
#include "crypto/ov_crypt.h"
#include "host_env.h"
#include "message/ini.h"
#include "resources/localize.h"
#include "resources/resource_service.h"

namespace {

// TOvCom over the staged communication library, whose embedded bank starts empty and in memory
// for each test.
class CommTest : public ::testing::Test {
 protected:
  // InitCom with an in-memory database gives each test an empty bank; g_OvCom is set so that code
  // going through the global, such as CommAllPages, reaches this instance.
  void SetUp() override {
    HMODULE library = host_.LoadLibrary(HostEnv::StageBin() + "/OvCom.so");
    ASSERT_NE(library, nullptr);
    com_ = std::make_unique<TOvCom>(library);
    com_->InitCom("DATABASE=:memory:\nSEED=\n");
    auto bank_of = reinterpret_cast<void* (*)()>(GetProcAddress(library, "OvComBank"));
    ASSERT_NE(bank_of, nullptr);
    // The bank belongs to the loaded library; the test only borrows the pointer and never frees
    // it.
    bank_ = static_cast<ovbank::Bank*>(bank_of());
    g_OvCom = com_.get();
  }
  // Cleared so that no later test reaches the com_ destroyed with this fixture.
  void TearDown() override { g_OvCom = nullptr; }

  // Sends `transaction` with one field and answers the raised text, or "" when it succeeded.
  std::string SendExpectingRefusal(const std::string& transaction) {
    TIniPlus request, answer;
    // The single field goes in the section named after the transaction plus "X1".
    request.PutField(transaction + "X1", "KEY", "1", 0);
    try {
      com_->Comm(2002, transaction, request, answer);
    } catch (const EOvException& e) {
      return e.Message();
    }
    return "";
  }

  // Counts the window messages with id 0x04EC that the host recorded; each exchange that reaches
  // the library posts one.
  size_t ExchangeNotices() const { return host_.WindowMessages(0x04EC).size(); }

  HostEnv host_;
  std::unique_ptr<TOvCom> com_;
  ovbank::Bank* bank_ = nullptr;
};

TEST_F(CommTest, MissingEntryPointFailsBinding) {
  try {
    // Binding happens in the constructor: a null library raises OVFR036 before any exchange is
    // possible.
    TOvCom unbound(nullptr);
    FAIL() << "bound without a library";
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(), "OVFR036");
  }
}

TEST_F(CommTest, AnswerComesBackAndTheMainFormHears) {
  TIniPlus scripted;
  scripted.PutField("NTQRYRVLZ", "CRTNAM", "甲公司", 0);
  bank_->QueueAnswer("NTQRYRVL", scripted);
  TIniPlus request, answer;
  request.PutField("NTQRYRVLY", "CLTFLG", "N", 0);
  com_->Comm(2002, "NTQRYRVL", request, answer);

  EXPECT_EQ(answer.GetField("NTQRYRVLZ", "CRTNAM", 0), "甲公司");
  auto sent = bank_->RequestsOf("NTQRYRVL");
  ASSERT_EQ(sent.size(), 1u);
  // Channel 2002 is passed through to the bank unchanged.
  EXPECT_EQ(sent[0].channel, 2002);
  EXPECT_EQ(sent[0].Parsed().GetField("NTQRYRVLY", "CLTFLG", 0), "N");
  EXPECT_EQ(ExchangeNotices(), 1u);
}

TEST_F(CommTest, BankHearsWhoIsCallingFromTheHostSession) {
  // The caller identity the bank hears comes from the host session: login, user name and
  // corporation.
  host_.SetUser("approver1");
  host_.SetText("SYS:USER:USERNAME", "李审批");
  host_.SetCorporation("R0001");
  bank_->QueueAnswer("NTQRYLCA", "[OKZ]\r\nOK=Y ;\r\n");
  EXPECT_EQ(SendExpectingRefusal("NTQRYLCA"), "");
  auto sent = bank_->RequestsOf("NTQRYLCA");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].caller.login, "approver1");
  EXPECT_EQ(sent[0].caller.name, "李审批");
  EXPECT_EQ(sent[0].caller.relation, "R0001");
}

// "国内信用证" and "深圳分行" in Big5 ("國內信用證", "深圳分行"): the test's literals are GBK.
const char kBig5DomesticLc[] = "\xb0\xea\xa4\xba\xab\x48\xa5\xce\xc3\xd2";
// Used both as the Big5 input a Traditional Chinese session types and as the Big5 output it
// expects back.
const char kBig5Branch[] = "\xb2\x60\xa6\x60\xa4\xc0\xa6\xe6";

// The bank holds GBK: a Traditional Chinese session's Big5 request reaches it in GBK, and its
// GBK answer comes back in Big5; ASCII and the bank's error text pass as they are.
TEST_F(CommTest, TraditionalChineseSessionTalksGbkWithTheBank) {
  host_.InstallResources();
  host_.SetLanguage("繁體中文");
  // The resource service is reset after the language change so that it takes the new language; the
  // last line of the test resets it again for the tests after this one.
  ResetResourceService();
  TIniPlus scripted;
  scripted.PutField("NTQRYRVLZ", "CRTNAM", "国内信用证", 0);
  scripted.PutField("NTQRYRVLZ", "CRTACC", "755915678910001", 0);
  bank_->QueueAnswer("NTQRYRVL", scripted);
  TIniPlus request, answer;
  request.PutField("NTQRYRVLY", "BBKNAM", kBig5Branch, 0);
  com_->Comm(2002, "NTQRYRVL", request, answer);
  EXPECT_EQ(bank_->RequestsOf("NTQRYRVL").at(0).Parsed().GetField("NTQRYRVLY", "BBKNAM", 0),
            "深圳分行");
  EXPECT_EQ(answer.GetField("NTQRYRVLZ", "CRTNAM", 0), kBig5DomesticLc);
  EXPECT_EQ(answer.GetField("NTQRYRVLZ", "CRTACC", 0), "755915678910001");

  // A refusal's error text is raised unchanged, even in a Big5 session.
  bank_->RefuseNext("NTOPRLCA", "CSAC034 账户不存在");
  EXPECT_EQ(SendExpectingRefusal("NTOPRLCA"), "CSAC034 账户不存在");

  // A refused value is shown as typed: it joins the message's base text in GBK and comes back
  // converted once.
  OvIniPlus checked, unanswered;
  // "|" is not allowed in a request, so this exchange must be refused before it is sent; the
  // expected text is the base message converted to Big5 followed by the value as typed.
  checked.GetSections()["NTCHECKX"].push_back({{"VALUE", std::string(kBig5Branch) + "|"}});
  try {
    com_->Comm(2002, OvString("NTCHECK"), checked, unanswered);
    ADD_FAILURE() << "a value holding \"|\" was sent";
  } catch (const EOvException& e) {
    EXPECT_EQ(Localize(e.Message()),
              GbToBig5("请求消息包含非法字符(不支持非可见字符及|):") + kBig5Branch + "|");
  }

  // Without the conversion tables nothing is sent rather than Big5 passed off as GBK.
  const std::filesystem::path sysdata =
      std::filesystem::path(host_.Root()) / "AppData/KVR/Orvane/SysData";
  // Without either table the exchange raises OVCD350, and the request count shows nothing reached
  // the bank.
  std::filesystem::remove(sysdata / "GBToBig5.dat");
  std::filesystem::remove(sysdata / "Big5ToGB.dat");
  ResetResourceService();
  size_t reached = bank_->Requests().size();
  EXPECT_EQ(SendExpectingRefusal("NTQRYLCA"), "OVCD350");
  EXPECT_EQ(bank_->Requests().size(), reached);
  ResetResourceService();
}

TEST_F(CommTest, RefusalRaisesTheBanksErrorText) {
  bank_->RefuseNext("NTOPRLCA", "CSAC034 账户不存在");
  EXPECT_EQ(SendExpectingRefusal("NTOPRLCA"), "CSAC034 账户不存在");
  EXPECT_EQ(ExchangeNotices(), 1u);
  // An ordinary refusal does not end the session.
  bank_->QueueAnswer("NTOPRLCA", "[NTLCARTNZ]\r\nREQNBR=1 ;\r\n");
  EXPECT_EQ(SendExpectingRefusal("NTOPRLCA"), "");
}

TEST_F(CommTest, SessionTimeOutLatchesAndLaterExchangesStopBeforeTheLibrary) {
  for (const char* code : {"FSSC019", "FSSC020"}) {
    SCOPED_TRACE(code);
    // The time-out latches, so the flag is cleared before each code is tried.
    host_.SetBool("SessionOutOfTime", false);
    bank_->RefuseNext("", std::string(code) + " 会话已超时");
    EXPECT_EQ(SendExpectingRefusal("NTQRYLCA"), std::string(code) + " 会话已超时");
    size_t reached = bank_->Requests().size();
    size_t notices = ExchangeNotices();

    // Once latched, the next exchange is stopped before the library: no request reaches the bank
    // and no notice is posted.
    EXPECT_EQ(SendExpectingRefusal("NTQRYLCA"), "会话超时，请重新登录");
    EXPECT_EQ(bank_->Requests().size(), reached);
    EXPECT_EQ(ExchangeNotices(), notices);
  }
}

// The person answers the host's password dialog: OK lets the transaction go, cancel refuses it
// before anything is sent.
TEST_F(CommTest, SignedTransactionAsksForTheCertificatePassword) {
  // SIGNEDPRID lists the signed transactions; NTQRYLCA is absent, so it never asks.
  host_.SetTable("SYSPARAM", "[SIGNEDPRID]\r\nNTOPRLCA=经办\r\nNTPRCLCA=审批\r\n");
  struct Case {
    const char* name;
    const char* ewm;
    bool cert_login;
    bool has_check;
    const char* key_no;
    const char* transaction;
    bool asked;
  } cases[] = {
      {"signed transaction", "Y", true, false, "", "NTOPRLCA", true},
      {"unsigned transaction", "Y", true, false, "", "NTQRYLCA", false},
      {"no EWM login", "N", true, false, "", "NTOPRLCA", false},
      {"no certificate login", "Y", false, false, "", "NTOPRLCA", false},
      {"already confirmed", "Y", true, true, "K0001", "NTPRCLCA", false},
      {"confirmed without key number", "Y", true, true, "", "NTPRCLCA", true},
  };
  for (const Case& c : cases) {
    for (bool ok : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (ok ? ", OK" : ", cancel"));
      host_.SetText("SYS:LOGIN:EWM", c.ewm);
      host_.SetBool("SYS:USER:CERTLOGIN", c.cert_login);
      host_.SetBool("SYS:APP:CERTHASCHECK", c.has_check);
      const std::string key_no = c.key_no;
      // Each case gets its own key number source, so the previous case's key number does not carry
      // over.
      com_->SetKeyNoSource([key_no] { return key_no; });
      bank_->ResetScripting();
      bank_->QueueAnswer(c.transaction, "[OKZ]\r\nOK=Y ;\r\n");
      const int dialogs = host_.CertificatePasswordDialogs();
      if (c.asked) host_.QueueCertificatePasswordAnswer(ok);

      // Only a shown and cancelled dialog refuses; then nothing is sent and the cancellation text
      // is raised.
      const bool refused = c.asked && !ok;
      EXPECT_EQ(SendExpectingRefusal(c.transaction), refused ? "您已取消操作" : "");
      EXPECT_EQ(bank_->Requests().size(), refused ? 0u : 1u);
      EXPECT_EQ(host_.CertificatePasswordDialogs(), dialogs + (c.asked ? 1 : 0));
    }
  }
}

// The host remembers a confirmed password: the next signed exchange asks nothing while the
// certificate has a key number.
TEST_F(CommTest, ConfirmedPasswordIsAskedOncePerSession) {
  host_.SetTable("SYSPARAM", "[SIGNEDPRID]\r\nNTPRCLCA=Y\r\n");
  host_.SetText("SYS:LOGIN:EWM", "Y");
  host_.SetBool("SYS:USER:CERTLOGIN", true);
  host_.SetBool("SYS:APP:CERTHASCHECK", false);
  // With a key number present, the password confirmed at the first exchange covers the second one.
  com_->SetKeyNoSource([] { return std::string("K0001"); });
  host_.QueueCertificatePasswordAnswer(true);
  for (int exchange = 0; exchange < 2; ++exchange) {
    bank_->QueueAnswer("NTPRCLCA", "[OKZ]\r\nOK=Y ;\r\n");
    EXPECT_EQ(SendExpectingRefusal("NTPRCLCA"), "") << "exchange " << exchange;
  }
  EXPECT_EQ(host_.CertificatePasswordDialogs(), 1);
  EXPECT_EQ(bank_->Requests().size(), 2u);
}

TEST_F(CommTest, PasswordDialogTheHostCannotShowConfirmsNothing) {
  host_.SetTable("SYSPARAM", "[SIGNEDPRID]\r\nNTWAULCA=Y\r\n");
  host_.SetText("SYS:LOGIN:EWM", "Y");
  host_.SetBool("SYS:USER:CERTLOGIN", true);
  host_.QueueCertificatePasswordAnswer(true);
  // The dialog cannot be shown, so the exchange counts as cancelled even though an OK answer was
  // queued.
  host_.FailSystemCommands("host busy");
  EXPECT_EQ(SendExpectingRefusal("NTWAULCA"), "您已取消操作");
  EXPECT_TRUE(bank_->Requests().empty());
}

TEST_F(CommTest, ConfirmationGivenOnceHoldsWhileTheModulesCertificateHasAKeyNumber) {
  host_.SetTable("SYSPARAM", "[SIGNEDPRID]\r\nNTOPRLCA=Y\r\n");
  host_.SetText("SYS:LOGIN:EWM", "Y");
  host_.SetBool("SYS:USER:CERTLOGIN", true);
  // No key number source is set here, so the key number comes from the certificate of the
  // g_OvCrypt object set below; with CERTHASCHECK true and a key number, no dialog is asked and
  // none is queued.
  host_.SetBool("SYS:APP:CERTHASCHECK", true);
  // The certificate in use is keyed by the installation's global key.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\KVR\\OvCredit\\Application", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The length 3 counts the terminating NUL of "gk", as REG_SZ data expects.
  RegSetValueExA(key, "GlobalKey", 0, REG_SZ, reinterpret_cast<const BYTE*>("gk"), 3);
  RegCloseKey(key);
  TOvCrypt crypt(host_.LoadLibrary(HostEnv::StageBin() + "/OvCrypt.so"), "OvCredit");
  ASSERT_FALSE(crypt.GetKeyNo().empty());
  g_OvCrypt = &crypt;
  bank_->QueueAnswer("NTOPRLCA", "[NTLCARTNZ]\r\nREQNBR=1 ;\r\n");
  EXPECT_EQ(SendExpectingRefusal("NTOPRLCA"), "");
  // Reset so that the global does not outlive the local crypt object.
  g_OvCrypt = nullptr;
}

TEST_F(CommTest, RequestCheckRefusesBadValuesBeforeSending) {
  struct Case {
    const char* name;
    std::string value;
    bool passes;
  } cases[] = {
      {"plain text", "ABC 123-=;", true},
      {"complete GBK character", "甲乙", true},
      {"tab, LF, FF and CR", "a\tb\nc\fd\re", true},
      {"empty", "", true},
      {"bar", "A|B", false},
      {"control byte", std::string("A\x01", 2), false},
      {"NUL", std::string("A\0B", 3), false},
      {"DEL", "A\x7F", false},
      {"lone lead byte at the end", "A\xB0", false},
      {"lead byte with a bad trail", "\xB0\x20", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bank_->ClearRequests();
    bank_->QueueAnswer("NTCHECK", "[NTCHECKZ]\r\nOK=Y ;\r\n");
    OvIniPlus request, answer;
    request.GetSections()["NTCHECKX"].push_back({{"GOOD", "x"}, {"VALUE", c.value}});
    try {
      com_->Comm(2002, OvString("NTCHECK"), request, answer);
      EXPECT_TRUE(c.passes);
      EXPECT_EQ(answer.GetSections().at("NTCHECKZ").at(0).at("OK"), "Y");
    } catch (const EOvException& e) {
      EXPECT_FALSE(c.passes) << e.Message();
      // The exception's text ends at a NUL byte.
      std::string expected = "请求消息包含非法字符(不支持非可见字符及|):" + c.value;
      // For the NUL case, comparing against c_str() stops the expected text after "A", just as the
      // exception's text does.
      EXPECT_EQ(e.Message(), expected.c_str());
      EXPECT_TRUE(bank_->Requests().empty());
      // Drops the answer the refused case never consumed, so the next case starts with an empty
      // queue.
      bank_->ResetScripting();
    }
  }
}

TEST_F(CommTest, EscapeBreaksKeepsRawLineBreaksInsideOneRecord) {
  // The first GDS value holds a raw CR LF; with escape_breaks true it stays inside the first
  // record instead of splitting it.
  const std::string raw = "[NTLCAINFZ1]\r\nGDS=钢材\r\n一批 ;REQNBR=1 ;\r\nGDS=b ;REQNBR=2 ;\r\n";
  bank_->QueueAnswer("NTLCAINF", raw);
  TIniPlus request, answer;
  request.PutField("NTLCAINFX1", "REQNBR", "1", 0);
  com_->Comm(2002, "NTLCAINF", request, answer, true);
  ASSERT_EQ(answer.GetSectionSize("NTLCAINFZ1"), 2);
  EXPECT_EQ(answer.GetField("NTLCAINFZ1", "GDS", 0), "钢材\r\n一批");
  EXPECT_EQ(answer.GetField("NTLCAINFZ1", "REQNBR", 1), "2");
  EXPECT_TRUE(bank_->RequestsOf("NTLCAINF").at(0).escape_breaks);
}

TEST_F(CommTest, SpeedText) {
  EXPECT_EQ(com_->GetSpeed(), "0.0KB");
  struct Case {
    int speed;
    const char* text;
  } cases[] = {{12345, "12.3KB"}, {999, "0.9KB"}, {0, "0.0KB"}, {1000, "1.0KB"}, {-1, ""}};
  for (const Case& c : cases) EXPECT_EQ(TOvCom::SpeedText(c.speed), c.text) << c.speed;
}

TEST_F(CommTest, GetIniParsesTheNamedTextAndRecordsTheSpeed) {
  // The library reports the bytes of request and answer: about 1150 here.
  const std::string text = "[OTHER]\r\nMAX=20\r\nPAD=" + std::string(1100, 'x') + "\r\n";
  bank_->QueueAnswer("GETINI", text);
  TIni ini;
  com_->GetIni("sysparam.ini", ini);
  EXPECT_EQ(ini.GetProperty("OTHER", "MAX"), "20");
  EXPECT_EQ(bank_->RequestsOf("GETINI").at(0).Parsed().GetField("GETINIX", "NAME", 0),
            "sysparam.ini");
  // About 1150 bytes truncate to "1.1KB".
  EXPECT_EQ(com_->GetSpeed(), "1.1KB");

  bank_->QueueRefusal("GETINI", "CSFL001 文件不存在");
  try {
    com_->GetIni("none.ini", ini);
    FAIL() << "a refused fetch returned";
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(), "CSFL001 文件不存在");
  }
}

// Request values are Base64-encoded before sending, which is why "|" and a control byte pass the
// request check here; answer values are decoded on the way back.
TEST_F(CommTest, CommBase64EncodesRequestValuesAndDecodesTheAnswer) {
  bank_->QueueAnswer("NTIMGSND", "[NTIMGSNDZ]\r\nNAME=" + Base64Encode("图像.jpg") + " ;\r\n");
  OvIniPlus request, answer;
  request.GetSections()["NTIMGSNDX"].push_back({{"DATA", "a|b\x01"}});
  com_->CommBase64(2010, OvString("NTIMGSND"), request, answer);

  EXPECT_EQ(answer.GetSections().at("NTIMGSNDZ").at(0).at("NAME"), "图像.jpg");
  auto sent = bank_->RequestsOf("NTIMGSND");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].channel, 2010);
  EXPECT_EQ(sent[0].Parsed().GetField("NTIMGSNDX", "DATA", 0), Base64Encode("a|b\x01"));
}

TEST_F(CommTest, AllPagesAreJoinedWhileTheBankSaysMore) {
  // With a page size of 2, five rows take three requests (2, 2 and 1); the final check shows that
  // BUSMOD is carried into the continuation request too.
  bank_->SetPageSize(2);
  bank_->registry().Register("NTQACLST", [](TIniPlus& request, ovbank::BankCall& call,
                                             TIniPlus& answer) {
    ovbank::Records rows;
    for (int i = 0; i < 5; ++i) rows.push_back({{"ACCNBR", std::to_string(i)}});
    ovbank::AnswerPage(request, rows, {"NTQACLSTX1", "NTQACLSTZ1", call.page_size, true}, answer);
  });
  TIniPlus request, result;
  request.PutField("NTQACLSTX1", "BUSMOD", "00001", 0);
  CommAllPages(request, result, "NTQACLST");

  ASSERT_EQ(result.GetSectionSize("NTQACLSTZ1"), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(result.GetField("NTQACLSTZ1", "ACCNBR", i), std::to_string(i));
  }
  auto sent = bank_->RequestsOf("NTQACLST");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].Parsed().GetField("NTQACLSTX1", "BUSMOD", 0), "00001");
}

TEST_F(CommTest, PagingStopsWhenTheBankRepeatsItself) {
  // Every page returns the same continuation "A", so paging must stop with OVCD264 and the
  // transaction name rather than loop.
  const std::string stuck = "[CLTDALCOD]\r\nDALCOD=Y ;\r\n[NTLOOPX1]\r\nCTNDTA=A ;\r\n";
  for (int i = 0; i < 3; ++i) bank_->QueueAnswer("NTLOOP", stuck);
  TIniPlus request, result;
  request.PutField("NTLOOPX1", "CTNDTA", "", 0);
  try {
    CommAllPages(request, result, "NTLOOP");
    ADD_FAILURE() << "a repeated continuation was taken";
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(), "OVCD264  ;NTLOOP");
  }
  EXPECT_LE(bank_->RequestsOf("NTLOOP").size(), 3u);
}

// An answer cut short on its way (a dropped connection, a broken bank) loads what arrived: every
// interface either hands back the parse of the text received or raises a clear error.
TEST_F(CommTest, AnswerCutAtEveryLengthLoadsWhatArrived) {
  const std::string full =
      "[NTQRYLCAZ1]\r\nCRTNAM=甲公司 ;REQNBR=1 ;\r\nCRTNAM=乙<+Rx7Ytsc/>丙 ;REQNBR=2 ;\r\n"
      "[NTQRYLCAY1]\r\nCTNDTA=A1 ;\r\n";
  // Every prefix, from empty to whole, is tried with and without escaped breaks. The expected
  // result is what TIniPlus::LoadStream makes of the prefix; both the TIniPlus and the OvIniPlus
  // interfaces must match it or raise a non-empty error.
  for (size_t n = 0; n <= full.size(); ++n) {
    const std::string arrived = full.substr(0, n);
    for (bool escape_breaks : {false, true}) {
      SCOPED_TRACE("cut at " + std::to_string(n) + (escape_breaks ? ", escaped" : ""));
      TIniPlus expected;
      expected.LoadStream(arrived, escape_breaks);

      bank_->QueueAnswer("NTQRYLCA", arrived);
      TIniPlus request, answer;
      request.PutField("NTQRYLCAX1", "REQNBR", "1", 0);
      try {
        com_->Comm(2002, "NTQRYLCA", request, answer, escape_breaks);
        EXPECT_EQ(answer.ToStream(), expected.ToStream());
      } catch (const EOvException& e) {
        EXPECT_FALSE(e.Message().empty());
      }

      bank_->QueueAnswer("NTQRYLCA", arrived);
      OvIniPlus base_request, base_answer;
      base_request.GetSections()["NTQRYLCAX1"].push_back({{"REQNBR", "1"}});
      try {
        com_->Comm(2002, OvString("NTQRYLCA"), base_request, base_answer, escape_breaks);
        EXPECT_EQ(base_answer.ToText(), expected.ToStream());
      } catch (const EOvException& e) {
        EXPECT_FALSE(e.Message().empty());
      }
      // A short answer is no session time-out: the next exchange still reaches the bank.
      bank_->QueueAnswer("NTQRYLCA", "[OKZ]\r\nOK=Y ;\r\n");
      EXPECT_EQ(SendExpectingRefusal("NTQRYLCA"), "");
      // Clears anything left queued, so the next cut length starts with an empty queue.
      bank_->ResetScripting();
    }
  }
}

// A refusal whose text is cut short raises exactly the text received, and latches the session
// time-out only when the whole code arrived.
TEST_F(CommTest, RefusalTextCutAtEveryLengthLatchesOnlyOnAWholeCode) {
  for (const std::string full : {"FSSC019 会话已超时", "FSSC020 会话已超时", "CSAC034 账户不存在"}) {
    // Lengths start at 1, so an empty refusal text is not tried.
    for (size_t n = 1; n <= full.size(); ++n) {
      const std::string text = full.substr(0, n);
      SCOPED_TRACE(text);
      host_.SetBool("SessionOutOfTime", false);
      bank_->ResetScripting();
      bank_->RefuseNext("NTQRYLCA", text);
      EXPECT_EQ(SendExpectingRefusal("NTQRYLCA"), text);
      // A cut such as "FSSC01" must not latch; "FSSC019" or more does.
      const bool latched = text.find("FSSC019") != std::string::npos ||
                           text.find("FSSC020") != std::string::npos;
      bank_->QueueAnswer("NTQRYLCA", "[OKZ]\r\nOK=Y ;\r\n");
      EXPECT_EQ(SendExpectingRefusal("NTQRYLCA"), latched ? "会话超时，请重新登录" : "");
    }
  }
}

TEST(CompleteUrlTest, SchemeIsAddedWhenMissing) {
  struct Case {
    const char* address;
    const char* url;
  } cases[] = {
      {"bank.example:443/x", "https://bank.example/x"},
      {"bank.example/x", "http://bank.example/x"},
      {"HTTP://bank.example", "HTTP://bank.example"},
      {"https://bank.example:443/x", "https://bank.example:443/x"},
  };
  // A missing scheme is chosen by the port: ":443" gives https and the port is dropped, no port
  // gives http. An address that already has a scheme is kept as written, letter case and port
  // included.
  for (const Case& c : cases) EXPECT_EQ(TOvCom::CompleteUrl(c.address), c.url) << c.address;
}

}  // namespace
