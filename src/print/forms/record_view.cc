#include "print/forms/record_view.h"

#include "base/ov_exception.h"
#include "print/page_file.h"
#include "print/page_setup.h"
#include "toolkit/dialogs.h"

void ShowRecord(TOvWebBrowser* web, const Record& record) {
  if (web == nullptr) throw EOvException("OVMF055");
  const std::string path = WriteRecordPage(record);
  web->Navigate(path);
  // The view reads the file it was sent to; a page it could not read was not shown.
  if (web->Html().empty()) throw EOvException("OVMF055");
}

void PrintWebView(TOvWebBrowser* web, bool direct) {
  if (web == nullptr) return;
  PageSetupScope page_setup;
  web->Print(!direct);
}
