#include "credit/list_export.h"

#include <ovwin.h>

#include <vector>

#include "base/ov_exception.h"
#include "credit/message_text.h"
#include "message/whole_file.h"

namespace {

// The characters that make a spreadsheet read a value as a formula when it starts with one: the
// formula signs, and a tab or line break that it skips before one.
const char kFormulaStarts[] = "=+-@\t\r\n";

// A value as it stands, or quoted with its quotes doubled and its line breaks as CR LF. A value
// that a spreadsheet would read as a formula gets a leading apostrophe first.
std::string CsvValue(const std::string& text) {
  std::string value = text;
  if (!value.empty() && std::string(kFormulaStarts).find(value[0]) != std::string::npos) {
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
  if (!ReplaceWholeFile(path, text)) SaveFailed(path);
}
