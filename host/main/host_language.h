// The ANSI code page of a session, decided by the user's language the way the module resolves it:
// the language name looked up in the host's resource database ("resource.db", table
// languagenames).
#ifndef OV_HOST_MAIN_HOST_LANGUAGE_H_
#define OV_HOST_MAIN_HOST_LANGUAGE_H_

#include <windows.h>

#include <string>

namespace ovhost {

// The host's language table: "<common application data>/KVR/Orvane/SysData/resource.db" as a
// POSIX path; "" when the platform knows no common application data folder.
std::string ResourceDatabasePath();

// The code page of language `name_utf8` in the database at `database_path` (936, 950, 437, ...).
// An empty name, a name the table lacks, or a database that cannot be read give 936, the
// default the module falls back to as well.
UINT LanguageCodePage(const std::string& database_path, const std::string& name_utf8);

}  // namespace ovhost

#endif  // OV_HOST_MAIN_HOST_LANGUAGE_H_
