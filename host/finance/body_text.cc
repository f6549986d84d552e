/*
 * Converts records between three forms: the body text, a Record map, and CSV. ParseBody cuts the
 * text into lines, and ParseLine splits each line at " ;" and at the first "=", turning escape
 * tokens back into line breaks. FormatBody first checks every field with IsFieldCarried, then
 * writes each Record through FormatLine in the map's key order, escaping line breaks. BodyToCsv
 * builds on ParseBody and BodyColumns. CsvToBody parses with ParseCsv and ends in FormatBody, so
 * both directions refuse the same fields.
 */
#include "body_text.h"

#include <algorithm>

namespace ovfin {
namespace {

// Order matters: Escape uses entry 0 for CR and entry 1 for LF, and ParseLine replaces tokens in
// array order.
const std::pair<const char*, const char*> kEscapes[] = {{"<+Rx7Ytsc/>", "\r\n"},
                                                        {"<+Nx7Ytsc/>", "\n"}};

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // pos moves past the inserted text, so a replacement that contains `from` is not scanned again;
  // for example, doubling quotes turns a"b into a""b.
  for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

std::string Escape(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r') {
      out += kEscapes[0].first;
      // CR LF becomes one token. A lone CR gets the same token, so it reads back as CR LF.
      if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else if (value[i] == '\n') {
      out += kEscapes[1].first;
    } else {
      out += value[i];
    }
  }
  return out;
}

Record ParseLine(const std::string& line) {
  Record record;
  size_t start = 0;
  for (;;) {
    size_t sep = line.find(" ;", start);
    // With no separator left, npos as the length takes the rest of the line.
    std::string piece = line.substr(start, sep == std::string::npos ? sep : sep - start);
    size_t eq = piece.find('=');
    // A piece without "=" is dropped. The value is everything after the first "=", so "A=b=c"
    // gives A = "b=c", and a repeated key keeps its last value.
    if (eq != std::string::npos) {
      std::string value = piece.substr(eq + 1);
      for (const auto& [token, text] : kEscapes) value = ReplaceAll(value, token, text);
      record[piece.substr(0, eq)] = value;
    }
    if (sep == std::string::npos) break;
    // Both characters of " ;" are skipped: "A=1 ;B=2" gives the pieces "A=1" and "B=2".
    start = sep + 2;
  }
  return record;
}

bool HoldsSeparator(const std::string& text) {
  if (text.find(" ;") != std::string::npos) return true;
  for (const auto& escape : kEscapes) {
    if (text.find(escape.first) != std::string::npos) return true;
  }
  return false;
}

// The key of the first field a body line cannot carry, or null.
const std::string* RefusedKey(const Record& record) {
  for (const auto& [key, value] : record) {
    // The map is walked in key order, so the refused key reported is the smallest bad key in the
    // record.
    if (!IsFieldCarried(key, value)) return &key;
  }
  return nullptr;
}

std::string FormatLine(const Record& record) {
  std::string line;
  for (const auto& [key, value] : record) {
    // The separator goes only between fields, so an empty record formats to an empty line, which
    // ParseBody skips.
    if (!line.empty()) line += " ;";
    line += key + "=" + Escape(value);
  }
  return line;
}

std::string CsvCell(const std::string& text) {
  // A cell holding none of comma, quote, CR or LF is written bare; otherwise it is quoted with
  // inner quotes doubled, so A, "B" becomes "A, ""B""".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  return "\"" + ReplaceAll(text, "\"", "\"\"") + "\"";
}

std::string CsvRow(const std::vector<std::string>& cells) {
  std::string row;
  for (size_t i = 0; i < cells.size(); ++i) row += (i ? "," : "") + CsvCell(cells[i]);
  return row + "\r\n";
}

// Splits CSV text into rows of cells; answers false on an unterminated quote.
bool ParseCsv(const std::string& csv, std::vector<std::vector<std::string>>* rows) {
  std::vector<std::string> row;
  std::string cell;
  // `any` marks that the current line already has a cell, even an empty one, so "," yields two
  // empty cells and "" yields one, while a blank line yields an empty row.
  bool quoted = false, any = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    char c = csv[i];
    if (quoted) {
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      // A quote anywhere in unquoted text opens a quoted stretch.
      quoted = any = true;
    } else if (c == ',') {
      row.push_back(cell);
      cell.clear();
      any = true;
    } else if (c == '\r' || c == '\n') {
      // CR LF counts as a single line break.
      if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') ++i;
      if (any || !cell.empty()) row.push_back(cell);
      rows->push_back(row);
      row.clear();
      cell.clear();
      any = false;
    } else {
      cell += c;
      any = true;
    }
  }
  // An unterminated quote rejects the whole text, though `rows` may already hold the rows parsed
  // before it.
  if (quoted) return false;
  // A last line without a line break is still kept.
  if (any || !cell.empty()) {
    row.push_back(cell);
    rows->push_back(row);
  }
  return true;
}

}  // namespace

