// Spreadsheet exchange form of the finance library: an XLSX workbook whose sheet "DATA" holds the
// records (row 1 the field keys, one row a record) and whose sheet "HEADER" holds the header
// fields (row 1 the keys, row 2 the values). Cells are text; the client's GBK text is UTF-8 in
// the workbook.
#ifndef OV_HOST_FINANCE_WORKBOOK_H_
#define OV_HOST_FINANCE_WORKBOOK_H_

#include <string>

namespace ovfin {

// Sheet names of the workbook.
extern const char kDataSheet[];    // "DATA"
extern const char kHeaderSheet[];  // "HEADER"

// Writes the body text `body` (GBK, see body_text.h) as a workbook at the native path `path`. The
// workbook is made in the platform's temporary folder, then written beside `path` and renamed
// over it (platform_file.h), so a failed write leaves an existing file as it was. Answers false with the reason (GBK) in `error`.
bool WriteWorkbook(const std::string& path, const std::string& body, std::string* error);

// Reads a workbook back into a body text: the sheet "DATA" (else the first sheet) gives the
// records, the sheet "HEADER" (when present) the header. Every column named in row 1 is a field
// of each record (an empty cell an empty value); rows without any value are skipped;
// numbers and other cell kinds are read as the text the sheet stores. Answers false with the
// reason in `error` when the file is no workbook or is damaged, a value cannot be written in
// GBK, a value stands in a column without a key, or a key or value cannot be carried by a body
// line (the column named). Entries are read only up to a bounded size.
bool ReadWorkbook(const std::string& path, std::string* body, std::string* error);

}  // namespace ovfin

#endif  // OV_HOST_FINANCE_WORKBOOK_H_
