// NTLCAINF: the detail of one application as the applicant's side sees it.
#include "bank/lc_transactions.h"

namespace ovbank {
namespace {

// The name of the holder of account `accnbr`; "" for an account the bank does not keep.
std::string HolderOf(BankState& state, const std::string& accnbr) {
  for (const Account& account : state.Accounts()) {
    if (account.accnbr == accnbr) return account.accnam;
  }
  return "";
}

// The application as submitted, with the bank's own keys: its states, the applicant's name (the
// debit account's holder unless the application names one), the submitting operator (login and
// name from the first step of its flow) and the last step's action as the approval level of an
// application still waiting.
Record DetailOf(BankState& state, const Application& app) {
  Record detail = app.fields;
  if (FieldOf(detail, "APPNAM").empty())
    detail["APPNAM"] = HolderOf(state, FieldOf(detail, "ACCNBR"));
  detail["REQNBR"] = app.reqnbr;
  detail["YURREF"] = app.yurref;
  detail["BUSCOD"] = app.buscod;
  detail["BUSMOD"] = app.busmod;
  detail["REQSTS"] = app.reqsts;
  detail["RTNFLG"] = app.rtnflg;
  detail["LCCNBR"] = app.lccnbr;
  detail["OPRDAT"] = app.crtdat;
  detail["LGNNAM"] = app.oprlgn;
  detail["USRNAM"] = app.oprlgn;
  if (FieldOf(detail, "ATHFLG").empty()) detail["ATHFLG"] = "N";
  std::vector<FlowStep> flow = state.Flow(app.reqnbr);
  if (!flow.empty()) {
    if (!flow.front().usrnam.empty()) detail["USRNAM"] = flow.front().usrnam;
    detail["OPRALS"] = flow.back().action;
  }
  return detail;
}

void QueryDetail(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  std::string reqnbr = request.GetField("NTLCAINFX1", "REQNBR", 0);
  std::unique_ptr<Application> app = call.state.FindApplication(reqnbr);
  if (!app) throw BankRefusal("CSLC001 申请不存在：" + reqnbr);
  answer.SetVecProperty("NTLCAINFZ1", {DetailOf(call.state, *app)});
}

}  // namespace

void RegisterDetailTransactions(TransactionRegistry& registry) {
  registry.Register("NTLCAINF", QueryDetail);
}

}  // namespace ovbank
