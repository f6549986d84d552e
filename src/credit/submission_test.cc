// SubmitApplications on tables of items: the request and the documents it sends, the outcome it
// writes into each item, and what it shows, with a recording exchange and upload instead of a
// bank.
#include "credit/submission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ov_exception.h"
#include "credit/application_faults.h"
#include "credit/credit_text_env.h"
#include "credit/message_text.h"
#include "credit/result_text.h"

namespace {

// Every uploaded contents document is expected to start with this declaration.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n";

// YURREF and TRSAMT always overwrite `extra`. CCYNBR is filled only when absent, so a case can set
// it blank.
Record Item(const std::string& yurref, Record extra = {}) {
  extra["YURREF"] = yurref;
  extra["TRSAMT"] = "100.00";
  if (extra.count("CCYNBR") == 0) extra["CCYNBR"] = "10";
  return extra;
}

// An accepted answer, still waiting (REQSTS "AUT").
Record Accepted(const std::string& yurref, const std::string& reqnbr) {
  return {{"YURREF", yurref},
          {"REQNBR", reqnbr},
          {"ERRCOD", "SUC0000"},
          {"ERRTXT", ""},
          {"REQSTS", "AUT"}};
}

// An accepted answer in the finished state, with the given return flag.
Record Finished(const std::string& yurref, const std::string& reqnbr, const std::string& rtnflg) {
  Record answer = Accepted(yurref, reqnbr);
  answer["REQSTS"] = "FIN";
  answer["RTNFLG"] = rtnflg;
  return answer;
}

// A refusal: error code CSLC101 and no request number.
Record Refused(const std::string& yurref, const std::string& text) {
  return {{"YURREF", yurref}, {"REQNBR", ""}, {"ERRCOD", "CSLC101"}, {"ERRTXT", text}};
}

class SubmissionTest : public ::testing::Test {
 protected:
  // The upload answers "IF" followed by the running count, so the n-th uploaded document gets
  // "IFn". A failing upload raises before it records anything.
  SubmissionTest() {
    services_.max_package = 3;
    services_.upload = [this](const std::string& yurref, const std::string& text) {
      if (fail_upload_) throw EOvException("上传文件失败");
      documents_.push_back(text);
      uploads_.push_back(yurref);
      return "IF" + std::to_string(documents_.size());
    };
    // The exchange keeps each request, both as text and as an object for Section. It answers with
    // whatever `answers_` holds as NTLCARTNZ, whatever the request asked.
    services_.exchange = [this](TIniPlus& request, TIniPlus& answer) {
      requests_.push_back(request.ToStream());
      request_ = request;
      answer.SetVecProperty("NTLCARTNZ", answers_);
    };
    services_.show = [this](const std::string& code) { shown_.push_back(code); };
    services_.show_error = [this](const std::string& text) { shown_.push_back("error " + text); };
  }

  // Every submission uses business mode "M1" and, unless told otherwise, the single form.
  bool Submit(Records& items, const AttachmentNumbers& attachments = {}, bool single = true) {
    return SubmitApplications("M1", items, attachments, single, services_);
  }
  // Reads every row of a section of the last request the exchange saw.
  Records Section(const std::string& name) {
    Records records;
    for (int i = 0; i < request_.GetSectionSize(name); ++i) {
      Record record;
      request_.GetProperty(record, name, i);
      records.push_back(record);
    }
    return records;
  }

