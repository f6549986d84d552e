// NTQRYLCA, NTQACLST, NTQRYLCB and NTLCBINF: the applicant's query, the company's accounts, the
// L/Cs in the company's favour and the beneficiary's view of an issued L/C.
#include <set>

#include "bank/application_lists.h"
#include "bank/lc_transactions.h"
#include "bank/paging.h"

namespace ovbank {
namespace {

// An empty condition or one made only of asterisks matches anything; for example "" and "***"
// count as any, while "*A" is compared as it stands.
bool Any(const std::string& condition) {
  return condition.empty() || condition.find_first_not_of('*') == std::string::npos;
}

// The business state the lists report: "F" once the L/C is issued, "P" while in process.
std::string BusinessState(const Application& app) {
  // Only a FIN application with return flag "S" counts as issued; every other state, including FIN
  // with another flag, reports "P".
  return app.reqsts == "FIN" && app.rtnflg == "S" ? "F" : "P";
}

// The three-letter state the state strings name: a submission the bank has received ("OPR")
// counts as acknowledged ("ACK").
std::string StateCode(const std::string& reqsts) { return reqsts == "OPR" ? "ACK" : reqsts; }

bool StateIn(const std::string& states, const std::string& reqsts) {
  std::string code = StateCode(reqsts);
  // The string is read in three-character slices from its start, and a shorter tail is ignored;
  // "ACKFIN" matches ACK and FIN, and an empty string matches nothing.
  for (size_t i = 0; i + 3 <= states.size(); i += 3) {
    if (states.compare(i, 3, code) == 0) return true;
  }
  return false;
}

// These are the account numbers the state lists for the company, used to test ownership of debit
// and beneficiary accounts.
std::set<std::string> CompanyAccounts(BankState& state) {
  std::set<std::string> accounts;
  for (const Account& account : state.Accounts()) accounts.insert(account.accnbr);
  return accounts;
}

// The list row with the applicant, the L/C number and the business state.
Record ListRow(const Application& app) {
  Record row = ApplicationListRow(app);
  row["APPNAM"] = FieldOf(app.fields, "APPNAM");
  row["LCCNBR"] = app.lccnbr;
  row["BUSSTS"] = BusinessState(app);
  return row;
}

void QueryApplications(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  ListFilter filter(request, "NTQRYLCAX1", {"", "A", "B", "C"});
  std::string states = request.GetField("NTQRYLCAX1", "AUTSTR", 0);
  std::string flags = request.GetField("NTQRYLCAX1", "RTNSTR", 0);
  std::string business = request.GetField("NTQRYLCAX1", "BUSSTS", 0);
  std::set<std::string> own = CompanyAccounts(call.state);
  AnswerApplicationPage(
      request, call.state, {"NTQRYLCAX1", "NTLCALSTZ1", call.page_size, false},
      [&](const Application& head) {
        // The head repeats the state, return-flag and business tests that need only the
        // application's own columns, so those refusals happen before fields are read.
        if (!StateIn(states, head.reqsts)) return false;
        // For FIN, the return flag must occur somewhere in RTNSTR; an empty RTNSTR excludes every
        // FIN application, while an empty flag is found in any string.
        if (head.reqsts == "FIN" && flags.find(head.rtnflg) == std::string::npos) return false;
        return (Any(business) || business == BusinessState(head)) && filter.AcceptsHead(head);
      },
      [&](const Application& app, Record* row) {
        // Ownership depends on the ACCNBR field, so it can only be tested here, once the fields
        // are available.
        if (own.count(FieldOf(app.fields, "ACCNBR")) == 0 || !filter.Accepts(app)) return false;
        if (!StateIn(states, app.reqsts)) return false;
        if (app.reqsts == "FIN" && flags.find(app.rtnflg) == std::string::npos) return false;
        if (!Any(business) && business != BusinessState(app)) return false;
        *row = ListRow(app);
        return true;
      },
      answer);
}

// Unpaged: every matching account is answered at once, and an empty or all-"*" condition disables
// its test.
void QueryAccounts(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  std::string relnbr = request.GetField("NTQACLSTX", "RELNBR", 0);
  std::string ccynbr = request.GetField("NTQACLSTX", "CCYNBR", 0);
  Records rows;
  for (const Account& account : call.state.Accounts()) {
    if (!Any(relnbr) && relnbr != account.relnbr) continue;
    if (!Any(ccynbr) && ccynbr != account.ccynbr) continue;
    rows.push_back({{"RELNBR", account.relnbr},
                    {"CCYNBR", account.ccynbr},
                    {"ACCNBR", account.accnbr},
                    {"BBKNBR", account.bbknbr}});
  }
  answer.SetVecProperty("NTQACLSTZ", rows);
}

void QueryReceivedCredits(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  ListFilter filter(request, "NTQRYLCBX1", {"", "O", "C"});
  std::string account = request.GetField("NTQRYLCBX1", "BNFACC", 0);
  std::set<std::string> own = CompanyAccounts(call.state);
  AnswerApplicationPage(
      request, call.state, {"NTQRYLCBX1", "NTLCALSTZ1", call.page_size, false},
      [&](const Application& head) {
        // Only issued L/Cs pass the head; beneficiary ownership needs fields and waits for the row
        // callback.
        return BusinessState(head) == "F" && filter.AcceptsHead(head);
      },
      [&](const Application& app, Record* row) {
        std::string beneficiary = FieldOf(app.fields, "BNFACC");
        if (BusinessState(app) != "F" || own.count(beneficiary) == 0) return false;
        // An empty BNFACC keeps every beneficiary account the company owns.
        if (!account.empty() && account != beneficiary) return false;
        if (!filter.Accepts(app)) return false;
        *row = ListRow(app);
        return true;
      },
      answer);
}

void QueryCreditDetail(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  std::string reqnbr = request.GetField("NTLCBINFX1", "REQNBR", 0);
  std::unique_ptr<Application> app = call.state.FindApplication(reqnbr);
  // An application not yet issued is answered as nonexistent, so this view never shows one in
  // process.
  if (!app || BusinessState(*app) != "F") throw BankRefusal("CSLC006 信用证不存在：" + reqnbr);
  Record detail = app->fields;
  Record row = ListRow(*app);
  // A range insert keeps keys already present, so a submitted field named like a list-row column
  // wins over the list-row value.
  detail.insert(row.begin(), row.end());
  detail["LGNNAM"] = app->oprlgn;
  detail["USRNAM"] = app->oprlgn;
  answer.SetVecProperty("NTLCBINFZ1", {detail});
}

}  // namespace

void RegisterQueryTransactions(TransactionRegistry& registry) {
  registry.Register("NTQRYLCA", QueryApplications);
  registry.Register("NTQACLST", QueryAccounts);
  registry.Register("NTQRYLCB", QueryReceivedCredits);
  registry.Register("NTLCBINF", QueryCreditDetail);
}

}  // namespace ovbank
