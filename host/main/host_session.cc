/*
 * Builds a running host in a fixed order. Directories and registry values are written first,
 * outside the try, while nothing is loaded yet. Then the command library is loaded and its context
 * is reset and filled from the configuration. The main window is created and its handles are
 * written into that context, as are the handles of the host libraries. Last, the module gets
 * InitModule with the command library's handle. Any failure inside the try unloads whatever is
 * loaded through Release, whose order the destructor reuses. Each call into a library resolves its
 * export by name at the time of the call.
 */
#include "host_session.h"

#include <ovwin.h>

#include <filesystem>
#include <stdexcept>

#include "main_window_api.h"
#include "toolkit/desktop.h"
#include "toolkit/form.h"

namespace ovhost {

namespace {

using InitModuleFn = int32_t (*)(HMODULE);
using GetConfigFn = void (*)(char**);
using CallFuncFn = int32_t (*)(const char*, const char*, int32_t, int32_t);
using FreeBufferFn = void (*)(void*);
using ShowFn = void (*)(void*);
using CloseQueryFn = bool (*)(void*);
using SetExchangeObserverFn = void (*)(ExchangeObserver, void*);

// Throws a runtime_error naming the export when it is absent; the cast goes through void* to turn
// the FARPROC into the wanted function type.
template <typename Fn>
Fn Entry(HMODULE library, const char* name) {
  FARPROC entry = GetProcAddress(library, name);
  if (!entry) throw std::runtime_error(std::string("library lacks ") + name);
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(entry));
}

template <typename Fn>
Fn OrdinalEntry(HMODULE library, unsigned ordinal) {
  FARPROC entry = GetProcAddress(library, MAKEINTRESOURCEA(ordinal));
  if (!entry) throw std::runtime_error("command library lacks ordinal " + std::to_string(ordinal));
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(entry));
}

// The host's dialogs for system commands are put to the person at the desktop (in a scenario,
// its "answer ok|cancel"); a box closed with OK is the dialog's OK.
int AskAtDesktop(const char* caption, const char* text, void* /*user*/) {
  // Any result other than IDOK, such as a box closed another way, is reported as IDCANCEL.
  return MessageDlg(text ? text : "", caption ? caption : "", MB_OKCANCEL) == IDOK ? IDOK
                                                                                   : IDCANCEL;
}

HMODULE Load(const std::string& path) {
  HMODULE library = LoadLibraryA(path.c_str());
  if (!library) throw std::runtime_error("cannot load " + path + ": " + OvLastLibraryError());
  return library;
}

// Writes the configuration's values through the command library's write ordinals.
void WriteContext(HMODULE cmd, const HostConfig& config) {
  using Kind = ContextEntry::Kind;
  // Each entry resolves its ordinal afresh; the ordinal chosen by the entry's kind decides how the
  // library stores the value.
  auto text = OrdinalEntry<int (*)(const char*, const char*, char*)>;
  for (const ContextEntry& entry : config.context) {
    char error[256] = {};
    const char* key = entry.key.c_str();
    const char* value = entry.value.c_str();
    int status = 0;
    switch (entry.kind) {
      case Kind::kText: status = text(cmd, 161)(key, value, error); break;
      case Kind::kList: status = text(cmd, 201)(key, value, error); break;
      case Kind::kRecordList: status = text(cmd, 221)(key, value, error); break;
      case Kind::kTable: status = text(cmd, 301)(key, value, error); break;
      case Kind::kInt:
        // A value that is not a number makes std::stol throw std::invalid_argument, which the
        // constructor's catch also releases and rethrows.
        status = OrdinalEntry<int (*)(const char*, int32_t, char*)>(cmd, 121)(
            key, static_cast<int32_t>(std::stol(entry.value)), error);
        break;
      case Kind::kBool:
        // Only the exact text "1" is true; "true" or "yes" writes 0.
        status = OrdinalEntry<int (*)(const char*, uint8_t, char*)>(cmd, 111)(
            key, entry.value == "1" ? 1 : 0, error);
        break;
      case Kind::kReal:
        status = OrdinalEntry<int (*)(const char*, double, char*)>(cmd, 141)(
            key, std::stod(entry.value), error);
        break;
      case Kind::kKeyedText:
        status = OrdinalEntry<int (*)(const char*, const char*, const char*, char*)>(cmd, 205)(
            key, entry.field.c_str(), value, error);
        break;
    }
    // The library fills `error`; a zero-initialized buffer keeps the message empty if it writes
    // nothing.
    if (status != 0) throw std::runtime_error("context " + entry.key + ": " + error);
  }
}

