// Printing of a list of records with a named print template. Until the template renderer is
// installed, the records are printed as a plain table of their values.
#ifndef OV_CREDIT_FORMS_LIST_PRINT_H_
#define OV_CREDIT_FORMS_LIST_PRINT_H_

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/record.h"

// Prints `records` with template `template_name` through the desktop (with preview). Raises
// EOvException when printing failed; a cancelled print is not an error.
void PrintRecordList(const std::string& template_name, const Records& records);

// Prints `rows` with the header record `header` through the template `template_name`.
void PrintList(const Records& rows, Record header, const std::string& template_name);

using ListPrinter = std::function<void(const std::string&, const Records&)>;
// Installs the template renderer; null restores the plain table.
void SetListPrinter(ListPrinter printer);

#endif  // OV_CREDIT_FORMS_LIST_PRINT_H_
