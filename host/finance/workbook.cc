/*
 * Converts between the library's GBK body text and an XLSX workbook whose cells are all text.
 * Writing parses the body into a header and records, converts each cell to UTF-8 and lays the
 * cells out with libxlsxwriter in a scratch file, whose bytes are then written to the target path.
 * Reading opens the archive with libzip, loads the shared strings, maps sheet names to part names
 * through the workbook relationships, and parses the chosen sheets with libxml2 into row/column
 * grids of UTF-8 text. It then converts the grids back to GBK records and a header and formats a
 * body from them. Each reading step answers false at its first fault, and the two public functions
 * turn that into a message in the session's language.
 */
#include "workbook.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <stdlib.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "body_text.h"
#include "finance_file.h"
#include "platform_file.h"
#include "session_language.h"
#include "text_codec.h"

namespace ovfin {

// Reading matches these names exactly. A workbook whose sheets have other names uses its first
// sheet for the data and has no header.
const char kDataSheet[] = "DATA";
const char kHeaderSheet[] = "HEADER";

namespace {

// No part of a beneficiary or record workbook comes near this; a larger entry is refused rather
// than inflated into memory.
constexpr zip_uint64_t kMaxEntrySize = 64u << 20;

using Grid = std::map<int, std::map<int, std::string>>;  // row -> column -> UTF-8 text

// --- Writing ------------------------------------------------------------------------------

bool ToUtf8(const std::string& gbk, std::string* utf8) {
  return ConvertText(gbk, "GBK", "UTF-8", utf8);
}

// Column i of `cells` goes to sheet column i. A cell that is empty after conversion is not
// written, so it reads back as absent. The first failed conversion or write ends the row with
// false, and the cells before it stay written.
bool WriteRow(lxw_worksheet* sheet, int row, const std::vector<std::string>& cells) {
  for (size_t column = 0; column < cells.size(); ++column) {
    std::string utf8;
    if (!ToUtf8(cells[column], &utf8)) return false;
    if (utf8.empty()) continue;
    if (worksheet_write_string(sheet, row, static_cast<lxw_col_t>(column), utf8.c_str(), nullptr) !=
        LXW_NO_ERROR) {
      return false;
    }
  }
  return true;
}

// DATA gets the column keys in row 0 and one row per record below them. HEADER gets the header
// keys in row 0 and their values in row 1. DATA is added first, so it is the workbook's first
// sheet.
bool FillWorkbook(lxw_workbook* book, const std::string& body) {
  Record header;
  std::vector<Record> records;
  ParseBody(body, &header, &records);
  std::vector<std::string> columns = BodyColumns(body);
  lxw_worksheet* data = workbook_add_worksheet(book, kDataSheet);
  lxw_worksheet* head = workbook_add_worksheet(book, kHeaderSheet);
  if (data == nullptr || head == nullptr || !WriteRow(data, 0, columns)) return false;
  for (size_t r = 0; r < records.size(); ++r) {
    std::vector<std::string> cells;
    for (const std::string& column : columns) {
      auto it = records[r].find(column);
      // find leaves the record unchanged, and a missing key becomes an empty cell that WriteRow
      // skips.
      cells.push_back(it == records[r].end() ? "" : it->second);
    }
    if (!WriteRow(data, static_cast<int>(r) + 1, cells)) return false;
  }
  std::vector<std::string> keys, values;
  for (const auto& [key, value] : header) {
    keys.push_back(key);
    values.push_back(value);
  }
  return WriteRow(head, 0, keys) && WriteRow(head, 1, values);
}

// --- Reading ------------------------------------------------------------------------------

struct ZipCloser {
  // zip_discard closes the archive without writing anything back, which is all a read-only open
  // needs.
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct DocFreer {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;
using DocPtr = std::unique_ptr<xmlDoc, DocFreer>;

// The entry `name` of the archive; false when it is missing, too large or damaged.
bool ReadEntry(zip_t* zip, const std::string& name, std::string* data) {
  // The buffer is sized from the recorded size, so an entry that does not record its size is
  // refused.
  zip_stat_t stat;
  if (zip_stat(zip, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
      stat.size > kMaxEntrySize) {
    return false;
  }
  zip_file_t* file = zip_fopen(zip, name.c_str(), 0);
  if (file == nullptr) return false;
  data->assign(stat.size, '\0');
  // A zero-size entry skips the bulk read, leaving only the one-byte probe below.
  zip_int64_t read = stat.size ? zip_fread(file, &(*data)[0], stat.size) : 0;
  // Reading once more past the announced size must give nothing: the entry is exactly that long.
  char extra;
  bool exact = read == static_cast<zip_int64_t>(stat.size) && zip_fread(file, &extra, 1) == 0;
  // The file is closed whether or not the sizes matched, and a failing close also fails the read.
  return zip_fclose(file) == 0 && exact;
}

// Parses an XML part; a document with a DTD is refused (no entity of its own is ever expanded).
DocPtr ParsePart(const std::string& text) {
  // NONET stops any network fetch. The two NO flags only silence libxml2's reports; malformed
  // input still fails to parse.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  DocPtr doc(
      xmlReadMemory(text.data(), static_cast<int>(text.size()), "part.xml", "UTF-8", options));
  // An internal or external DTD subset makes even a successfully parsed part unacceptable. reset
  // frees the document, and the caller gets null.
  if (doc && (doc->intSubset != nullptr || doc->extSubset != nullptr)) doc.reset();
  return doc;
}

// node->name is the local name, so a prefixed element such as x:row also matches "row".
bool IsElement(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE &&
         std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The attribute with local name `name` in any namespace, "" when absent.
std::string Attribute(const xmlNode* node, const char* name) {
  for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
    if (std::strcmp(reinterpret_cast<const char*>(attr->name), name) != 0) continue;
    xmlChar* value = xmlNodeGetContent(attr->children);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
  }
  return "";
}

// The text of a string (<si> or <is>): its <t>, or the <t> of each of its runs <r> in order. A
// phonetic guide (<rPh>, the reading shown above the text) is no part of the text.
std::string TextRuns(const xmlNode* node) {
  std::string text;
  // Only direct children are examined, plus the recursion into <r>, so a <t> nested in <rPh> is
  // passed over. For example, <si><r><t>ab</t></r><r><t>c</t></r></si> gives "abc".
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (IsElement(child, "t")) {
      xmlChar* value = xmlNodeGetContent(child);
      text += value ? reinterpret_cast<const char*>(value) : "";
      xmlFree(value);
    } else if (IsElement(child, "r")) {
      text += TextRuns(child);
    }
  }
  return text;
}

// Takes the first direct child element only. Deeper elements with the same name are not looked at.
std::string ChildText(const xmlNode* node, const char* name) {
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (!IsElement(child, name)) continue;
    xmlChar* value = xmlNodeGetContent(child);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
  }
  return "";
}

// Walks depth-first in document order, visiting each node before its descendants. Matches nested
// inside a match are visited as well.
template <typename Visit>
void ForEachElement(const xmlNode* node, const char* name, const Visit& visit) {
  for (; node; node = node->next) {
    if (IsElement(node, name)) visit(node);
    ForEachElement(node->children, name, visit);
  }
}

// Rows of a sheet are numbered from 1 to 1,048,576.
constexpr int kMaxRows = 1048576;

// The index (from 0) of the row numbered `number` (an unsigned number as XML Schema writes it:
// blanks around, an optional "+", leading zeros); -1 when it is no row number of a sheet.
int RowIndex(const std::string& number) {
  // Example: " +0012 " is trimmed to "+0012", then "0012"; the first nonzero digit is at 2, the
  // value is 12, and the index is 11.
  const size_t begin = number.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return -1;
  std::string digits = number.substr(begin, number.find_last_not_of(" \t\r\n") + 1 - begin);
  if (digits[0] == '+') digits.erase(0, 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  const size_t first = digits.find_first_not_of('0');
  // Seven significant digits are enough for 1048576 and keep strtol far from overflow. An all-zero
  // number gives npos here and therefore -1.
  if (first == std::string::npos || digits.size() - first > 7) return -1;
  const long value = std::strtol(digits.c_str() + first, nullptr, 10);
  return value <= kMaxRows ? static_cast<int>(value - 1) : -1;
}

// Column index (from 0) of a cell reference such as "AB12"; -1 when it has no letters.
int ColumnOf(const std::string& reference) {
  int column = 0;
  size_t i = 0;
  // Reads at most three letters as a base-26 number where A=1 and Z=26. "AB12" gives 1*26+2 = 28,
  // which is index 27.
  for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && i < 3; ++i) {
    column = column * 26 + (reference[i] - 'A' + 1);
  }
  return i == 0 ? -1 : column - 1;
}

bool ReadSharedStrings(zip_t* zip, std::vector<std::string>* strings) {
  std::string text;
  // A workbook without a shared-strings part is valid; it simply cannot have "s" cells. Only a
  // part that is present but unreadable fails.
  if (zip_name_locate(zip, "xl/sharedStrings.xml", 0) < 0) return true;
  if (!ReadEntry(zip, "xl/sharedStrings.xml", &text)) return false;
  DocPtr doc = ParsePart(text);
  if (!doc) return false;
  // Every <si> is pushed in document order, so a cell's shared-string index is its position in
  // this vector.
  ForEachElement(xmlDocGetRootElement(doc.get()), "si",
                 [&](const xmlNode* si) { strings->push_back(TextRuns(si)); });
  return true;
}

// Part names of the sheets by sheet name, in workbook order.
bool ReadSheetParts(zip_t* zip, std::vector<std::pair<std::string, std::string>>* sheets) {
  std::string workbook, rels;
  if (!ReadEntry(zip, "xl/workbook.xml", &workbook) ||
      !ReadEntry(zip, "xl/_rels/workbook.xml.rels", &rels)) {
    return false;
  }
  DocPtr book_doc = ParsePart(workbook), rels_doc = ParsePart(rels);
  if (!book_doc || !rels_doc) return false;
  std::map<std::string, std::string> targets;
  ForEachElement(xmlDocGetRootElement(rels_doc.get()), "Relationship", [&](const xmlNode* rel) {
    std::string target = Attribute(rel, "Target");
    // A target starting with "/" is archive-absolute and loses the slash. Any other target is
    // taken relative to xl/, so "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    targets[Attribute(rel, "Id")] = target.rfind("/", 0) == 0 ? target.substr(1) : "xl/" + target;
  });
  ForEachElement(xmlDocGetRootElement(book_doc.get()), "sheet", [&](const xmlNode* sheet) {
    // The lookup uses the local name "id", so it matches r:id whatever prefix the namespace has. A
    // sheet whose id has no relationship is left out.
    auto target = targets.find(Attribute(sheet, "id"));
    if (target != targets.end()) sheets->emplace_back(Attribute(sheet, "name"), target->second);
  });
  // No resolvable sheet means no workbook, and this also guarantees ReadWorkbook a front()
  // element.
  return !sheets->empty();
}

bool ReadGrid(zip_t* zip, const std::string& part, const std::vector<std::string>& strings,
              Grid* grid) {
  std::string text;
  if (!ReadEntry(zip, part, &text)) return false;
  DocPtr doc = ParsePart(text);
  if (!doc) return false;
  bool good = true;
  // A row or cell without an r attribute takes the position after the previous one.
  int next_row = 0;
  ForEachElement(xmlDocGetRootElement(doc.get()), "row", [&](const xmlNode* row) {
    std::string number = Attribute(row, "r");
    int r = number.empty() ? next_row : RowIndex(number);
    // A row without r that follows the last sheet row also lands here. The bad row's cells are
    // skipped, but the walk goes on through the remaining rows.
    if (r < 0 || r >= kMaxRows) {
      good = false;
      return;
    }
    next_row = r + 1;
    int next_column = 0;
    for (const xmlNode* cell = row->children; cell; cell = cell->next) {
      if (!IsElement(cell, "c")) continue;
      std::string reference = Attribute(cell, "r");
      int c = reference.empty() ? next_column : ColumnOf(reference);
      next_column = c + 1;
      std::string type = Attribute(cell, "t");
      std::string value;
      if (type == "s") {
        size_t index = static_cast<size_t>(std::atol(ChildText(cell, "v").c_str()));
        // An index past the shared-string table marks the grid bad.
        if (index >= strings.size()) good = false;
        value = index < strings.size() ? strings[index] : "";
      } else if (type == "inlineStr") {
        for (const xmlNode* is = cell->children; is; is = is->next) {
          if (IsElement(is, "is")) value += TextRuns(is);
        }
      } else {
        // A number, boolean or any other kind keeps its stored <v> text as written, for example
        // "12.5".
        value = ChildText(cell, "v");
      }
      if (r < 0 || c < 0) good = false;
      // Once good is false, nothing more is stored. Empty values are never stored, so a row
      // without values has no entry in the grid.
      if (good && !value.empty()) (*grid)[r][c] = value;
    }
  });
  return good;
}

bool ToGbk(const std::string& utf8, std::string* gbk) {
  return ConvertText(utf8, "UTF-8", "GBK", gbk);
}

// The records of the data grid: row 1 names the columns.
bool GridRecords(const Grid& grid, std::vector<Record>* records, std::string* error) {
  if (grid.empty()) return true;
  std::map<int, std::string> keys;
  // The keys come from the lowest-numbered row present in the grid, which may lie below row 1 when
  // the rows above it are empty.
  for (const auto& [column, key] : grid.begin()->second) {
    if (!ToGbk(key, &keys[column])) {
      *error = ovhostlang::Filled(
          ovhostlang::Say("表格第%1列的字段名含有无法转换的字符",
                          "Column %1 of the workbook has a field name that cannot be converted"),
          std::to_string(column + 1));
      return false;
    }
  }
  // Two columns with the same key collapse into one field, and the later column's value wins.
  for (auto row = std::next(grid.begin()); row != grid.end(); ++row) {
    // Every named column is a field of the record, an empty cell an empty value.
    Record record;
    for (const auto& [column, key] : keys) record[key];
    for (const auto& [column, value] : row->second) {
      auto key = keys.find(column);
      if (key == keys.end()) {
        *error = ovhostlang::Filled(
            ovhostlang::Say("表格第%1列有内容但没有字段名",
                            "Column %1 of the workbook has values but no field name"),
            std::to_string(column + 1));
        return false;
      }
      // This message names the field by its GBK key, not by a column number.
      if (!ToGbk(value, &record[key->second])) {
        *error = ovhostlang::Filled(
            ovhostlang::Say("表格中%1列的内容含有无法转换的字符",
                            "Column %1 of the workbook holds characters that cannot be converted"),
            key->second);
        return false;
      }
    }
    records->push_back(record);
  }
  return true;
}

// Unlike GridRecords, this uses exactly rows 0 and 1, matching values to keys by column. A key
// with a blank value cell gets an empty value, and rows below row 1 are ignored.
bool GridHeader(const Grid& grid, Record* header, std::string* error) {
  auto keys = grid.find(0), values = grid.find(1);
  if (keys == grid.end()) return true;
  for (const auto& [column, key_text] : keys->second) {
    std::string key, value;
    std::string value_text;
    if (values != grid.end() && values->second.count(column)) {
      value_text = values->second.at(column);
    }
    if (!ToGbk(key_text, &key) || !ToGbk(value_text, &value)) {
      *error = ovhostlang::Say("表格的文件头含有无法转换的字符",
                               "The workbook's header holds characters that cannot be converted");
      return false;
    }
    (*header)[key] = value;
  }
  return true;
}

}  // namespace

bool WriteWorkbook(const std::string& path, const std::string& body, std::string* error) {
  // Cleared so that, after a failure, a non-empty error can only have come from WritePlatformFile,
  // which the checks below keep.
  error->clear();
  // The writer wants a file name of its own; the finished workbook is then put in place as any
  // other file of this library.
  const std::string scratch = NewScratchFile();
  if (scratch.empty()) {
    *error = ovhostlang::Say("无法创建临时文件", "No temporary file can be created");
    return false;
  }
  lxw_workbook* book = workbook_new(scratch.c_str());
  bool filled = book != nullptr && FillWorkbook(book, body);
  // The workbook is written out (or its memory released) by closing it, filled or not.
  bool closed = book != nullptr && workbook_close(book) == LXW_NO_ERROR;
  std::string bytes;
  bool ok = filled && closed && ReadWholeFile(scratch, &bytes) &&
            WritePlatformFile(path, bytes, error);
  // The scratch file is removed on every path, after its bytes have been read.
  std::remove(scratch.c_str());
  // Any fill failure is reported as a conversion failure, replacing other text. The generic
  // message below covers a failed close, a failed scratch read, or a platform write that left no
  // reason.
  if (!ok && !filled) {
    *error = ovhostlang::Say(
        "表格内容无法写入（含有无法转换的字符）",
        "The workbook cannot be written (it holds characters that cannot be converted)");
  }
  if (!ok && filled && error->empty()) {
    *error = ovhostlang::Say("写表格文件失败", "Writing the workbook failed");
  }
  return ok;
}

bool ReadWorkbook(const std::string& path, std::string* body, std::string* error) {
  int zip_error = 0;
  // ZIP_CHECKCONS makes libzip check the archive's consistency when opening it.
  ZipPtr zip(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zip_error));
  std::vector<std::string> strings;
  std::vector<std::pair<std::string, std::string>> sheets;
  if (!zip || !ReadSharedStrings(zip.get(), &strings) || !ReadSheetParts(zip.get(), &sheets)) {
    *error =
        ovhostlang::Say("不是有效的表格文件或文件已损坏", "Not a valid workbook, or a damaged one");
    return false;
  }
  // The first sheet in workbook order is the default data part. A sheet named DATA replaces it,
  // and among repeated names the last one wins. Without HEADER, header_part stays empty and so
  // does the head grid.
  std::string data_part = sheets.front().second, header_part;
  for (const auto& [name, part] : sheets) {
    if (name == kDataSheet) data_part = part;
    if (name == kHeaderSheet) header_part = part;
  }
  Grid data, head;
  if (!ReadGrid(zip.get(), data_part, strings, &data) ||
      (!header_part.empty() && !ReadGrid(zip.get(), header_part, strings, &head))) {
    *error = ovhostlang::Say("表格文件已损坏", "The workbook is damaged");
    return false;
  }
  Record header;
  std::vector<Record> records;
  // Each helper fills error with its own message.
  if (!GridRecords(data, &records, error) || !GridHeader(head, &header, error)) return false;
  std::string refused;
  if (!FormatBody(header, records, body, &refused)) {
    *error = ovhostlang::Filled(
        ovhostlang::Say(
            "表格中%1列的内容含有分隔符“ ;”或换行转义标记",
            "Column %1 of the workbook holds the separator \" ;\" or a line-break escape token"),
        refused);
    return false;
  }
  return true;
}

}  // namespace ovfin
