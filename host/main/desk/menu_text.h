// The module's menu as GetConfig gives it, read into entries the page draws as a menu bar.
#ifndef OV_HOST_MAIN_DESK_MENU_TEXT_H_
#define OV_HOST_MAIN_DESK_MENU_TEXT_H_

#include <string>
#include <vector>

#include "host_texts.h"

namespace ovdesk {

struct MenuEntry {
  int depth = 0;           // the number of leading "/" of MENU
  std::string caption;     // with its access key marker "&" kept
  bool separator = false;  // a caption "-"
  std::string command;     // "" for COMMAND=NONE
  bool enabled = true;     // STATUS=ENABLED
};

// The entries of the [ONLINE-MENU] section of `text`, in order; lines of other sections and
// lines without "MENU=" are skipped. Fields are separated by " ;" as the module writes them.
std::vector<MenuEntry> ParseMenu(const std::string& text);

// A caption of the menu as the person reads it, in UTF-8: the module gives it in GBK whatever
// the language (as its exports are specified), the host translates it by its Chinese base text
// into the session's language (`texts`).
std::string MenuCaption(const std::string& gbk_caption, const ovhost::HostTexts& texts);

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_MENU_TEXT_H_
