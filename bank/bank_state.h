// The simulated bank's persistent state in SQLite: accounts, business modes with the accounts they
// may debit, the permitted (registered) beneficiaries, L/C applications with their states and flow
// history, and a few settings (the bank's date, number counters).
//
// Texts are stored as the bytes they arrive with (GBK). Failures raise BankError.
#ifndef OV_BANK_BANK_STATE_H_
#define OV_BANK_BANK_STATE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bank/record.h"
#include "bank/sqlite_db.h"

namespace ovbank {

struct Account {
  std::string accnbr;
  std::string bbknbr;
  std::string ccynbr = "10";
  std::string relnbr;
  std::string grpbbk;
  std::string accnam;
};

struct BusinessMode {
  std::string buscod;
  std::string busmod;
  std::string modals;
  std::string rcvlmt = "N";  // "Y": beneficiaries restricted to the permitted list
};

struct PermittedBeneficiary {
  std::string crtsqn, crtnam, crtacc, crtbnk, crtpvc, crtcty, crtdtr, pscd, ntfch1, ntfch2;
};

// Where an application stands. Finished, refused and withdrawn share the request state "FIN" and
// differ by the return flag, as the bank reports them.
enum class AppState { kSubmitted, kWaitingApproval, kApproved, kRefused, kWithdrawn, kFinished };

// The (REQSTS, RTNFLG) pair the bank reports for a state; a finished application carries the
// return flag it was given ("S" success, "F" failure).
struct StateCodes {
  std::string reqsts;
  std::string rtnflg;
};
StateCodes CodesOf(AppState state, const std::string& finish_flag = "S");

struct Application {
  std::string reqnbr;  // the bank's request number, assigned on submission
  std::string yurref;
  std::string buscod = "N05010";
  std::string busmod;
  std::string oprlgn;  // login name of the submitting operator
  std::string reqsts;
  std::string rtnflg;
  std::string crtdat;  // bank date of submission, yyyymmdd
  std::string lccnbr;  // L/C number, once issued
  Record fields;       // the whole application record as submitted (ACCNBR, TRSAMT, BNFNAM, ...)
};

// Who acts on an application: the operator's login name, user name and the relation number of
// the company they act for, as the client's session knows them.
struct Operator {
  std::string login;
  std::string name;
  std::string relation;
};

struct FlowStep {
  int seq = 0;
  std::string oprdat;
  std::string oprlgn;
  std::string action;  // what was done ("经办", "审批", "撤销", ...)
  std::string reqsts;
  std::string rtnflg;
  std::string remark;
  std::string usrnam;  // the operator's user name; "" for steps recorded by login only
  std::string usrrel;  // the relation number the operator acted for
  std::string oprtim;  // "hhmmss" of the step; "" for steps that kept no time
};

class BankState {
 public:
  // Opens or creates the database at `path` (":memory:" for a private one) and ensures the schema.
  explicit BankState(const std::string& path);

  // The underlying connection, for queries the members above do not cover.
  SqliteDb& db() { return db_; }

  // Runs a seed script (SQL in UTF-8; texts are turned into GBK before they are stored) in one
  // transaction. Raises BankError naming the file or the failing statement; nothing is kept then.
  void LoadSeedFile(const std::string& path);
  void LoadSeedText(const std::string& utf8_sql);
  // Empties every table (a fresh bank for the next scenario).
  void Clear();

  // The bank's business date, yyyymmdd ("20240102" unless set).
  std::string BankDate();
  void SetBankDate(const std::string& yyyymmdd);

  // Adds an account, replacing the one with the same number.
  void AddAccount(const Account& account);
  // All accounts by number.
  std::vector<Account> Accounts();
  // Adds a business mode, replacing the one with the same code and mode.
  void AddBusinessMode(const BusinessMode& mode);
  // The modes of business `buscod` by mode code.
  std::vector<BusinessMode> BusinessModes(const std::string& buscod);
  // Lets `busmod` of `buscod` debit `accnbr`.
  void AllowAccount(const std::string& buscod, const std::string& busmod, const std::string& accnbr);
  // The accounts `busmod` of `buscod` may debit, by number.
  std::vector<Account> ModeAccounts(const std::string& buscod, const std::string& busmod);

