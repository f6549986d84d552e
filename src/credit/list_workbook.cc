#include "credit/list_workbook.h"

#include <ovwin.h>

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

// The library writes workbooks from GBK text. A Traditional Chinese session's Big5 text is handed
// over as the same characters in GBK (which holds every Big5 character); what has no such form is
// converted by the host's table.
class LibraryText {
 public:
  LibraryText() {
    try {
      big5_ = GetCurrentCharset() == 950;
    } catch (const std::exception&) {
      big5_ = false;
    }
  }
  std::string operator()(const std::string& text) const {
    if (!big5_) return text;
    std::string utf8, gbk;
    if (OvTryCodePageToUtf8(950, text, &utf8) && OvTryUtf8ToCodePage(936, utf8, &gbk)) return gbk;
    return Big5ToGb(text);
  }

 private:
  bool big5_ = false;
};

// Whether a caption can name a workbook column (the key of a record line).
bool Nameable(const std::string& caption) {
  return !caption.empty() && caption.find_first_of("\r\n") == std::string::npos &&
         IsRecordFieldCarried(caption, "");
}

// The captions of the header, each once.
std::vector<std::string> HeaderOf(const std::vector<SavedColumn>& columns,
                                  const LibraryText& library) {
  std::vector<std::string> header;
  std::set<std::string> taken;
  for (const SavedColumn& column : columns) {
    const std::string caption_text = library(column.caption);
    std::string base = Nameable(caption_text) ? caption_text : column.key;
    std::string caption = base;
    for (int n = 2; !taken.insert(caption).second; ++n) {
      caption = base + " (" + std::to_string(n) + ")";
    }
    header.push_back(caption);
  }
  return header;
}

bool EndsWithXlsx(const std::string& path) {
  if (path.size() < 5) return false;
  std::string ext = path.substr(path.size() - 5);
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return ext == ".XLSX";
}

}  // namespace

void SaveListWorkbook(TFinance& finance, const std::string& path, const Records& records,
                      const std::vector<SavedColumn>& columns) {
  const LibraryText library;
  const std::vector<std::string> header = HeaderOf(columns, library);
  Records rows;
  rows.reserve(records.size());
  for (const Record& record : records) {
    Record row;
    for (size_t i = 0; i < columns.size(); ++i) {
      row[header[i]] = library(Field(record, columns[i].key));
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
