// The comma-separated text a list form saves: a header of the quoted keys, then one line per
// record, every line ended by CR LF.
#ifndef OV_CREDIT_LIST_EXPORT_H_
#define OV_CREDIT_LIST_EXPORT_H_

#include <string>
#include <vector>

#include "base/record.h"

// The header line holds each key in double quotes; each record line the values of `keys` (a
// missing key gives ""). A value holding a double quote, a comma, a CR or an LF is enclosed in
// double quotes with each double quote doubled and each line break (CR, LF or CR LF) written as
// CR LF; any other value is written as it is. A value starting with "=", "+", "-" or "@" is
// written with a leading apostrophe, so that a spreadsheet opening the file shows it as text
// instead of running it as a formula.
std::string CommaSeparatedText(const Records& records, const std::vector<std::string>& keys);

// Writes `text` to the file named by the ANSI path `path`, replacing it only once the whole text
// is written (a failed save keeps the old file). Raises EOvException("OVMF014") on failure.
void SaveTextFile(const std::string& path, const std::string& text);

#endif  // OV_CREDIT_LIST_EXPORT_H_
