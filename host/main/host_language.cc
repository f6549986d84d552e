/*
 * Finds a language's code page by opening the resource database read-only and reading the charset
 * of the row whose name equals the GBK form of the name. Every failure on the way answers 936.
 * ResourceDatabasePath supplies the usual database path.
 */
#include "host_language.h"

#include <ovwin.h>
#include <sqlite3.h>

namespace ovhost {

namespace {

const UINT kDefaultCodePage = 936;

}  // namespace

std::string ResourceDatabasePath() {
  char folder[MAX_PATH] = {0};
  // A failed call or an empty folder gives "", which LanguageCodePage treats as no database.
  if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_APPDATA, FALSE) || folder[0] == 0) {
    return "";
  }
  return OvNativePath(std::string(folder) + "\\KVR\\Orvane\\SysData\\resource.db");
}

UINT LanguageCodePage(const std::string& database_path, const std::string& name_utf8) {
  // Every name is stored in its GBK form, so the lookup does not depend on the code page that
  // is yet to be decided.
  std::string gbk_name;
  if (name_utf8.empty() || database_path.empty() ||
      !OvTryUtf8ToCodePage(kDefaultCodePage, name_utf8, &gbk_name)) {
    return kDefaultCodePage;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 usually hands back a connection even when it fails, so it is closed here
    // too; closing a null handle does nothing.
    sqlite3_close(db);
    return kDefaultCodePage;
  }
  UINT code_page = kDefaultCodePage;
  sqlite3_stmt* query = nullptr;
  // A NULL charset reads as 0, so it and any non-positive value keep 936; only the first matching
  // row counts.
  if (sqlite3_prepare_v2(db, "select charset from languagenames where name = ?", -1, &query,
                         nullptr) == SQLITE_OK &&
      sqlite3_bind_text(query, 1, gbk_name.data(), static_cast<int>(gbk_name.size()),
                        SQLITE_TRANSIENT) == SQLITE_OK &&
      sqlite3_step(query) == SQLITE_ROW && sqlite3_column_int(query, 0) > 0) {
    code_page = static_cast<UINT>(sqlite3_column_int(query, 0));
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return code_page;
}

}  // namespace ovhost
