// Printing a list of records with a report of the host print library.
#ifndef OV_PRINT_PRINT_LIST_H_
#define OV_PRINT_PRINT_LIST_H_

#include <string>

#include "base/record.h"

// Completes `header` (MAKEDATE: the local date and time "yyyy-mm-dd hh:nn:ss"; COUNT: the number
// of rows, CORPNAME and GROUPNAME: the names the host's company list "SYS:CORP:PROPCORPS" gives
// the company and its group, each only when absent) and hands header and rows to the print
// library's "Preview" with `template_name` ("CREDITAUTH_RESULT", "CREDIT_QUERY",
// "CREDIT_BFQUERY", "PAY_FLOW", "CREDITBATCH_RESULT", ...). Raises "OVMF105" when the library
// lacks an entry point, the library's error text when it fails.
void PrintList(const Records& rows, Record header, const std::string& template_name);

// The header PrintList hands over, completed from the host context and the local clock.
Record CompleteListHeader(const Records& rows, Record header);

// The record-set text of `header` (section HEADER) and `rows` (section DETAIL).
std::string ListPrintData(const Records& rows, const Record& header);

#endif  // OV_PRINT_PRINT_LIST_H_
