/*
 * Wraps one SQLite connection and its prepared statements, turning each failing return code into
 * an exception: lock failures raise BankBusy, anything else BankError. The constructor opens the
 * file read-write, creating it, with a serialized connection, and sets the busy timeout before its
 * first statement. Statements hold the connection by reference and report through its Fail, so a
 * SqliteDb must outlive each Statement made on it. InTransaction builds on Exec, opening an
 * immediate transaction or, inside one, a savepoint.
 */
#include "bank/sqlite_db.h"

namespace ovbank {

SqliteDb::SqliteDb(const std::string& path) {
  int rc = sqlite3_open_v2(path.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    // A failed open may still yield a handle, which must be closed; a null handle means the
    // connection could not be allocated.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw BankError("cannot open bank database " + path + ": " + message);
  }
  // Other hosts on the same machine share the file; a connection waits for their transactions
  // rather than failing at once.
  SetBusyTimeout(kDefaultBusyTimeoutMs);
  Exec("PRAGMA foreign_keys = ON");
}

SqliteDb::~SqliteDb() { sqlite3_close(db_); }

namespace {

bool IsLockFailure(int rc) {
  // The low byte of an extended result code is its primary code, so extended busy and locked
  // variants are caught too.
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs `sql` and ignores a failure: used only to end a transaction that is failing already.
void ExecQuietly(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

}  // namespace

void SqliteDb::Exec(const std::string& sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    if (IsLockFailure(rc)) {
      throw BankBusy("bank database: still locked by another host after " +
                     std::to_string(busy_timeout_ms_) + " ms: " + message);
    }
    throw BankError("bank database: " + message);
  }
}

void SqliteDb::SetBusyTimeout(int milliseconds) {
  busy_timeout_ms_ = milliseconds;
  sqlite3_busy_timeout(db_, milliseconds);
}

void SqliteDb::Fail(const std::string& what) const {
  if (IsLockFailure(sqlite3_errcode(db_))) {
    throw BankBusy("bank database: " + what + ": still locked by another host after " +
                   std::to_string(busy_timeout_ms_) + " ms: " + sqlite3_errmsg(db_));
  }
  throw BankError("bank database: " + what + ": " + sqlite3_errmsg(db_));
}

void InTransaction(SqliteDb& db, const std::function<void()>& fn) {
  // Nested calls reuse one savepoint name; SQLite acts on the innermost savepoint of that name, so
  // deeper nesting still unwinds in order.
  if (db.TransactionOpen()) {
    db.Exec("SAVEPOINT nested");
    try {
      fn();
    } catch (...) {
      // Rolling back to a savepoint leaves it open, so it is released too, returning the outer
      // transaction to its state before `fn`.
      ExecQuietly(db.handle(), "ROLLBACK TO nested; RELEASE nested");
      throw;
    }
    db.Exec("RELEASE nested");
    return;
  }
  db.Exec("BEGIN IMMEDIATE");
  try {
    fn();
    db.Exec("COMMIT");
  } catch (...) {
    // A failed COMMIT (readers kept the file past the busy timeout) leaves the transaction open;
    // SQLite may also have ended it itself after an I/O error. Either way nothing may stay.
    if (db.TransactionOpen()) ExecQuietly(db.handle(), "ROLLBACK");
    throw;
  }
}

Statement::Statement(SqliteDb& db, const std::string& sql) : db_(db) {
  if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
    db.Fail("prepare");
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` may be destroyed before the statement
  // steps; the explicit length keeps embedded NUL bytes.
  if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    db_.Fail("bind");
  }
  return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) db_.Fail("bind");
  return *this;
}

Statement& Statement::BindAll(const std::vector<std::string>& values) {
  for (size_t i = 0; i < values.size(); ++i) Bind(static_cast<int>(i + 1), values[i]);
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_.Fail("step");
}

void Statement::Run() {
  while (Step()) {
  }
}

std::string Statement::Text(int column) const {
  // Reading as a blob returns the stored bytes unconverted, so GBK stays as written; the length is
  // taken after the pointer, and NULL yields an empty string.
  const void* bytes = sqlite3_column_blob(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size))
               : std::string();
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

void Statement::Reset() {
  // Reset alone keeps bindings; clearing them makes a parameter left unbound on the next run NULL
  // rather than its previous value.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

}  // namespace ovbank
