// Test workbooks written as a person's spreadsheet program would keep them: text cells, numbers,
// date cells and formulas with their cached results. Tests only.
#ifndef OV_CREDIT_TEST_WORKBOOK_H_
#define OV_CREDIT_TEST_WORKBOOK_H_

#include <ovwin.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <string>
#include <vector>

// Writes `rows` to the workbook at the native path `path`, on one sheet named `sheet` (UTF-8).
// Texts are in the code page `code_page` (the tests' GBK literals, or Big5). A cell "n:VALUE" is
// a number, "d:YYYY-MM-DD" a date cell, "f:FORMULA|VALUE" a formula with its cached result; any
// other cell a text; an empty cell is left out. Answers whether the workbook was written.
inline bool WriteTestWorkbook(const std::string& path,
                              const std::vector<std::vector<std::string>>& rows,
                              unsigned code_page = 936, const std::string& sheet = "Sheet1") {
  lxw_workbook* book = workbook_new(path.c_str());
  if (book == nullptr) return false;
  lxw_worksheet* page = workbook_add_worksheet(book, sheet.c_str());
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "yyyy-mm-dd");
  bool ok = page != nullptr;
  for (size_t r = 0; ok && r < rows.size(); ++r) {
    for (size_t c = 0; ok && c < rows[r].size(); ++c) {
      const std::string cell = OvCodePageToUtf8(code_page, rows[r][c]);
      const auto row = static_cast<lxw_row_t>(r);
      const auto col = static_cast<lxw_col_t>(c);
      lxw_error error = LXW_NO_ERROR;
      if (cell.empty()) continue;
      if (cell.rfind("n:", 0) == 0) {
        error =
            worksheet_write_number(page, row, col, std::strtod(cell.c_str() + 2, nullptr), nullptr);
      } else if (cell.rfind("d:", 0) == 0) {
        lxw_datetime when = {std::atoi(cell.substr(2, 4).c_str()),
                             std::atoi(cell.substr(7, 2).c_str()),
                             std::atoi(cell.substr(10, 2).c_str()),
                             0,
                             0,
                             0};
        error = worksheet_write_datetime(page, row, col, &when, date);
      } else if (cell.rfind("f:", 0) == 0 && cell.find('|') != std::string::npos) {
        const std::string formula = "=" + cell.substr(2, cell.find('|') - 2);
        error =
            worksheet_write_formula_num(page, row, col, formula.c_str(), nullptr,
                                        std::strtod(cell.c_str() + cell.find('|') + 1, nullptr));
      } else {
        error = worksheet_write_string(page, row, col, cell.c_str(), nullptr);
      }
      ok = error == LXW_NO_ERROR;
    }
  }
  return workbook_close(book) == LXW_NO_ERROR && ok;
}

#endif  // OV_CREDIT_TEST_WORKBOOK_H_
