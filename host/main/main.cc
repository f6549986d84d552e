// ovhost: the host program. Sets the host context from a configuration file, creates the main
// window, loads the host libraries and the module, and works the module's menu.
//
//   ovhost [--config FILE] menu
//   ovhost [--config FILE] call COMMAND [PARAMETER]
#include <ovwin.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_cmd_api.h"
#include "host_config.h"
#include "main_window_api.h"
#include "toolkit/form.h"

namespace {

using InitModuleFn = int32_t (*)(HMODULE);
using GetConfigFn = void (*)(char**);
using CallFuncFn = int32_t (*)(const char*, const char*, int32_t, int32_t);
using FreeBufferFn = void (*)(void*);

struct Options {
  std::string config;
  std::string action;
  std::vector<std::string> arguments;
};

void Usage() {
  std::cerr << "usage: ovhost [--config FILE] menu\n"
               "       ovhost [--config FILE] call COMMAND [PARAMETER]\n";
}

bool ParseOptions(int argc, char** argv, Options* options) {
  int i = 1;
  if (i + 1 < argc && std::string(argv[i]) == "--config") {
    options->config = argv[i + 1];
    i += 2;
  }
  if (i >= argc) return false;
  options->action = argv[i++];
  for (; i < argc; ++i) options->arguments.push_back(argv[i]);
  if (options->action == "menu") return options->arguments.empty();
  if (options->action == "call") {
    return !options->arguments.empty() && options->arguments.size() <= 2;
  }
  return false;
}

std::string ExecutableDir() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().string();
}

std::string Utf8(const std::string& gbk) { return OvAnsiToUtf8(gbk); }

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

HMODULE Load(const std::string& path) {
  HMODULE library = LoadLibraryA(path.c_str());
  if (!library) throw std::runtime_error("cannot load " + path + ": " + OvLastLibraryError());
  return library;
}

// Writes the configuration's values through the command library's write ordinals.
void WriteContext(HMODULE cmd, const ovhost::HostConfig& config) {
  using Kind = ovhost::ContextEntry::Kind;
  auto text = OrdinalEntry<int (*)(const char*, const char*, char*)>;
  for (const ovhost::ContextEntry& entry : config.context) {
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
        status = OrdinalEntry<int (*)(const char*, int32_t, char*)>(cmd, 121)(
            key, static_cast<int32_t>(std::stol(entry.value)), error);
        break;
      case Kind::kBool:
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
    if (status != 0) throw std::runtime_error("context " + entry.key + ": " + error);
  }
}

void WriteHandle(HMODULE cmd, const std::string& key, const void* handle) {
  char error[256] = {};
  auto write = OrdinalEntry<int (*)(const char*, intptr_t, char*)>(cmd, 171);
  if (write(key.c_str(), reinterpret_cast<intptr_t>(handle), error) != 0) {
    throw std::runtime_error("context " + key + ": " + error);
  }
}

void WriteRegistry(const ovhost::HostConfig& config) {
  for (const ovhost::RegistryEntry& entry : config.registry) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, entry.key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
      throw std::runtime_error("cannot write the registry key " + Utf8(entry.key));
    }
    LSTATUS status = RegSetValueExA(key, entry.name.c_str(), 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(entry.value.c_str()),
                                    static_cast<DWORD>(entry.value.size() + 1));
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) throw std::runtime_error("cannot write " + entry.name);
  }
}

