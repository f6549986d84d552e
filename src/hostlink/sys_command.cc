/*
 * Binds the host command library by ordinal and wraps its entry points as typed reads and writes
 * of host context keys, plus one system command call. Bind fills a single static table of entry
 * pointers. Every wrapper fetches its function through Entry, which raises OVFR039 while nothing
 * is bound or the slot is empty. Host calls return a status and fill a 256-byte error buffer,
 * which Check turns into EOvException. Text results arrive in host buffers that TakeBuffer copies
 * and hands back through ordinal 3.
 */
#include "hostlink/sys_command.h"

#include <cstring>
#include <mutex>

#include "base/ov_exception.h"
#include "hostlink/host_window.h"

namespace SysCommand {
namespace {

// Call shapes of the host command library's ordinals (the host documents them beside its code).
using ReleaseFn = int (*)(void* buffer);
using SystemCommandFn = int (*)(const char* request, const char* command, const char* caller,
                                int32_t* result, char* error);
using ReadBoolFn = int (*)(const char* key, uint8_t* out, char* error);
using WriteBoolFn = int (*)(const char* key, uint8_t value, char* error);
using ReadIntFn = int (*)(const char* key, int32_t* out, char* error);
using WriteIntFn = int (*)(const char* key, int32_t value, char* error);
using ReadRealFn = int (*)(const char* key, double* out, char* error);
using ReadTextFn = int (*)(const char* key, char** out, int32_t* length, char* error);
using WriteTextFn = int (*)(const char* key, const char* value, char* error);
using HasTextFn = int (*)(const char* key, char* error);
using ReadHandleFn = int (*)(const char* key, intptr_t* out, char* error);
using WriteHandleFn = int (*)(const char* key, intptr_t value, char* error);
using ReadFieldFn = int (*)(const char* key, const char* field, char** out, int32_t* length,
                            char* error);
using ReadLookupFn = int (*)(const char* key, const char* section, const char* name, char** out,
                             int32_t* length, char* error);

// Size of every error and text buffer handed to the host. Reads of such a buffer stop at this many
// bytes even without a terminator.
constexpr size_t kErrorSize = 256;

// Ordinals that must be present; 5, 6 and 361 are optional.
const unsigned kBoundRanges[][2] = {{1, 7},     {110, 113}, {120, 123}, {130, 132}, {140, 143},
                                    {150, 153}, {160, 163}, {170, 173}, {200, 206}, {210, 216},
                                    {220, 228}, {230, 238}, {300, 312}, {350, 361}};

// Bind raises for any ordinal in the ranges that the library lacks, unless it is one of these
// three. A missing optional ordinal leaves a null slot, which Entry rejects when it is called.
bool IsOptional(unsigned ordinal) { return ordinal == 5 || ordinal == 6 || ordinal == 361; }

struct Binding {
  HMODULE module = nullptr;
  // The thread that called Bind, returned by BoundThreadId.
  DWORD thread_id = 0;
  // Indexed by ordinal, so 362 slots reach the highest bound ordinal, 361. Slots outside the
  // ranges stay null.
  void* entries[362] = {};
};

Binding& TheBinding() {
  static Binding binding;
  return binding;
}

template <typename Fn>
Fn Entry(unsigned ordinal) {
  Binding& b = TheBinding();
  if (!b.module) throw EOvException("OVFR039");
  void* entry = b.entries[ordinal];
  // Reached for an optional ordinal the library lacks, or for an ordinal outside the ranges.
  if (!entry) throw EOvException("OVFR039");
  return reinterpret_cast<Fn>(entry);
}

// Raises the host's error text when a context operation failed.
void Check(int status, const char* error, const std::string& key) {
  if (status == 0) return;
  // strnlen caps the read at the buffer size, so a host that fills the buffer without a terminator
  // is not read past its end.
  std::string text(error, strnlen(error, kErrorSize));
  // A failed call that left no text still raises, naming the key.
  if (text.empty()) text = "Host context operation failed: " + key;
  throw EOvException(text);
}

// Copies a host buffer and gives it back at once.
std::string TakeBuffer(char* buffer, int32_t length) {
  if (!buffer) return std::string();
  // A zero or negative length reads as empty, but the buffer is still released.
  std::string text(buffer, length > 0 ? static_cast<size_t>(length) : 0);
  Entry<ReleaseFn>(3)(buffer);
  return text;
}

std::string ReadTextOrdinal(unsigned ordinal, const std::string& key) {
  char error[kErrorSize] = {};
  char* out = nullptr;
  int32_t length = 0;
  int status = Entry<ReadTextFn>(ordinal)(key.c_str(), &out, &length, error);
  // The buffer is taken before Check, so a failing read that still handed one back does not leak
  // it.
  std::string text = TakeBuffer(out, length);
  Check(status, error, key);
  return text;
}

void WriteTextOrdinal(unsigned ordinal, const std::string& key, const std::string& value) {
  char error[kErrorSize] = {};
  Check(Entry<WriteTextFn>(ordinal)(key.c_str(), value.c_str(), error), error, key);
}

std::string ReadFieldOrdinal(unsigned ordinal, const std::string& key, const std::string& field) {
  char error[kErrorSize] = {};
  char* out = nullptr;
  int32_t length = 0;
  int status = Entry<ReadFieldFn>(ordinal)(key.c_str(), field.c_str(), &out, &length, error);
  std::string text = TakeBuffer(out, length);
  Check(status, error, key);
  return text;
}

std::string ReadLookupOrdinal(unsigned ordinal, const std::string& key, const std::string& section,
                              const std::string& name) {
  char error[kErrorSize] = {};
  char* out = nullptr;
  int32_t length = 0;
  int status = Entry<ReadLookupFn>(ordinal)(key.c_str(), section.c_str(), name.c_str(), &out,
                                            &length, error);
  std::string text = TakeBuffer(out, length);
  Check(status, error, key);
  return text;
}

// The host main window, or null when the context does not name one.
HWND MainWindow() {
  try {
    return HostMainWindow();
  } catch (const EOvException&) {
    // Only EOvException is swallowed here. A missing window just means the notifications are
    // skipped.
    return nullptr;
  }
}

}  // namespace

void Bind(HMODULE command_library) {
  Binding& current = TheBinding();
  // Binding the same library again keeps the existing table and the original thread id.
  if (current.module && current.module == command_library) return;
  if (!command_library) throw EOvException("OVFR039");
  Binding fresh;
  fresh.module = command_library;
  fresh.thread_id = GetCurrentThreadId();
  for (const auto& range : kBoundRanges) {
    for (unsigned n = range[0]; n <= range[1]; ++n) {
      FARPROC entry = GetProcAddress(command_library, MAKEINTRESOURCEA(n));
      if (!entry && !IsOptional(n)) throw EOvException("OVFR039");
      fresh.entries[n] = reinterpret_cast<void*>(entry);
    }
  }
  // The live binding is replaced only after every required entry is found, so a failed Bind leaves
  // the previous binding in place.
  current = fresh;
}

bool IsBound() { return TheBinding().module != nullptr; }

void Unbind() { TheBinding() = Binding(); }

DWORD BoundThreadId() { return TheBinding().thread_id; }

bool ReadBool(const std::string& key) {
  char error[kErrorSize] = {};
  uint8_t value = 0;
  Check(Entry<ReadBoolFn>(110)(key.c_str(), &value, error), error, key);
  return value != 0;
}

void WriteBool(const std::string& key, bool value) {
  char error[kErrorSize] = {};
  Check(Entry<WriteBoolFn>(111)(key.c_str(), value ? 1 : 0, error), error, key);
}

int32_t ReadInt(const std::string& key) {
  char error[kErrorSize] = {};
  int32_t value = 0;
  Check(Entry<ReadIntFn>(120)(key.c_str(), &value, error), error, key);
  return value;
}

void WriteInt(const std::string& key, int32_t value) {
  char error[kErrorSize] = {};
  Check(Entry<WriteIntFn>(121)(key.c_str(), value, error), error, key);
}

double ReadReal(const std::string& key) {
  char error[kErrorSize] = {};
  double value = 0;
  Check(Entry<ReadRealFn>(140)(key.c_str(), &value, error), error, key);
  return value;
}

std::string ReadText(const std::string& key) { return ReadTextOrdinal(160, key); }

void WriteText(const std::string& key, const std::string& value) {
  WriteTextOrdinal(161, key, value);
}

bool HasText(const std::string& key) {
  char error[kErrorSize] = {};
  int status = Entry<HasTextFn>(162)(key.c_str(), error);
  // Ordinal 162 answers with a sign: negative is a failure, positive means the text exists, and
  // zero means it does not.
  if (status < 0) Check(status, error, key);
  return status > 0;
}

intptr_t ReadHandle(const std::string& key) {
  char error[kErrorSize] = {};
  intptr_t value = 0;
  Check(Entry<ReadHandleFn>(170)(key.c_str(), &value, error), error, key);
  return value;
}

void WriteHandle(const std::string& key, intptr_t value) {
  char error[kErrorSize] = {};
  Check(Entry<WriteHandleFn>(171)(key.c_str(), value, error), error, key);
}

std::vector<std::string> ReadList(const std::string& key) {
  std::string text = ReadTextOrdinal(200, key);
  std::vector<std::string> items;
  if (text.empty()) return items;
  size_t start = 0;
  // Items are split on " ;". "A ;B ;C" gives A, B and C. "A ;B ;" gives A and B, because after the
  // last separator start equals the text size. " ;A" gives an empty item and then A.
  for (size_t pos; (pos = text.find(" ;", start)) != std::string::npos; start = pos + 2) {
    items.push_back(text.substr(start, pos - start));
  }
  // A list written with a closing separator has no last item.
  if (start < text.size()) items.push_back(text.substr(start));
  return items;
}

void WriteList(const std::string& key, const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    // The items are joined without a closing separator. ReadList gives the same items back unless
    // an item itself contains " ;" or the list is one empty item, which reads back as no items.
    if (i) text += " ;";
    text += items[i];
  }
  WriteTextOrdinal(201, key, text);
}

