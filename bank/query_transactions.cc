// NTQRYLCA, NTQACLST, NTQRYLCB and NTLCBINF: the applicant's query, the company's accounts, the
// L/Cs in the company's favour and the beneficiary's view of an issued L/C.
#include <cstdlib>
#include <set>

#include "bank/lc_transactions.h"
#include "bank/paging.h"

namespace ovbank {
namespace {

const char kAnyOperator[] = "******************************";

std::string FieldOf(const Record& record, const std::string& key) {
  auto found = record.find(key);
  return found == record.end() ? "" : found->second;
}

bool Any(const std::string& condition) {
  return condition.empty() || condition.find_first_not_of('*') == std::string::npos;
}

// An amount condition; an empty one does not restrict. Refuses a text that is not a number.
bool ParseAmount(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') throw BankRefusal("CSLC010 金额条件无效：" + text);
  return true;
}

// The business state the lists report: "F" once the L/C is issued, "P" while in process.
std::string BusinessState(const Application& app) {
  return app.reqsts == "FIN" && app.rtnflg == "S" ? "F" : "P";
}

// The three-letter state the state strings name: a submission the bank has received ("OPR")
// counts as acknowledged ("ACK").
std::string StateCode(const std::string& reqsts) { return reqsts == "OPR" ? "ACK" : reqsts; }

bool StateIn(const std::string& states, const std::string& reqsts) {
  std::string code = StateCode(reqsts);
  for (size_t i = 0; i + 3 <= states.size(); i += 3) {
    if (states.compare(i, 3, code) == 0) return true;
  }
  return false;
}

// The conditions of a list request: dates of the type asked for, amounts, operator.
struct DateAmountFilter {
  std::string begin, end, date_flag, operator_login;
  bool has_min = false, has_max = false;
  double min = 0, max = 0;

  DateAmountFilter(TIniPlus& request, const std::string& section,
                   const std::set<std::string>& date_flags) {
    begin = request.GetField(section, "BGNDAT", 0);
    end = request.GetField(section, "ENDDAT", 0);
    date_flag = request.GetField(section, "DATFLG", 0);
    operator_login = request.GetField(section, "OPRLGN", 0);
    has_min = ParseAmount(request.GetField(section, "MINAMT", 0), &min);
    has_max = ParseAmount(request.GetField(section, "MAXAMT", 0), &max);
    if (date_flags.count(date_flag) == 0) throw BankRefusal("CSLC011 日期类型无效：" + date_flag);
  }

  // "A" the date the application reached the bank, "B" the expected date, "C" the issuance
  // date, "O" the date the L/C was advised to the beneficiary.
  std::string DateOf(const Application& app) const {
    if (date_flag == "B") return FieldOf(app.fields, "EPTDAT");
    if (date_flag == "C") return FieldOf(app.fields, "ISSDAT");
    if (date_flag == "O") return FieldOf(app.fields, "ADVDAT");
    return app.crtdat;
  }

  bool Accepts(const Application& app) const {
    std::string date = DateOf(app);
    if (!begin.empty() && date < begin) return false;
    if (!end.empty() && date > end) return false;
    double amount = std::strtod(FieldOf(app.fields, "TRSAMT").c_str(), nullptr);
    if (has_min && amount < min) return false;
    if (has_max && amount > max) return false;
    return operator_login.empty() || operator_login == kAnyOperator ||
           operator_login == app.oprlgn;
  }
};

std::set<std::string> CompanyAccounts(BankState& state) {
  std::set<std::string> accounts;
  for (const Account& account : state.Accounts()) accounts.insert(account.accnbr);
  return accounts;
}

Record ListRow(const Application& app) {
  Record row;
  for (const char* key : {"EPTDAT", "EPTTIM", "TRSAMT", "ACCNBR", "CCYNBR", "ACCBBK", "BNFNAM",
                          "BNFACC", "ATHFLG", "EPRDAT", "APPNAM"}) {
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
  row["LCCNBR"] = app.lccnbr;
  row["BUSSTS"] = BusinessState(app);
  return row;
}

void QueryApplications(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  DateAmountFilter filter(request, "NTQRYLCAX1", {"", "A", "B", "C"});
  std::string states = request.GetField("NTQRYLCAX1", "AUTSTR", 0);
  std::string flags = request.GetField("NTQRYLCAX1", "RTNSTR", 0);
  std::string business = request.GetField("NTQRYLCAX1", "BUSSTS", 0);
  std::set<std::string> own = CompanyAccounts(call.state);
  AnswerApplicationPage(
      request, call.state, {"NTQRYLCAX1", "NTLCALSTZ1", call.page_size, false},
      [&](const Application& app, Record* row) {
        if (own.count(FieldOf(app.fields, "ACCNBR")) == 0 || !filter.Accepts(app)) return false;
        if (!StateIn(states, app.reqsts)) return false;
        if (app.reqsts == "FIN" && flags.find(app.rtnflg) == std::string::npos) return false;
        if (!Any(business) && business != BusinessState(app)) return false;
        *row = ListRow(app);
        return true;
      },
      answer);
}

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
  DateAmountFilter filter(request, "NTQRYLCBX1", {"", "O", "C"});
  std::string account = request.GetField("NTQRYLCBX1", "BNFACC", 0);
  std::set<std::string> own = CompanyAccounts(call.state);
  AnswerApplicationPage(
      request, call.state, {"NTQRYLCBX1", "NTLCALSTZ1", call.page_size, false},
      [&](const Application& app, Record* row) {
        std::string beneficiary = FieldOf(app.fields, "BNFACC");
        if (BusinessState(app) != "F" || own.count(beneficiary) == 0) return false;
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
  if (!app || BusinessState(*app) != "F") throw BankRefusal("CSLC006 信用证不存在：" + reqnbr);
  Record detail = app->fields;
  Record row = ListRow(*app);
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
