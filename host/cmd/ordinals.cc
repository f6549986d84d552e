// The entry points of the host command library, bound by ordinal (table in README.md).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "context_store.h"
#include "host_cmd_api.h"
#include "message_service.h"
#include "table_reads.h"

// Gives the exported entry points C linkage and default visibility, so the loader finds them by
// plain name even when the library hides other symbols.
#define OV_HOST_EXPORT extern "C" __attribute__((visibility("default")))

namespace ovhost {
namespace {

// Error buffers from the module are taken to hold 256 bytes; Fail writes at most 255 characters
// plus the terminator.
constexpr size_t kErrorSize = 256;

// Every entry point works on the one process-wide store, so a value written through one ordinal is
// seen by all the others until OvCmdResetContext clears it.
ContextStore& Store() { return ContextStore::Instance(); }

// Copies `text` into the caller's buffer, cut to fit and always terminated, and answers -1, the
// failure status of every entry point; with a null buffer the text is simply lost.
int Fail(char* error, const std::string& text) {
  if (error) {
    std::strncpy(error, text.c_str(), kErrorSize - 1);
    error[kErrorSize - 1] = '\0';
  }
  return -1;
}

// Success empties the error buffer, so the caller never sees a stale message from an earlier
// failure.
int Done(char* error) {
  if (error) error[0] = '\0';
  return 0;
}

// A null or empty key is refused before the store is touched; callers return -1 at once because
// the error text is already set.
bool CheckKey(const char* key, char* error) {
  if (key && *key) return true;
  Fail(error, "Empty context key");
  return false;
}

// Hands `text` out in a zero-terminated buffer the caller gives back through ordinal 3.
int GiveText(const std::string& text, char** out, int32_t* length, char* error) {
  if (!out || !length) return Fail(error, "Missing output argument");
  // The buffer comes from malloc because ReleaseBuffer frees it with free. The extra byte holds
  // the terminator: a 5-byte text takes 6 bytes and *length reports 5.
  char* buffer = static_cast<char*>(std::malloc(text.size() + 1));
  if (!buffer) return Fail(error, "Out of memory");
  // memcpy keeps any embedded zero bytes, and *length counts them, so callers should use the
  // length rather than the terminator.
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  *out = buffer;
  *length = static_cast<int32_t>(text.size());
  return Done(error);
}

// Reads a text value of `kind` and answers `reader(text)` in a host buffer.
template <typename Reader>
int ReadFromText(ValueKind kind, const char* key, char** out, int32_t* length, char* error,
                 Reader reader) {
  if (!CheckKey(key, error)) return -1;
  std::string text, why;
  // When GetText fails, its reason becomes the error text and nothing is allocated, so the caller
  // has no buffer to release.
  if (!Store().GetText(kind, key, &text, &why)) return Fail(error, why);
  // The reader transforms the whole stored text, and only its result is handed out.
  return GiveText(reader(text), out, length, error);
}

int ReadTextOf(ValueKind kind, const char* key, char** out, int32_t* length, char* error) {
  return ReadFromText(kind, key, out, length, error, [](const std::string& text) { return text; });
}

int WriteTextOf(ValueKind kind, const char* key, const char* value, char* error) {
  if (!CheckKey(key, error)) return -1;
  // A null value is stored as an empty text, so a later read succeeds with length 0 instead of
  // failing.
  Store().PutText(kind, key, value ? value : "");
  return Done(error);
}

// Reads a scalar with `get` into the caller's `out` (which may be null).
template <typename Value, typename Out>
int ReadScalar(bool (ContextStore::*get)(const std::string&, Value*, std::string*) const,
               const char* key, Out* out, char* error) {
  if (!CheckKey(key, error)) return -1;
  Value value{};
  std::string why;
  // Calls the store getter through the member pointer; on failure `out` is left untouched.
  if (!(Store().*get)(key, &value, &why)) return Fail(error, why);
  // A null `out` still succeeds, so a read can test that a key holds a value. The cast converts to
  // the caller's type, so for ReadBool true becomes the byte 1.
  if (out) *out = static_cast<Out>(value);
  return Done(error);
}

// Null C strings become empty strings, so these arguments accept null everywhere they pass through
// Str.
std::string Str(const char* text) { return text ? text : ""; }

// --- 3, 5 ---
int ReleaseBuffer(void* buffer) {
  // Frees buffers made by GiveText. free(nullptr) does nothing, so releasing a null pointer is
  // harmless, and the answer is always 0.
  std::free(buffer);
  return 0;
}

int SystemCommand(const char* request, const char* command, const char* caller, int32_t* result,
                  char* error) {
  std::string why;
  int32_t out = 0;
  int status = RunSystemCommand(Str(request), Str(command), Str(caller), &out, &why);
  // *result gets whatever RunSystemCommand left in `out`. That starts at 0, so a failed command
  // reports 0 unless the service set it first.
  if (result) *result = out;
  return status == 0 ? Done(error) : Fail(error, why);
}

// --- 110-171 scalar values ---
int ReadBool(const char* key, unsigned char* out, char* error) {
  return ReadScalar(&ContextStore::GetBool, key, out, error);
}

int WriteBool(const char* key, unsigned char value, char* error) {
  if (!CheckKey(key, error)) return -1;
  // Any nonzero byte is stored as true, so 2 reads back as 1.
  Store().PutBool(key, value != 0);
  return Done(error);
}

int ReadInt(const char* key, int32_t* out, char* error) {
  return ReadScalar(&ContextStore::GetInt, key, out, error);
}

int WriteInt(const char* key, int32_t value, char* error) {
  if (!CheckKey(key, error)) return -1;
  Store().PutInt(key, value);
  return Done(error);
}

int ReadReal(const char* key, double* out, char* error) {
  return ReadScalar(&ContextStore::GetReal, key, out, error);
}

int WriteReal(const char* key, double value, char* error) {
  if (!CheckKey(key, error)) return -1;
  Store().PutReal(key, value);
  return Done(error);
}

int ReadText(const char* key, char** out, int32_t* length, char* error) {
  return ReadTextOf(ValueKind::kText, key, out, length, error);
}

int WriteText(const char* key, const char* value, char* error) {
  return WriteTextOf(ValueKind::kText, key, value, error);
}

int HasText(const char* key, char* error) {
  if (!CheckKey(key, error)) return -1;
  std::string value, why;
  // Gives three answers: -1 for a bad key, 1 when a text is stored, 0 otherwise. A missing text is
  // an answer here, not a failure, so the error buffer is cleared and GetText's reason is dropped.
  Done(error);
  return Store().GetText(ValueKind::kText, key, &value, &why) ? 1 : 0;
}

int ReadHandle(const char* key, intptr_t* out, char* error) {
  return ReadScalar(&ContextStore::GetHandle, key, out, error);
}

int WriteHandle(const char* key, intptr_t value, char* error) {
  if (!CheckKey(key, error)) return -1;
  Store().PutHandle(key, value);
  return Done(error);
}

// --- 200-221 lists, keyed texts, record lists ---
int ReadList(const char* key, char** out, int32_t* length, char* error) {
  return ReadTextOf(ValueKind::kList, key, out, length, error);
}

int WriteList(const char* key, const char* items, char* error) {
  return WriteTextOf(ValueKind::kList, key, items, error);
}

int ReadKeyedText(const char* key, const char* field, char** out, int32_t* length, char* error) {
  if (!CheckKey(key, error)) return -1;
  std::string value, why;
  // A null field looks up the empty field name rather than failing.
  if (!Store().GetKeyedText(key, Str(field), &value, &why)) return Fail(error, why);
  return GiveText(value, out, length, error);
}

int WriteKeyedText(const char* key, const char* field, const char* value, char* error) {
  if (!CheckKey(key, error)) return -1;
  Store().PutKeyedText(key, Str(field), Str(value));
  return Done(error);
}

int ReadRecordList(const char* key, char** out, int32_t* length, char* error) {
  return ReadTextOf(ValueKind::kRecordList, key, out, length, error);
}

int WriteRecordList(const char* key, const char* text, char* error) {
  return WriteTextOf(ValueKind::kRecordList, key, text, error);
}

// --- 300-311 sectioned key/value tables, 350-355 record-set tables ---
int ReadTable(const char* key, char** out, int32_t* length, char* error) {
  return ReadTextOf(ValueKind::kTable, key, out, length, error);
}

int WriteTable(const char* key, const char* text, char* error) {
  return WriteTextOf(ValueKind::kTable, key, text, error);
}

int ReadTableSection(const char* key, const char* section, char** out, int32_t* length,
                     char* error) {
  // ReadFromText calls the reader before it returns, so capturing the arguments by reference is
  // enough.
  return ReadFromText(ValueKind::kTable, key, out, length, error, [&](const std::string& t) {
    return TableSection(t, Str(section));
  });
}

int ReadTableValue(const char* key, const char* section, const char* name, char** out,
                   int32_t* length, char* error) {
  return ReadFromText(ValueKind::kTable, key, out, length, error, [&](const std::string& t) {
    return TableValue(t, Str(section), Str(name));
  });
}

int ReadTableKey(const char* key, const char* section, const char* value, char** out,
                 int32_t* length, char* error) {
  return ReadFromText(ValueKind::kTable, key, out, length, error, [&](const std::string& t) {
    return TableKey(t, Str(section), Str(value));
  });
}

int ReadCity(const char* key, const char* section, const char* text, char** out,
             int32_t* length, char* error) {
  return ReadFromText(ValueKind::kTable, key, out, length, error, [&](const std::string& t) {
    // All three outcomes (city name for a code, the text itself when it is already a name, or "")
    // are successes with status 0.
    return CityLookup(t, Str(section), Str(text));
  });
}

int ReadRecordSetSection(const char* key, const char* section, char** out, int32_t* length,
                         char* error) {
  return ReadFromText(ValueKind::kTable, key, out, length, error, [&](const std::string& t) {
    return RecordSetSection(t, Str(section));
  });
}

// Ordinals the module binds but this host does not serve.
int Unsupported() { return -1; }

// Inclusive ordinal ranges the module may bind. Ordinal 206 falls in {200, 206} and gets
// Unsupported; 207 is in no range and gets null.
bool InBoundRange(unsigned n) {
  static const unsigned kRanges[][2] = {{1, 7},     {110, 113}, {120, 123}, {130, 132},
                                        {140, 143}, {150, 153}, {160, 163}, {170, 173},
                                        {200, 206}, {210, 216}, {220, 228}, {230, 238},
                                        {300, 312}, {350, 361}};
  for (const auto& r : kRanges) {
    if (n >= r[0] && n <= r[1]) return true;
  }
  return false;
}

// The caller casts each pointer back to the function type it expects, so a changed parameter list
// here changes what it calls, with no compile-time check.
void* EntryPoint(unsigned ordinal) {
  switch (ordinal) {
    case 3: return reinterpret_cast<void*>(&ReleaseBuffer);
    case 5: return reinterpret_cast<void*>(&SystemCommand);
    case 110: return reinterpret_cast<void*>(&ReadBool);
    case 111: return reinterpret_cast<void*>(&WriteBool);
    case 120: return reinterpret_cast<void*>(&ReadInt);
    case 121: return reinterpret_cast<void*>(&WriteInt);
    case 140: return reinterpret_cast<void*>(&ReadReal);
    case 141: return reinterpret_cast<void*>(&WriteReal);
    case 160: return reinterpret_cast<void*>(&ReadText);
    case 161: return reinterpret_cast<void*>(&WriteText);
    case 162: return reinterpret_cast<void*>(&HasText);
    case 170: return reinterpret_cast<void*>(&ReadHandle);
    case 171: return reinterpret_cast<void*>(&WriteHandle);
    case 200: return reinterpret_cast<void*>(&ReadList);
    case 201: return reinterpret_cast<void*>(&WriteList);
    case 204: return reinterpret_cast<void*>(&ReadKeyedText);
    case 205: return reinterpret_cast<void*>(&WriteKeyedText);
    case 220: return reinterpret_cast<void*>(&ReadRecordList);
    case 221: return reinterpret_cast<void*>(&WriteRecordList);
    case 300: return reinterpret_cast<void*>(&ReadTable);
    case 301: return reinterpret_cast<void*>(&WriteTable);
    case 306: return reinterpret_cast<void*>(&ReadTableSection);
    case 308: return reinterpret_cast<void*>(&ReadTableValue);
    case 309: return reinterpret_cast<void*>(&ReadTableKey);
    case 311: return reinterpret_cast<void*>(&ReadCity);
    // Ordinals 350 and 351 reuse the table read and write of 300 and 301, so record-set tables are
    // stored under the same kTable kind as sectioned tables.
    case 350: return reinterpret_cast<void*>(&ReadTable);
    case 351: return reinterpret_cast<void*>(&WriteTable);
    case 355: return reinterpret_cast<void*>(&ReadRecordSetSection);
    default:
      // Unknown ordinals inside a bound range get Unsupported, which answers -1 without touching
      // its arguments; the rest get null. For example, 7 gets Unsupported and 8 gets null.
      return InBoundRange(ordinal) ? reinterpret_cast<void*>(&Unsupported) : nullptr;
  }
}

// Message texts handed out by OvCmdShownMessage stay alive here until the next call.
std::vector<ShownMessage>& MessageSnapshot() {
  // A function-local static: one vector for the whole process, built on first use.
  static std::vector<ShownMessage> snapshot;
  return snapshot;
}

}  // namespace
}  // namespace ovhost

