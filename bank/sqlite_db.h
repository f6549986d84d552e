// A thin owner of one SQLite connection for the bank simulator's state.
//
// Every failure raises BankError with SQLite's message. Values are bound as parameters, never
// spliced into SQL text. Text columns hold the bytes they were given (GBK on the wire).
#ifndef OV_BANK_SQLITE_DB_H_
#define OV_BANK_SQLITE_DB_H_

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovbank {

// Failure of the simulator itself (database, seed file, configuration).
class BankError : public std::runtime_error {
 public:
  explicit BankError(const std::string& message) : std::runtime_error(message) {}
};

// The state file stayed locked by another connection (another host on the same bank) for longer
// than the connection's busy timeout.
class BankBusy : public BankError {
 public:
  using BankError::BankError;
};

class SqliteDb;

// A prepared statement; parameters are 1-based, columns 0-based as in SQLite.
class Statement {
 public:
  Statement(SqliteDb& db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, const std::string& value);
  Statement& Bind(int index, int64_t value);
  // Binds each text in order from parameter 1.
  Statement& BindAll(const std::vector<std::string>& values);
  // Advances to the next row; false when done. Raises BankError on failure.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();
  // Column values of the current row; "" and 0 for NULL.
  std::string Text(int column) const;
  int64_t Int(int column) const;
  // Rewinds the statement and clears its bindings for another run.
  void Reset();

 private:
  SqliteDb& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteDb {
 public:
  // Opens (creating) the database file; ":memory:" gives a private in-memory database. A
  // connection that finds the file locked waits up to kDefaultBusyTimeoutMs before it fails.
  explicit SqliteDb(const std::string& path);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  static constexpr int kDefaultBusyTimeoutMs = 5000;

  // Runs one or more statements without parameters (schema, seed scripts). Raises BankBusy when
  // the file stayed locked, BankError on any other failure.
  void Exec(const std::string& sql);
  sqlite3* handle() const { return db_; }
  // How long a statement waits for another connection's lock before it fails with BankBusy.
  void SetBusyTimeout(int milliseconds);
  // True while a transaction is open on this connection.
  bool TransactionOpen() const { return sqlite3_get_autocommit(db_) == 0; }
  // Raises BankError (BankBusy for a lock) with `what` and the connection's last error message.
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  sqlite3* db_ = nullptr;
  int busy_timeout_ms_ = kDefaultBusyTimeoutMs;
};

// Runs `fn` as one transaction: committed when it returns, rolled back whole when it throws or
// the commit fails, and the exception passed on. The outermost call begins IMMEDIATE, taking the
// write lock before anything is read, so what `fn` reads stays true until it commits, whatever
// other connections do. Called inside an open transaction it runs as a savepoint of it: a
// failure undoes only `fn`'s changes, and the outer transaction decides about the rest.
void InTransaction(SqliteDb& db, const std::function<void()>& fn);

}  // namespace ovbank

#endif  // OV_BANK_SQLITE_DB_H_
