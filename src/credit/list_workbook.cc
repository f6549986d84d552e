/*
 * Saves a query list as a workbook or as comma-separated text, as SaveListFile picks by the path's
 * extension. For a workbook, HeaderOf turns the captions into distinct column names, and each
 * record is re-keyed from the column keys to those names before the finance library writes it. A
 * library failure is logged and turned into one of two messages.
 */
#include "credit/list_workbook.h"

#include <exception>
#include <set>

#include "base/ov_exception.h"
#include "credit/list_export.h"
#include "credit/message_text.h"
#include "finance/finance.h"
#include "hostlink/log.h"
#include "message/carried_text.h"
#include "resources/localize.h"

const char kListFileFilter[] = "text files(*.txt)|*.txt|Excel 工作簿(*.xlsx)|*.xlsx";

namespace {

const char kListWorkbookVersion[] = "1.0";

// Whether a caption can name a workbook column (the key of a record line).
bool Nameable(const std::string& caption) {
  // A caption with a line break, or one that IsRecordFieldCarried rejects, cannot stand as a key,
  // so its column falls back to the record key.
  return !caption.empty() && caption.find_first_of("\r\n") == std::string::npos &&
         IsRecordFieldCarried(caption, "");
}

// The captions of the header, each once.
std::vector<std::string> HeaderOf(const std::vector<SavedColumn>& columns) {
  std::vector<std::string> header;
  std::set<std::string> taken;
  for (const SavedColumn& column : columns) {
    const std::string& caption_text = column.caption;
    std::string base = Nameable(caption_text) ? caption_text : column.key;
    std::string caption = base;
    // Duplicates get a counter starting at 2, so "Name", "Name", "Name" give "Name", "Name (2)",
    // "Name (3)". A counter whose result is already taken is skipped too.
    for (int n = 2; !taken.insert(caption).second; ++n) {
      caption = base + " (" + std::to_string(n) + ")";
    }
    header.push_back(caption);
  }
  return header;
}

bool EndsWithXlsx(const std::string& path) {
  if (path.size() < 5) return false;
  // Only the last five bytes are compared after ASCII upper-casing, so "list.XLSX" and "list.xlsx"
  // both match. A path shorter than five bytes never does.
  std::string ext = path.substr(path.size() - 5);
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return ext == ".XLSX";
}

}  // namespace

void SaveListWorkbook(TFinance& finance, const std::string& path, const Records& records,
                      const std::vector<SavedColumn>& columns) {
  // The finance library converts a Traditional Chinese session's text to the GBK a workbook holds.
  const std::vector<std::string> header = HeaderOf(columns);
  Records rows;
  rows.reserve(records.size());
  for (const Record& record : records) {
    Record row;
    for (size_t i = 0; i < columns.size(); ++i) {
      // Values are keyed by the distinct header names, so two columns with the same caption do not
      // overwrite each other.
      row[header[i]] = Field(record, columns[i].key);
    }
    rows.push_back(std::move(row));
  }
  try {
    finance.SaveToFile(path, rows, kListWorkbookVersion, Record(), TFinance::FileKeying::kGeneral,
                       header);
  } catch (const EOvException& e) {
    LogError("SaveListWorkbook", path + ": " + e.Message());
    // "OVMF150  ;<key>": the key is the column's caption.
    if (e.Message().rfind("OVMF150", 0) == 0) {
      size_t separator = e.Message().find(" ;");
      std::string caption = separator == std::string::npos ? "" : e.Message().substr(separator + 2);
      for (size_t i = 0; i < header.size(); ++i) {
        // The library names the header column, so a renamed duplicate such as "Name (2)" is
        // reported as the caption "Name" the list shows. A column that fell back to its key stays
        // reported by the key.
        if (header[i] == caption && Nameable(columns[i].caption)) caption = columns[i].caption;
      }
      throw EOvException(MessageWithParams("OVCD425", caption));
    }
    throw EOvException(MessageWithParams("OVCD243", path));
  }
}

void SaveListFile(const std::string& path, const Records& records,
                  const std::vector<SavedColumn>& columns) {
  if (EndsWithXlsx(path)) {
    if (g_Finance == nullptr) throw EOvException("OVFR036");
    SaveListWorkbook(*g_Finance, path, records, columns);
    return;
  }
  std::vector<std::string> keys;
  for (const SavedColumn& column : columns) keys.push_back(column.key);
  SaveTextFile(path, CommaSeparatedText(records, keys));
}