std::string ReadKeyedText(const std::string& key, const std::string& field) {
  return ReadFieldOrdinal(204, key, field);
}

std::string ReadRecordList(const std::string& key) { return ReadTextOrdinal(220, key); }

void WriteRecordList(const std::string& key, const std::string& text) {
  WriteTextOrdinal(221, key, text);
}

std::string ReadTable(const std::string& key) { return ReadTextOrdinal(300, key); }

void WriteTable(const std::string& key, const std::string& text) {
  WriteTextOrdinal(301, key, text);
}

std::string ReadTableSection(const std::string& key, const std::string& section) {
  return ReadFieldOrdinal(306, key, section);
}

std::string TableValue(const std::string& key, const std::string& section,
                       const std::string& name) {
  return ReadLookupOrdinal(308, key, section, name);
}

std::string TableKey(const std::string& key, const std::string& section, const std::string& value) {
  return ReadLookupOrdinal(309, key, section, value);
}

std::string CityLookup(const std::string& key, const std::string& section,
                       const std::string& text) {
  return ReadLookupOrdinal(311, key, section, text);
}

std::string ReadRecordSet(const std::string& key) { return ReadTextOrdinal(350, key); }

void WriteRecordSet(const std::string& key, const std::string& text) {
  WriteTextOrdinal(351, key, text);
}

