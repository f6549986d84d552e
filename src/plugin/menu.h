// The module's menu text for the host (GetConfig) and its filter by the user's rights.
#ifndef OV_PLUGIN_MENU_H_
#define OV_PLUGIN_MENU_H_

#include <set>
#include <string>
#include <vector>

// The offline menu (login status 2), unfiltered; every line ends with CR LF.
std::string ShortMenuText();
// The full menu before filtering: each line carries "|" and its right tokens.
std::string LongMenuText();

// The rights set of the business authority records: BUSCOD + "A" for OPRSTP "BUSAUT", BUSCOD + "O"
// for "BUSOPR". Each record is the text of one "KEY=value ;" line.
std::set<std::string> RightsFromVpauty(const std::string& record_list);

// Keeps the lines one of whose right tokens (a 6-character business code followed by right
// letters) matches `rights`, without their "|" suffixes, each followed by CR LF.
std::string FilterMenuByRights(const std::string& menu, const std::set<std::string>& rights);

// The menu for the current user: the short menu for status 2, else the filtered long menu.
// Raises EOvException when the host context cannot be read.
std::string BuildMenuText();

// The commands of the forms of the module (form_factory.h) that the current user's menu offers.
std::set<int> OfferedCommands();

#endif  // OV_PLUGIN_MENU_H_