  // Lets a test switch the language in which captions and messages are given.
  CreditTextEnv env_;
  SubmissionServices services_;
  Records answers_;
  bool fail_upload_ = false;
  std::vector<std::string> documents_, uploads_, requests_, shown_;
  TIniPlus request_;
};

TEST_F(SubmissionTest, PackageSizeIsCheckedBeforeAnyUpload) {
  struct Case {
    const char* name;
    size_t count;
    bool result;
    size_t uploads;
    std::string shown;
  } cases[] = {
      {"empty", 0, true, 0, "OVPY070"},
      {"exactly the maximum", 3, true, 3, ""},
      {"one more than the maximum", 4, false, 0, "OVPY071  ;3"},
  };
  // The fixture persists across cases, so each case clears what the last one recorded.
  for (const Case& c : cases) {
    documents_.clear();
    shown_.clear();
    requests_.clear();
    Records items;
    answers_.clear();
    for (size_t i = 0; i < c.count; ++i) {
      items.push_back(Item("R" + std::to_string(i)));
      answers_.push_back(Accepted("R" + std::to_string(i), "LC" + std::to_string(i)));
    }
    EXPECT_EQ(Submit(items, {}, false), c.result) << c.name;
    EXPECT_EQ(documents_.size(), c.uploads) << c.name;
    // Whenever anything was uploaded, exactly one request is sent.
    EXPECT_EQ(requests_.size(), c.uploads == 0 ? 0u : 1u) << c.name;
    // A batch without a result view shows one message per item, so the case at the maximum does
    // not compare what was shown.
    if (!c.shown.empty()) {
      EXPECT_EQ(shown_, std::vector<std::string>{c.shown}) << c.name;
    }
  }
}

TEST_F(SubmissionTest, RequestHoldsModeItemsAndFilesInOrder) {
  // The values given for BNKFLG, DRWBNK and ISUMOD are there to be overwritten by the fixed
  // fields.
  Records items = {Item("B2", {{"BNKFLG", "N"}, {"DRWBNK", ""}, {"ISUMOD", "XX"}}), Item("A1")};
  answers_ = {Accepted("B2", "LC2"), Accepted("A1", "LC1")};
  // The map orders its keys, so A1's attachments come before B2's in the request, even though B2
  // is the first item.
  AttachmentNumbers attachments = {{"B2", {"AT3", "AT1"}}, {"A1", {"AT2"}}};
  ASSERT_TRUE(Submit(items, attachments, false));

  EXPECT_EQ(Section("NTOPRMODX"), (Records{{{"BUSMOD", "M1"}}}));
  Records sent = Section("NTOPRLCAX1");
  ASSERT_EQ(sent.size(), 2u);
  const Record fixed = {{"ISUMOD", "FT"},           {"LCCTYP", "AA"},  {"BNKFLG", "Y"},
                        {"BNFCNR", "CHN"},          {"ADVBNK", ""},    {"ADVBAD", ""},
                        {"AVLBNK", "ANY BANK"},     {"TRNFRB", "N"},   {"CONFMT", "N"},
                        {"DRWBNK", "ISSUING BANK"}, {"IVCPER", "100"}, {"RSV30Z", "Y"}};
  for (const auto& [key, value] : fixed) {
    EXPECT_EQ(sent[0][key], value) << key << " overwritten with its fixed value";
  }
  EXPECT_EQ(sent[0]["YURREF"], "B2") << "items keep their order";
  // Documents are numbered in item order: B2 is uploaded first and gets IF1.
  EXPECT_EQ(sent[0]["IFSNBR"], "IF1");
  EXPECT_EQ(sent[1]["IFSNBR"], "IF2");
  EXPECT_EQ(sent[0].count("RETMSG"), 0u) << "the outcome is written after sending";
  // Each item's document, then the attachments by ascending reference in list order.
  EXPECT_EQ(Section("NTOPRATHY1"), (Records{{{"YURREF", "B2"}, {"IFSNBR", "IF1"}},
                                            {{"YURREF", "A1"}, {"IFSNBR", "IF2"}},
                                            {{"YURREF", "A1"}, {"IFSNBR", "AT2"}},
                                            {{"YURREF", "B2"}, {"IFSNBR", "AT3"}},
                                            {{"YURREF", "B2"}, {"IFSNBR", "AT1"}}}));
  EXPECT_EQ(uploads_, (std::vector<std::string>{"B2", "A1"}));
}

TEST_F(SubmissionTest, DocumentTextsOfItems) {
  struct Case {
    const char* name;
    Record item;
    std::string body;
  } cases[] = {
      {"no document keys", Item("R1"), "<DATA><BIL/><ADT><ADTFLG>Y</ADTFLG></ADT></DATA>"},
      {"amount tolerance without UPFLOAT", Item("R2", {{"CRTAMTFLAG", "Y"}, {"ATDFLOAT", "5"}}),
       "<DATA><BIL/><ADT><ADTFLG>Y</ADTFLG><ATDFLOAT>5</ATDFLOAT><CRTAMTFLAG>Y</CRTAMTFLAG>"
       "<UPDOWNFLOAT></UPDOWNFLOAT><UPFLOAT></UPFLOAT></ADT></DATA>"},
      {"markup in a value is escaped", Item("R3", {{"GDS", "钢材<1&2>"}, {"NTC", "a]]>b"}}),
       "<DATA><BIL/><ADT><ADTFLG>Y</ADTFLG></ADT><GDS>钢材&lt;1&amp;2&gt;</GDS>"
       "<NTC>a]]&gt;b</NTC></DATA>"},
      {"a GBK character outside GB2312 is kept as GBK", Item("R4", {{"GDS", "喆"}}),
       "<DATA><BIL/><ADT><ADTFLG>Y</ADTFLG></ADT><GDS>喆</GDS></DATA>"},
  };
  for (Case& c : cases) {
    documents_.clear();
    answers_ = {Accepted(c.item["YURREF"], "LC1")};
    Records items = {c.item};
    ASSERT_TRUE(Submit(items)) << c.name;
    ASSERT_EQ(documents_.size(), 1u) << c.name;
    EXPECT_EQ(documents_[0], kDeclaration + c.body) << c.name;
  }
  Records items = {Item("R2", {{"CRTAMTFLAG", "Y"}})};
  answers_ = {Accepted("R2", "LC1")};
  Submit(items);
  // Writing the empty UPFLOAT into the document also adds the key to the item itself.
  EXPECT_EQ(items[0].count("UPFLOAT"), 1u) << "the empty key joins the item too";
}

TEST_F(SubmissionTest, AValueWithoutGbkFormIsRefusedNamingItsField) {
  // Neither value has a GBK form, so the package stops before any upload or request.
  for (const std::string& bad : {std::string("\x81\x20", 2), std::string("a\x01") + "b"}) {
    documents_.clear();
    shown_.clear();
    requests_.clear();
    Records items = {Item("R1", {{"NTC", bad}})};
    EXPECT_FALSE(Submit(items));
    EXPECT_TRUE(documents_.empty());
    EXPECT_TRUE(requests_.empty());
    // The error names the NTC field by its caption on the form, not by its key.
    EXPECT_EQ(shown_, std::vector<std::string>{"error OVCD246  ;备注"})
        << "the field named as the form shows it";
  }
}

// An item the bank would refuse, or that the request cannot carry, stops the whole package before
// the first contents document is uploaded, naming the field as the form shows it.
TEST_F(SubmissionTest, AnItemTheBankWouldRefuseStopsThePackageBeforeAnyUpload) {
  // The one permitted beneficiary that the good items use, and that restricted cases are checked
  // against.
  const Records permitted = {{{"CRTSQN", "0001"}, {"CRTNAM", "甲公司"}, {"CRTACC", "111"}}};
  struct Case {
    const char* name;
    Record bad;  // the second item's fields
    bool restricted;
    std::string fault;  // the fault's message
  } cases[] = {
      {"no reference", {{"YURREF", " "}}, false, "OVCD333"},
      {"a zero amount", {{"TRSAMT", "0.00"}}, false, "OVCD334"},
      {"a negative amount", {{"TRSAMT", "-5.00"}}, false, "OVCD334"},
      {"an amount that is none", {{"TRSAMT", ""}}, false, "OVCD334"},
      {"a negative margin", {{"MGLAMT", "-0.01"}}, false, "OVCD335"},
      {"an account without its currency", {{"CCYNBR", " "}}, false, "OVCD450"},
      {"an insured amount of zero", {{"INSURANCE", "1"}, {"INSURAMT", "0"}}, false, "OVCD336"},
      {"a beneficiary outside the permitted list",
       {{"BNFNAM", "乙公司"}, {"BNFACC", "111"}},
       true,
       "OVCD338"},
      {"a separator in the district",
       {{"BNFADR", "x ;y"}, {"BNFDTR", "x ;y"}},
       false,
       "OVMF150  ;区县"},
      {"goods without a GBK form",
       {{"GDS", std::string("\x81\x20", 2)}},
       false,
       "OVCD246  ;货物描述"},
  };
  // Each case sends a good item followed by the bad one. The bad one is expected to be named in
  // OVCD337 as place 2, with its reference and its fault's text. Sent alone, it shows the fault's
  // code bare.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    documents_.clear();
    shown_.clear();
    requests_.clear();
    services_.restricted = c.restricted;
    services_.permitted = permitted;
    Record good = Item("R1", {{"BNFNAM", "甲公司"}, {"BNFACC", "111"}});
    Record bad = Item("R2", {{"BNFNAM", "甲公司"}, {"BNFACC", "111"}});
    for (const auto& [key, value] : c.bad) bad[key] = value;
    Records batch = {good, bad};
    EXPECT_FALSE(Submit(batch, {}, false));
    EXPECT_TRUE(documents_.empty()) << "nothing uploaded";
    EXPECT_TRUE(requests_.empty()) << "nothing sent";
    // The reference is read through Field, so the blank-reference case compares with what Field
    // gives for it.
    std::string reference = Field(bad, "YURREF");
    EXPECT_EQ(shown_, std::vector<std::string>{"error OVCD337  ;2 ;" + reference + " ;" +
                                               MessageText(c.fault)});
    shown_.clear();
    Records single = {bad};
    EXPECT_FALSE(Submit(single));
    EXPECT_EQ(shown_, std::vector<std::string>{"error " + c.fault});
    EXPECT_TRUE(documents_.empty());
  }
  services_.restricted = true;
  // The test expects spaces around the name and account not to affect the match with the permitted
  // list.
  Records items = {Item("R1", {{"BNFNAM", " 甲公司"}, {"BNFACC", "111 "}})};
  answers_ = {Accepted("R1", "LC1")};
  EXPECT_TRUE(Submit(items)) << "a permitted beneficiary passes";
}

