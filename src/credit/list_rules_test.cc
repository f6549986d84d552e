// The rules the list forms share, run without toolkit and without bank: query conditions, date
// types, status strings, list paging through a fake exchange, and processing in packages through
// a fake sender.
#include <gtest/gtest.h>
#include <ovwin.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/ov_exception.h"
#include "credit/account_entry.h"
#include "credit/batch_rules.h"
#include "credit/credit_text_env.h"
#include "credit/list_export.h"
#include "credit/list_process.h"
#include "credit/list_query.h"
#include "credit/list_summary.h"
#include "credit/message_text.h"
#include "credit/result_text.h"
#include "refdata/field_rules.h"
#include "test_files.h"

namespace {

// Each test builds its own CreditTextEnv; the bank-name test switches its language through env_.
class ListRulesTest : public ::testing::Test {
 protected:
  CreditTextEnv env_;
};

// Width in leap-year 2024: January's 31, February's 29 and March's 31 days take 20240101 to
// 20240401 in 91 days, so 20240410 lies exactly 100 days on and is accepted, while 20240411 at 101
// gives OVCD106. 20231201 to 20240310 is 31+31+29+9 = 100 days. The reversed pair under the
// hundred-day rule is also wider than 100 days yet gets OVCD097, so reversal is checked before
// width.
TEST_F(ListRulesTest, DateRangeChecksInOrder) {
  struct Case {
    const char* name;
    const char* begin;
    const char* end;
    DateRangeRule rule;
    const char* code;
    const char* key;
  } cases[] = {
      {"open range", "", "", kOptionalDates, "", ""},
      {"only an end", "", "20240131", kOptionalDates, "", ""},
      {"not a date", "20240230", "20240301", kOptionalDates, "OVMF100", "BGNDAT"},
      {"end not a date", "20240101", "2024013", kOptionalDates, "OVMF100", "ENDDAT"},
      {"reversed", "20240202", "20240201", kOptionalDates, "OVCD097", "BGNDAT"},
      {"no limit without rule", "20200101", "20241231", kOptionalDates, "", ""},
      {"begin required", "", "20240131", kRequiredHundredDays, "OVCD104", "BGNDAT"},
      {"end required", "20240101", "", kRequiredHundredDays, "OVCD105", "ENDDAT"},
      {"reversed before width", "20240501", "20240101", kRequiredHundredDays, "OVCD097", "BGNDAT"},
      {"exactly 100 days", "20240101", "20240410", kRequiredHundredDays, "", ""},
      {"101 days", "20240101", "20240411", kRequiredHundredDays, "OVCD106", "BGNDAT"},
      {"100 days over a leap day and a year end", "20231201", "20240310", kRequiredHundredDays, "",
       ""},
  };
  for (const Case& c : cases) {
    ConditionFault fault = CheckDateRange(c.begin, c.end, c.rule);
    EXPECT_EQ(fault.code, c.code) << c.name;
    EXPECT_EQ(fault.key, c.key) << c.name;
  }
}

// A text comparison puts "9.99" above "10.00" because '9' sorts after '1'. The amounts must be
// read as decimals, taking in grouping commas ("1,000.00" is 1000), trailing zeros ("0.1" equals
// "0.10") and the sign ("-0.00" equals "0"). The 17-digit pair has 19 significant digits, more
// than a double holds, so both would round to one value. An empty minimum skips the comparison,
// and an unreadable amount is refused on its own key.
TEST_F(ListRulesTest, AmountRangeComparesDecimalsNotTexts) {
  struct Case {
    const char* minimum;
    const char* maximum;
    const char* code;
    const char* key;
  } cases[] = {
      {"9.99", "10.00", "", ""},  // a text comparison would refuse this
      {"1,000.00", "999.99", "OVCD100", "MINAMT"},
      {"0.1", "0.10", "", ""},
      {"-5", "-6", "OVCD100", "MINAMT"},
      {"-6", "5", "", ""},
      {"-0.00", "0", "", ""},
      // Beyond what a double tells apart.
      {"12345678901234567.01", "12345678901234567.00", "OVCD100", "MINAMT"},
      {"", "5", "", ""},
      {"1x", "5", "OVMF003", "MINAMT"},
      {"1", "5y", "OVMF003", "MAXAMT"},
  };
  for (const Case& c : cases) {
    ConditionFault fault = CheckAmountRange(c.minimum, c.maximum);
    EXPECT_EQ(fault.code, c.code) << c.minimum << " .. " << c.maximum;
    EXPECT_EQ(fault.key, c.key) << c.minimum << " .. " << c.maximum;
  }
}

TEST_F(ListRulesTest, DateTypesAndStatusStrings) {
  struct Case {
    const DateTypes* types;
    const char* code;  // the text picked; "" picks a text no type has
    const char* flag;
  } cases[] = {
      {&kProcessingDateTypes, "OVCD098", "A"},  {&kProcessingDateTypes, "OVCD099", "B"},
      {&kProcessingDateTypes, "", "B"},         {&kApplicantDateTypes, "OVCD205", "C"},
      {&kApplicantDateTypes, "OVCD099", "B"},   {&kBeneficiaryDateTypes, "OVCD206", "O"},
      {&kBeneficiaryDateTypes, "OVCD205", "C"},
  };
  for (const Case& c : cases) {
    // An empty code becomes "?", a text no date type has, so DateFlagOf must fall back to the last
    // type's flag: B for the processing types.
    std::string text = *c.code ? MessageText(c.code) : "?";
    EXPECT_EQ(DateFlagOf(*c.types, text), c.flag) << c.code;
  }
  EXPECT_EQ(DateTypeTexts(kApplicantDateTypes).size(), 3u);

  struct Status {
    std::vector<std::string> ticked;
    const char* autstr;
    const char* rtnstr;
  } statuses[] = {
      {{"NTE"}, "NTE", ""},
      {{"B", "AUT", "S"}, "AUTFIN", "SB"},
      {{"AUT", "BNK", "NTE", "S", "R", "F", "D", "C", "B"}, "AUTBNKNTEFIN", "SRFDCB"},
      {{}, "", ""},
  };
  // The strings follow the fixed order AUT, BNK, NTE and S, R, F, D, C, B, whatever order the
  // codes were ticked in: B, AUT, S gives AUTFIN and SB, with FIN added because a return flag is
  // ticked. NTE alone adds no FIN, and nothing ticked gives two empty strings.
  for (const Status& s : statuses) {
    StatusStrings strings = ComposeStatusStrings(s.ticked);
    EXPECT_EQ(strings.autstr, s.autstr) << s.autstr;
    EXPECT_EQ(strings.rtnstr, s.rtnstr) << s.autstr;
  }
}

TEST_F(ListRulesTest, DefaultsAndRequestPerQuery) {
  Record approval = {{"MINAMT", ""}, {"BGNDAT", "20240101"}};
  // MINAMT is present but empty and still gets its default; the approval query takes any operator,
  // so OPRLGN becomes thirty asterisks.
  FillQueryDefaults(kApprovalListQuery, approval);
  EXPECT_EQ(approval["MINAMT"], "0.00");
  EXPECT_EQ(approval["MAXAMT"], "9999999999999.99");
  EXPECT_EQ(approval["OPRLGN"], std::string(30, '*'));
  Record beneficiary;
  FillQueryDefaults(kBeneficiaryListQuery, beneficiary);
  EXPECT_EQ(beneficiary.count("OPRLGN"), 0u) << "the beneficiary query names no operator";

  // The approval condition goes out with the applicant query: the section comes from the spec, so
  // the continuation and the conditions both land in NTQRYLCAX1.
  TIniPlus request = BuildListRequest(kApplicantListQuery, approval, "C1");
  EXPECT_EQ(request.GetField("NTQRYLCAX1", "CTNDTA", 0), "C1");
  EXPECT_EQ(request.GetField("NTQRYLCAX1", "BGNDAT", 0), "20240101");

  struct Month {
    const char* today;
    const char* begin;
  } months[] = {{"20240315", "20240201"}, {"20240110", "20231201"}, {"20241231", "20241101"}};
  // January's previous month is the December before; 20241231 gives 20241101, so the day of
  // `today` plays no part.
  for (const Month& m : months) EXPECT_EQ(PreviousMonthStart(m.today), m.begin) << m.today;
}

TEST_F(ListRulesTest, DisplayKeysPerQuery) {
  Record arrived = {{"EPTDAT", "20240110"}, {"EPTTIM", "09"}, {"TRSAMT", "1234567.5"},
                    {"ACCNBR", "A1"},       {"CCYNBR", "10"}, {"ACCBBK", "75"},
                    {"REQSTS", "FIN"},      {"RTNFLG", "R"}};
  Record approval = arrived;
  // Approval records get the expected-date and amount keys but no status keys, so C_STSFLG stays
  // absent. EPTDAT with EPTTIM "09" gives seconds in C_EPTDAT and minutes only in U_EPTDAT; TRSAMT
  // 1234567.5 gets grouping and two decimals; C_ACCNBR joins the texts for ACCBBK, ACCNBR and
  // CCYNBR with hyphens.
  AddListKeys(approval, kApprovalListQuery.display_keys);
  EXPECT_EQ(approval["C_EPTDAT"], "2024-01-10 09:00:00");
  EXPECT_EQ(approval["U_EPTDAT"], "2024-01-10 09:00");
  EXPECT_EQ(approval["C_TRSAMT"], "1,234,567.50");
  EXPECT_EQ(approval["C_ACCNBR"], "深圳分行-A1-人民币");
  EXPECT_EQ(approval.count("C_STSFLG"), 0u);

  Record withdrawal = arrived;
  AddListKeys(withdrawal, kWithdrawalListQuery.display_keys);
  // The withdrawal keys include the status keys. C_STSFLG shows the return flag's text when the
  // state is FIN, and the state's text otherwise, as the AUT record shows.
  EXPECT_EQ(withdrawal["C_REQSTS"], "完成");
  EXPECT_EQ(withdrawal["C_RTNFLG"], "否决");
  EXPECT_EQ(withdrawal["C_STSFLG"], "否决") << "a finished request shows its return flag";
  Record waiting = {{"REQSTS", "AUT"}, {"RTNFLG", "R"}};
  AddListKeys(waiting, kStatusKeys);
  EXPECT_EQ(waiting["C_STSFLG"], "等待审批");

  Record beneficiary = arrived;
  AddListKeys(beneficiary, kBeneficiaryListQuery.display_keys);
  // The beneficiary query adds no expected-date key; RowTexts gives an empty text for a key the
  // record lacks.
  EXPECT_EQ(beneficiary.count("C_EPTDAT"), 0u);
  EXPECT_EQ(RowTexts(beneficiary, {"ACCNBR", "NONE"}), (std::vector<std::string>{"A1", ""}));

  // A list's records share the texts looked up once, each record still showing its own codes.
  CodeTexts known;
  Record first = arrived, second = arrived, third = arrived;
  second["CCYNBR"] = "32";
  second["REQSTS"] = "AUT";
  // The three records share `known`. The second differs in currency and state, so the lookups
  // leave two account texts, two state texts and one return-flag text; the third, equal to the
  // first, reuses its entries and shows the same texts.
  for (Record* record : {&first, &second, &third}) {
    AddListKeys(*record, kWithdrawalListQuery.display_keys, &known);
  }
  EXPECT_EQ(first["C_ACCNBR"], "深圳分行-A1-人民币");
  EXPECT_EQ(second["C_ACCNBR"], "深圳分行-A1-美元");
  EXPECT_EQ(third["C_ACCNBR"], "深圳分行-A1-人民币");
  EXPECT_EQ(first["C_STSFLG"], "否决");
  EXPECT_EQ(second["C_STSFLG"], "等待审批");
  EXPECT_EQ(known.size(), 5u) << "two accounts, two states, one return flag";
}

TEST_F(ListRulesTest, UnknownCurrencyReadsBackAsItsCode) {
  struct Case {
    const char* ccynbr;
    const char* shown;
  } cases[] = {{"10", "深圳分行-A1-人民币"}, {"32", "深圳分行-A1-美元"}, {"99", "深圳分行-A1-99"}};
  for (const Case& c : cases) {
    // A currency code the tables lack appears as the code itself in the account text, and
    // CurrencyOf reads the same code back from each text, so every text leads back to its
    // currency.
    std::string text = AccountText(c.ccynbr, "A1", "75");
    EXPECT_EQ(text, c.shown) << c.ccynbr;
    EXPECT_EQ(CurrencyOf(text), c.ccynbr) << c.ccynbr;
  }
  // An account in a currency the tables do not know is never added into the RMB total.
  EXPECT_EQ(ListSummaryText({{"深圳分行-A1-人民币", "1.00"}, {"深圳分行-A2-99", "2.00"}}), "共2笔");
}

TEST_F(ListRulesTest, BankNamesAreCheckedInTheUserLanguage) {
  const std::string big5_bank = "\xbb\xc8\xa6\xe6";  // a bank name typed in Big5
  struct Case {
    const char* language;
    bool accepted;
  } cases[] = {{"", false}, {"繁體中文", true}};
  for (const Case& c : cases) {
    // The same bytes are refused under the default empty language and accepted under 繁體中文, since
    // the keywords come from UserLanguageKeywords after UseLanguage.
    env_.UseLanguage(c.language);
    EXPECT_EQ(ValidateBankNameField(big5_bank, false, UserLanguageKeywords()).Accepted(),
              c.accepted)
        << "language '" << c.language << "'";
  }
  // An English session takes a bank's English name, in any case.
  struct English {
    const char* bank;
    bool accepted;
  } names[] = {{"Demonstration Bank Guangzhou Branch", true},
               {"DEMONSTRATION BANK", true},
               {"Riverside Rural Credit Cooperative", true},
               {"Demonstration Trading Co", false}};
  // Under English the upper-case bank name is accepted like the mixed-case one, the credit
  // cooperative too, and the trading company's name is refused.
  env_.UseLanguage("English");
  for (const English& c : names) {
    EXPECT_EQ(ValidateBankNameField(c.bank, false, UserLanguageKeywords()).Accepted(), c.accepted)
        << c.bank;
  }
  env_.UseLanguage("");
}

// A value a spreadsheet would run as a formula, also behind a leading tab or line break, is
// written with a leading apostrophe.
TEST_F(ListRulesTest, SavedListValuesStartingAFormulaAreWrittenAsText) {
  struct Case {
    const char* value;
    const char* written;
  } cases[] = {{"=1+1", "'=1+1"},           {"+1", "'+1"},         {"-1", "'-1"},
               {"@SUM(A1)", "'@SUM(A1)"},   {"\t=1+1", "'\t=1+1"}, {"\r=1+1", "\"'\r\n=1+1\""},
               {"\n=1+1", "\"'\r\n=1+1\""}, {" =1", " =1"},        {"a=1", "a=1"}};
  // Each value follows the quoted header "A" with CRLF line ends. A leading CR or LF is written as
  // CRLF and the value is quoted with the apostrophe inside the quotes; a leading tab stays after
  // the apostrophe, unquoted. A leading space, or a formula sign further in, leaves the value as
  // it is.
  for (const Case& c : cases) {
    EXPECT_EQ(CommaSeparatedText({{{"A", c.value}}}, {"A"}),
              "\"A\"\r\n" + std::string(c.written) + "\r\n")
        << c.value;
  }
}

TEST_F(ListRulesTest, SavedListQuotesOnlyWhatNeedsIt) {
  Records records = {{{"A", "plain"}, {"B", "1,234.50"}},
                     {{"A", "say \"hi\""}, {"B", "two\nlines\rand\r\nmore"}},
                     {{"B", ""}},
                     {{"A", "=HYPERLINK(\"x\")"}, {"B", "-5"}}};
  // Only values with a comma, a quote or a line break are quoted: quotes are doubled, and LF, CR
  // and CRLF inside a value each become one CRLF. A record without A gives an empty first field.
  // The formula value gets the apostrophe and, holding quotes, is then quoted as a whole; "-5"
  // gets only the apostrophe.
  EXPECT_EQ(CommaSeparatedText(records, {"A", "B"}),
            "\"A\",\"B\"\r\n"
            "plain,\"1,234.50\"\r\n"
            "\"say \"\"hi\"\"\",\"two\r\nlines\r\nand\r\nmore\"\r\n"
            ",\r\n"
            "\"'=HYPERLINK(\"\"x\"\")\",'-5\r\n");

  TempDir dir;
  std::string path = dir.path() + "/list.txt";
  WriteFileBytes(path, "old");
  // The earlier file is replaced, not appended to, and a folder that does not exist raises
  // EOvException.
  SaveTextFile(path, "new text");
  EXPECT_EQ(ReadFileBytes(path), "new text");
  EXPECT_THROW(SaveTextFile(dir.path() + "/missing/list.txt", "x"), EOvException);
}

// The comma-separated save under each injected fault: the earlier file stays, "OVCD243" names
// the file, and nothing else is left in the folder.
TEST_F(ListRulesTest, AFailedCommaSeparatedSaveKeepsTheEarlierFile) {
  TempDir dir;
  const std::string path = dir.path() + "/list.csv";
  for (OvFileFault fault :
       {OvFileFault::kDiskFull, OvFileFault::kRenameFails, OvFileFault::kReadOnlyFolder}) {
    SCOPED_TRACE("fault " + std::to_string(static_cast<int>(fault)));
    SaveTextFile(path, "earlier");
    std::string raised;
    {
      // The fault holds only inside this block, so it is lifted before the file is read back and
      // the folder is counted.
      OvScopedFileFault scoped(fault, dir.path());
      try {
        SaveTextFile(path, "later text");
      } catch (const EOvException& e) {
        raised = e.what();
      }
    }
    EXPECT_EQ(raised, "OVCD243  ;" + path);
    EXPECT_EQ(ReadFileBytes(path), "earlier");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

TEST_F(ListRulesTest, BatchReferencesShareTheTimeAndDifferByRow) {
  Records items = {{{"YURREF", "B"}}, {{"YURREF", "A"}}, {{"YURREF", "A"}}};
  // The rows show the items in another order than the list holds them; two share a reference.
  std::vector<std::string> renewed = RenewReferences({2, 0, 1}, "20240102030405", items);
  EXPECT_EQ(renewed,
            (std::vector<std::string>{"202401020304050", "202401020304051", "202401020304052"}));
  EXPECT_EQ(items[0].at("YURREF"), "202401020304051");
  EXPECT_EQ(items[1].at("YURREF"), "202401020304052");
  EXPECT_EQ(items[2].at("YURREF"), "202401020304050");
}

// A bank of scripted pages: each answer holds `per_page` records and a continuation until the
// rows run out.
class FakeListBank {
 public:
  // The spec is held by reference, so it must outlive the bank; the tests pass the global query
  // specs.
  FakeListBank(const ListQuerySpec& spec, int rows, int per_page)
      : spec_(spec), rows_(rows), per_page_(per_page) {}

  // The continuation is the next row's index as text, empty for the first page. Each call records
  // what was asked, answers rows R<first> to R<end-1>, and names `end` while rows remain, empty
  // once they run out. With 5 rows and 2 per page: "" gives R0, R1 and "2"; "2" gives R2, R3 and
  // "4"; "4" gives R4 and "".
  void operator()(const std::string& transaction, TIniPlus& request, TIniPlus& answer) {
    transactions.push_back(transaction);
    continuations.push_back(request.GetField(spec_.input_section, "CTNDTA", 0));
    int first = continuations.back().empty() ? 0 : std::stoi(continuations.back());
    int end = std::min(rows_, first + per_page_);
    for (int i = first; i < end; ++i) {
      answer.PutProperty("NTLCALSTZ1", {{"REQNBR", "R" + std::to_string(i)}, {"TRSAMT", "1"}}, -1);
    }
    answer.PutField(spec_.input_section, "CTNDTA", end < rows_ ? std::to_string(end) : "", 0);
  }

  std::vector<std::string> transactions;
  std::vector<std::string> continuations;

 private:
  const ListQuerySpec& spec_;
  int rows_;
  int per_page_;
};

TEST_F(ListRulesTest, QueryFollowsContinuationsPageByPage) {
  FakeListBank bank(kWithdrawalListQuery, 5, 2);
  Record condition;
  std::vector<std::pair<size_t, bool>> pages;
  int requests = 0;
  RunListQuery(
      kWithdrawalListQuery, condition,
      [&](Records& page, bool first) {
        pages.emplace_back(page.size(), first);
        for (const Record& record : page) EXPECT_EQ(record.count("C_STSFLG"), 1u);
      },
      [&] { ++requests; }, std::ref(bank));
  EXPECT_EQ(pages, (std::vector<std::pair<size_t, bool>>{{2, true}, {2, false}, {1, false}}));
  EXPECT_EQ(bank.continuations, (std::vector<std::string>{"", "2", "4"}));
  EXPECT_EQ(bank.transactions.front(), "NTWCLLCA");
  EXPECT_EQ(requests, 3);
  EXPECT_EQ(condition["OPRLGN"], std::string(30, '*'));
}

// A bank that pages in a cycle: the pages of "" and "A" are followed by one ("B") that names "A"
// again, and it repeats a row it listed before. The query stops before asking for "A" twice and
// lists every request number once.
TEST_F(ListRulesTest, QueryStopsAtAContinuationSeenBeforeAndListsEachRequestOnce) {
  struct Page {
    std::vector<const char*> rows;
    const char* next;
  };
  const std::map<std::string, Page> pages = {
      {"", {{"R1", "R2"}, "A"}}, {"A", {{"R3", "R1"}, "B"}}, {"B", {{"R2", "R4"}, "A"}}};
  struct Case {
    const char* name;
    const char* cycle_from;  // the continuation the last page names; "" ends the list
    std::vector<std::string> asked;
    const char* raised;
  } cases[] = {
      {"a cycle A, B, A", "A", {"", "A", "B"}, "OVCD330  ;NTQRYLCA"},
      {"the same continuation again", "B", {"", "A", "B"}, "OVCD330  ;NTQRYLCA"},
      {"repeated rows of a list that ends", "", {"", "A", "B"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked, listed;
    ListQueryOutcome outcome;
    std::string raised;
    Record condition;
    try {
      outcome = RunListQuery(
          kApplicantListQuery, condition,
          [&](Records& page, bool first) {
            if (first) listed.clear();
            for (const Record& record : page) listed.push_back(Field(record, "REQNBR"));
          },
          nullptr,
          [&](const std::string&, TIniPlus& request, TIniPlus& answer) {
            asked.push_back(request.GetField("NTQRYLCAX1", "CTNDTA", 0));
            const Page& page = pages.at(asked.back());
            for (const char* row : page.rows) {
              answer.PutProperty("NTLCALSTZ1", {{"REQNBR", row}, {"TRSAMT", "100.00"}}, -1);
            }
            // Only the answer to "B" takes the case's continuation. With "A" or "B" the query has
            // sent that continuation already and raises OVCD330 after handing over page B, so R4
            // is listed; with "" the list ends. In each case R1 on page A and R2 on page B repeat
            // earlier rows and are left out.
            answer.PutField("NTQRYLCAX1", "CTNDTA", asked.back() == "B" ? c.cycle_from : page.next,
                            0);
          });
    } catch (const EOvException& e) {
      raised = e.Message();
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(listed, (std::vector<std::string>{"R1", "R2", "R3", "R4"}));
    EXPECT_EQ(raised, c.raised);
    // The outcome is only returned when the query ends without raising, so its count of two
    // repeated rows is checked only then.
    if (*c.raised == '\0') {
      EXPECT_EQ(outcome.repeated_rows, 2);
    }
  }
}

// Records of the selected rows and a sender that answers, refuses or fails packages by script.
class ProcessRulesTest : public ListRulesTest {
 protected:
  void List(int count) {
    for (int i = 1; i <= count; ++i) {
      numbers_.push_back("R" + std::to_string(i));
      records_.push_back({{"REQNBR", numbers_.back()}});
    }
  }
  // Sends with `max` per package; package `failing` (from 1) fails with `failure`.
  void Process(long max, int failing, const std::string& failure, const std::string& unsent) {
    // The sender notes each package's first and last ordinal, counted from 1. The package whose
    // count equals `failing` comes back unsent with `failure` as its result; every other package
    // answers each number, R2 refused with flag true and the rest in bank processing. The outcome
    // for R99, a number in no package, must not add a record.
    ProcessSelection(
        numbers_, max,
        [&](const ProcessPackage& package) {
          sent_.push_back({package.first_ordinal, package.LastOrdinal()});
          PackageReply reply;
          if (static_cast<int>(sent_.size()) == failing) {
            reply.sent = false;
            reply.failure_result = failure;
            return reply;
          }
          for (const std::string& number : package.numbers) {
            reply.outcomes[number] = {number == "R2" ? "不在待审批" : "银行处理中", number == "R2"};
          }
          reply.outcomes["R99"] = {"not in the package", false};
          return reply;
        },
        unsent, records_);
  }
  // Returns "(gone)" for a number whose record was removed, telling removal apart from an empty
  // result.
  std::string ResultOf(const std::string& number) const {
    for (const Record& record : records_) {
      if (Field(record, "REQNBR") == number) return Field(record, "RESULT");
    }
    return "(gone)";
  }

  std::vector<std::string> numbers_;
  Records records_;
  std::vector<std::pair<int, int>> sent_;
};

TEST_F(ProcessRulesTest, PackagesStopAtTheFirstFailure) {
  List(5);
  Process(2, 2, MessageText("OVCD094"), MessageText("OVCD091"));
  // The second package fails, so processing stops: {5,5} is never sent. R3 and R4 take the failure
  // text, R5 the unsent text, and R2 counts as failed through its refused outcome.
  EXPECT_EQ(sent_, (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}}));
  EXPECT_EQ(ResultOf("R1"), "银行处理中");
  EXPECT_EQ(ResultOf("R3"), MessageText("OVCD094"));
  EXPECT_EQ(ResultOf("R5"), MessageText("OVCD091")) << "never sent";
  int failed = 0;
  for (const Record& record : records_) failed += ResultFailed(record) ? 1 : 0;
  EXPECT_EQ(failed, 4) << "R2 refused by the bank, R3 and R4 in transport, R5 unsent";

  // Only R1, processed without failure, is removed and returned; the rows that stay have RESULT
  // cleared, as R5 shows.
  std::vector<std::string> removed = SettleProcessedRows(numbers_, records_);
  EXPECT_EQ(removed, (std::vector<std::string>{"R1"}));
  EXPECT_EQ(ResultOf("R1"), "(gone)");
  EXPECT_EQ(ResultOf("R5"), "") << "a row that stays is ready for the next run";
  EXPECT_EQ(records_.size(), 4u);
}

TEST_F(ProcessRulesTest, PackageSizesAndUnsentCodes) {
  struct Case {
    const char* name;
    long max;
    int failing;
    const char* unsent_code;
    std::vector<std::pair<int, int>> sent;
    size_t left;
  } cases[] = {
      {"packages of two", 2, 0, "OVCD091", {{1, 2}, {3, 4}, {5, 5}}, 1},
      {"no maximum", 0, 0, "OVCD091", {{1, 5}}, 1},
      {"refused before sending (opinion too long)", 2, 1, "OVCD091", {{1, 2}}, 5},
      {"withdrawal marks unsent rows with its own code", 3, 1, "OVPY255", {{1, 3}}, 5},
  };
  for (const Case& c : cases) {
    numbers_.clear();
    records_.clear();
    sent_.clear();
    List(5);
    // With an empty failure text, the rows of a package that fails to go out keep the unsent code,
    // as R1 shows. One row (the refused R2) stays when all were sent, all five when the first
    // package failed.
    Process(c.max, c.failing, "", MessageText(c.unsent_code));
    EXPECT_EQ(sent_, c.sent) << c.name;
    if (c.failing == 1) {
      EXPECT_EQ(ResultOf("R1"), MessageText(c.unsent_code)) << c.name;
    }
    SettleProcessedRows(numbers_, records_);
    EXPECT_EQ(records_.size(), c.left) << c.name;
  }
  // A result made of "申请" and the OVCD092 text keeps its row after processing yet does not count
  // as failed.
  Record not_submitted = {{"RESULT", "申请" + MessageText("OVCD092")}};
  EXPECT_TRUE(RowStaysAfterProcessing(not_submitted));
  EXPECT_FALSE(ResultFailed(not_submitted));
}

TEST_F(ListRulesTest, PackagesOfTheMaximumSize) {
  std::vector<std::string> five = {"1", "2", "3", "4", "5"};
  struct Case {
    long max;
    std::vector<std::pair<int, int>> ordinals;  // first, last
  } cases[] = {{2, {{1, 2}, {3, 4}, {5, 5}}}, {5, {{1, 5}}}, {0, {{1, 5}}}, {-1, {{1, 5}}}};
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> ordinals;
    // Ordinals count from 1 across packages, the last package takes the remainder, and a maximum
    // of 0 or below puts all numbers into one package.
    for (const ProcessPackage& p : SplitIntoPackages(five, c.max)) {
      ordinals.emplace_back(p.first_ordinal, p.LastOrdinal());
    }
    EXPECT_EQ(ordinals, c.ordinals) << "max " << c.max;
  }
}

TEST_F(ListRulesTest, ProcessRequestPerAction) {
  // A refusal sends one NTPRCLCAX1 entry per number, each with PRCFLG N, the opinion as PRCTXT and
  // RSV30Z Y.
  TIniPlus refuse = BuildProcessRequest({"R1", "R2"}, kRefuseAction, "否");
  ASSERT_EQ(refuse.GetSectionSize("NTPRCLCAX1"), 2);
  EXPECT_EQ(refuse.GetField("NTPRCLCAX1", "PRCFLG", 1), "N");
  EXPECT_EQ(refuse.GetField("NTPRCLCAX1", "PRCTXT", 1), "否");
  EXPECT_EQ(refuse.GetField("NTPRCLCAX1", "RSV30Z", 1), "Y");
  TIniPlus withdraw = BuildProcessRequest({"R1"}, kWithdrawAction, "ignored");
  Record sent;
  withdraw.GetProperty(sent, "NTPRCLCAX1", 0);
  // A withdrawal sends PRCFLG C and drops the opinion passed in: the entry holds exactly REQNBR,
  // PRCFLG and RSV30Z.
  EXPECT_EQ(sent, (Record{{"REQNBR", "R1"}, {"PRCFLG", "C"}, {"RSV30Z", "Y"}}))
      << "a withdrawal carries no opinion";
  // JoinOpinion trims spaces, tabs and CRs at each line's ends, drops empty lines and joins the
  // rest with no separator.
  EXPECT_EQ(JoinOpinion({"  同意 ", "\t开证\r", "", " ok"}), "同意开证ok");
  EXPECT_EQ(JoinOpinion({" 同意\t开证 "}), "同意\t开证") << "a tab inside a line is text";
  // The second package of five by two holds ordinals 3 and 4, which PackageStatus puts after the
  // OVCD093 code.
  EXPECT_EQ(PackageStatus(SplitIntoPackages({"1", "2", "3", "4", "5"}, 2)[1]), "OVCD093  ;3 ;4");
}

}  // namespace
