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

// The keys of the record lines in the order they first appear (a spreadsheet's columns): the
// client writes each record's fields in the order it wants them shown.
std::vector<std::string> BodyColumns(const std::string& text);

// True when a body line carries the field: the value holds no " ;" and no escape token (line
// breaks are escaped); the key holds none of these, no "=" and no line break, and does not start
// with ";" or "#" (the client skips such pieces, and a line starting with "#" is the header).
bool IsFieldCarried(const std::string& key, const std::string& value);

// The inverse of ParseBody for records whose fields are written in key order. Answers false, with
// the key in `refused_key` (when given) and `body` untouched, for the first field that a body
// line cannot carry: such a text would read back differently.
bool FormatBody(const Record& header, const std::vector<Record>& records, std::string* body,
                std::string* refused_key = nullptr);

// Spreadsheet exchange form: CSV (RFC 4180) with the header keys and values in the first two
// rows, an empty row, then the column keys (BodyColumns) and one row per record.
std::string BodyToCsv(const std::string& body);
// Reads what BodyToCsv wrote back into a body text; answers false on malformed text and when a
// cell holds what a body line cannot carry (its column key in `refused_key` when given).
bool CsvToBody(const std::string& csv, std::string* body, std::string* refused_key = nullptr);

}  // namespace ovfin

#endif  // OV_HOST_FINANCE_BODY_TEXT_H_
