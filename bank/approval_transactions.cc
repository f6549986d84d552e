// NTWAULCA, NTWCLLCA, NTPRCLCA and NTQBSHST: the approver's and the withdrawer's lists, the
// decision (approve, refuse, withdraw) and the flow history.
#include "bank/application_lists.h"
#include "bank/lc_transactions.h"
#include "bank/paging.h"

namespace ovbank {
namespace {

// Channel code of every step the simulator records: internet banking ("NCOPRCHN" code 0).
const char kInternetBankingChannel[] = "0";

// True for the states in which an application waits for approval (submitted, awaiting approval).
bool WaitsForApproval(const std::string& reqsts) { return reqsts == "OPR" || reqsts == "AUT"; }

// True for the states in which the company may still withdraw an application: not yet accepted
// by the bank.
bool MayBeWithdrawn(const std::string& reqsts) {
  // NTE counts as withdrawable but not as waiting for approval. An NTE application can therefore
  // be withdrawn (C), yet an approve or refuse decision on it fails with CSLC002.
  return reqsts == "OPR" || reqsts == "AUT" || reqsts == "NTE";
}

// The head predicate repeats the state check, so applications in other states are rejected from
// their columns alone, before their fields are read. The full predicate checks again with the
// fields present and builds the row. Date types none, A and B are allowed; any other DATFLG is
// refused with CSLC011 by the filter.
void ListWaiting(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  ListFilter filter(request, "NTAUTLCAX1", {"", "A", "B"});
  AnswerApplicationPage(
      request, call.state, {"NTAUTLCAX1", "NTLCALSTZ1", call.page_size, false},
      [&](const Application& head) {
        return WaitsForApproval(head.reqsts) && filter.AcceptsHead(head);
      },
      [&](const Application& app, Record* row) {
        if (!WaitsForApproval(app.reqsts) || !filter.Accepts(app)) return false;
        *row = ApplicationListRow(app);
        return true;
      },
      answer);
}

// Same page as ListWaiting, but over the states MayBeWithdrawn admits, so it also lists NTE
// applications.
void ListWithdrawable(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  ListFilter filter(request, "NTAUTLCAX1", {"", "A", "B"});
  AnswerApplicationPage(
      request, call.state, {"NTAUTLCAX1", "NTLCALSTZ1", call.page_size, false},
      [&](const Application& head) {
        return MayBeWithdrawn(head.reqsts) && filter.AcceptsHead(head);
      },
      [&](const Application& app, Record* row) {
        if (!MayBeWithdrawn(app.reqsts) || !filter.Accepts(app)) return false;
        *row = ApplicationListRow(app);
        return true;
      },
      answer);
}

Record ItemFailure(const std::string& reqnbr, const std::string& code, const std::string& text) {
  return {{"REQNBR", reqnbr}, {"ERRCOD", code}, {"ERRTXT", text}};
}

// Checks run in a fixed order and the first failure names the item: decision flag (CSLC003),
// existence (CSLC001), then state (CSLC005 for a withdrawal, CSLC002 otherwise). A failed item
// changes nothing. On success the state change and its flow step are stored, and the row reports
// the codes of the new state; for example, a withdrawal gives REQSTS FIN and RTNFLG C.
Record ProcessItem(BankCall& call, const Record& item) {
  std::string reqnbr = FieldOf(item, "REQNBR");
  std::string decision = FieldOf(item, "PRCFLG");
  if (decision != "Y" && decision != "N" && decision != "C") {
    return ItemFailure(reqnbr, "CSLC003", "审批标志无效：" + decision);
  }
  std::unique_ptr<Application> app = call.state.FindApplication(reqnbr);
  if (!app) return ItemFailure(reqnbr, "CSLC001", "申请不存在");
  bool withdraw = decision == "C";
  if (withdraw && !MayBeWithdrawn(app->reqsts)) {
    return ItemFailure(reqnbr, "CSLC005", "该申请已不能撤消");
  }
  if (!withdraw && !WaitsForApproval(app->reqsts)) {
    return ItemFailure(reqnbr, "CSLC002", "该申请已不在待审批状态");
  }
  AppState next = withdraw ? AppState::kWithdrawn
                           : decision == "Y" ? AppState::kApproved : AppState::kRefused;
  std::string action = withdraw ? "撤消" : decision == "Y" ? "审批同意" : "审批否决";
  call.state.ChangeState(reqnbr, next, call.caller, action, FieldOf(item, "PRCTXT"));
  StateCodes codes = CodesOf(next);
  return {{"REQNBR", reqnbr}, {"ERRCOD", "SUC0000"}, {"ERRTXT", ""},
          {"REQSTS", codes.reqsts}, {"RTNFLG", codes.rtnflg}, {"OPRALS", action},
          {"OPRSQN", ""}, {"REQSTA", codes.reqsts}};
}

// Items are handled in request order and each yields one result row. A failing item does not stop
// the rest, so a batch can mix successes and failures; only an empty section refuses the whole
// exchange.
void Process(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  int count = request.GetSectionSize("NTPRCLCAX1");
  if (count == 0) throw BankRefusal("CSLC004 没有需要处理的申请");
  Records results;
  for (int i = 0; i < count; ++i) {
    Record item;
    request.GetProperty(item, "NTPRCLCAX1", i);
    results.push_back(ProcessItem(call, item));
  }
  answer.SetVecProperty("NTPRCRTNZ1", results);
}

void QueryFlow(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  std::string reqnbr = request.GetField("NTQBSHSTX", "REQNBR", 0);
  // An unknown number refuses the exchange instead of answering an empty flow.
  if (!call.state.FindApplication(reqnbr)) throw BankRefusal("CSLC001 申请不存在：" + reqnbr);
  Records steps;
  for (const FlowStep& step : call.state.Flow(reqnbr)) {
    // Steps recorded by login name only show the login as the user's name.
    steps.push_back({{"LGNNAM", step.oprlgn},
                     {"USRNAM", step.usrnam.empty() ? step.oprlgn : step.usrnam},
                     {"USRREL", step.usrrel},
                     {"OPRDAT", step.oprdat},
                     {"OPRTIM", step.oprtim},
                     {"OPRCHN", kInternetBankingChannel},
                     {"OPRALS", step.action},
                     {"GRTDSP", ""},
                     {"OPRNAR", step.remark}});
  }
  answer.SetVecProperty("NTQBSHSTZ", steps);
}

}  // namespace

// Binds each transaction code to its handler in the registry the bank looks up for every exchange.
void RegisterApprovalTransactions(TransactionRegistry& registry) {
  registry.Register("NTWAULCA", ListWaiting);
  registry.Register("NTWCLLCA", ListWithdrawable);
  registry.Register("NTPRCLCA", Process);
  registry.Register("NTQBSHST", QueryFlow);
}

}  // namespace ovbank
