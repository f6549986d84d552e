/*
 * Keeps the simulated bank's persistent state in one SQLite database. It holds settings (bank date
 * and numbering counters), accounts, business modes with the accounts each mode allows, permitted
 * beneficiaries, and applications, each with a head row, free key/value fields and an ordered flow
 * of steps. Applications enter through SubmitApplication and move through ChangeState, each of
 * which writes the head change and a flow step in one transaction. List paging goes through
 * ApplicationsAfter, which reads heads first and fields only for the heads its caller keeps, using
 * statements prepared once and guarded by a recursive mutex that ReadFields re-enters.
 */
#include "bank/bank_state.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

#include "bank/file_store.h"
#include "bank/gbk_text.h"
#include "message/ini_plus.h"

namespace ovbank {
namespace {

// Every table uses IF NOT EXISTS, so the script runs on each open without disturbing stored data.
// application_field and flow_step are keyed by reqnbr and declared to cascade when their
// application is deleted.
const char kSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS bank_setting (
  name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS account (
  accnbr TEXT PRIMARY KEY, bbknbr TEXT NOT NULL DEFAULT '', ccynbr TEXT NOT NULL DEFAULT '10',
  relnbr TEXT NOT NULL DEFAULT '', grpbbk TEXT NOT NULL DEFAULT '', accnam TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS business_mode (
  buscod TEXT NOT NULL, busmod TEXT NOT NULL, modals TEXT NOT NULL DEFAULT '',
  rcvlmt TEXT NOT NULL DEFAULT 'N', PRIMARY KEY (buscod, busmod));
CREATE TABLE IF NOT EXISTS mode_account (
  buscod TEXT NOT NULL, busmod TEXT NOT NULL, accnbr TEXT NOT NULL REFERENCES account(accnbr),
  PRIMARY KEY (buscod, busmod, accnbr),
  FOREIGN KEY (buscod, busmod) REFERENCES business_mode(buscod, busmod));
CREATE TABLE IF NOT EXISTS permitted_beneficiary (
  seq INTEGER PRIMARY KEY AUTOINCREMENT, crtsqn TEXT NOT NULL, crtnam TEXT NOT NULL,
  crtacc TEXT NOT NULL, crtbnk TEXT NOT NULL DEFAULT '', crtpvc TEXT NOT NULL DEFAULT '',
  crtcty TEXT NOT NULL DEFAULT '', crtdtr TEXT NOT NULL DEFAULT '', pscd TEXT NOT NULL DEFAULT '',
  ntfch1 TEXT NOT NULL DEFAULT '', ntfch2 TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS application (
  seq INTEGER PRIMARY KEY AUTOINCREMENT, reqnbr TEXT NOT NULL UNIQUE, yurref TEXT NOT NULL,
  buscod TEXT NOT NULL, busmod TEXT NOT NULL DEFAULT '', oprlgn TEXT NOT NULL DEFAULT '',
  reqsts TEXT NOT NULL, rtnflg TEXT NOT NULL DEFAULT '', crtdat TEXT NOT NULL,
  lccnbr TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS application_field (
  reqnbr TEXT NOT NULL REFERENCES application(reqnbr) ON DELETE CASCADE, key TEXT NOT NULL,
  value TEXT NOT NULL, PRIMARY KEY (reqnbr, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS flow_step (
  reqnbr TEXT NOT NULL REFERENCES application(reqnbr) ON DELETE CASCADE, seq INTEGER NOT NULL,
  oprdat TEXT NOT NULL, oprlgn TEXT NOT NULL, action TEXT NOT NULL, reqsts TEXT NOT NULL,
  rtnflg TEXT NOT NULL, remark TEXT NOT NULL, usrnam TEXT NOT NULL DEFAULT '',
  usrrel TEXT NOT NULL DEFAULT '', oprtim TEXT NOT NULL DEFAULT '', PRIMARY KEY (reqnbr, seq));
)sql";

// Bank date answered while no BANKDATE setting is stored.
const char kDefaultBankDate[] = "20240102";

// The trailing space lets callers append a WHERE or ORDER BY clause directly; ReadHead reads the
// columns by these positions.
const char kApplicationColumns[] =
    "SELECT reqnbr, yurref, buscod, busmod, oprlgn, reqsts, rtnflg, crtdat, lccnbr"
    " FROM application ";

// An account row selected as accnbr, bbknbr, ccynbr, relnbr, grpbbk, accnam.
Account ReadAccount(const Statement& q) {
  return {q.Text(0), q.Text(1), q.Text(2), q.Text(3), q.Text(4), q.Text(5)};
}

// The time of day a step is recorded, "hhmmss" on the simulator's clock.
std::string LocalTimeOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  // localtime_r fills the caller's struct, so concurrent calls do not share the static buffer
  // std::localtime uses.
  localtime_r(&now, &parts);
  // Six digits and the terminating NUL.
  char text[7];
  std::strftime(text, sizeof text, "%H%M%S", &parts);
  return text;
}

// Rewinds a kept statement when its use ends, however it ends: a statement left stepping would
// keep its read open.
class ResetOnExit {
 public:
  // Constructed right after a kept statement is taken from its slot. The reset then runs even when
  // Step or a callback throws, so the next user of that statement starts from the beginning.
  explicit ResetOnExit(Statement& statement) : statement_(statement) {}
  ~ResetOnExit() { statement_.Reset(); }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  Statement& statement_;
};

std::string ReadWholeFile(const std::string& path) {
  // Read in binary so the bytes reach the GBK conversion unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BankError("cannot read seed file " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// finish_flag matters only for kFinished; refused and withdrawn carry the fixed flags R and C. The
// return after the switch covers a value outside the enumeration.
StateCodes CodesOf(AppState state, const std::string& finish_flag) {
  switch (state) {
    case AppState::kSubmitted: return {"OPR", ""};
    case AppState::kWaitingApproval: return {"AUT", ""};
    case AppState::kApproved: return {"BNK", ""};
    case AppState::kRefused: return {"FIN", "R"};
    case AppState::kWithdrawn: return {"FIN", "C"};
    case AppState::kFinished: return {"FIN", finish_flag};
  }
  return {"", ""};
}

BankState::BankState(const std::string& path) : db_(path) {
  // Hosts starting together on one file: only one at a time creates or upgrades the tables, and
  // the others then find them complete.
  InTransaction(db_, [&] {
    db_.Exec(kSchema);
    EnsureFileSchema(db_);
    UpgradeSchema();
  });
}

void BankState::UpgradeSchema() {
  // Databases written by earlier versions lack the later flow-step columns.
  Statement columns(db_, "SELECT name FROM pragma_table_info('flow_step')");
  std::set<std::string> present;
  while (columns.Step()) present.insert(columns.Text(0));
  for (const char* column : {"usrnam", "usrrel", "oprtim"}) {
    if (present.count(column) == 0) {
      db_.Exec(std::string("ALTER TABLE flow_step ADD COLUMN ") + column +
               " TEXT NOT NULL DEFAULT '';");
    }
  }
}

void BankState::LoadSeedFile(const std::string& path) {
  try {
    // Only BankError is caught and rethrown with the path; any other exception passes through
    // unchanged.
    LoadSeedText(ReadWholeFile(path));
  } catch (const BankError& e) {
    throw BankError("seed file " + path + ": " + e.what());
  }
}

void BankState::LoadSeedText(const std::string& utf8_sql) {
  // GBK trail bytes never take the value of a quote, so the converted script still tokenizes
  // as the author wrote it.
  std::string sql = Utf8ToGbk(utf8_sql);
  // The whole script runs in one transaction, so a failing statement leaves none of the seed
  // stored.
  InTransaction(db_, [&] { db_.Exec(sql); });
}

void BankState::Clear() {
  InTransaction(db_, [&] {
    // Children are deleted before their parents. bank_setting is emptied too, so the bank date
    // falls back to its default and every counter restarts; the next request number then ends in
    // 000001.
    db_.Exec(
        "DELETE FROM flow_step; DELETE FROM application_field; DELETE FROM application;"
        "DELETE FROM permitted_beneficiary; DELETE FROM mode_account; DELETE FROM business_mode;"
        "DELETE FROM account; DELETE FROM bank_setting;");
    ClearFiles(db_);
  });
}

std::string BankState::Setting(const std::string& name, const std::string& fallback) {
  Statement q(db_, "SELECT value FROM bank_setting WHERE name = ?");
  q.Bind(1, name);
  // The fallback is returned only when no row has that name; a stored empty value is returned as
  // it is.
  return q.Step() ? q.Text(0) : fallback;
}

void BankState::SetSetting(const std::string& name, const std::string& value) {
  Statement(db_, "INSERT OR REPLACE INTO bank_setting(name, value) VALUES (?, ?)")
      .BindAll({name, value})
      .Run();
}

std::string BankState::BankDate() { return Setting("BANKDATE", kDefaultBankDate); }
void BankState::SetBankDate(const std::string& yyyymmdd) { SetSetting("BANKDATE", yyyymmdd); }

long BankState::NextNumber(const std::string& counter) {
  // An absent counter reads as "0", so the first call returns 1 and stores "1". The read and the
  // write are separate statements; SubmitApplication calls this inside its own transaction.
  long next = std::stol(Setting("COUNTER:" + counter, "0")) + 1;
  SetSetting("COUNTER:" + counter, std::to_string(next));
  return next;
}

// INSERT OR REPLACE: an account number seen again replaces the earlier row.
void BankState::AddAccount(const Account& a) {
  Statement(db_,
            "INSERT OR REPLACE INTO account(accnbr, bbknbr, ccynbr, relnbr, grpbbk, accnam)"
            " VALUES (?, ?, ?, ?, ?, ?)")
      .BindAll({a.accnbr, a.bbknbr, a.ccynbr, a.relnbr, a.grpbbk, a.accnam})
      .Run();
}

std::vector<Account> BankState::Accounts() {
  Statement q(db_, "SELECT accnbr, bbknbr, ccynbr, relnbr, grpbbk, accnam FROM account"
                   " ORDER BY accnbr");
  std::vector<Account> out;
  while (q.Step()) out.push_back(ReadAccount(q));
  return out;
}

void BankState::AddBusinessMode(const BusinessMode& m) {
  Statement(db_, "INSERT OR REPLACE INTO business_mode(buscod, busmod, modals, rcvlmt)"
                 " VALUES (?, ?, ?, ?)")
      .BindAll({m.buscod, m.busmod, m.modals, m.rcvlmt})
      .Run();
}

std::vector<BusinessMode> BankState::BusinessModes(const std::string& buscod) {
  Statement q(db_, "SELECT buscod, busmod, modals, rcvlmt FROM business_mode WHERE buscod = ?"
                   " ORDER BY busmod");
  q.Bind(1, buscod);
  std::vector<BusinessMode> out;
  while (q.Step()) out.push_back({q.Text(0), q.Text(1), q.Text(2), q.Text(3)});
  return out;
}

void BankState::AllowAccount(const std::string& buscod, const std::string& busmod,
                             const std::string& accnbr) {
  // INSERT OR IGNORE: allowing the same account twice leaves a single row.
  Statement(db_, "INSERT OR IGNORE INTO mode_account(buscod, busmod, accnbr) VALUES (?, ?, ?)")
      .BindAll({buscod, busmod, accnbr})
      .Run();
}

std::vector<Account> BankState::ModeAccounts(const std::string& buscod,
                                             const std::string& busmod) {
  Statement q(db_,
              "SELECT a.accnbr, a.bbknbr, a.ccynbr, a.relnbr, a.grpbbk, a.accnam"
              " FROM mode_account m JOIN account a ON a.accnbr = m.accnbr"
              " WHERE m.buscod = ? AND m.busmod = ? ORDER BY a.accnbr");
  q.BindAll({buscod, busmod});
  std::vector<Account> out;
  while (q.Step()) out.push_back(ReadAccount(q));
  return out;
}

// A plain insert: identical beneficiaries are kept as separate rows, listed in insertion order by
// seq.
void BankState::AddPermittedBeneficiary(const PermittedBeneficiary& b) {
  Statement(db_,
            "INSERT INTO permitted_beneficiary(crtsqn, crtnam, crtacc, crtbnk, crtpvc, crtcty,"
            " crtdtr, pscd, ntfch1, ntfch2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .BindAll({b.crtsqn, b.crtnam, b.crtacc, b.crtbnk, b.crtpvc, b.crtcty, b.crtdtr, b.pscd,
                b.ntfch1, b.ntfch2})
      .Run();
}

Records BankState::PermittedBeneficiaries() {
  // Answer keys in the order of the SELECT's columns.
  static const char* const kKeys[] = {"CRTSQN", "CRTNAM", "CRTACC", "CRTBNK", "CRTPVC",
                                      "CRTCTY", "CRTDTR", "PSCD",   "NTFCH1", "NTFCH2"};
  Statement q(db_,
              "SELECT crtsqn, crtnam, crtacc, crtbnk, crtpvc, crtcty, crtdtr, pscd, ntfch1,"
              " ntfch2 FROM permitted_beneficiary ORDER BY seq");
  Records out;
  while (q.Step()) {
    Record r;
    for (int i = 0; i < 10; ++i) r[kKeys[i]] = q.Text(i);
    out.push_back(r);
  }
  return out;
}

void BankState::ClearPermittedBeneficiaries() { db_.Exec("DELETE FROM permitted_beneficiary"); }

// Numbers the application from the bank date and the REQNBR counter, then stores its head, its
// fields and a first flow step in the submitted state, all in one transaction. For example, bank
// date 20240102 and counter value 7 give LC20240102000007. The caller's crtdat is replaced by the
// bank date.
std::string BankState::SubmitApplication(Application app, const std::string& action) {
  std::string reqnbr;
  InTransaction(db_, [&] {
    char number[32];
    std::snprintf(number, sizeof number, "LC%s%06ld", BankDate().c_str(), NextNumber("REQNBR"));
    reqnbr = number;
    StateCodes codes = CodesOf(AppState::kSubmitted);
    app.crtdat = BankDate();
    Statement(db_,
              "INSERT INTO application(reqnbr, yurref, buscod, busmod, oprlgn, reqsts, rtnflg,"
              " crtdat, lccnbr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .BindAll({reqnbr, app.yurref, app.buscod, app.busmod, app.oprlgn, codes.reqsts,
                  codes.rtnflg, app.crtdat, app.lccnbr})
        .Run();
    Statement field(db_, "INSERT INTO application_field(reqnbr, key, value) VALUES (?, ?, ?)");
    for (const auto& [key, value] : app.fields) {
      field.BindAll({reqnbr, key, value}).Run();
      // Reset lets the single prepared insert be bound again for the next field.
      field.Reset();
    }
    // The 0 seq is not stored; AddFlowStep numbers the step itself.
    AddFlowStep(reqnbr,
                {0, app.crtdat, app.oprlgn, action, codes.reqsts, codes.rtnflg, "", "", "",
                 LocalTimeOfDay()});
  });
  return reqnbr;
}

// Creates the statement on first use and keeps it in the slot for later calls; callers hold
// prepared_mutex_ while they use it.
Statement& BankState::Prepared(std::unique_ptr<Statement>& slot, const char* sql) {
  if (!slot) slot = std::make_unique<Statement>(db_, sql);
  return *slot;
}

Application BankState::ReadHead(Statement& row) {
  Application app;
  app.reqnbr = row.Text(0);
  app.yurref = row.Text(1);
  app.buscod = row.Text(2);
  app.busmod = row.Text(3);
  app.oprlgn = row.Text(4);
  app.reqsts = row.Text(5);
  app.rtnflg = row.Text(6);
  app.crtdat = row.Text(7);
  app.lccnbr = row.Text(8);
  return app;
}

void BankState::ReadFields(Application& app) {
  // The mutex is recursive because ApplicationsAfter already holds it when it calls this.
  std::lock_guard<std::recursive_mutex> lock(prepared_mutex_);
  Statement& fields =
      Prepared(fields_query_, "SELECT key, value FROM application_field WHERE reqnbr = ?");
  ResetOnExit rewind(fields);
  fields.Bind(1, app.reqnbr);
  while (fields.Step()) app.fields[fields.Text(0)] = fields.Text(1);
}

Application BankState::ReadApplication(Statement& row) {
  Application app = ReadHead(row);
  ReadFields(app);
  return app;
}

std::unique_ptr<Application> BankState::FindApplication(const std::string& reqnbr) {
  Statement q(db_, std::string(kApplicationColumns) + "WHERE reqnbr = ?");
  q.Bind(1, reqnbr);
  if (!q.Step()) return nullptr;
  return std::make_unique<Application>(ReadApplication(q));
}

std::unique_ptr<Application> BankState::FindApplicationByRef(const std::string& yurref) {
  // When several applications share a reference, the newest one (highest seq) is returned.
  Statement q(db_, std::string(kApplicationColumns) + "WHERE yurref = ? ORDER BY seq DESC");
  q.Bind(1, yurref);
  if (!q.Step()) return nullptr;
  return std::make_unique<Application>(ReadApplication(q));
}

// Reads every application with its fields in submission order, running one field query per
// application.
std::vector<Application> BankState::Applications() {
  Statement q(db_, std::string(kApplicationColumns) + "ORDER BY seq");
  std::vector<Application> out;
  while (q.Step()) out.push_back(ReadApplication(q));
  return out;
}

// Walks applications with seq above after_seq in seq order, so a page can resume from the last seq
// it returned; after_seq 0 starts at the first application. Each head goes to may_list (skipped
// when empty) before its fields are read, so rejected heads cost no field query. The walk stops as
// soon as visit returns false.
void BankState::ApplicationsAfter(
    int64_t after_seq, const std::function<bool(int64_t seq, const Application& head)>& may_list,
    const std::function<bool(int64_t seq, const Application& app)>& visit) {
  std::lock_guard<std::recursive_mutex> lock(prepared_mutex_);
  // The columns of kApplicationColumns, then the key; a range of the table's integer key.
  Statement& q = Prepared(after_query_,
                          "SELECT reqnbr, yurref, buscod, busmod, oprlgn, reqsts, rtnflg, crtdat,"
                          " lccnbr, seq FROM application WHERE seq > ? ORDER BY seq");
  ResetOnExit rewind(q);
  q.Bind(1, after_seq);
  while (q.Step()) {
    Application app = ReadHead(q);
    // Column 9 is seq, selected after the columns of kApplicationColumns.
    if (may_list && !may_list(q.Int(9), app)) continue;
    ReadFields(app);
    if (!visit(q.Int(9), app)) return;
  }
}

bool BankState::HasApplicationSeq(int64_t seq) {
  std::lock_guard<std::recursive_mutex> lock(prepared_mutex_);
  Statement& q = Prepared(seq_query_, "SELECT 1 FROM application WHERE seq = ?");
  ResetOnExit rewind(q);
  q.Bind(1, seq);
  // True exactly when a row with that seq exists.
  return q.Step();
}

void BankState::ChangeState(const std::string& reqnbr, AppState state, const std::string& oprlgn,
                            const std::string& action, const std::string& remark,
                            const std::string& finish_flag) {
  // A login-only operator: the step stores an empty user name and relation.
  ChangeState(reqnbr, state, Operator{oprlgn, "", ""}, action, remark, finish_flag);
}

void BankState::ChangeState(const std::string& reqnbr, AppState state, const Operator& by,
                            const std::string& action, const std::string& remark,
                            const std::string& finish_flag) {
  InTransaction(db_, [&] {
    StateCodes codes = CodesOf(state, finish_flag);
    Statement update(db_, "UPDATE application SET reqsts = ?, rtnflg = ? WHERE reqnbr = ?");
    update.BindAll({codes.reqsts, codes.rtnflg, reqnbr}).Run();
    // No changed row means there is no such reqnbr. Throwing inside the transaction keeps the flow
    // step from being written.
    if (sqlite3_changes(db_.handle()) == 0) throw BankError("no application " + reqnbr);
    // The step is dated with the bank date and timed with the local clock.
    AddFlowStep(reqnbr, {0, BankDate(), by.login, action, codes.reqsts, codes.rtnflg, remark,
                         by.name, by.relation, LocalTimeOfDay()});
  });
}

void BankState::SetLcNumber(const std::string& reqnbr, const std::string& lccnbr) {
  Statement(db_, "UPDATE application SET lccnbr = ? WHERE reqnbr = ?").BindAll({lccnbr, reqnbr}).Run();
  // Only the L/C number changes; no flow step is recorded.
  if (sqlite3_changes(db_.handle()) == 0) throw BankError("no application " + reqnbr);
}

void BankState::AddFlowStep(const std::string& reqnbr, const FlowStep& step) {
  // Steps are numbered per application starting at 1: an application with steps 1 and 2 gets 3.
  // The seq passed in the step is ignored.
  Statement next(db_, "SELECT COALESCE(MAX(seq), 0) + 1 FROM flow_step WHERE reqnbr = ?");
  next.Bind(1, reqnbr);
  next.Step();
  Statement(db_,
            "INSERT INTO flow_step(reqnbr, seq, oprdat, oprlgn, action, reqsts, rtnflg, remark,"
            " usrnam, usrrel, oprtim) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .Bind(1, reqnbr)
      .Bind(2, next.Int(0))
      .Bind(3, step.oprdat)
      .Bind(4, step.oprlgn)
      .Bind(5, step.action)
      .Bind(6, step.reqsts)
      .Bind(7, step.rtnflg)
      .Bind(8, step.remark)
      .Bind(9, step.usrnam)
      .Bind(10, step.usrrel)
      .Bind(11, step.oprtim)
      .Run();
}

std::vector<FlowStep> BankState::Flow(const std::string& reqnbr) {
  Statement q(db_, "SELECT seq, oprdat, oprlgn, action, reqsts, rtnflg, remark, usrnam, usrrel,"
                   " oprtim FROM flow_step WHERE reqnbr = ? ORDER BY seq");
  q.Bind(1, reqnbr);
  std::vector<FlowStep> out;
  while (q.Step()) {
    // Field order matches FlowStep as SubmitApplication and ChangeState build it.
    out.push_back({static_cast<int>(q.Int(0)), q.Text(1), q.Text(2), q.Text(3), q.Text(4),
                   q.Text(5), q.Text(6), q.Text(7), q.Text(8), q.Text(9)});
  }
  return out;
}

// Sums the bytes of the records, serialized with the " ;" and "\r\n" separators, into a 32-bit
// total that wraps on overflow. The total is formatted as eight uppercase hex digits, so a sum of
// 255 gives 000000FF. Bytes are read as unsigned char, so bytes from 0x80 up add a value from 128
// to 255 rather than a negative one.
std::string PermittedChecksum(const Records& records) {
  uint32_t sum = 0;
  for (unsigned char c : TIniPlus::ToString(records, " ;", "\r\n")) sum += c;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08" PRIX32, sum);
  return hex;
}

}  // namespace ovbank
