// ovhost: the host program. Sets the host context from a configuration file, creates the main
// window, loads the host libraries and the module, and works the module's menu.
//
//   ovhost [--config FILE] menu
//   ovhost [--config FILE] call COMMAND [PARAMETER]
//   ovhost [--config FILE] script FILE|-
//   ovhost [--config FILE] tour
//   ovhost [--config FILE] log [FILE]
//   ovhost [--config FILE] serve [PORT]
#include <ovwin.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_source.h"
#include "desk/desk_server.h"
#include "desk/session_desk_host.h"
#include "host_config.h"
#include "host_language.h"
#include "host_session.h"
#include "html_pdf.h"
#include "log_reader.h"
#include "main_window_api.h"
#include "scenario.h"
#include "toolkit/form.h"
#include "transcript.h"

namespace {

struct Options {
  std::string config;
  std::string action;
  std::vector<std::string> arguments;
};

void Usage() {
  std::cerr << "usage: ovhost [--config FILE] menu\n"
               "       ovhost [--config FILE] call COMMAND [PARAMETER]\n"
               "       ovhost [--config FILE] script FILE|-\n"
               "       ovhost [--config FILE] tour\n"
               "       ovhost [--config FILE] log [FILE]\n"
               "       ovhost [--config FILE] serve [PORT]\n";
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
  if (options->action == "menu" || options->action == "tour") return options->arguments.empty();
  if (options->action == "script") return options->arguments.size() == 1;
  if (options->action == "log") return options->arguments.size() <= 1;
  if (options->action == "serve") {
    return options->arguments.empty() ||
           (options->arguments.size() == 1 && !options->arguments[0].empty() &&
            options->arguments[0].size() <= 5 &&
            options->arguments[0].find_first_not_of("0123456789") == std::string::npos &&
            std::stoi(options->arguments[0]) <= 65535);
  }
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

// The configuration file of the run: the one given, else the example configuration staged
// beside Bin/, so that a run without --config and one with the example share the global key, the
// client files and the log (a local information file one writes, the other reads). "" when
// neither exists: the built-in defaults apply.
std::string ConfigPath(const Options& options) {
  if (!options.config.empty()) return options.config;
  const std::string staged = ExecutableDir() + "/../example-host.conf";
  std::error_code error;
  return std::filesystem::is_regular_file(staged, error) ? staged : std::string();
}

ovhost::HostConfig LoadConfig(const Options& options) {
  ovhost::HostConfig config = ovhost::DefaultHostConfig(OvPlatformRoot() + "/Client");
  const std::string path = ConfigPath(options);
  if (path.empty()) return config;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the configuration " + path);
  std::ostringstream text;
  text << in.rdbuf();
  std::string dir = std::filesystem::absolute(path).parent_path().string();
  try {
    ovhost::ApplyHostConfig(text.str(), dir, &config);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
  return config;
}

void PrintDockedForms(const ovhost::HostSession& host) {
  for (const ovhost::WindowRecord& record : host.WindowRecordsFrom(0)) {
    if (record.message != kOvHostDockForm) continue;
    // The host and the module share the form toolkit, so the form pointer is a toolkit form.
    const TForm* form = static_cast<const TForm*>(record.form);
    std::cout << "form: " << (form ? form->ClassName() : "(none)");
    if (form) std::cout << " \"" << ovhost::Printable(form->Caption()) << "\"";
    std::cout << " width=" << record.width << " height=" << record.height
              << " flag_a=" << int(record.flag_a) << " tagged=" << int(record.tagged) << "\n";
  }
}

int RunScript(ovhost::HostSession& host, ovhost::Transcript& transcript,
              const std::string& file) {
  ovhost::Scenario scenario(host, transcript);
  if (file == "-") {
    ovhost::CommandSource source(std::cin, isatty(0) ? &std::cout : nullptr);
    return scenario.Run(source) ? 0 : 1;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the scenario " + file);
  ovhost::CommandSource source(in, nullptr);
  return scenario.Run(source) ? 0 : 1;
}

// The log password of the configuration (GBK, as the module reads it); "" when none.
std::string LogPassword(const ovhost::HostConfig& config) {
  for (const ovhost::ContextEntry& entry : config.context) {
    if (entry.key == "SYS:BASE:LOGCFG" && entry.field == "PASSWORD") return entry.value;
  }
  return std::string();
}

// Prints the module's log in clear text: the file given, else the configured LOGPATH. A
// password-protected log is deciphered with the staged cryptography library, as it was written.
int PrintLog(const Options& options, const ovhost::HostConfig& config) {
  const std::string path = options.arguments.empty() ? config.log_file : options.arguments[0];
  if (path.empty()) throw std::runtime_error("no log file: [LOG] LOGPATH is empty");
  const std::string password = LogPassword(config);
  ovhost::LogDecryptFn decrypt = nullptr;
  if (!password.empty()) {
    const std::string library = ExecutableDir() + "/OvCrypt.so";
    HMODULE crypt = LoadLibraryA(library.c_str());
    if (!crypt) throw std::runtime_error("cannot load " + library + ": " + OvLastLibraryError());
    decrypt = reinterpret_cast<ovhost::LogDecryptFn>(
        reinterpret_cast<void*>(GetProcAddress(crypt, MAKEINTRESOURCEA(19))));
    if (!decrypt) throw std::runtime_error(library + " lacks ordinal 19");
  }
  for (const std::string& line : ovhost::ReadLog(path, password, decrypt)) {
    std::cout << ovhost::Printable(line) << "\n";
  }
  return 0;
}

// The browser desktop: serves until interrupted. Files sent from the browser land in the
// client's temporary folder (the first client folder when none is named Temp).
int RunServe(const Options& options, const ovhost::HostConfig& config) {
  ovdesk::ServeOptions serve;
  serve.port = options.arguments.empty() ? 0 : std::stoi(options.arguments[0]);
  serve.web_dir = ExecutableDir() + "/../web";
  serve.client_dirs = config.directories;
  serve.work_dirs = {config.data_directory, config.pay_directory};
  for (const std::string& dir : config.directories) {
    std::filesystem::path path(dir);
    if (path.filename().empty()) path = path.parent_path();
    if (path.filename() == "Temp" && serve.upload_dir.empty()) serve.upload_dir = path.string();
  }
  if (serve.upload_dir.empty() && !config.directories.empty()) {
    serve.upload_dir = config.directories.front();
  }
  serve.upload_dir += "/Uploads";
  ovhost::HostSession host(ExecutableDir(), config, &ovdesk::ServeMessageSink, nullptr);
  // The browser that prints is ready before the first print is asked for, in the print folder.
  ovpdf::StartPrinter(ovpdf::PrintFolder());
  ovdesk::SessionDeskHost desk_host(host);
  return ovdesk::Serve(desk_host, serve, std::cout);
}

int Run(const Options& options) {
  ovhost::HostConfig config = LoadConfig(options);
  // The user's language decides the code page of everything from here on: the registry text,
  // the module's texts, what is printed and what a scenario types.
  OvSetAnsiCodePage(ovhost::LanguageCodePage(ovhost::ResourceDatabasePath(), config.language));
  if (options.action == "log") return PrintLog(options, config);
  if (options.action == "serve") return RunServe(options, config);
  ovhost::Transcript transcript(std::cout);
  ovhost::HostSession host(ExecutableDir(), config, &ovhost::Transcript::MessageSink,
                           &transcript);
  int status = 0;
  if (options.action == "menu") {
    // The module's exports give GBK whatever the session's code page.
    std::cout << OvCodePageToUtf8(936, host.Menu());
  } else if (options.action == "call") {
    const std::string parameter = options.arguments.size() > 1 ? options.arguments[1] : "";
    int32_t result = host.Call(ovhost::Typed(options.arguments[0]), ovhost::Typed(parameter));
    std::cout << "result: " << result << "\n";
    PrintDockedForms(host);
  } else if (options.action == "script") {
    status = RunScript(host, transcript, options.arguments[0]);
  } else {
    status = ovhost::RunTour(host, transcript, std::cin, isatty(0) != 0);
  }
  std::cout.flush();
  return status;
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