TEST_F(SubmissionTest, FieldsAreNamedAsTheFormShowsThemInTheUsersLanguage) {
  struct Case {
    const char* key;
    const char* chinese;
    const char* english;
  } cases[] = {
      {"GDS", "货物描述", "Goods"},
      {"LADINGCONSIGNEE", "全套提单 - 收货人", "Full set of B/L - Consignee"},
      {"NTC", "备注", "Remarks"},
      {"UPDOWNFLOAT", "上下浮动(%)", "Plus/minus (%)"},
      {"BNFADR", "区县", "District"},
      {"ACCNBR", "申请人账号", "Debit account"},
      {"NOSUCHKEY", "NOSUCHKEY", "NOSUCHKEY"},
  };
  // A key with no caption comes back as the key itself, in either language.
  for (const Case& c : cases) EXPECT_EQ(ApplicationFieldCaption(c.key), c.chinese) << c.key;
  env_.UseLanguage("English");
  for (const Case& c : cases) EXPECT_EQ(ApplicationFieldCaption(c.key), c.english) << c.key;
}

TEST_F(SubmissionTest, AnswersAreMatchedByReferenceTheLastOneWinning) {
  Records items = {Item("R1"), Item("R1"), Item("R2"), Item("R3")};
  // Four items exceed the fixture's maximum of 3, so the maximum is raised.
  services_.max_package = 10;
  // The two R1 answers both match both R1 items, and the later refusal decides them. The R9 answer
  // matches no item. R3 gets no answer.
  answers_ = {Accepted("R1", "LC1"), Refused("R1", "金额必须大于零"), Accepted("R2", "LC2"),
              Accepted("R9", "LC9")};
  ASSERT_TRUE(Submit(items, {}, false));
  const std::string failed = MessageText("OVMF142");
  for (int i : {0, 1}) {
    EXPECT_EQ(items[i]["ERRCOD"], "CSLC101") << i;
    EXPECT_EQ(items[i]["RETMSG"], failed + "金额必须大于零") << i;
    EXPECT_EQ(items[i].count("REQNBR"), 0u) << i;
    EXPECT_TRUE(ResultFailed(items[i])) << i;
  }
  EXPECT_FALSE(ResultFailed(items[2]));
  // An unanswered item keeps empty ERRCOD and ERRTXT, and its RETMSG carries the failure prefix
  // with OVPY269.
  EXPECT_TRUE(ResultFailed(items[3])) << "an item the bank did not answer failed";
  EXPECT_EQ(items[2]["ERRCOD"], "SUC0000");
  EXPECT_EQ(items[2]["REQNBR"], "LC2");
  EXPECT_EQ(items[2]["RETMSG"],
            MessageText("OVMF143") + ":等待审批" + MessageText("OVPY268  ;LC2"));
  EXPECT_EQ(items[3]["ERRCOD"], "");
  EXPECT_EQ(items[3]["ERRTXT"], "");
  EXPECT_EQ(items[3]["RETMSG"], failed + MessageText("OVPY269"))
      << "an item the bank did not answer is not reported as submitted";
  // With no batch view, each of the four results is shown as its own message.
  EXPECT_EQ(shown_.size(), 4u) << "without a batch view each result is shown";
}

