/*
 * Loads the SQLite engine at run time and exposes its entry points through one process-wide table
 * of function pointers. Load picks a library, BindAll fills the table by export name, and g_loaded
 * publishes it. Open, Close and Statement reach each entry point through Require, which throws
 * when the table is unbound or the export was missing. Statement keeps the connection only to
 * fetch SQLite's error text for its exceptions.
 */
#include "resources/sqlite_api.h"

#include <windows.h>

#include <atomic>
#include <mutex>

#include "base/ov_exception.h"

namespace OvSqlite {
namespace {

// Written only by BindAll and Unload, both under g_load_mutex; Table() and Require read it without
// taking the lock.
Api g_api;
// Stored with release after BindAll, so a reader that sees true with acquire also sees the bound
// pointers.
std::atomic<bool> g_loaded{false};
std::mutex g_load_mutex;

// GetProcAddress yields null for an export the library lacks, so that slot stays null and Require
// raises when it is used.
template <typename Fn>
void BindEntry(HMODULE library, const char* name, Fn* slot) {
  *slot = reinterpret_cast<Fn>(GetProcAddress(library, name));
}

// Individual results are not checked; a library missing some exports still counts as loaded.
void BindAll(HMODULE library) {
  BindEntry(library, "sqlite3_open", &g_api.open);
  BindEntry(library, "sqlite3_exec", &g_api.exec);
  BindEntry(library, "sqlite3_free", &g_api.free);
  BindEntry(library, "sqlite3_close", &g_api.close);
  BindEntry(library, "sqlite3_bind_double", &g_api.bind_double);
  BindEntry(library, "sqlite3_bind_int", &g_api.bind_int);
  BindEntry(library, "sqlite3_bind_text", &g_api.bind_text);
  BindEntry(library, "sqlite3_prepare_v2", &g_api.prepare_v2);
  BindEntry(library, "sqlite3_finalize", &g_api.finalize);
  BindEntry(library, "sqlite3_step", &g_api.step);
  BindEntry(library, "sqlite3_errmsg", &g_api.errmsg);
  BindEntry(library, "sqlite3_column_count", &g_api.column_count);
  BindEntry(library, "sqlite3_column_double", &g_api.column_double);
  BindEntry(library, "sqlite3_column_int", &g_api.column_int);
  BindEntry(library, "sqlite3_column_text", &g_api.column_text);
  BindEntry(library, "sqlite3_column_type", &g_api.column_type);
  BindEntry(library, "sqlite3_column_name", &g_api.column_name);
  BindEntry(library, "sqlite3_last_insert_rowid", &g_api.last_insert_rowid);
}

// Falls back to a fixed text when there is no connection or errmsg is unbound, so the error path
// never calls through a null pointer.
std::string ErrorText(sqlite3* db) {
  const char* text = db != nullptr && g_api.errmsg != nullptr ? g_api.errmsg(db) : nullptr;
  return text != nullptr ? text : "SQLite error";
}

}  // namespace

void Load(const std::string& dll_path) {
  // The lock-free fast path covers every call after the first; the second check under the mutex
  // stops two racing callers from both loading.
  if (g_loaded.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(g_load_mutex);
  if (g_loaded.load(std::memory_order_relaxed)) return;
  // An empty path skips straight to the system library.
  HMODULE library = dll_path.empty() ? nullptr : LoadLibraryA(dll_path.c_str());
  // An installation without its own engine falls back on the system library.
  if (library == nullptr) library = LoadLibraryA(OV_SYSTEM_SQLITE3_PATH);
  // g_loaded stays false, so a later call tries again.
  if (library == nullptr) throw EOvException("Load sqlite3.dll failed!");
  BindAll(library);
  g_loaded.store(true, std::memory_order_release);
}

bool IsLoaded() { return g_loaded.load(std::memory_order_acquire); }

void Unload() {
  std::lock_guard<std::mutex> lock(g_load_mutex);
  // The module handle was never stored, so the library stays mapped and only the pointers return
  // to null.
  g_api = Api();
  g_loaded.store(false, std::memory_order_release);
}

const Api& Table() { return g_api; }

template <typename Fn>
Fn Require(Fn fn, const char* name) {
  // Both conditions are checked: after Unload every entry is null, and before Load the table may
  // be read while still empty.
  if (fn == nullptr || !IsLoaded()) throw EOvException(std::string(name) + " function haven't init");
  return fn;
}

sqlite3* Open(const std::string& utf8_path) {
  sqlite3* db = nullptr;
  // sqlite3_open may hand back a handle even when it fails, which is why that handle is closed
  // before returning null.
  int result = Require(g_api.open, "sqlite3_open")(utf8_path.c_str(), &db);
  if (result != SQLITE_OK) {
    if (db != nullptr) Require(g_api.close, "sqlite3_close")(db);
    return nullptr;
  }
  return db;
}

void Close(sqlite3* db) {
  if (db != nullptr) Require(g_api.close, "sqlite3_close")(db);
}

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db) {
  auto prepare = Require(g_api.prepare_v2, "sqlite3_prepare_v2");
  if (prepare(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    // The message is read before finalising, so it is the one prepare produced.
    std::string error = ErrorText(db_);
    if (stmt_ != nullptr && g_api.finalize != nullptr) g_api.finalize(stmt_);
    stmt_ = nullptr;
    throw EOvException(error);
  }
}

Statement::~Statement() {
  // finalize is called directly rather than through Require, so the destructor never throws.
  if (stmt_ != nullptr && g_api.finalize != nullptr) g_api.finalize(stmt_);
}

void Statement::BindText(int index, const std::string& value) {
  auto bind = Require(g_api.bind_text, "sqlite3_bind_text");
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` may go away after the call; the
  // explicit length keeps embedded zero bytes.
  if (bind(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK) {
    throw EOvException(ErrorText(db_));
  }
}

void Statement::BindInt(int index, int value) {
  auto bind = Require(g_api.bind_int, "sqlite3_bind_int");
  if (bind(stmt_, index, value) != SQLITE_OK) throw EOvException(ErrorText(db_));
}

bool Statement::Step() {
  int result = Require(g_api.step, "sqlite3_step")(stmt_);
  // Any result other than ROW or DONE, busy included, becomes an exception.
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  throw EOvException(ErrorText(db_));
}

std::string Statement::ColumnText(int column) const {
  const unsigned char* text = Require(g_api.column_text, "sqlite3_column_text")(stmt_, column);
  // SQL NULL comes back as a null pointer, read here as "".
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

int Statement::ColumnInt(int column) const {
  return Require(g_api.column_int, "sqlite3_column_int")(stmt_, column);
}

}  // namespace OvSqlite
