// The body text the client hands to the library: an optional header line starting with "#" and
// one record a line, fields "KEY=VALUE" joined by " ;", line breaks inside values escaped.
#ifndef OV_HOST_FINANCE_BODY_TEXT_H_
#define OV_HOST_FINANCE_BODY_TEXT_H_

#include <map>
#include <string>
#include <vector>

namespace ovfin {

using Record = std::map<std::string, std::string>;

// Parses `text`; the "#" line (without its "#") goes to `header`, the other non-empty lines to
// `records`. Escape tokens in values are turned back into line breaks.
void ParseBody(const std::string& text, Record* header, std::vector<Record>* records);

// The inverse of ParseBody for records whose fields are written in key order.
std::string FormatBody(const Record& header, const std::vector<Record>& records);

// Spreadsheet exchange form: CSV (RFC 4180) with the header keys and values in the first two
// rows, an empty row, then the column keys and one row per record.
std::string BodyToCsv(const std::string& body);
// Reads what BodyToCsv wrote back into a body text; answers false on malformed text.
bool CsvToBody(const std::string& csv, std::string* body);

}  // namespace ovfin

#endif  // OV_HOST_FINANCE_BODY_TEXT_H_
