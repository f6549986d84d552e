/*
 * Builds the menu text handed to the host. Login status 2 gets the short menu unchanged. Otherwise
 * a long-menu line is kept only when one of its "|" tokens matches a right built from the user's
 * authority records, and the kept line loses its suffixes. OfferedCommands reads the filtered menu
 * back for the COMMAND numbers that name a module form.
 */
#include "plugin/menu.h"

#include <cstdlib>

#include "hostlink/sys_command.h"
#include "hostlink/sys_info.h"
#include "message/ini_plus.h"
#include "plugin/form_factory.h"

namespace {

const char* const kShortMenu[] = {
    "[INFO]",
    "MODULE_NAME=OvCredit",
    "[ONLINE-MENU]",
    "MENU=供应链金融(&T) ;COMMAND=NONE ;STATUS=ENABLED",
    "MENU=/国内信用证(&C) ;COMMAND=NONE ;STATUS=ENABLED",
    "MENU=//脱机受益人信息编辑(&E) ;COMMAND=1 ;STATUS=ENABLED",
    "MENU=//脱机制单(&P) ;COMMAND=2 ;STATUS=ENABLED",
};

// Each line ends in "|" and one or more right tokens: six characters of business code followed by
// right letters.
const char* const kLongMenu[] = {
    "[INFO]|N05010OA",
    "MODULE_NAME=OvCredit|N05010OA",
    "[ONLINE-MENU]|N05010OA",
    "MENU=供应链金融(&T) ;COMMAND=NONE ;STATUS=ENABLED|N05010OA",
    "MENU=/国内信用证(&C) ;COMMAND=NONE ;STATUS=ENABLED|N05010OA",
    "MENU=//脱机受益人信息编辑(&E) ;COMMAND=1 ;STATUS=ENABLED|N05010O",
    "MENU=//脱机制单(&P) ;COMMAND=2 ;STATUS=ENABLED|N05010O",
    "MENU=//- ;COMMAND=NONE ;STATUS=ENABLED|N05010O",
    "MENU=//单笔申请经办(&S) ;COMMAND=3 ;STATUS=ENABLED|N05010O",
    "MENU=//成批申请经办(&B) ;COMMAND=4 ;STATUS=ENABLED|N05010O",
    "MENU=//- ;COMMAND=NONE ;STATUS=ENABLED|N05010O",
    "MENU=//撤消(&W) ;COMMAND=6 ;STATUS=ENABLED|N05010OA",
    "MENU=//审批(&A) ;COMMAND=5 ;STATUS=ENABLED|N05010A",
    "MENU=//申请人查询(&Q) ;COMMAND=7 ;STATUS=ENABLED|N05010OA",
    "MENU=//受益人查询(&Y) ;COMMAND=8 ;STATUS=ENABLED|N05010OA",
    "[CUSTOM-CALLFUNC]|N05010OA",
    "KEY=N05010审批 ;COMMAND=5|N05010A",
    "KEY=N05010Auth ;COMMAND=5|N05010A",
};

template <size_t N>
std::string JoinLines(const char* const (&lines)[N]) {
  std::string text;
  // CR LF follows every line, the last one included.
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// Cuts at each whole occurrence of `separator`; the rest is always one more piece.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  TIniPlus::ParseString(text, separator, pieces);
  return pieces;
}

bool LinePasses(const std::vector<std::string>& pieces, const std::set<std::string>& rights) {
  // Piece 0 is the menu line itself; the right tokens start at piece 1.
  for (size_t i = 1; i < pieces.size(); ++i) {
    const std::string& token = pieces[i];
    // A token shorter than 7 characters has no right letter to test.
    if (token.size() < 7) continue;
    std::string code = token.substr(0, 6);
    // For "N05010OA" the code is "N05010", and "N05010O", then "N05010A", are looked up. A line
    // without "|" has only piece 0 and never passes.
    for (size_t j = 6; j < token.size(); ++j) {
      if (rights.count(code + token[j])) return true;
    }
  }
  return false;
}

}  // namespace

std::string ShortMenuText() { return JoinLines(kShortMenu); }

std::string LongMenuText() { return JoinLines(kLongMenu); }

std::set<std::string> RightsFromVpauty(const std::string& record_list) {
  std::set<std::string> rights;
  for (TSysUserInfo::Record& record : ParseRecordList(record_list)) {
    const std::string& buscod = record["BUSCOD"];
    const std::string& oprstp = record["OPRSTP"];
    // Records with any other OPRSTP add no right.
    if (oprstp == "BUSAUT") rights.insert(buscod + "A");
    if (oprstp == "BUSOPR") rights.insert(buscod + "O");
  }
  return rights;
}

std::string FilterMenuByRights(const std::string& menu, const std::set<std::string>& rights) {
  std::string result;
  for (const std::string& line : Split(menu, "\r\n")) {
    // Empty pieces, such as the one after the final CR LF, are skipped.
    if (line.empty()) continue;
    std::vector<std::string> pieces = Split(line, "|");
    if (LinePasses(pieces, rights)) result += pieces[0] + "\r\n";
  }
  return result;
}

std::string BuildMenuText() {
  // Status 2 skips reading the authority records altogether.
  if (SysCommand::ReadInt("SYS:USER:STATUS") == 2) return ShortMenuText();
  std::set<std::string> rights = RightsFromVpauty(SysCommand::ReadRecordList("SYS:USER:VPAUTY"));
  return FilterMenuByRights(LongMenuText(), rights);
}

std::set<int> OfferedCommands() {
  std::set<int> commands;
  for (const std::string& line : Split(BuildMenuText(), "\r\n")) {
    size_t at = line.find(";COMMAND=");
    // KEY lines are skipped. For COMMAND=NONE, strtoul gives 0, which CommandForm rejects.
    if (line.compare(0, 5, "MENU=") != 0 || at == std::string::npos) continue;
    // Adding 9 skips the text ";COMMAND=" to reach the number.
    const ModuleForm* form = CommandForm(std::strtoul(line.c_str() + at + 9, nullptr, 10));
    if (form != nullptr) commands.insert(form->command);
  }
  return commands;
}
