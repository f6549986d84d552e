/*
 * Chooses the form of a host text from the ANSI code page: English under 437, GBK converted to
 * Big5 through a table file under 950, and GBK unchanged under any other page. The table is loaded
 * on the first Big5 conversion and shared by every later call.
 */
#include "session_language.h"

#include <ovwin.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <mutex>

namespace ovhostlang {
namespace {

constexpr UINT kEnglish = 437;
constexpr UINT kTraditional = 950;

// The GB-to-Big5 table of the installation: 126 lead bytes (0x81..0xFE) by 190 trail bytes
// (0x40..0xFE without 0x7F), two bytes a cell, zero where GBK has no Big5 counterpart. Read once.
const std::string& GbToBig5Table() {
  static std::once_flag once;
  static std::string table;
  std::call_once(once, [] {
    char folder[MAX_PATH] = {0};
    // If the folder or file is not found, the table stays empty for the whole process, because
    // call_once does not run again.
    if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_APPDATA, FALSE)) return;
    std::ifstream in(OvNativePath(std::string(folder) + "\\KVR\\Orvane\\SysData\\GBToBig5.dat"),
                     std::ios::binary);
    table.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  return table;
}

}  // namespace

std::string SessionText(const std::string& gbk) {
  if (GetACP() != kTraditional) return gbk;
  const std::string& table = GbToBig5Table();
  std::string out;
  out.reserve(gbk.size());
  for (size_t i = 0; i < gbk.size(); ++i) {
    const unsigned char lead = static_cast<unsigned char>(gbk[i]);
    // A lead byte at the very end has trail 0 and is copied as a single byte.
    const unsigned char trail = i + 1 < gbk.size() ? static_cast<unsigned char>(gbk[i + 1]) : 0;
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE || trail == 0x7F) {
      out += gbk[i];
      continue;
    }
    // Example: lead 0x82 and trail 0x80 give (1*190 + 63) * 2 = 506. Trails above 0x7F shift down
    // by one to skip the missing 0x7F column.
    const size_t cell = ((lead - 0x81) * 190u + (trail < 0x80 ? trail - 0x40 : trail - 0x41)) * 2;
    if (cell + 1 < table.size() && (table[cell] != 0 || table[cell + 1] != 0)) {
      out.append(table, cell, 2);
    } else {
      out.append(gbk, i, 2);
    }
    ++i;
  }
  return out;
}

std::string Say(const std::string& gbk, const std::string& english) {
  if (GetACP() == kEnglish && !english.empty()) return english;
  return SessionText(gbk);
}

std::string Filled(const std::string& text, const std::string& value) {
  std::string out = text;
  const size_t at = out.find("%1");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace ovhostlang
