// The host's message service: system commands "11" and "12" of the caller "Common".
#ifndef OV_HOST_CMD_MESSAGE_SERVICE_H_
#define OV_HOST_CMD_MESSAGE_SERVICE_H_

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

// Runs system command `command` of `caller` with the request text. Returns 0 when done, else -1
// with `error` filled (unknown command, malformed request, or a failure set for tests).
int RunSystemCommand(const std::string& request, const std::string& command,
                     const std::string& caller, std::string* error);

std::vector<ShownMessage> ShownMessages();
void ClearShownMessages();
void SetMessageSink(OvCmdMessageSink sink, void* user);
// Makes every later system command fail with `error` (empty text: commands work again).
void SetSystemCommandFailure(const std::string& error);

}  // namespace ovhost

#endif  // OV_HOST_CMD_MESSAGE_SERVICE_H_
