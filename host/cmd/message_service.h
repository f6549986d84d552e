// The host's system commands of the caller "Common": the message service ("11", "12") and the
// certificate-password dialog ("22").
#ifndef OV_HOST_CMD_MESSAGE_SERVICE_H_
#define OV_HOST_CMD_MESSAGE_SERVICE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "host_cmd_api.h"

namespace ovhost {

// A message the host showed: texts in GBK as the module sent them (Base64 decoded).
struct ShownMessage {
  std::string command;  // "11" text, "12" text from a code
  std::string text;
  std::string title;
  int kind = 0;
};

// Runs system command `command` of `caller` with the request text. Returns 0 when done, with
// `*result` set (1 for a shown message; the dialog's modal result for "22"), else -1 with `error`
// filled (unknown command, malformed request, no one to ask, or a failure set for tests).
int RunSystemCommand(const std::string& request, const std::string& command,
                     const std::string& caller, int32_t* result, std::string* error);

std::vector<ShownMessage> ShownMessages();
void ClearShownMessages();
void SetMessageSink(OvCmdMessageSink sink, void* user);
void SetPromptHandler(OvCmdPromptHandler handler, void* user);
// Makes every later system command fail with `error` (empty text: commands work again).
void SetSystemCommandFailure(const std::string& error);

}  // namespace ovhost

#endif  // OV_HOST_CMD_MESSAGE_SERVICE_H_
