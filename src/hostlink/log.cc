#include "hostlink/log.h"

#include <ovwin.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "base/numeric_text.h"
#include "crypto/base64.h"
#include "crypto/ov_crypt.h"
#include "hostlink/sys_command.h"

namespace {

constexpr char kLogConfig[] = "SYS:BASE:LOGCFG";

std::string Setting(const char* field) { return SysCommand::ReadKeyedText(kLogConfig, field); }

// The log file's POSIX path; "" when LOGPATH is empty or not a valid name.
std::string LogFilePath() {
  std::string native;
  const std::string path = Setting("LOGPATH");
  if (path.empty() || !OvTryNativePath(path, &native)) return std::string();
  return native;
}

// Cuts an oversize log back to its newest part, starting after the first line break found from
// half the size limit on. The tail is written beside the log and renamed over it, so a failed
// write leaves the log as it was.
void TrimLog() {
  const std::string path = LogFilePath();
  if (path.empty()) return;
  const long max_size = TextToLong(Setting("MAXSIZE"));
  // The size decides first, so a log within its limit is not opened at every write.
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0 ||
      static_cast<long long>(file.st_size) <= static_cast<long long>(max_size)) {
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const size_t from = max_size > 0 ? static_cast<size_t>(max_size / 2) : 0;
  const size_t cr = content.find('\r', from);
  if (cr == std::string::npos) return;
  const std::string tail = cr + 2 < content.size() ? content.substr(cr + 2) : std::string();
  const std::string temp = path + ".trim";
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
  out.close();
  if (!out || std::rename(temp.c_str(), path.c_str()) != 0) std::remove(temp.c_str());
}

std::string TimeStamp() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[64];
  std::snprintf(text, sizeof(text), "%04u:%02u:%02u: %02u:%02u:%02u", now.wYear, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond);
  return text;
}

void AppendLine(const std::string& level_text) {
  const std::string id = Setting("ID");
  const std::string path = LogFilePath();
  if (path.empty()) return;
  std::string line = "[" + TimeStamp() + "][" + id + "]" + level_text;
  const std::string password = Setting("PASSWORD");
  if (!password.empty()) {
    // Without the crypto service a protected log gets nothing rather than a line in clear.
    if (g_OvCrypt == nullptr) return;
    line = g_OvCrypt->SymkeyEncrypt(line, password);
  }
  const std::string record = Base64Encode(line) + "\r\n";
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) return;
  out.write(record.data(), static_cast<std::streamsize>(record.size()));
}

void Write(const std::string& level_text) {
  try {
    TrimLog();
    AppendLine(level_text);
  } catch (...) {
    // The log never fails its caller: an unreadable setting or file drops the line.
  }
}

}  // namespace

void LogInfo(const std::string& message) { Write("[INFO]" + message); }

void LogError(const std::string& message) { Write("[ERROR]" + message); }

void LogInfo(const std::string& tag, const std::string& message) {
  LogInfo("[" + tag + "]" + message);
}

void LogError(const std::string& tag, const std::string& message) {
  LogError("[" + tag + "]" + message);
}
