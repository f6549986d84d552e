/*
 * Runs one test's host: it loads the staged command library and main-window library, writes host
 * context values through the command library's numbered entry points, and reads back the messages
 * both libraries recorded. The constructor's order matters: the platform root is set first, then
 * the command library is loaded, its context is reset and the prompt handler is installed,
 * SysCommand is rebound, the main window is created and its handles are stored, and the defaults
 * are written last. Every context write goes through WriteContext, which throws on a nonzero
 * status. The destructor undoes these steps in reverse, freeing the extra libraries before the two
 * core ones.
 */
#include "host_env.h"

#include <ovwin.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "host_cmd_api.h"
#include "hostlink/sys_command.h"
#include "main_window_api.h"

namespace {

// The write ordinals return 0 on success; any other status becomes an exception naming the key and
// carrying the host's error text.
void Check(int status, const char* error, const std::string& key) {
  if (status != 0) throw std::runtime_error("host context write of " + key + " failed: " + error);
}

}  // namespace

std::string HostEnv::StageBin() {
  const char* stage = std::getenv("OV_STAGE_DIR");
  // An empty OV_STAGE_DIR counts as unset. For example, OV_STAGE_DIR=/s gives "/s/Bin".
  if (stage && *stage) return std::string(stage) + "/Bin";
#ifdef OV_DEFAULT_STAGE_DIR
  return std::string(OV_DEFAULT_STAGE_DIR) + "/Bin";
#else
  return "stage/Bin";
#endif
}

std::string HostEnv::TestLibrary(const std::string& file) {
  return std::string(OV_HOST_TEST_LIB_DIR) + "/" + file;
}

// A missing export throws at once instead of returning a null pointer to call later. The cast goes
// through void* to turn FARPROC into the requested function type.
template <typename Fn>
Fn HostEnv::Named(HMODULE library, const char* name) const {
  FARPROC entry = GetProcAddress(library, name);
  if (!entry) throw std::runtime_error(std::string("host library lacks ") + name);
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(entry));
}

template <typename Fn>
Fn HostEnv::Ordinal(unsigned ordinal) const {
  // MAKEINTRESOURCEA makes GetProcAddress look the entry up by ordinal, not by name. Only the
  // command library is searched.
  FARPROC entry = GetProcAddress(command_library_, MAKEINTRESOURCEA(ordinal));
  if (!entry) throw std::runtime_error("host command library lacks an ordinal");
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(entry));
}

HostEnv::HostEnv() {
  // The root is set before either library is loaded.
  OvSetPlatformRoot(Root());
  command_library_ = LoadLibraryA((StageBin() + "/OvCmd.so").c_str());
  if (!command_library_) {
    throw std::runtime_error("cannot load the host command library: " + OvLastLibraryError());
  }
  // The libraries are process-wide, so the context is reset before any write; nothing left by an
  // earlier HostEnv in the process carries over.
  Named<OvCmdResetContextFn>(command_library_, "OvCmdResetContext")();
  Named<OvCmdSetPromptHandlerFn>(command_library_, "OvCmdSetPromptHandler")(&AnswerPrompt, this);
  // Unbinding first drops any binding that an earlier host left on SysCommand.
  SysCommand::Unbind();
  SysCommand::Bind(command_library_);

  main_app_library_ = LoadLibraryA((StageBin() + "/OvMainApp.so").c_str());
  if (!main_app_library_) {
    throw std::runtime_error("cannot load the host main window: " + OvLastLibraryError());
  }
  main_form_ = Named<OvMainAppCreateFn>(main_app_library_, "OvMainAppCreate")();
  // The form handle and the application window handle go into the context, so code reading the
  // "SYS:BASEDLL:*" keys finds this host's window.
  SetHandle("SYS:BASEDLL:MAINFORM", reinterpret_cast<intptr_t>(main_form_));
  SetHandle("SYS:BASEDLL:MAINAPP", reinterpret_cast<intptr_t>(Named<OvMainAppApplicationWindowFn>(
                                       main_app_library_, "OvMainAppApplicationWindow")()));

  // These defaults need command_library_ already loaded, because each one is a context write;
  // tests may overwrite them afterwards.
  SetAppName("OvCredit");
  SetUser("tester");
  SetStatus(1);
  MakePreparerAndApprover();
  SetLocalDirectories(PathInRoot("client"));
}

