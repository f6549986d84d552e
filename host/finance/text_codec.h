// Code-page conversions of the finance library: the client hands it GBK text, spreadsheets hold
// UTF-8.
#ifndef OV_HOST_FINANCE_TEXT_CODEC_H_
#define OV_HOST_FINANCE_TEXT_CODEC_H_

#include <string>

namespace ovfin {

// `text` converted between the code pages named as iconv knows them ("GBK", "UTF-8"). Answers
// false, with `out` untouched, when a byte sequence has no counterpart.
bool ConvertText(const std::string& text, const char* from, const char* to, std::string* out);

}  // namespace ovfin

#endif  // OV_HOST_FINANCE_TEXT_CODEC_H_
