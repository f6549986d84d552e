// Binding of the host command library and the typed reads and writes of the host context.
//
// The host passes the module handle of its command library to InitModule; Bind() looks up every
// ordinal the module needs through GetProcAddress(handle, MAKEINTRESOURCEA(n)). Each operation
// below calls the host on every use (nothing is cached) and turns a host failure (-1 and a 256-byte
// error text) into EOvException carrying the host's error text. Host buffers are copied and given
// back through ordinal 3 at once.
#ifndef OV_HOSTLINK_SYS_COMMAND_H_
#define OV_HOSTLINK_SYS_COMMAND_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace SysCommand {

// Binds the library once per process; later calls with the same handle return at once.
// Raises EOvException("OVFR039") when a required ordinal is missing.
void Bind(HMODULE command_library);
bool IsBound();
// Forgets the binding (tests; process detach).
void Unbind();
// Id of the thread that made the binding.
DWORD BoundThreadId();

bool ReadBool(const std::string& key);                             // 110
void WriteBool(const std::string& key, bool value);                // 111
int32_t ReadInt(const std::string& key);                           // 120
void WriteInt(const std::string& key, int32_t value);              // 121
double ReadReal(const std::string& key);                           // 140
std::string ReadText(const std::string& key);                      // 160
void WriteText(const std::string& key, const std::string& value);  // 161 (host-defined)
bool HasText(const std::string& key);                              // 162
intptr_t ReadHandle(const std::string& key);                       // 170
void WriteHandle(const std::string& key, intptr_t value);          // 171
std::vector<std::string> ReadList(const std::string& key);         // 200, items split at " ;"
void WriteList(const std::string& key, const std::vector<std::string>& items);  // 201
std::string ReadKeyedText(const std::string& key, const std::string& field);    // 204
std::string ReadRecordList(const std::string& key);  // 220, one record per CR LF line
void WriteRecordList(const std::string& key, const std::string& text);  // 221
std::string ReadTable(const std::string& key);                          // 300, key/value text
void WriteTable(const std::string& key, const std::string& text);       // 301
std::string ReadTableSection(const std::string& key, const std::string& section);  // 306
std::string TableValue(const std::string& key, const std::string& section,
                       const std::string& name);  // 308, "" when absent
std::string TableKey(const std::string& key, const std::string& section,
                     const std::string& value);  // 309, "" when absent
std::string CityLookup(const std::string& key, const std::string& section,
                       const std::string& text);                       // 311
std::string ReadRecordSet(const std::string& key);                     // 350, record-set text
void WriteRecordSet(const std::string& key, const std::string& text);  // 351
std::string ReadRecordSetSection(const std::string& key, const std::string& section);  // 355

// System command (ordinal 5). Returns the host's status (0 = done); `error` gets the host's text
// and `result` (when given) the command's integer out value, e.g. a dialog's modal result.
int RunSystemCommand(const std::string& request, const std::string& command,
                     const std::string& caller, std::string* error, int32_t* result = nullptr);

}  // namespace SysCommand

#endif  // OV_HOSTLINK_SYS_COMMAND_H_
