/*
 * Finds the resource folder, loads the SQLite engine, opens the resource databases and resolves
 * the user's language to a character set, all held in process-wide state. EnsureResourceService
 * runs Initialise under g_init_mutex. g_charset is stored last, and a value of at least 1 shows
 * that every earlier step succeeded. Connections are cached per thread and file under
 * g_state_mutex until ResetCachedState closes them. A failed start resets all state, so the next
 * call starts again.
 */
#include "resources/resource_service.h"

#include <ovwin.h>
#include <windows.h>

#include <atomic>
#include <map>
#include <mutex>

#include "base/ov_exception.h"
#include "base/registry_text.h"
#include "hostlink/sys_command.h"
#include "resources/charset_convert.h"
#include "resources/localize.h"
#include "resources/sqlite_api.h"

const char kOvAppName[] = "OvCredit";

namespace {

// Initialise opens each of these on the starting thread, and one that cannot be opened fails the
// whole start.
const char* const kDatabases[] = {"resource.db", "resource.cli", "resource.svr", "resource.vcl",
                                  "resource.fld"};

// A character set below 1 means "not initialised".
std::atomic<int> g_charset{0};
// Serialises starting and resetting the service; ResourceConnection and ResourceDirectory take
// only g_state_mutex.
std::mutex g_init_mutex;

std::mutex g_state_mutex;  // guards the folder and the connections
std::string g_resource_dir;
std::map<std::string, sqlite3*> g_connections;  // thread id + file name -> connection

bool IsDirectory(const std::string& ansi_path) {
  DWORD attributes = GetFileAttributesA(ansi_path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::string& ansi_path) {
  DWORD attributes = GetFileAttributesA(ansi_path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string WithBackslash(std::string path) {
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  return path;
}

// "<common application data>\KVR\Orvane\SysData\", or "" when the folder is unknown or absent.
std::string FindResourceDirectory() {
  char folder[MAX_PATH] = {0};
  if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_APPDATA, FALSE) || folder[0] == 0) {
    return "";
  }
  std::string dir = WithBackslash(folder) + "KVR\\Orvane\\SysData\\";
  return IsDirectory(dir) ? dir : "";
}

void CloseConnectionsLocked() {
  for (auto& entry : g_connections) OvSqlite::Close(entry.second);
  g_connections.clear();
}

void ResetCachedState() {
  g_charset.store(0);
  {
    std::lock_guard<std::mutex> lock(g_state_mutex);
    CloseConnectionsLocked();
    g_resource_dir.clear();
  }
  // The next start may find other databases or another language.
  ForgetLocalizedTexts();
}

void LoadEngine() {
  std::string root;
  try {
    root = SysCommand::ReadText("SYS:LOCALFILE:ROOTDIR");
  } catch (const EOvException&) {
    root.clear();  // no host root: the engine comes from the system
  }
  OvSqlite::Load(root.empty() ? std::string() : WithBackslash(root) + "Bin\\sqlite3.dll");
}

std::string ReadLanguageName() {
  return ReadRegistryText(
      "SOFTWARE\\KVR\\" + SysCommand::ReadText("SYS:BASE:APPNAM") + "\\Application", "Language");
}

sqlite3* RequireConnection(const std::string& file) {
  sqlite3* db = ResourceConnection(file);
  // Lets the queries below treat a missing database as a failure, as Initialise does, instead of
  // preparing a statement on a null connection.
  if (db == nullptr) throw EOvException("路径有错");
  return db;
}

int ResolveCharset() {
  std::string language = ReadLanguageName();
  // No language name, no row for it, or a stored charset below 1 all give 936, so the value stored
  // in g_charset is always at least 1 and marks the service as started.
  if (language.empty()) return 936;
  OvSqlite::Statement query(RequireConnection("resource.db"),
                            "select charset from languagenames where [name] = ?");
  query.BindText(1, language);
  if (!query.Step()) return 936;
  int charset = query.ColumnInt(0);
  return charset >= 1 ? charset : 936;
}

void Initialise() {
  std::string dir = FindResourceDirectory();
  {
    std::lock_guard<std::mutex> lock(g_state_mutex);
    // Recorded before any database is opened, because ResourceConnection opens nothing while the
    // folder is empty.
    g_resource_dir = dir;
  }
  LoadEngine();
  if (dir.empty()) {
    ResetCachedState();
    throw EOvException("找不到数据库");
  }
  // Opening the files here also caches the starting thread's connections; other threads open their
  // own on first use.
  for (const char* file : kDatabases) {
    if (ResourceConnection(file) == nullptr) {
      ResetCachedState();
      throw EOvException("路径有错");
    }
  }
  // Stored last: only from now on does the fast path of EnsureResourceService skip the start.
  g_charset.store(ResolveCharset());
}

std::vector<ControlString> QueryControlStrings(const std::string& appname, int charset,
                                               const std::string& formid) {
  OvSqlite::Statement query(RequireConnection("resource.vcl"),
                            "select control,property,content from vclstrings where       "
                            "appname = ? and charset = ? and formid = ?");
  query.BindText(1, appname);
  query.BindInt(2, charset);
  query.BindText(3, formid);
  std::vector<ControlString> rows;
  while (query.Step()) {
    rows.push_back({query.ColumnText(0), query.ColumnText(1), query.ColumnText(2)});
  }
  return rows;
}

}  // namespace

void EnsureResourceService() {
  if (g_charset.load() >= 1) return;
  std::lock_guard<std::mutex> lock(g_init_mutex);
  // Checked again under the lock, because another thread may have finished the start while this
  // one waited.
  if (g_charset.load() >= 1) return;
  try {
    Initialise();
  } catch (...) {
    // Clears whatever the failed start left, including a folder recorded before the failure, then
    // passes the exception on to the caller.
    ResetCachedState();
    throw;
  }
}

int CurrentResourceCharset() { return g_charset.load(); }

std::string ResourceDirectory() {
  std::lock_guard<std::mutex> lock(g_state_mutex);
  return g_resource_dir;
}

sqlite3* ResourceConnection(const std::string& file) {
  // The thread id is written before the file name, as in "1234resource.cli", so each thread gets
  // its own connection to the same file.
  std::string key = std::to_string(GetCurrentThreadId()) + file;
  std::lock_guard<std::mutex> lock(g_state_mutex);
  auto found = g_connections.find(key);
  if (found != g_connections.end()) return found->second;
  if (g_resource_dir.empty()) return nullptr;
  // sqlite3_open creates a missing file; a database that is not there is a failure instead.
  std::string ansi_path = g_resource_dir + file;
  std::string native_path;
  if (!IsFile(ansi_path) || !OvTryNativePath(ansi_path, &native_path)) return nullptr;
  sqlite3* db = OvSqlite::Open(native_path);
  if (db != nullptr) g_connections[key] = db;
  return db;
}

int GetCurrentCharset() {
  try {
    EnsureResourceService();
  } catch (const EOvException&) {
    // When the failed start leaves no folder recorded, the caller receives this fixed text instead
    // of the start's own message.
    if (ResourceDirectory().empty()) throw EOvException("Get current charset failed.");
    throw;
  }
  return g_charset.load();
}

std::vector<ControlString> LoadControlStrings(const std::string& appname, int charset,
                                              const std::string& formid) {
  EnsureResourceService();
  std::vector<ControlString> rows = QueryControlStrings(appname, charset, formid);
  // Only Traditional Chinese falls back, and it gets the form's 936 rows converted. Other
  // character sets with no rows return an empty list.
  if (rows.empty() && charset == 950) {
    rows = QueryControlStrings(appname, 936, formid);
    for (ControlString& row : rows) row.content = GbToBig5(row.content);
  }
  return rows;
}

std::vector<ControlString> LoadControlStrings(int charset, const std::string& formid) {
  return LoadControlStrings(kOvAppName, charset, formid);
}

std::vector<ControlString> LoadControlStrings(const std::string& formid) {
  return LoadControlStrings(kOvAppName, GetCurrentCharset(), formid);
}

std::vector<TransformParam> GetTransformParams(const std::string& itfcid,
                                               const std::string& filnam) {
  EnsureResourceService();
  std::string sql =
      "select filnam, maxlen, minlen, defval, fixval, trstyp, para1, para2, para3, para4, para5 "
      "from v_transformparas ";
  sql += " where itfcid = ? ";
  // The field condition and its bound value are added under the same test, so parameter 2 exists
  // only when filnam is not empty.
  if (!filnam.empty()) sql += " and filnam = ? ";
  OvSqlite::Statement query(RequireConnection("resource.fld"), sql);
  query.BindText(1, itfcid);
  if (!filnam.empty()) query.BindText(2, filnam);
  std::vector<TransformParam> rows;
  while (query.Step()) {
    TransformParam row;
    row.filnam = query.ColumnText(0);
    row.maxlen = query.ColumnText(1);
    row.minlen = query.ColumnText(2);
    row.defval = query.ColumnText(3);
    row.fixval = query.ColumnText(4);
    row.trstyp = query.ColumnText(5);
    for (int i = 0; i < 5; ++i) row.para[i] = query.ColumnText(6 + i);
    rows.push_back(row);
  }
  return rows;
}

void ResetResourceService() {
  std::lock_guard<std::mutex> lock(g_init_mutex);
  // Runs under g_init_mutex so that no start is halfway through. ResetCachedState closes every
  // connection before Unload releases the engine they were opened with.
  ResetCachedState();
  ResetConversionTables();
  OvSqlite::Unload();
}
