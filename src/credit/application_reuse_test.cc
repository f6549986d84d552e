// An earlier application copied from what the bank keeps of it, a draft copied in its list, and
// the terms a template keeps: one table decides which keys each takes.
#include "credit/application_reuse.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/ov_exception.h"
#include "credit/application_faults.h"
#include "credit/application_record.h"
#include "credit/contents_document.h"
#include "credit/credit_test_env.h"

namespace {

// An application as the pages give it, with documents and terms in its contents document.
// clang-format off
Record SubmittedApplication() {
  // Holds keys of every kind the table treats differently: the reference and dates that a copy
  // drops, the amounts that only a template drops, and the document and term keys that Submit
  // moves into the contents document.
  return {{"YURREF", "KVR-COPY-1"},    {"EPRDAT", "20990630"},      {"PLCPST", "深圳"},
          {"ACCNBR", "A1"},            {"CCYNBR", "10"},            {"ACCBBK", "75"},
          {"APPADR", "深圳市福田区"},  {"APPPST", "518000"},        {"BNFNAM", "乙公司"},
          {"BNFSQN", "KVR0000101"},    {"BNFPVC", "浙江省"},        {"BNFCTY", "杭州市"},
          {"BNFDTR", "西湖区"},        {"BNFPST", "310012"},        {"BNFADR", "浙江省杭州市西湖区"},
          {"BNFACC", "123"},           {"BNFBNK", "示范银行杭州分行"}, {"CTYCOD", "3301"},
          {"EPTDAT", "20990110"},      {"EPTTIM", "09"},            {"SHPFRM", "杭州"},
          {"TRNSPT", "深圳"},          {"LTTSHP", "20990531"},      {"CTRNBR", "HT-1"},
          {"GDS", "真丝面料 3000 米"}, {"PRDPRS", "20990615"},      {"TRSAMT", "860000.00"},
          {"MGLAMT", "86000.00"},      {"PRTSHP", "N"},             {"TRNSHP", "Y"},
          {"DRFTIM", "US"},            {"AVLTYP", "DP"},            {"DFRTYP", "3"},
          {"SPCDAT", "20990701"},      {"INVOICE", "Y"},            {"SEA", "A"},
          {"LADINGORIGINAL", "3"},     {"LADINGDUPLICATE", "2"},    {"LADINGCONSIGNEE", "凭指示"},
          {"LADINGFEE", "N"},          {"INSURANCE", "2"},          {"INSURDUP", "1"},
          {"INSURAMT", "946000.00"},   {"INSURTRYE", "一切险"},     {"NTC", "请尽快开证"},
          {"CTTNAM", "张经理"},        {"CTTTEL", "0755-88888888"}, {"NTFCH1", "zhang@example.cn"},
          {"NTFCH2", "13800000000"}};
}
// clang-format on

class ApplicationReuseTest : public ::testing::Test {
 protected:
  // Submits `application` to the bank with its contents document kept as "DOC1"; answers the
  // request number.
  std::string Submit(Record application) {
    // The document is built from the full application before any key is erased, so the Fetcher can
    // hand back the terms that the bank's fields lack.
    document_ = BuildContentsDocument(application);
    ovbank::Application app;
    app.yurref = Field(application, "YURREF");
    app.busmod = "M1";
    app.oprlgn = "op1";
    app.fields = application;
    // The bank keeps what the request carried; the documents and terms travel in the document.
    for (const char* key :
         {"GDS", "NTC", "SEA", "LADINGORIGINAL", "LADINGDUPLICATE", "LADINGCONSIGNEE", "LADINGFEE",
          "INVOICE", "INSURANCE", "INSURDUP", "INSURAMT", "INSURTRYE"}) {
      // The erased keys can reach the copy only through the contents document, so seeing them come
      // back proves that the query merged the document.
      app.fields.erase(key);
    }
    // The document number must match what Fetcher expects; ATHFLG is set so that the copy test can
    // see the attachment flag dropped.
    app.fields["IFSNBR"] = "DOC1";
    app.fields["ATHFLG"] = "Y";
    return env_.bank().state().SubmitApplication(app, "经办");
  }
  ContentsFetcher Fetcher() {
    return [this](const std::string& ifsnbr) {
      // Fails the test if the query asks for any document other than the one Submit stored.
      EXPECT_EQ(ifsnbr, "DOC1");
      return document_;
    };
  }