void ParseBody(const std::string& text, Record* header, std::vector<Record>* records) {
  // A later "#" line replaces an earlier header.
  header->clear();
  records->clear();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    // The trailing CR is stripped, so LF and CR LF line endings parse alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '#') {
      *header = ParseLine(line.substr(1));
    } else {
      records->push_back(ParseLine(line));
    }
  }
}

std::vector<std::string> BodyColumns(const std::string& text) {
  std::vector<std::string> columns;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    for (size_t start = 0;;) {
      size_t sep = line.find(" ;", start);
      std::string piece = line.substr(start, sep == std::string::npos ? sep : sep - start);
      size_t eq = piece.find('=');
      if (eq != std::string::npos &&
          std::find(columns.begin(), columns.end(), piece.substr(0, eq)) == columns.end()) {
        columns.push_back(piece.substr(0, eq));
      }
      if (sep == std::string::npos) break;
      start = sep + 2;
    }
  }
  return columns;
}

bool IsFieldCarried(const std::string& key, const std::string& value) {
  // The value is checked only for " ;" and the escape tokens, since Escape turns its line breaks
  // into tokens.
  return !HoldsSeparator(value) && !HoldsSeparator(key) &&
         key.find_first_of("=\r\n") == std::string::npos &&
         (key.empty() || (key[0] != ';' && key[0] != '#'));
}

bool FormatBody(const Record& header, const std::vector<Record>& records, std::string* body,
                std::string* refused_key) {
  const std::string* refused = RefusedKey(header);
  // The checks stop at the first refusal: the header first, then the records in order.
  for (size_t i = 0; refused == nullptr && i < records.size(); ++i)
    refused = RefusedKey(records[i]);
  if (refused != nullptr) {
    if (refused_key) *refused_key = *refused;
    return false;
  }
  // The header line is always written; an empty header gives "#\r\n".
  std::string text = "#" + FormatLine(header) + "\r\n";
  for (const Record& record : records) text += FormatLine(record) + "\r\n";
  *body = text;
  return true;
}

std::string BodyToCsv(const std::string& body) {
  Record header;
  std::vector<Record> records;
  ParseBody(body, &header, &records);
  // Columns come from the raw text, because a Record map has already lost the order in which
  // fields were written.
  std::vector<std::string> keys, values, columns = BodyColumns(body);
  for (const auto& [key, value] : header) {
    keys.push_back(key);
    values.push_back(value);
  }
  // For the header {TOTAL: 1} this starts "TOTAL\r\n1\r\n\r\n", followed by the column row.
  std::string csv = CsvRow(keys) + CsvRow(values) + "\r\n" + CsvRow(columns);
  for (const Record& record : records) {
    std::vector<std::string> cells;
    for (const std::string& column : columns) {
      auto it = record.find(column);
      // A field missing from a record gives an empty cell.
      cells.push_back(it == record.end() ? "" : it->second);
    }
    csv += CsvRow(cells);
  }
  return csv;
}

bool CsvToBody(const std::string& csv, std::string* body, std::string* refused_key) {
  std::vector<std::vector<std::string>> rows;
  // The layout must match what BodyToCsv writes: key and value rows of equal length, and an empty
  // third row.
  if (!ParseCsv(csv, &rows) || rows.size() < 4 || rows[0].size() != rows[1].size() ||
      !rows[2].empty()) {
    return false;
  }
  Record header;
  for (size_t i = 0; i < rows[0].size(); ++i) header[rows[0][i]] = rows[1][i];
  const std::vector<std::string>& columns = rows[3];
  std::vector<Record> records;
  for (size_t r = 4; r < rows.size(); ++r) {
    // Shorter rows are allowed. An empty cell adds no field, so a record without a column comes
    // back without it.
    if (rows[r].size() > columns.size()) return false;
    Record record;
    for (size_t i = 0; i < rows[r].size(); ++i) {
      if (!rows[r][i].empty()) record[columns[i]] = rows[r][i];
    }
    records.push_back(record);
  }
  return FormatBody(header, records, body, refused_key);
}

}  // namespace ovfin