  // Appends a beneficiary to the permitted list.
  void AddPermittedBeneficiary(const PermittedBeneficiary& beneficiary);
  // The permitted list in registration order, as answer records (CRTSQN, CRTNAM, ...).
  Records PermittedBeneficiaries();
  void ClearPermittedBeneficiaries();

  // Stores a new application in state kSubmitted with a fresh request number (returned) and its
  // first flow step.
  std::string SubmitApplication(Application application, const std::string& action);
  // The application with request number `reqnbr`; null when unknown.
  std::unique_ptr<Application> FindApplication(const std::string& reqnbr);
  // The latest application with the client's reference `yurref`; null when none.
  std::unique_ptr<Application> FindApplicationByRef(const std::string& yurref);
  // All applications, oldest first.
  std::vector<Application> Applications();
  // Hands `visit` the applications submitted after the one with sequence number `after_seq` (0:
  // from the first), oldest first, with their sequence numbers, until it answers false. The
  // sequence number is the application's key in submission order, so a list pages by it at the
  // cost of the rows it reads. An application `may_list` refuses from its head alone (the
  // application's own columns, fields empty) is skipped before its fields are read; a null
  // `may_list` refuses none. `visit` may read the state but not start another such walk.
  void ApplicationsAfter(int64_t after_seq,
                         const std::function<bool(int64_t seq, const Application& head)>& may_list,
                         const std::function<bool(int64_t seq, const Application& app)>& visit);
  // True when an application has sequence number `seq`.
  bool HasApplicationSeq(int64_t seq);
  // Moves an application to `state` and records the step done `by` the operator. Raises
  // BankError when unknown.
  void ChangeState(const std::string& reqnbr, AppState state, const Operator& by,
                   const std::string& action, const std::string& remark = "",
                   const std::string& finish_flag = "S");
  // The same for an operator known by login name only.
  void ChangeState(const std::string& reqnbr, AppState state, const std::string& oprlgn,
                   const std::string& action, const std::string& remark = "",
                   const std::string& finish_flag = "S");
  // Records the L/C number issued for an application. Raises BankError when unknown.
  void SetLcNumber(const std::string& reqnbr, const std::string& lccnbr);
  // The flow history of an application, oldest step first; empty when unknown.
  std::vector<FlowStep> Flow(const std::string& reqnbr);

  // Next value of a named counter, starting at 1.
  long NextNumber(const std::string& counter);

 private:
  std::string Setting(const std::string& name, const std::string& fallback);
  void SetSetting(const std::string& name, const std::string& value);
  void AddFlowStep(const std::string& reqnbr, const FlowStep& step);
  // Adds the columns a state file written before they existed lacks.
  void UpgradeSchema();
  Application ReadApplication(Statement& row);
  // The application's own columns of `row` (fields empty), and its fields.
  static Application ReadHead(Statement& row);
  void ReadFields(Application& app);
  // The statement of `sql` prepared once and kept in `slot`.
  Statement& Prepared(std::unique_ptr<Statement>& slot, const char* sql);

  SqliteDb db_;
  // Statements run for every application a list reads, prepared once; the mutex keeps one
  // caller at a time on them (a walk reads fields while it steps, hence recursive).
  std::recursive_mutex prepared_mutex_;
  std::unique_ptr<Statement> fields_query_;
  std::unique_ptr<Statement> after_query_;
  std::unique_ptr<Statement> seq_query_;
};

// The checksum of a permitted list as the bank announces it (CHKSUM): the records written as
// TIniPlus::ToString(records, " ;", "\r\n"); all bytes summed as unsigned values modulo 2^32;
// eight upper-case hexadecimal digits.
std::string PermittedChecksum(const Records& records);

}  // namespace ovbank

#endif  // OV_BANK_BANK_STATE_H_