HostEnv::~HostEnv() {
  // The prompt handler holds `this`, so it is cleared before anything else is torn down.
  Named<OvCmdSetPromptHandlerFn>(command_library_, "OvCmdSetPromptHandler")(nullptr, nullptr);
  Named<OvMainAppDestroyFn>(main_app_library_, "OvMainAppDestroy")();
  Named<OvCmdResetContextFn>(command_library_, "OvCmdResetContext")();
  SysCommand::Unbind();
  // Libraries added through LoadLibrary are freed before the two core libraries.
  for (HMODULE library : loaded_) FreeLibrary(library);
  // The main-window library removes its window classes when it is unloaded, so the next HostEnv
  // registers them again with the procedure of the library it loads.
  FreeLibrary(main_app_library_);
  // root_ is a member, so its directory is removed only after this body, once the libraries are
  // unloaded.
  FreeLibrary(command_library_);
}

std::string HostEnv::PathInRoot(const std::string& relative) const {
  return root_.PathOf(relative);
}

void HostEnv::SetUser(const std::string& login_name, const std::string& user_no) {
  SetText("SYS:USER:LOGINNAME", login_name);
  SetText("SYS:USER:USERNO", user_no);
  SetText("SYS:USER:ICNO", "");
  SetText("SYS:USER:CERT", "");
  SetText("SYS:USER:ADMTYPE", "");
  SetBool("SYS:USER:CERTLOGIN", false);
}

void HostEnv::SetStatus(int status) { SetInt("SYS:USER:STATUS", status); }

// Each pair becomes one line. For example, {{"N05010","BUSOPR"}} gives "BUSCOD=N05010
// ;OPRSTP=BUSOPR ;\r\n". An empty list writes "", which is how RemoveRights clears the rights.
void HostEnv::SetRights(const std::vector<std::pair<std::string, std::string>>& rights) {
  std::string text;
  for (const auto& right : rights) {
    text += "BUSCOD=" + right.first + " ;OPRSTP=" + right.second + " ;\r\n";
  }
  SetRecordList("SYS:USER:VPAUTY", text);
}

void HostEnv::MakePreparer() { SetRights({{"N05010", "BUSOPR"}}); }
void HostEnv::MakeApprover() { SetRights({{"N05010", "BUSAUT"}}); }
void HostEnv::MakePreparerAndApprover() { SetRights({{"N05010", "BUSOPR"}, {"N05010", "BUSAUT"}}); }
void HostEnv::RemoveRights() { SetRights({}); }

void HostEnv::SetCorporation(const std::string& relnbr, const std::string& corp_type) {
  SetText("SYS:CORP:RELNBR", relnbr);
  SetText("SYS:CORP:GRPRELNBR", relnbr);
  SetText("SYS:CORP:CORPTYPE", corp_type);
}

void HostEnv::SetAppName(const std::string& name) { SetText("SYS:BASE:APPNAM", name); }

void HostEnv::InstallResources() {
  namespace fs = std::filesystem;
  // The stage is the parent of Bin. Every entry of the staged SysData folder is copied over any
  // existing file, and ROOTDIR gets a trailing backslash after the ANSI conversion.
  const fs::path stage = fs::path(StageBin()).parent_path();
  const fs::path sysdata = fs::path(Root()) / "AppData/KVR/Orvane/SysData";
  fs::create_directories(sysdata);
  for (const auto& entry : fs::directory_iterator(stage / "AppData/KVR/Orvane/SysData")) {
    fs::copy_file(entry.path(), sysdata / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  }
  SetText("SYS:LOCALFILE:ROOTDIR", OvUtf8ToAnsi(stage.string()) + "\\");
}

void HostEnv::SetLanguage(const std::string& name, const std::string& app_name) {
  const std::string path = "SOFTWARE\\KVR\\" + app_name + "\\Application";
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot open registry key " + path);
  }
  LSTATUS status =
      RegSetValueExA(key, "Language", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                     static_cast<DWORD>(name.size() + 1));
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) throw std::runtime_error("cannot write the language of " + path);
}

void HostEnv::SetLogSettings(const std::string& log_path, int max_size, const std::string& id,
                             const std::string& password) {
  SetKeyedText("SYS:BASE:LOGCFG", "LOGPATH", log_path);
  SetKeyedText("SYS:BASE:LOGCFG", "MAXSIZE", std::to_string(max_size));
  SetKeyedText("SYS:BASE:LOGCFG", "ID", id);
  SetKeyedText("SYS:BASE:LOGCFG", "PASSWORD", password);
}