OV_HOST_EXPORT void* GetOrdinalProc(unsigned ordinal) {
#ifdef OV_CMD_OMIT_ORDINAL
  // A deliberately incomplete library for the binding tests.
  if (ordinal == OV_CMD_OMIT_ORDINAL) return nullptr;
#endif
  // When the build defines OV_CMD_OMIT_ORDINAL, that one ordinal answers null; every other ordinal
  // is resolved through EntryPoint.
  return ovhost::EntryPoint(ordinal);
}

// Clears the store and the shown messages, and lifts any failure set through
// OvCmdSetSystemCommandFailure, because empty text means commands work again.
OV_HOST_EXPORT void OvCmdResetContext() {
  ovhost::ContextStore::Instance().Clear();
  ovhost::ClearShownMessages();
  ovhost::SetSystemCommandFailure("");
}

OV_HOST_EXPORT int OvCmdShownMessageCount() {
  return static_cast<int>(ovhost::ShownMessages().size());
}

OV_HOST_EXPORT bool OvCmdShownMessage(int index, const char** command, const char** text,
                                      const char** title, int* kind) {
  auto& snapshot = ovhost::MessageSnapshot();
  // The snapshot is taken again on each call. A count read earlier from OvCmdShownMessageCount may
  // no longer fit if messages were cleared since; the bounds check then answers false.
  snapshot = ovhost::ShownMessages();
  // A negative or too-large index answers false and leaves every output pointer untouched.
  if (index < 0 || static_cast<size_t>(index) >= snapshot.size()) return false;
  const ovhost::ShownMessage& m = snapshot[static_cast<size_t>(index)];
  // Each output is optional; a null pointer skips that field.
  if (command) *command = m.command.c_str();
  if (text) *text = m.text.c_str();
  if (title) *title = m.title.c_str();
  if (kind) *kind = m.kind;
  return true;
}

OV_HOST_EXPORT void OvCmdClearShownMessages() { ovhost::ClearShownMessages(); }

OV_HOST_EXPORT void OvCmdSetMessageSink(OvCmdMessageSink sink, void* user) {
  ovhost::SetMessageSink(sink, user);
}

OV_HOST_EXPORT void OvCmdSetPromptHandler(OvCmdPromptHandler handler, void* user) {
  ovhost::SetPromptHandler(handler, user);
}

OV_HOST_EXPORT void OvCmdSetSystemCommandFailure(const char* error) {
  // A null error is treated as empty text, which lifts the failure.
  ovhost::SetSystemCommandFailure(error ? error : "");
}
