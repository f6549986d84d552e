// Showing a record's page in a web view and printing what a web view shows.
#ifndef OV_PRINT_FORMS_RECORD_VIEW_H_
#define OV_PRINT_FORMS_RECORD_VIEW_H_

#include "base/record.h"

class TOvWebBrowser;

// Builds the page of `record` (WriteRecordPage: template, inline template or default table),
// writes it to a new temporary file and navigates `web` to it. Raises what reading the template
// raises, and EOvException("OVMF055") when the page cannot be written or shown.
void ShowRecord(TOvWebBrowser* web, const Record& record);

// Prints the page `web` shows with the page-setup header "OVPR000" and footer "&p/&P" (put back
// afterwards): as a preview, or with `direct` straight to the print dialog. A print the person
// cancels, or a view with nothing to print, is not an error.
void PrintWebView(TOvWebBrowser* web, bool direct);

#endif  // OV_PRINT_FORMS_RECORD_VIEW_H_
