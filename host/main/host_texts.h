// The host's own texts from the platform's resource databases: a Chinese base text translated
// into the session's language (the menu captions), a message by its code (what the host itself
// says to a person), and GB to Big5 conversion with the platform's table, read as the module
// reads them, so the host speaks the session's language in its code page.
#ifndef OV_HOST_MAIN_HOST_TEXTS_H_
#define OV_HOST_MAIN_HOST_TEXTS_H_

#include <windows.h>

#include <string>
#include <vector>

namespace ovhost {

class HostTexts {
 public:
  // Reads "resource.cli" and "GBToBig5.dat" in `sysdata_dir` (a POSIX path) for code page
  // `code_page` (936, 950, 437). Missing files leave every text as its base text.
  HostTexts(std::string sysdata_dir, UINT code_page);

  // `gbk`, a Chinese base text, in the session's language and code page: the row of the code
  // page that shares its text's id (a text with an access key "(&X)" that has no row of its own
  // is translated without it, the key kept); under 950 the base text converted to Big5; else
  // `gbk` unchanged.
  std::string Translate(const std::string& gbk) const;
  // The text of message `code` in the session's code page with %0.. filled from `parameters`
  // (given in that code page); under 950 the 936 text converted; when unknown, `code` followed
  // by each parameter after " ;".
  std::string Message(const std::string& code, const std::vector<std::string>& parameters) const;
  // GBK text as Big5 through the platform's table; unchanged without the table.
  std::string GbToBig5(const std::string& gbk) const;

 private:
  std::string Lookup(const std::string& sql, const std::string& key, int charset) const;

  std::string database_;
  std::string gb_to_big5_;  // the table's bytes
  UINT code_page_;
};

// The texts of this session: the platform's resource folder, the ANSI code page in force when
// first asked (ovhost sets it before anything else).
const HostTexts& SessionTexts();

}  // namespace ovhost

#endif  // OV_HOST_MAIN_HOST_TEXTS_H_
