// Writes the example application workbook from its UTF-8 source (data/examples/
// applications_workbook.tsv): lines starting with "#" are comments, the first other line the
// captions (bold), each further line one application. A cell "n:VALUE" becomes a number,
// "d:YYYY-MM-DD" a date cell, "f:FORMULA|VALUE" a formula with its cached result, any other cell
// a text.
//   make_example_workbook SOURCE.tsv TARGET.xlsx
#include <xlsxwriter.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Every tab ends a cell, so n tabs give n + 1 cells: "a\t\tb" gives "a", "", "b", and a trailing
// tab gives a trailing empty cell.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    cells.push_back(line.substr(start, tab - start));
  }
  cells.push_back(line.substr(start));
  return cells;
}

// An empty cell writes nothing and counts as success; prefixes are tried in the order n:, d:, f:,
// and anything left is written as text.
bool WriteCell(lxw_worksheet* sheet, int row, int column, const std::string& cell,
               lxw_format* date_format) {
  const lxw_row_t r = static_cast<lxw_row_t>(row);
  const lxw_col_t c = static_cast<lxw_col_t>(column);
  if (cell.empty()) return true;
  // strtod reads the text after "n:"; text that is not a number becomes 0.
  if (cell.rfind("n:", 0) == 0) {
    return worksheet_write_number(sheet, r, c, std::strtod(cell.c_str() + 2, nullptr), nullptr) ==
           LXW_NO_ERROR;
  }
  // Only the exact form "d:YYYY-MM-DD", 12 characters, becomes a date: "d:2099-06-30" gives 2099,
  // 6, 30. Any other length falls through to text.
  if (cell.rfind("d:", 0) == 0 && cell.size() == 12) {
    lxw_datetime when = {std::atoi(cell.substr(2, 4).c_str()),
                         std::atoi(cell.substr(7, 2).c_str()),
                         std::atoi(cell.substr(10, 2).c_str()),
                         0,
                         0,
                         0};
    return worksheet_write_datetime(sheet, r, c, &when, date_format) == LXW_NO_ERROR;
  }
  // "f:SUM(A1:A2)|3" becomes the formula "=SUM(A1:A2)" with the cached result 3; an "f:" cell
  // without "|" is written as text.
  if (cell.rfind("f:", 0) == 0 && cell.find('|') != std::string::npos) {
    const std::string formula = "=" + cell.substr(2, cell.find('|') - 2);
    const double value = std::strtod(cell.c_str() + cell.find('|') + 1, nullptr);
    return worksheet_write_formula_num(sheet, r, c, formula.c_str(), nullptr, value) ==
           LXW_NO_ERROR;
  }
  return worksheet_write_string(sheet, r, c, cell.c_str(), nullptr) == LXW_NO_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_example_workbook SOURCE.tsv TARGET.xlsx\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    rows.push_back(SplitTabs(line));
  }
  // A file that cannot be opened fails without reaching eof and is reported here, as is a source
  // that holds only comments.
  if (!in.eof() || rows.empty()) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  lxw_workbook* book = workbook_new(argv[2]);
  if (book == nullptr) {
    std::cerr << argv[2] << ": cannot be created\n";
    return 1;
  }
  lxw_worksheet* sheet = workbook_add_worksheet(book, "信用证申请");
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_format* date_format = workbook_add_format(book);
  format_set_num_format(date_format, "yyyy-mm-dd");
  // A null sheet leaves ok false, which skips every write but still reaches workbook_close.
  bool ok = sheet != nullptr;
  for (size_t c = 0; ok && c < rows[0].size(); ++c) {
    ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), rows[0][c].c_str(), bold) ==
         LXW_NO_ERROR;
    worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), 16, nullptr);
  }
  for (size_t r = 1; ok && r < rows.size(); ++r) {
    for (size_t c = 0; ok && c < rows[r].size(); ++c) {
      ok = WriteCell(sheet, static_cast<int>(r), static_cast<int>(c), rows[r][c], date_format);
    }
  }
  // workbook_close runs first in the condition, so the workbook is always closed, even after a
  // failed cell.
  if (workbook_close(book) != LXW_NO_ERROR || !ok) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
