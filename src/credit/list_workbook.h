// A query list saved as a workbook (".xlsx") beside the comma-separated text the list forms save:
// the first row the columns' captions as the list shows them, then one row a record.
#ifndef OV_CREDIT_LIST_WORKBOOK_H_
#define OV_CREDIT_LIST_WORKBOOK_H_

#include <string>
#include <vector>

#include "base/record.h"

class TFinance;

// The save dialog's filter offering both kinds (client text, GBK).
extern const char kListFileFilter[];  // "text files(*.txt)|*.txt|Excel 工作簿(*.xlsx)|*.xlsx"

// One column of a saved list: its caption in the user's language and the record key it shows.
struct SavedColumn {
  std::string caption;
  std::string key;
};

// Writes `records` to the workbook `path` through `finance`: row 1 the captions (a caption given
// twice gets " (2)", " (3)", ...; an empty one, or one a workbook row cannot name, its key), then
// each record's values of the columns' keys as text cells. The library writes a new file beside
// `path` and renames it over it. Raises "OVCD425" (caption) for a value a workbook row cannot
// carry (the field separator " ;" or a line-break escape token) and "OVCD243" (path) when the
// file cannot be written; an existing file is then kept as it was.
void SaveListWorkbook(TFinance& finance, const std::string& path, const Records& records,
                      const std::vector<SavedColumn>& columns);

// Saves the list as `path`'s extension says: ".xlsx" (any ASCII case) a workbook
// (SaveListWorkbook through the module's finance object), anything else the comma-separated text
// of the columns' keys (CommaSeparatedText, SaveTextFile). Raises what those raise.
void SaveListFile(const std::string& path, const Records& records,
                  const std::vector<SavedColumn>& columns);

#endif  // OV_CREDIT_LIST_WORKBOOK_H_
