// The resource service: the host's SQLite resource databases, found in the common application
// data folder ("…\KVR\Orvane\SysData\"), opened once per thread and database, and the user's
// language resolved to a character set (936 Simplified Chinese, 950 Traditional Chinese, 437
// English).
//
// Every lookup first initialises the service when needed (see EnsureResourceService). Lookups
// that find no row do not fail; they fall back as each function says.
#ifndef OV_RESOURCES_RESOURCE_SERVICE_H_
#define OV_RESOURCES_RESOURCE_SERVICE_H_

#include <sqlite3.h>

#include <string>
#include <vector>

// Application name of the module's rows in `vclstrings`.
extern const char kOvAppName[];

// Initialises the service unless it already is: loads the SQLite engine ("Bin\sqlite3.dll" under
// the host's "SYS:LOCALFILE:ROOTDIR"), opens the five databases and resolves the language from
// the registry value "Language" under HKLM "SOFTWARE\KVR\<SYS:BASE:APPNAM>\Application".
// Raises EOvException "找不到数据库" (no resource folder), "路径有错" (a database cannot be
// opened), "Load sqlite3.dll failed!", or the host's error text; a failure leaves the service
// uninitialised so that the next call starts again.
void EnsureResourceService();

// The current character set as it stands, without initialising; below 1 when not initialised.
int CurrentResourceCharset();

// The resource folder ("…\KVR\Orvane\SysData\", ANSI); "" until initialised.
std::string ResourceDirectory();

// The connection of the calling thread to `file` ("resource.cli"), opened and cached on first
// use; null when the file cannot be opened or no resource folder is known. Owned by the service.
sqlite3* ResourceConnection(const std::string& file);

// One control string of a form: the property `property` of control `control` is `content`.
struct ControlString {
  std::string control;
  std::string property;
  std::string content;
};

// Control strings of form class `formid` for `appname` in `charset`. When the databases hold no
// Traditional Chinese (950) rows for the form, its 936 rows are served converted to Big5.
std::vector<ControlString> LoadControlStrings(const std::string& appname, int charset,
                                              const std::string& formid);
// The module's own rows ("OvCredit") in `charset`.
std::vector<ControlString> LoadControlStrings(int charset, const std::string& formid);
// The module's own rows in the current character set.
std::vector<ControlString> LoadControlStrings(const std::string& formid);

// One row of `v_transformparas` (all columns as text).
struct TransformParam {
  std::string filnam;
  std::string maxlen;
  std::string minlen;
  std::string defval;
  std::string fixval;
  std::string trstyp;
  std::string para[5];
};

// Transformation parameters of interface `itfcid`, of field `filnam` only when it is not empty.
std::vector<TransformParam> GetTransformParams(const std::string& itfcid,
                                               const std::string& filnam = "");

// Forgets the process-wide state (character set, connections, conversion tables, the SQLite
// binding) so that the next lookup starts from nothing; tests only, with no lookup running.
void ResetResourceService();

#endif  // OV_RESOURCES_RESOURCE_SERVICE_H_
