// The one exception type of the module.
//
// Failures inside the module are raised as an EOvException carrying either a message text
// ("非法文件：C:\x.elc") or a message code with optional parameters ("OVFR039", "OVMF112  ;path").
// Event handlers and exported functions catch it by const reference and show Message() through
// the message service, which passes it through Localize so both kinds reach the user as text.
#ifndef OV_BASE_OV_EXCEPTION_H_
#define OV_BASE_OV_EXCEPTION_H_

#include <stdexcept>
#include <string>

class EOvException : public std::runtime_error {
 public:
  explicit EOvException(const std::string& message) : std::runtime_error(message) {}

  // The text or code as raised (GBK).
  std::string Message() const { return what(); }
};

#endif  // OV_BASE_OV_EXCEPTION_H_