void WriteHandle(HMODULE cmd, const std::string& key, const void* handle) {
  char error[256] = {};
  auto write = OrdinalEntry<int (*)(const char*, intptr_t, char*)>(cmd, 171);
  // The handle travels as an integer of pointer width.
  if (write(key.c_str(), reinterpret_cast<intptr_t>(handle), error) != 0) {
    throw std::runtime_error("context " + key + ": " + error);
  }
}

// Registry text in the ANSI code page in force; a text that code page cannot write stops the host.
std::string RegistryAnsi(const std::string& utf8) {
  std::string ansi;
  if (!OvTryUtf8ToAnsi(utf8, &ansi)) {
    throw std::runtime_error("the registry text \"" + utf8 + "\" has no form in code page " +
                             std::to_string(GetACP()));
  }
  return ansi;
}

void WriteRegistry(const HostConfig& config) {
  for (const RegistryEntry& entry : config.registry) {
    const std::string key_name = RegistryAnsi(entry.key);
    const std::string value = RegistryAnsi(entry.value);
    HKEY key = nullptr;
    // Keys are created under HKEY_LOCAL_MACHINE, or opened when they exist; both the key name and
    // the value must convert to the ANSI code page first.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key_name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
      throw std::runtime_error("cannot write the registry key " + entry.key);
    }
    LSTATUS status = RegSetValueExA(key, entry.name.c_str(), 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(value.c_str()),
                                    static_cast<DWORD>(value.size() + 1));
    // The key is closed before the status is checked, so a failed write does not leave it open.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) throw std::runtime_error("cannot write " + entry.name);
  }
}

}  // namespace

HostSession::HostSession(const std::string& bin, const HostConfig& config, OvCmdMessageSink sink,
                         void* sink_context) {
  for (const std::string& dir : config.directories) std::filesystem::create_directories(dir);
  WriteRegistry(config);
  try {
    cmd_ = Load(bin + "/OvCmd.so");
    // The context is reset before the configuration is written. The sink and the prompt handler
    // are installed before the main window and the module exist.
    Entry<OvCmdResetContextFn>(cmd_, "OvCmdResetContext")();
    WriteContext(cmd_, config);
    Entry<OvCmdSetMessageSinkFn>(cmd_, "OvCmdSetMessageSink")(sink, sink_context);
    Entry<OvCmdSetPromptHandlerFn>(cmd_, "OvCmdSetPromptHandler")(&AskAtDesktop, nullptr);

    main_app_ = Load(bin + "/OvMainApp.so");
    HWND main_form = Entry<OvMainAppCreateFn>(main_app_, "OvMainAppCreate")();
    // These handles are in the context before InitModule runs.
    WriteHandle(cmd_, "SYS:BASEDLL:MAINFORM", main_form);
    WriteHandle(cmd_, "SYS:BASEDLL:MAINAPP",
                Entry<OvMainAppApplicationWindowFn>(main_app_, "OvMainAppApplicationWindow")());
    // Pairs of context name and file name. The row order is the load order, and Release frees them
    // in reverse.
    static const char* const kLibraries[][2] = {
        {"OVBASE", "OvBase.so"}, {"OVCRYPT", "OvCrypt.so"}, {"OVCOM", "OvCom.so"},
        {"FINANCE", "Finance.so"}, {"PRINT", "OvPrint.so"}, {"EXCEL", "OvExcel.so"}};
    for (const auto& library : kLibraries) {
      libraries_.push_back(Load(bin + "/" + library[1]));
      WriteHandle(cmd_, std::string("SYS:BASEDLL:") + library[0], libraries_.back());
      // com_ and print_ alias entries of libraries_ and are freed with it, never on their own.
      if (std::string(library[0]) == "OVCOM") com_ = libraries_.back();
      if (std::string(library[0]) == "PRINT") print_ = libraries_.back();
    }

    module_ = Load(bin + "/OvCredit.so");
    // Any nonzero answer is a failure.
    if (Entry<InitModuleFn>(module_, "InitModule")(cmd_) != 0) {
      throw std::runtime_error("InitModule failed");
    }
  } catch (...) {
    // Members start null, so Release frees only what was loaded before the failure.
    Release();
    throw;
  }
}

