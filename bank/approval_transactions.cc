// NTWAULCA, NTWCLLCA, NTPRCLCA and NTQBSHST: the approver's and the withdrawer's lists, the
// decision (approve, refuse, withdraw) and the flow history.
#include <cstdlib>

#include "bank/lc_transactions.h"
#include "bank/paging.h"

namespace ovbank {
namespace {

const char kAnyOperator[] = "******************************";
// Channel code of every step the simulator records: internet banking ("NCOPRCHN" code 0).
const char kInternetBankingChannel[] = "0";

// True for the states in which an application waits for approval (submitted, awaiting approval).
bool WaitsForApproval(const std::string& reqsts) { return reqsts == "OPR" || reqsts == "AUT"; }

// True for the states in which the company may still withdraw an application: not yet accepted
// by the bank.
bool MayBeWithdrawn(const std::string& reqsts) {
  return reqsts == "OPR" || reqsts == "AUT" || reqsts == "NTE";
}

std::string FieldOf(const Record& record, const std::string& key) {
  auto found = record.find(key);
  return found == record.end() ? "" : found->second;
}

// An amount condition; an empty one does not restrict. Refuses a text that is not a number.
bool ParseAmount(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') throw BankRefusal("CSLC010 金额条件无效：" + text);
  return true;
}

struct ListFilter {
  std::string begin, end, date_flag, operator_login;
  bool has_min = false, has_max = false;
  double min = 0, max = 0;

  explicit ListFilter(TIniPlus& request) {
    begin = request.GetField("NTAUTLCAX1", "BGNDAT", 0);
    end = request.GetField("NTAUTLCAX1", "ENDDAT", 0);
    date_flag = request.GetField("NTAUTLCAX1", "DATFLG", 0);
    operator_login = request.GetField("NTAUTLCAX1", "OPRLGN", 0);
    has_min = ParseAmount(request.GetField("NTAUTLCAX1", "MINAMT", 0), &min);
    has_max = ParseAmount(request.GetField("NTAUTLCAX1", "MAXAMT", 0), &max);
    if (!date_flag.empty() && date_flag != "A" && date_flag != "B") {
      throw BankRefusal("CSLC011 日期类型无效：" + date_flag);
    }
  }

  bool Accepts(const Application& app) const {
    // "A": the date the application reached the bank; "B": the expected processing date.
    std::string date = date_flag == "B" ? FieldOf(app.fields, "EPTDAT") : app.crtdat;
    if (!begin.empty() && date < begin) return false;
    if (!end.empty() && date > end) return false;
    double amount = std::strtod(FieldOf(app.fields, "TRSAMT").c_str(), nullptr);
    if (has_min && amount < min) return false;
    if (has_max && amount > max) return false;
    return operator_login.empty() || operator_login == kAnyOperator ||
           operator_login == app.oprlgn;
  }
};

Record ListRow(const Application& app) {
  Record row;
  for (const char* key : {"EPTDAT", "EPTTIM", "TRSAMT", "ACCNBR", "CCYNBR", "ACCBBK", "BNFNAM",
                          "BNFACC", "ATHFLG", "EPRDAT"}) {
    row[key] = FieldOf(app.fields, key);
  }
  if (row["ATHFLG"].empty()) row["ATHFLG"] = "N";
  row["REQNBR"] = app.reqnbr;
  row["YURREF"] = app.yurref;
  row["BUSMOD"] = app.busmod;
  row["OPRLGN"] = app.oprlgn;
  row["OPRDAT"] = app.crtdat;
  row["REQSTS"] = app.reqsts;
  row["RTNFLG"] = app.rtnflg;
  return row;
}

void ListWaiting(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  ListFilter filter(request);
  AnswerApplicationPage(
      request, call.state, {"NTAUTLCAX1", "NTLCALSTZ1", call.page_size, false},
      [&](const Application& app, Record* row) {
        if (!WaitsForApproval(app.reqsts) || !filter.Accepts(app)) return false;
        *row = ListRow(app);
        return true;
      },
      answer);
}

void ListWithdrawable(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  ListFilter filter(request);
  AnswerApplicationPage(
      request, call.state, {"NTAUTLCAX1", "NTLCALSTZ1", call.page_size, false},
      [&](const Application& app, Record* row) {
        if (!MayBeWithdrawn(app.reqsts) || !filter.Accepts(app)) return false;
        *row = ListRow(app);
        return true;
      },
      answer);
}

Record ItemFailure(const std::string& reqnbr, const std::string& code, const std::string& text) {
  return {{"REQNBR", reqnbr}, {"ERRCOD", code}, {"ERRTXT", text}};
}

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

void RegisterApprovalTransactions(TransactionRegistry& registry) {
  registry.Register("NTWAULCA", ListWaiting);
  registry.Register("NTWCLLCA", ListWithdrawable);
  registry.Register("NTPRCLCA", Process);
  registry.Register("NTQBSHST", QueryFlow);
}

}  // namespace ovbank