  CreditTestEnv env_;
  std::string document_;
};

TEST_F(ApplicationReuseTest, TheTableNamesEveryKeyOfTheApplicationRecordOnce) {
  std::set<std::string> table;
  for (size_t i = 0; i < kReuseKeyCount; ++i) {
    // insert().second is false for a key seen before, so a key listed twice is reported by name.
    EXPECT_TRUE(table.insert(kReuseKeys[i].key).second) << kReuseKeys[i].key << " twice";
    EXPECT_NE(ApplicationFieldControl(kReuseKeys[i].key), "") << kReuseKeys[i].key;
  }
  // With every key unique, an equal count means the table is exactly as long as the application
  // key list, with nothing missing and nothing extra.
  EXPECT_EQ(table.size(), kApplicationKeyCount);
}

TEST_F(ApplicationReuseTest, ACopyKeepsTheTermsAndLeavesReferenceDatesAndAttachmentsEmpty) {
  env_.SeedModes(false);
  const Record original = SubmittedApplication();
  Record copy = FetchApplicationCopy(Submit(original), Fetcher());
  for (const char* key :
       {"YURREF", "EPRDAT", "EPTDAT", "EPTTIM", "LTTSHP", "PRDPRS", "SPCDAT", "ATHFLG", "IFSNBR",
        "REQNBR", "REQSTS", "RTNFLG", "OPRLGN", "LGNNAM", "C_TRSAMT", "U_TRSAMT", "C_ACCNBR"}) {
    // The list mixes table keys that a copy drops (reference, dates) with keys outside the table
    // altogether (request number, states, operator, display keys, attachment flag), all of which
    // must be absent.
    EXPECT_EQ(copy.count(key), 0u) << key;
  }
  for (const auto& [key, value] : original) {
    // Dropped keys are skipped; any key the copy does keep must equal the submitted value, so
    // nothing is altered on the way through the bank and the document.
    if (copy.count(key) == 0) continue;
    EXPECT_EQ(copy.at(key), value) << key;
  }
  // The bank's fields and the document's both come back.
  for (const char* key : {"BNFNAM", "BNFACC", "TRSAMT", "MGLAMT", "DRFTIM", "DFRTYP", "ACCNBR",
                          "GDS", "SEA", "LADINGCONSIGNEE", "INSURAMT", "NTC", "CTTNAM", "NTFCH2"}) {
    // Field returns the value or nothing, so this fixed list also fails on an empty copy, which
    // the loop above would let pass.
    EXPECT_EQ(Field(copy, key), Field(original, key)) << key;
  }
}

TEST_F(ApplicationReuseTest, ACopyOfAnApplicationTheBankDoesNotKnowIsRefused) {
  try {
    FetchApplicationCopy("RQ-NONE", Fetcher());
    ADD_FAILURE() << "copied";
  } catch (const EOvException& e) {
    // An unknown request number fails inside the query, whose error carries CSLC001, before the
    // OVCD410 branch is reached.
    EXPECT_NE(e.Message().find("CSLC001"), std::string::npos) << e.Message();
  }
  // The queued answer carries only a request number, which the query turns into no detail, so this
  // time FetchApplicationCopy itself raises OVCD410.
  env_.bank().QueueAnswer("NTLCAINF", "[NTLCAINFX1]\r\nREQNBR=RQ-EMPTY ;\r\n");
  try {
    FetchApplicationCopy("RQ-EMPTY", Fetcher());
    ADD_FAILURE() << "copied";
  } catch (const EOvException& e) {
    // The message text is the code, then the separator, then the request number as its parameter.
    EXPECT_EQ(e.Message(), "OVCD410  ;RQ-EMPTY");
  }
}

TEST_F(ApplicationReuseTest, ATemplateLeavesOutTheAmountsAsWell) {
  Record terms = TemplateTermsOf(SubmittedApplication());
  for (const char* key : {"YURREF", "EPRDAT", "EPTDAT", "LTTSHP", "PRDPRS", "SPCDAT", "TRSAMT",
                          "MGLAMT", "INSURAMT"}) {
    // Besides the reference and the dates, the template also drops the amount, the margin and the
    // insured amount.
    EXPECT_EQ(terms.count(key), 0u) << key;
  }
  EXPECT_EQ(Field(terms, "BNFNAM"), "乙公司");
  EXPECT_EQ(Field(terms, "INSURANCE"), "2");
  EXPECT_EQ(Field(terms, "DFRTYP"), "3");
  // Keys outside the application record are no terms.
  EXPECT_EQ(TemplateTermsOf({{"REQNBR", "1"}, {"C_TRSAMT", "1.00"}}).size(), 0u);
}

TEST_F(ApplicationReuseTest, ADraftCopyGetsAFreeReferenceAndToday) {
  Records drafts = {{{"YURREF", "20240105093000"}}, {{"YURREF", "20240105093000-2"}}};
  // The base and its "-2" are both taken, so "-3" comes out; a different `now` clashes with
  // nothing and is returned as is.
  EXPECT_EQ(NewDraftReference("20240105093000", drafts), "20240105093000-3");
  EXPECT_EQ(NewDraftReference("20240105093001", drafts), "20240105093001");

  Record draft = SubmittedApplication();
  // A stale display date is planted to show that CompleteDraft derives it again from the new
  // EPTDAT and the kept EPTTIM "09".
  draft["C_EPTDAT"] = "2099-01-10 09:00:00";
  // No own-bank rule is passed.
  Record copy = DraftCopyOf(draft, "20240105093000-3", "20240105", nullptr);
  EXPECT_EQ(copy.at("YURREF"), "20240105093000-3");
  EXPECT_EQ(copy.at("EPTDAT"), "20240105");
  EXPECT_EQ(copy.at("C_EPTDAT"), "2024-01-05 09:00:00");
  EXPECT_EQ(copy.at("GDS"), draft.at("GDS"));
  // The amount survives a draft copy, unlike a template.
  EXPECT_EQ(copy.at("TRSAMT"), draft.at("TRSAMT"));
}

}  // namespace