ovhost::HostConfig LoadConfig(const Options& options) {
  ovhost::HostConfig config = ovhost::DefaultHostConfig(OvPlatformRoot() + "/Client");
  if (options.config.empty()) return config;
  std::ifstream in(options.config, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the configuration " + options.config);
  std::ostringstream text;
  text << in.rdbuf();
  std::string dir = std::filesystem::absolute(options.config).parent_path().string();
  try {
    ovhost::ApplyHostConfig(text.str(), dir, &config);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(options.config + ": " + e.what());
  }
  return config;
}

void PrintMessage(const char* command, const char* text, const char* title, int kind, void*) {
  static const char* const kKinds[] = {"information", "warning", "error", "question"};
  const char* kind_name = kind >= 0 && kind < 4 ? kKinds[kind] : "message";
  std::cout << "message " << command << " [" << kind_name << "]";
  if (*title) std::cout << " " << Utf8(title) << ":";
  std::cout << " " << Utf8(text) << "\n";
}

void PrintDockedForms(HMODULE main_app) {
  auto count = Entry<OvMainAppMessageCountFn>(main_app, "OvMainAppMessageCount");
  auto get = Entry<OvMainAppMessageFn>(main_app, "OvMainAppMessage");
  for (int i = 0, n = count(); i < n; ++i) {
    OvHostWindowMessage message{};
    if (!get(i, &message) || message.message != WM_USER + 206) continue;
    // The host and the module share the form toolkit, so the form pointer is a toolkit form.
    const TForm* form = static_cast<const TForm*>(message.form.form);
    std::cout << "form: " << (form ? form->ClassName() : "(none)");
    if (form) std::cout << " \"" << Utf8(form->Caption()) << "\"";
    std::cout << " width=" << message.form.width << " height=" << message.form.height
              << " flag_a=" << int(message.form.flag_a) << " tagged=" << int(message.form.tagged)
              << "\n";
  }
}

int Run(const Options& options) {
  const std::string bin = ExecutableDir();
  ovhost::HostConfig config = LoadConfig(options);
  for (const std::string& dir : config.directories) std::filesystem::create_directories(dir);
  WriteRegistry(config);

  HMODULE cmd = Load(bin + "/OvCmd.so");
  Entry<OvCmdResetContextFn>(cmd, "OvCmdResetContext")();
  WriteContext(cmd, config);
  Entry<OvCmdSetMessageSinkFn>(cmd, "OvCmdSetMessageSink")(&PrintMessage, nullptr);

  HMODULE main_app = Load(bin + "/OvMainApp.so");
  HWND main_form = Entry<OvMainAppCreateFn>(main_app, "OvMainAppCreate")();
  WriteHandle(cmd, "SYS:BASEDLL:MAINFORM", main_form);
  WriteHandle(cmd, "SYS:BASEDLL:MAINAPP",
              Entry<OvMainAppApplicationWindowFn>(main_app, "OvMainAppApplicationWindow")());
  static const char* const kLibraries[][2] = {
      {"OVBASE", "OvBase.so"}, {"OVCRYPT", "OvCrypt.so"}, {"OVCOM", "OvCom.so"},
      {"FINANCE", "Finance.so"}, {"PRINT", "OvPrint.so"}, {"EXCEL", "OvExcel.so"}};
  std::vector<HMODULE> libraries;
  for (const auto& library : kLibraries) {
    libraries.push_back(Load(bin + "/" + library[1]));
    WriteHandle(cmd, std::string("SYS:BASEDLL:") + library[0], libraries.back());
  }

  HMODULE module = Load(bin + "/OvCredit.so");
  if (Entry<InitModuleFn>(module, "InitModule")(cmd) != 0) {
    std::cerr << "ovhost: InitModule failed\n";
    return 1;
  }
  if (options.action == "menu") {
    char* text = nullptr;
    Entry<GetConfigFn>(module, "GetConfig")(&text);
    std::cout << Utf8(text ? text : "");
    Entry<FreeBufferFn>(module, "FreeBuffer")(text);
  } else {
    const std::string parameter = options.arguments.size() > 1 ? options.arguments[1] : "";
    int32_t result = Entry<CallFuncFn>(module, "CallFunc")(
        OvUtf8ToAnsi(options.arguments[0]).c_str(), OvUtf8ToAnsi(parameter).c_str(), 0, 0);
    std::cout << "result: " << result << "\n";
    PrintDockedForms(main_app);
  }
  std::cout.flush();
  // Unloading the module destroys its forms before the host's windows and libraries go.
  FreeLibrary(module);
  Entry<OvCmdSetMessageSinkFn>(cmd, "OvCmdSetMessageSink")(nullptr, nullptr);
  Entry<OvMainAppDestroyFn>(main_app, "OvMainAppDestroy")();
  for (auto it = libraries.rbegin(); it != libraries.rend(); ++it) FreeLibrary(*it);
  FreeLibrary(main_app);
  FreeLibrary(cmd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    Usage();
    return 2;
  }
  try {
    return Run(options);
  } catch (const std::exception& e) {
    std::cerr << "ovhost: " << e.what() << "\n";
    return 1;
  }
}
