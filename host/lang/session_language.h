// The language of the session as the host's libraries follow it, for their own texts and the
// host data they show (report titles and captions, messages of the finance library).
#ifndef OV_HOST_LANG_SESSION_LANGUAGE_H_
#define OV_HOST_LANG_SESSION_LANGUAGE_H_

#include <string>

namespace ovhostlang {

// A text of the host in the session's language, from its Simplified Chinese (GBK) and English
// forms: English under code page 437 (the Chinese form when no English one is given), the
// Chinese form converted to Big5 under 950, the Chinese form otherwise. The session's code page
// is the one the host set from the user's language (GetACP).
std::string Say(const std::string& gbk, const std::string& english);

// GBK text in the session's code page: converted to Big5 under 950 with the host's GB/Big5 table
// ("SysData\GBToBig5.dat" of the common application data), unchanged otherwise. A character the
// table lacks, or a table that cannot be read, leaves the bytes as they are.
std::string SessionText(const std::string& gbk);

// "%1" in `text` replaced by `value` (a number or a name filled into a message).
std::string Filled(const std::string& text, const std::string& value);

}  // namespace ovhostlang

#endif  // OV_HOST_LANG_SESSION_LANGUAGE_H_
