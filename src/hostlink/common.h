// The host message service and status line, as every form and routine uses them.
#ifndef OV_HOSTLINK_COMMON_H_
#define OV_HOSTLINK_COMMON_H_

#include <string>

namespace Common {

// Message kinds of the host message service.
enum class MessageKind { kInformation = 0, kWarning = 1, kError = 2, kQuestion = 3 };

// Shows a text (translated to the user's language) through the host message service, system
// command "11"; falls back to a local error box when the host refuses. Never raises.
void ShowMessageText(const std::string& text, const std::string& title = "",
                     MessageKind kind = MessageKind::kInformation);
// Shows a message code ("OVCD003", "OVMF112  ;x") as its message text, system command "12".
void ShowMessageCode(const std::string& code, const std::string& title = "",
                     MessageKind kind = MessageKind::kInformation);
// Shows a text or a code in the host status line (message 1234); an empty text clears it.
void ShowMainStatus(const std::string& text);

// Clears the host status line when it goes out of scope, however the scope is left (a return, an
// exception): the one way a routine restores the line after showing what it is doing. Shows
// `text` first when it is not empty. Never raises.
class StatusScope {
 public:
  explicit StatusScope(const std::string& text = "");
  ~StatusScope();
  StatusScope(const StatusScope&) = delete;
  StatusScope& operator=(const StatusScope&) = delete;
};

}  // namespace Common

#endif  // OV_HOSTLINK_COMMON_H_