void HostEnv::SetLocalDirectories(const std::string& dir) {
  // Each row pairs a context key suffix with a subdirectory; an empty subdirectory means `dir`
  // itself. For example, with dir "/r/client", DATADIR is created and set to "/r/client/Data/",
  // and ROOTDIR to "/r/client/".
  static const char* const kDirs[][2] = {{"ROOTDIR", ""},           {"DATADIR", "Data"},
                                         {"SYSDATADIR", "SysData"}, {"ABSSYSDIR", "Sys"},
                                         {"PROPDIR", "Prop"},       {"TEMPDIR", "Temp"},
                                         {"PAYDIR", "Pay"},         {"LOCALINFO", "LocalInfo"}};
  for (const auto& entry : kDirs) {
    std::string path = std::string(entry[1]).empty() ? dir : dir + "/" + entry[1];
    std::filesystem::create_directories(path);
    SetText(std::string("SYS:LOCALFILE:") + entry[0], OvUtf8ToAnsi(path + "/"));
  }
  SetText("SYS:LOCALFILE:HELPFILE", OvUtf8ToAnsi(dir + "/help.chm"));
  SetText("SYS:LOCALFILE:CSHELP", OvUtf8ToAnsi(dir + "/cshelp.chm"));
}

// The context is written through the command library's ordinals directly, not through the
// module's SysCommand, so that a fault there cannot hide in a test's set-up.
template <typename... Values>
void HostEnv::WriteContext(unsigned ordinal, const std::string& key, Values... values) const {
  using WriteFn = int (*)(const char*, Values..., char*);
  // The ordinal's signature comes from the argument types: the key, the values in order, then the
  // error buffer. SetKeyedText, for instance, calls ordinal 205 as int(const char*, const char*,
  // const char*, char*). The buffer is zeroed, so Check gets an empty text if the host writes
  // none.
  char error[256] = {};
  Check(Ordinal<WriteFn>(ordinal)(key.c_str(), values..., error), error, key);
}

void HostEnv::SetTable(const std::string& name, const std::string& text) {
  // The "SYS:PROP:" prefix is added here, so callers pass only the table name.
  WriteContext(301, "SYS:PROP:" + name, text.c_str());
}

void HostEnv::SetRecordSet(const std::string& name, const std::string& text) {
  WriteContext(351, "SYS:PROP:" + name, text.c_str());
}

void HostEnv::SetText(const std::string& key, const std::string& value) {
  WriteContext(161, key, value.c_str());
}

void HostEnv::SetInt(const std::string& key, int32_t value) { WriteContext(121, key, value); }

void HostEnv::SetBool(const std::string& key, bool value) {
  // The value is passed as a one-byte 1 or 0, not as a bool.
  WriteContext(111, key, static_cast<uint8_t>(value ? 1 : 0));
}

void HostEnv::SetReal(const std::string& key, double value) { WriteContext(141, key, value); }

void HostEnv::SetHandle(const std::string& key, intptr_t value) { WriteContext(171, key, value); }

void HostEnv::SetList(const std::string& key, const std::vector<std::string>& items) {
  std::string text;
  // The items are joined with " ;" and no trailing separator. For example, {"a","b","c"} gives "a
  // ;b ;c", and an empty list gives "".
  for (size_t i = 0; i < items.size(); ++i) text += (i ? " ;" : "") + items[i];
  WriteContext(201, key, text.c_str());
}

void HostEnv::SetKeyedText(const std::string& key, const std::string& field,
                           const std::string& value) {
  WriteContext(205, key, field.c_str(), value.c_str());
}

void HostEnv::SetRecordList(const std::string& key, const std::string& text) {
  WriteContext(221, key, text.c_str());
}

HMODULE HostEnv::LoadLibrary(const std::string& path) {
  HMODULE library = LoadLibraryA(path.c_str());
  if (!library) throw std::runtime_error("cannot load " + path + ": " + OvLastLibraryError());
  loaded_.push_back(library);
  return library;
}

