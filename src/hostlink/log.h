// The module's log: one encoded line per event, appended to the host's log file.
//
// Settings (LOGPATH, MAXSIZE, ID, PASSWORD) come from the host context key "SYS:BASE:LOGCFG" at
// every write. No failure of the log reaches the caller.
#ifndef OV_HOSTLINK_LOG_H_
#define OV_HOSTLINK_LOG_H_

#include <string>

void LogInfo(const std::string& message);
void LogError(const std::string& message);
// With a source tag: the message becomes "[" tag "]" + message.
void LogInfo(const std::string& tag, const std::string& message);
void LogError(const std::string& tag, const std::string& message);

#endif  // OV_HOSTLINK_LOG_H_
