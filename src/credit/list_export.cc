#include "credit/list_export.h"

#include <fcntl.h>
#include <ovwin.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "base/ov_exception.h"
#include "credit/message_text.h"

namespace {

// A value as it stands, or quoted with its quotes doubled and its line breaks as CR LF. A value
// that a spreadsheet would read as a formula gets a leading apostrophe first.
std::string CsvValue(const std::string& text) {
  std::string value = text;
  if (!value.empty() && std::string("=+-@").find(value[0]) != std::string::npos) {
    value.insert(0, 1, '\'');
  }
  if (value.find_first_of("\",\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '"') {
      quoted += "\"\"";
    } else if (c == '\r') {
      quoted += "\r\n";
      if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      quoted += "\r\n";
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

[[noreturn]] void SaveFailed(const std::string& path) {
  throw EOvException(MessageWithParams("OVCD243", path));
}

}  // namespace

std::string CommaSeparatedText(const Records& records, const std::vector<std::string>& keys) {
  std::string text;
  for (size_t i = 0; i < keys.size(); ++i) text += (i ? ",\"" : "\"") + keys[i] + "\"";
  text += "\r\n";
  for (const Record& record : records) {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i > 0) text += ",";
      text += CsvValue(Field(record, keys[i]));
    }
    text += "\r\n";
  }
  return text;
}

void SaveTextFile(const std::string& path, const std::string& text) {
  std::string native;
  if (path.empty() || !OvTryNativePath(path, &native)) SaveFailed(path);
  // Written to a new file of its own beside the target, then renamed over it.
  std::string temp = native + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) SaveFailed(path);
  bool written = fchmod(fd, 0644) == 0;
  for (size_t done = 0; written && done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  written = close(fd) == 0 && written;
  if (!written || std::rename(name.data(), native.c_str()) != 0) {
    std::remove(name.data());
    SaveFailed(path);
  }
}