void HostEnv::UseStagedHostLibraries() {
  static const char* const kLibraries[][2] = {{"OVBASE", "OvBase.so"}, {"OVCRYPT", "OvCrypt.so"},
                                              {"OVCOM", "OvCom.so"},   {"FINANCE", "Finance.so"},
                                              {"PRINT", "OvPrint.so"}, {"EXCEL", "OvExcel.so"}};
  for (const auto& entry : kLibraries) {
    std::string path = StageBin() + "/" + entry[1];
    // A library file that is not staged is not an error: its key gets a null handle. Only the
    // files that exist are loaded and tracked in loaded_.
    HMODULE library = std::filesystem::exists(path) ? LoadLibrary(path) : nullptr;
    SetHandle(std::string("SYS:BASEDLL:") + entry[0], reinterpret_cast<intptr_t>(library));
  }
}

std::vector<HostShownMessage> HostEnv::ShownMessages() const {
  auto count = Named<OvCmdShownMessageCountFn>(command_library_, "OvCmdShownMessageCount");
  auto get = Named<OvCmdShownMessageFn>(command_library_, "OvCmdShownMessage");
  std::vector<HostShownMessage> messages;
  // The count is read once. A failing get ends the loop early, so fewer messages may come back.
  // Each returned pointer is copied into a string before the next call.
  for (int i = 0, n = count(); i < n; ++i) {
    const char* command = "";
    const char* text = "";
    const char* title = "";
    HostShownMessage message;
    if (!get(i, &command, &text, &title, &message.kind)) break;
    message.command = command;
    message.text = text;
    message.title = title;
    messages.push_back(message);
  }
  return messages;
}

void HostEnv::ClearShownMessages() {
  Named<OvCmdClearShownMessagesFn>(command_library_, "OvCmdClearShownMessages")();
}

void HostEnv::FailSystemCommands(const std::string& error) {
  Named<OvCmdSetSystemCommandFailureFn>(command_library_,
                                        "OvCmdSetSystemCommandFailure")(error.c_str());
}

void HostEnv::QueueCertificatePasswordAnswer(bool ok) { password_answers_.push_back(ok); }

// The command library calls this with the HostEnv registered in the constructor. Every prompt is
// counted, even when nothing is queued. For example, with the queue {true,false}, the first prompt
// gets IDOK and the second and third get IDCANCEL.
int HostEnv::AnswerPrompt(const char* /*caption*/, const char* /*text*/, void* self) {
  HostEnv* host = static_cast<HostEnv*>(self);
  ++host->password_dialogs_;
  bool ok = !host->password_answers_.empty() && host->password_answers_.front();
  if (!host->password_answers_.empty()) host->password_answers_.pop_front();
  return ok ? IDOK : IDCANCEL;
}

std::vector<HostWindowMessage> HostEnv::WindowMessages() const {
  auto count = Named<OvMainAppMessageCountFn>(main_app_library_, "OvMainAppMessageCount");
  auto get = Named<OvMainAppMessageFn>(main_app_library_, "OvMainAppMessage");
  std::vector<HostWindowMessage> messages;
  for (int i = 0, n = count(); i < n; ++i) {
    // raw is zero-initialised and a null text becomes "". The form flags count as true when they
    // are nonzero.
    OvHostWindowMessage raw{};
    if (!get(i, &raw)) break;
    HostWindowMessage message;
    message.message = raw.message;
    message.wparam = raw.wparam;
    message.lparam = raw.lparam;
    message.text = raw.text ? raw.text : "";
    message.form = raw.form.form;
    message.window = raw.form.window;
    message.flag_a = raw.form.flag_a != 0;
    message.tagged = raw.form.tagged != 0;
    message.width = raw.form.width;
    message.height = raw.form.height;
    messages.push_back(message);
  }
  return messages;
}

std::vector<HostWindowMessage> HostEnv::WindowMessages(UINT message) const {
  std::vector<HostWindowMessage> selected;
  // Each call reads the full record again from the library and keeps only the matching message
  // numbers.
  for (const HostWindowMessage& m : WindowMessages()) {
    if (m.message == message) selected.push_back(m);
  }
  return selected;
}

void HostEnv::ClearWindowMessages() {
  Named<OvMainAppClearMessagesFn>(main_app_library_, "OvMainAppClearMessages")();
}

std::string HostEnv::StatusText() const {
  // The library's text is copied into a std::string before returning.
  return Named<OvMainAppStatusTextFn>(main_app_library_, "OvMainAppStatusText")();
}
