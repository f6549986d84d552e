// The SQLite engine, loaded at run time from the host's installation and bound by name.
//
// The entry points live in one process-wide table, written once by Load() and read afterwards.
// Each accessor raises EOvException("<name> function haven't init") when it is used before the
// table is bound or when the loaded library lacks that entry point.
#ifndef OV_RESOURCES_SQLITE_API_H_
#define OV_RESOURCES_SQLITE_API_H_

#include <sqlite3.h>

#include <string>

namespace OvSqlite {

// Entry points the module binds; null until bound.
struct Api {
  decltype(&::sqlite3_open) open = nullptr;
  decltype(&::sqlite3_exec) exec = nullptr;
  decltype(&::sqlite3_free) free = nullptr;
  decltype(&::sqlite3_close) close = nullptr;
  decltype(&::sqlite3_bind_double) bind_double = nullptr;
  decltype(&::sqlite3_bind_int) bind_int = nullptr;
  decltype(&::sqlite3_bind_text) bind_text = nullptr;
  decltype(&::sqlite3_prepare_v2) prepare_v2 = nullptr;
  decltype(&::sqlite3_finalize) finalize = nullptr;
  decltype(&::sqlite3_step) step = nullptr;
  decltype(&::sqlite3_errmsg) errmsg = nullptr;
  decltype(&::sqlite3_column_count) column_count = nullptr;
  decltype(&::sqlite3_column_double) column_double = nullptr;
  decltype(&::sqlite3_column_int) column_int = nullptr;
  decltype(&::sqlite3_column_text) column_text = nullptr;
  decltype(&::sqlite3_column_type) column_type = nullptr;
  decltype(&::sqlite3_column_name) column_name = nullptr;
  decltype(&::sqlite3_last_insert_rowid) last_insert_rowid = nullptr;
};

// Loads the library `dll_path` (ANSI, "…\Bin\sqlite3.dll"); when that fails, the system's SQLite
// library. Binds every entry point by name. Returns at once when already loaded.
// Raises EOvException("Load sqlite3.dll failed!") when neither library loads.
void Load(const std::string& dll_path);
bool IsLoaded();

// Forgets the table (the library stays mapped); tests only.
void Unload();

// The bound table (entries null before Load).
const Api& Table();

// Opens the database at `utf8_path` with sqlite3_open; null when it cannot be opened (the failed
// handle is closed). Raises EOvException when the engine is not bound.
sqlite3* Open(const std::string& utf8_path);
// Closes a connection opened by Open; null is ignored.
void Close(sqlite3* db);

// An open statement, finalised on destruction. Prepare failures raise EOvException with
// SQLite's error text.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1; text is bound as the bytes given (8-bit code-page text).
  void BindText(int index, const std::string& value);
  void BindInt(int index, int value);
  // Steps to the next row; false when there is none. Errors raise EOvException.
  bool Step();
  // Column of the current row; NULL reads as "" or 0.
  std::string ColumnText(int column) const;
  int ColumnInt(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace OvSqlite

#endif  // OV_RESOURCES_SQLITE_API_H_