// The answer follows the bank's acceptance, not the words in RETMSG. A finished item whose text
// holds a failure word still answers true. In every case, the first item's RETMSG is what OVPY073
// shows.
TEST_F(SubmissionTest, SingleResultFollowsTheFirstItemsText) {
  struct Case {
    const char* name;
    Record answer;
    bool result;
  } cases[] = {
      {"accepted", Accepted("R1", "LC7"), true},
      // The state's name holds the failure text ("执行失败"); the bank accepted the item.
      {"accepted, its text holding the failure word", Finished("R1", "LC7", "F"), true},
      {"refused", Refused("R1", "最迟装运日不能晚于有效期"), false},
      {"not answered", Refused("OTHER", "x"), false},
  };
  for (const Case& c : cases) {
    shown_.clear();
    answers_ = {c.answer};
    Records items = {Item("R1")};
    EXPECT_EQ(Submit(items), c.result) << c.name;
    EXPECT_EQ(shown_, std::vector<std::string>{"OVPY073  ;" + items[0]["RETMSG"]}) << c.name;
  }
}

TEST_F(SubmissionTest, AFailureStopsTheRestAndKeepsWhatWasWritten) {
  Records items = {Item("R1"), Item("R2")};
  // The first upload raises. The first item has already received its fixed fields, and the second
  // item is never reached.
  fail_upload_ = true;
  EXPECT_FALSE(Submit(items, {}, false));
  EXPECT_EQ(shown_, std::vector<std::string>{"error 上传文件失败"});
  EXPECT_TRUE(requests_.empty());
  EXPECT_EQ(items[0]["ISUMOD"], "FT") << "the fixed fields written so far stay";
  EXPECT_EQ(items[1].count("ISUMOD"), 0u);

  fail_upload_ = false;
  shown_.clear();
  // The second run uses the single form with two items. A raising exchange leaves no item with a
  // RETMSG.
  services_.exchange = [](TIniPlus&, TIniPlus&) { throw EOvException("CSCM999 通讯中断"); };
  EXPECT_FALSE(Submit(items));
  EXPECT_EQ(shown_, std::vector<std::string>{"error CSCM999 通讯中断"});
  EXPECT_EQ(items[0].count("RETMSG"), 0u);
}

TEST_F(SubmissionTest, BatchResultsGoToTheBatchView) {
  Records seen;
  // With a batch view set, results go only to the view, and nothing is shown as a message.
  services_.show_batch_result = [&](const Records& items) { seen = items; };
  Records items = {Item("R1"), Item("R2")};
  answers_ = {Accepted("R1", "LC1"), Refused("R2", "币种必须为人民币")};
  EXPECT_TRUE(Submit(items, {}, false)) << "a batch answers true whatever its items say";
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1]["ERRTXT"], "币种必须为人民币");
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