std::string ReadRecordSetSection(const std::string& key, const std::string& section) {
  return ReadFieldOrdinal(355, key, section);
}

int RunSystemCommand(const std::string& request, const std::string& command,
                     const std::string& caller, std::string* error, int32_t* result) {
  // The result is zeroed first, so a caller sees 0 when the host offers no system command.
  if (result) *result = 0;
  Binding& b = TheBinding();
  // Ordinal 5 is optional. A library without it makes every system command return -1 with an error
  // text instead of raising.
  void* entry = b.module ? b.entries[5] : nullptr;
  if (!entry) {
    if (error) *error = "The host offers no system command";
    return -1;
  }
  // The host main window hears of each system command before it runs and after it succeeded.
  HWND main_window = MainWindow();
  if (main_window) {
    SendMessageA(main_window, HostMessage::kCommandStarting,
                 reinterpret_cast<WPARAM>(request.c_str()), 0);
  }
  // The host writes its extra text here. On success the text is appended to the done notice, and
  // in every case it is handed to the caller as `error`.
  char text[kErrorSize] = {};
  int32_t out = 0;
  int status = reinterpret_cast<SystemCommandFn>(entry)(request.c_str(), command.c_str(),
                                                        caller.c_str(), &out, text);
  if (result) *result = out;
  std::string extra(text, strnlen(text, kErrorSize));
  if (error) *error = extra;
  // kCommandDone goes out only for status 0. A failed command sends only the starting notice.
  if (status == 0 && main_window) {
    // Request "R", command "11", caller "Common" and extra text "ok" give "R#11#Common|ok".
    std::string done = request + "#" + command + "#" + caller;
    if (!extra.empty()) done += "|" + extra;
    SendMessageA(main_window, HostMessage::kCommandDone, reinterpret_cast<WPARAM>(done.c_str()), 0);
  }
  return status;
}

}  // namespace SysCommand
