/*
 * Shows texts and message codes to the user through the host's system command, and writes the host
 * status line by window message. Show translates the text and title, Base64-encodes them into an
 * INI request and runs it. Any nonzero status or any exception falls back to a local error box.
 * StatusScope pairs showing a status text with clearing it when the scope ends.
 */
#include "hostlink/common.h"

#include <windows.h>

#include "crypto/base64.h"
#include "hostlink/host_window.h"
#include "hostlink/log.h"
#include "hostlink/sys_command.h"
#include "message/ini.h"
#include "resources/localize.h"

namespace Common {
namespace {

// Localize, or the text as it stands when the resource service cannot translate it: a message
// the user never sees is worse than one in the base language.
std::string Translate(const std::string& text, bool hide_code) {
  if (text.empty()) return text;
  try {
    return Localize(text, 0, hide_code);
  } catch (const std::exception&) {
    return text;
  }
}

void Show(const std::string& text, const std::string& title, MessageKind kind,
          const std::string& command) {
  std::string shown_text = Translate(text, false);
  std::string shown_title = Translate(title, false);
  int status = -1;
  try {
    std::string encoded_text = Base64::Encode(shown_text);
    std::string encoded_title = Base64::Encode(shown_title);
    TIni request;
    request.WriteProperty("data", "TEXT", encoded_text);
    request.WriteProperty("data", "TITLE", encoded_title);
    request.WriteProperty("data", "KIND", std::to_string(static_cast<int>(kind)));
    request.WriteProperty("text", "VALUE", encoded_text);
    request.WriteProperty("title", "VALUE", encoded_title);
    std::string error;
    status = SysCommand::RunSystemCommand(request.ToString(), command, "Common", &error);
  } catch (const std::exception&) {
    // An exception while encoding or sending counts as a refusal, so the local box below still
    // shows the message.
    status = -1;
  }
  if (status != 0) MessageBoxA(nullptr, shown_text.c_str(), shown_title.c_str(), MB_ICONERROR);
}

}  // namespace

void ShowMessageText(const std::string& text, const std::string& title, MessageKind kind) {
  Show(text, title, kind, "11");
}

void ShowMessageCode(const std::string& code, const std::string& title, MessageKind kind) {
  Show(code, title, kind, "12");
}

void ShowMainStatus(const std::string& text) {
  try {
    std::string shown = Translate(text, true);
    // The pointer in wParam is only valid during the call. SendMessageA returns after the host
    // window has handled the message, so `shown` outlives its use.
    SendMessageA(HostMainWindow(), HostMessage::kStatusText,
                 reinterpret_cast<WPARAM>(shown.c_str()), 0);
  } catch (const std::exception& e) {
    LogError("Common::ShowMainStatus", e.what());
    ShowMessageText("显示状态栏信息失败", "", MessageKind::kError);
  }
}

StatusScope::StatusScope(const std::string& text) {
  if (!text.empty()) ShowMainStatus(text);
}

// Clearing sends an empty text, which Translate passes through untouched, so the destructor does
// no translation.
StatusScope::~StatusScope() { ShowMainStatus(""); }

}  // namespace Common
