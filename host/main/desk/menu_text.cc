/*
 * Reads the lines of an "[ONLINE-MENU]" section into MenuEntry records, and converts a menu
 * caption to UTF-8 for the screen. ParseMenu tracks which section it is in, splits each "MENU="
 * line into fields on " ;", and reads the keys MENU, COMMAND and STATUS.
 */
#include "desk/menu_text.h"

#include <ovwin.h>

#include <sstream>

namespace ovdesk {

namespace {

// A line with no " ;" gives one field. "a ;b ;" gives "a", "b" and "".
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  while (true) {
    size_t end = line.find(" ;", at);
    fields.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return fields;
}

}  // namespace

std::vector<MenuEntry> ParseMenu(const std::string& text) {
  std::vector<MenuEntry> entries;
  std::istringstream lines(text);
  bool in_menu = false;
  for (std::string line; std::getline(lines, line);) {
    // Drops the trailing CR of CRLF text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      // Any other section header turns the menu off, and lines before the first header are
      // skipped.
      in_menu = line == "[ONLINE-MENU]";
      continue;
    }
    if (!in_menu || line.compare(0, 5, "MENU=") != 0) continue;
    MenuEntry entry;
    for (const std::string& field : Fields(line)) {
      size_t eq = field.find('=');
      // A field without "=" is ignored, and keys that are absent leave MenuEntry's defaults.
      if (eq == std::string::npos) continue;
      const std::string key = field.substr(0, eq);
      const std::string value = field.substr(eq + 1);
      if (key == "MENU") {
        // Leading slashes give the depth: "//Open" is depth 2 with caption "Open". An all-slash
        // value gives an empty caption.
        size_t depth = value.find_first_not_of('/');
        if (depth == std::string::npos) depth = value.size();
        entry.depth = static_cast<int>(depth);
        entry.caption = value.substr(depth);
        entry.separator = entry.caption == "-";
      } else if (key == "COMMAND") {
        // "NONE" means no command. Any STATUS other than "ENABLED" disables the entry.
        entry.command = value == "NONE" ? std::string() : value;
      } else if (key == "STATUS") {
        entry.enabled = value == "ENABLED";
      }
    }
    entries.push_back(entry);
  }
  return entries;
}

std::string MenuCaption(const std::string& gbk_caption, const ovhost::HostTexts& texts) {
  // The translation is in the session's code page, which the screen reads as its display code
  // page (an English text is ASCII; an untranslated one stays GBK, which English sessions show).
  return OvCodePageToUtf8(OvDisplayCodePage(), texts.Translate(gbk_caption));
}

}  // namespace ovdesk
