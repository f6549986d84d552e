#include "message_service.h"

#include <cstdlib>
#include <mutex>

#include "context_store.h"
#include "crypto/base64.h"
#include "message/ini.h"
#include "session_language.h"

namespace ovhost {
namespace {

struct ServiceState {
  std::mutex mutex;
  std::vector<ShownMessage> shown;
  OvCmdMessageSink sink = nullptr;
  void* sink_user = nullptr;
  OvCmdPromptHandler prompt = nullptr;
  void* prompt_user = nullptr;
  std::string failure;
};

ServiceState& State() {
  static ServiceState state;
  return state;
}

// The request is a key/value message: section "data" holds TEXT, TITLE (Base64) and KIND; the
// sections "text" and "title" repeat the two texts under the key VALUE.
bool ParseMessageRequest(const std::string& request, ShownMessage* message, std::string* error) {
  TIni ini;
  ini.LoadFromStream(request);
  std::string text = ini.GetProperty("data", "TEXT");
  std::string title = ini.GetProperty("data", "TITLE");
  if (text.empty()) text = ini.GetProperty("text", "VALUE");
  if (title.empty()) title = ini.GetProperty("title", "VALUE");
  if (text.empty() && title.empty()) {
    *error = "Message request holds neither text nor title";
    return false;
  }
  message->text = Base64::Decode(text);
  message->title = Base64::Decode(title);
  message->kind = std::atoi(ini.GetProperty("data", "KIND").c_str());
  return true;
}

constexpr int32_t kModalCancel = 2;
const char kCertificateChecked[] = "SYS:APP:CERTHASCHECK";

// The certificate-password dialog: the person types the password of the certificate in use and
// closes the dialog. The host's certificate stand-in has no password of its own to check, so the
// dialog's OK is the confirmation; the password is never recorded, logged or handed on.
int CertificatePasswordDialog(int32_t* result, std::string* error) {
  OvCmdPromptHandler prompt;
  void* user;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    prompt = State().prompt;
    user = State().prompt_user;
  }
  if (!prompt) {
    *error = "No one to ask for the certificate password";
    return -1;
  }
  int answer =
      prompt(ovhostlang::Say("证书密码", "Certificate password").c_str(),
             ovhostlang::Say("请输入证书密码", "Enter the certificate password").c_str(), user);
  *result = answer == 1 ? 1 : kModalCancel;
  // Like the client, the host remembers a confirmed password for the rest of the session.
  if (*result == 1) ContextStore::Instance().PutBool(kCertificateChecked, true);
  return 0;
}

}  // namespace

int RunSystemCommand(const std::string& request, const std::string& command,
                     const std::string& caller, int32_t* result, std::string* error) {
  *result = 0;
  ServiceState& state = State();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.failure.empty()) {
      *error = state.failure;
      return -1;
    }
  }
  if (caller == "Common" && command == "22") return CertificatePasswordDialog(result, error);
  if (caller != "Common" || (command != "11" && command != "12")) {
    *error = "Unknown system command " + command + " of " + caller;
    return -1;
  }
  ShownMessage message;
  message.command = command;
  if (!ParseMessageRequest(request, &message, error)) return -1;
  OvCmdMessageSink sink;
  void* user;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.shown.push_back(message);
    sink = state.sink;
    user = state.sink_user;
  }
  if (sink) sink(message.command.c_str(), message.text.c_str(), message.title.c_str(),
                 message.kind, user);
  *result = 1;
  return 0;
}

std::vector<ShownMessage> ShownMessages() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().shown;
}

void ClearShownMessages() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().shown.clear();
}

void SetMessageSink(OvCmdMessageSink sink, void* user) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().sink = sink;
  State().sink_user = user;
}

void SetPromptHandler(OvCmdPromptHandler handler, void* user) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().prompt = handler;
  State().prompt_user = user;
}

void SetSystemCommandFailure(const std::string& error) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().failure = error;
}

}  // namespace ovhost