HostSession::~HostSession() { Release(); }

void HostSession::Release() {
  // The observers are removed while their libraries are still loaded.
  if (com_) SetExchangeObserver(nullptr, nullptr);
  if (print_) SetPrintObserver(nullptr, nullptr);
  // The module goes first, before the libraries and the main window it uses.
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  if (cmd_) {
    Entry<OvCmdSetMessageSinkFn>(cmd_, "OvCmdSetMessageSink")(nullptr, nullptr);
    Entry<OvCmdSetPromptHandlerFn>(cmd_, "OvCmdSetPromptHandler")(nullptr, nullptr);
  }
  // The main window is destroyed through its own library before any library is freed.
  if (main_app_) Entry<OvMainAppDestroyFn>(main_app_, "OvMainAppDestroy")();
  for (auto it = libraries_.rbegin(); it != libraries_.rend(); ++it) FreeLibrary(*it);
  libraries_.clear();
  // Nulling every handle makes a second Release do nothing.
  com_ = nullptr;
  print_ = nullptr;
  if (main_app_) FreeLibrary(main_app_);
  main_app_ = nullptr;
  if (cmd_) FreeLibrary(cmd_);
  cmd_ = nullptr;
}

std::string HostSession::Menu() const {
  char* text = nullptr;
  // GetConfig hands over a buffer owned by the module; it is copied before FreeBuffer returns it.
  Entry<GetConfigFn>(module_, "GetConfig")(&text);
  std::string menu = text ? text : "";
  Entry<FreeBufferFn>(module_, "FreeBuffer")(text);
  return menu;
}

int32_t HostSession::Call(const std::string& command, const std::string& parameter) const {
  // The count taken before the call limits the scan to records this call produced.
  size_t before = WindowRecordCount();
  int32_t result =
      Entry<CallFuncFn>(module_, "CallFunc")(command.c_str(), parameter.c_str(), 0, 0);
  // The main window shows what it docked, as the host client does: the module's Show starts the
  // form's deferred loading.
  for (const WindowRecord& record : WindowRecordsFrom(before)) {
    // Only records of message 1230 that carry a form are shown.
    if (record.message == 1230 && record.form != nullptr) {
      Entry<ShowFn>(module_, "Show")(record.form);
    }
  }
  return result;
}

bool HostSession::CloseDocked(void* form) const {
  // A null form is refused without asking the module.
  if (form == nullptr || !Entry<CloseQueryFn>(module_, "CloseQuery")(form)) return false;
  // The host and the module share the form toolkit: the docked form is a toolkit form, which
  // leaves the module's list of open forms as it goes.
  delete static_cast<TForm*>(form);
  return true;
}

void HostSession::SetExchangeObserver(ExchangeObserver observer, void* context) const {
  Entry<SetExchangeObserverFn>(com_, "OvComSetExchangeObserver")(observer, context);
}

void HostSession::SetPrintObserver(OvPrintObserver observer, void* context) const {
  Entry<OvPrintSetObserverFn>(print_, "OvPrintSetObserver")(observer, context);
}

size_t HostSession::WindowRecordCount() const {
  return static_cast<size_t>(Entry<OvMainAppMessageCountFn>(main_app_, "OvMainAppMessageCount")());
}

std::vector<WindowRecord> HostSession::WindowRecordsFrom(size_t from) const {
  auto get = Entry<OvMainAppMessageFn>(main_app_, "OvMainAppMessage");
  std::vector<WindowRecord> records;
  // The end is fixed when the loop starts. A failed read stops the loop early, so fewer records
  // may come back.
  for (size_t i = from, n = WindowRecordCount(); i < n; ++i) {
    OvHostWindowMessage message{};
    if (!get(static_cast<int>(i), &message)) break;
    WindowRecord record;
    record.message = message.message;
    // Null texts become empty strings.
    record.text = message.text ? message.text : "";
    record.form = message.form.form;
    record.window = message.form.window;
    record.width = message.form.width;
    record.height = message.form.height;
    record.flag_a = message.form.flag_a != 0;
    record.tagged = message.form.tagged != 0;
    record.caption = message.caption ? message.caption : "";
    records.push_back(record);
  }
  return records;
}

}  // namespace ovhost
