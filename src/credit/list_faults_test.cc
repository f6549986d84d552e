// The bank's refusal, an ended session and a malformed answer at each page of every paged list
// query and at each package of every processing: the rows already handed over stay as they were,
// the failure is raised, and no application counts as processed that the bank did not process.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/ov_exception.h"
#include "comm/ov_com.h"
#include "credit/credit_test_env.h"
#include "credit/list_process.h"
#include "credit/list_query.h"
#include "credit/message_text.h"

namespace {

struct BankFault {
  const char* name;
  // Makes the next exchange of `transaction` fail.
  std::function<void(ovbank::Bank& bank, const std::string& transaction)> inject;
};

const std::vector<BankFault>& BankFaults() {
  static const std::vector<BankFault> faults = {
      {"refusal",
       [](ovbank::Bank& bank, const std::string& transaction) {
         bank.RefuseNext(transaction, "CSCM999 通讯中断");
       }},
      {"session time-out", [](ovbank::Bank& bank, const std::string&) { bank.TimeOutSession(); }},
      {"malformed answer",
       [](ovbank::Bank& bank, const std::string& transaction) {
         bank.QueueAnswer(transaction, "<html>502 Bad Gateway</html>");
       }},
  };
  return faults;
}

class ListFaultTest : public ::testing::Test {
 protected:
  // Back to a live session after a fault: the bank's and the module's record of its end (the
  // person would log in again).
  void Restore() {
    env_.bank().RestoreSession();
    env_.host().SetBool("SessionOutOfTime", false);
  }

  CreditTestEnv env_;
};

// The answer of page `page` (from 1) of `pages`: two rows and the continuation of the next page.
std::string PageAnswer(const ListQuerySpec& spec, int page, int pages) {
  const std::string p = std::to_string(page);
  return "[NTLCALSTZ1]\r\nREQNBR=P" + p + "A ;TRSAMT=5.00 ;\r\nREQNBR=P" + p +
         "B ;TRSAMT=6.00 ;\r\n[" + spec.input_section +
         "]\r\nCTNDTA=" + (page < pages ? "C" + std::to_string(page + 1) : "") + " ;\r\n";
}

TEST_F(ListFaultTest, AFaultAtAnyPageKeepsTheEarlierPagesAndIsRaised) {
  const ListQuerySpec* specs[] = {&kApprovalListQuery, &kWithdrawalListQuery, &kApplicantListQuery,
                                  &kBeneficiaryListQuery};
  const int kPages = 3;
  for (const ListQuerySpec* spec : specs) {
    for (const BankFault& fault : BankFaults()) {
      for (int failing = 1; failing <= kPages; ++failing) {
        SCOPED_TRACE(std::string(spec->transaction) + ", " + fault.name + " at page " +
                     std::to_string(failing));
        int calls = 0;
        ListExchange exchange = [&](const std::string& transaction, TIniPlus& request,
                                    TIniPlus& answer) {
          ++calls;
          if (calls == failing) {
            fault.inject(env_.bank(), transaction);
          } else {
            env_.bank().QueueAnswer(transaction, PageAnswer(*spec, calls, kPages));
          }
          g_OvCom->Comm(2002, transaction, request, answer);
        };
        std::vector<std::string> shown;
        Record condition = {{"BGNDAT", "20240101"}, {"ENDDAT", "20240131"}};
        std::string raised;
        try {
          RunListQuery(
              *spec, condition,
              [&](Records& page, bool first_page) {
                if (first_page) shown.clear();
                for (const Record& record : page) shown.push_back(Field(record, "REQNBR"));
              },
              nullptr, exchange);
        } catch (const EOvException& e) {
          raised = e.what();
        }
        Restore();
        std::vector<std::string> earlier;
        for (int page = 1; page < failing; ++page) {
          earlier.push_back("P" + std::to_string(page) + "A");
          earlier.push_back("P" + std::to_string(page) + "B");
        }
        EXPECT_EQ(shown, earlier);
        EXPECT_FALSE(raised.empty()) << "the failure went unnoticed";
        EXPECT_EQ(calls, failing) << "no page is asked for after the failure";
      }
    }
  }
}

// Five applications waiting, sent in packages of two, with the fault at each package in turn:
// exactly the applications the bank processed count as done, every other selected row is marked
// failed, and the bank still has those waiting.
TEST_F(ListFaultTest, AFaultAtAnyPackageCountsOnlyWhatTheBankDid) {
  env_.SeedModes(false);
  const ProcessAction* actions[] = {&kAgreeAction, &kWithdrawAction};
  for (const ProcessAction* action : actions) {
    for (const BankFault& fault : BankFaults()) {
      for (int failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(std::string(action->flag) + ", " + fault.name + " at package " +
                     std::to_string(failing));
        std::vector<std::string> numbers;
        Records records;
        for (int i = 0; i < 5; ++i) {
          numbers.push_back(
              env_.SubmitWaiting("F" + std::to_string(failing) + "R" + std::to_string(i)));
          records.push_back({{"REQNBR", numbers.back()}});
        }
        int calls = 0;
        PackageSender send = [&](const ProcessPackage& package) {
          PackageReply reply;
          if (++calls == failing) fault.inject(env_.bank(), "NTPRCLCA");
          try {
            reply.outcomes = SendProcessPackage(package, *action, "");
          } catch (const EOvException&) {
            reply.sent = false;
            reply.failure_result = MessageText("OVCD094");
          }
          return reply;
        };
        ProcessSelection(numbers, 2, send, MessageText("OVCD091"), records);
        Restore();
        // Which of the five the bank still has waiting: asked again without faults.
        std::vector<std::string> still_waiting;
        Record condition = {{"BGNDAT", "20240101"}, {"ENDDAT", "20991231"}};
        RunListQuery(action == &kAgreeAction ? kApprovalListQuery : kWithdrawalListQuery, condition,
                     [&](Records& page, bool) {
                       for (const Record& r : page) still_waiting.push_back(Field(r, "REQNBR"));
                     });
        for (size_t i = 0; i < numbers.size(); ++i) {
          const bool processed = std::find(still_waiting.begin(), still_waiting.end(),
                                           numbers[i]) == still_waiting.end();
          const Record& row = records[i];
          EXPECT_EQ(ResultFailed(row), !processed) << numbers[i] << " " << Field(row, "RESULT");
          EXPECT_EQ(RowStaysAfterProcessing(row), !processed) << numbers[i];
          // Packages before the failing one went through; none from it on did.
          EXPECT_EQ(processed, static_cast<int>(i) / 2 + 1 < failing) << numbers[i];
        }
      }
    }
  }
}

}  // namespace
