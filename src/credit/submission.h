// Submission of L/C applications: one package of application records sent to the bank as
// NTOPRLCA, each with its contents document uploaded first, and the outcome of every item.
//
// The routine takes its services (upload, exchange, messages, the batch result view) as
// functions, so its rules run against tables of request and document texts without a bank;
// ModuleSubmissionServices() gives the module's own.
#ifndef OV_CREDIT_SUBMISSION_H_
#define OV_CREDIT_SUBMISSION_H_

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/record.h"
#include "message/ini_plus.h"

// Attachment file numbers by the YURREF of the application they belong to, each list in the
// order the person added them.
using AttachmentNumbers = std::map<std::string, std::vector<std::string>>;

// The fixed fields written into every item before it is sent, overwriting what was there.
struct FixedField {
  const char* key;
  const char* value;
};
extern const FixedField kFixedApplicationFields[];
extern const size_t kFixedApplicationFieldCount;

// Writes kFixedApplicationFields into `item`, overwriting what was there.
void WriteFixedFields(Record& item);

// What SubmitApplications relies on.
struct SubmissionServices {
  // The most items of one package (GetMaxPackageOpr).
  long max_package = 0;
  // Uploads a contents document (GBK text) for the application `yurref` as an information file
  // of kind "LCCONT" and answers its file number. Raises on failure.
  std::function<std::string(const std::string& yurref, const std::string& text)> upload;
  // Sends the request as transaction "NTOPRLCA" and fills the answer. Raises on failure.
  std::function<void(TIniPlus& request, TIniPlus& answer)> exchange;
  // Shows a message code with its parameters ("OVPY073  ;text").
  std::function<void(const std::string& code)> show;
  // Shows the text (or code) of an error that stopped the submission.
  std::function<void(const std::string& text)> show_error;
  // The business mode restricts beneficiaries to the bank's permitted list `permitted`.
  bool restricted = false;
  Records permitted;
  // Shows the items with their RETMSG after a batch submission (modal; returns when dismissed).
  // When unset, each item's result is shown as a message.
  std::function<void(const Records& items)> show_batch_result;
};

// The module's services: GetMaxPackageOpr of g_SysProperty, TFileTransfer::UploadText, g_OvCom
// on channel 2002, the host message service, and the permitted list (BENEFINFOLMT) when
// "SYS:LOCALINFO:BENEFLMT" restricts the mode; `show_batch_result` is left to the caller.
// Raises EOvException("OVFR036") when the module objects are missing.
SubmissionServices ModuleSubmissionServices();

// The message code of an item the bank's answer did not mention.
extern const char kMsgNoItemAnswer[];  // "OVPY269"

// Sends `items` to the bank for business mode `bus_mod` in one package. Every item gets the
// fixed fields, IFSNBR (its uploaded contents document), ERRCOD, ERRTXT, RETMSG and the failure
// mark of its answer (WriteResult), and, when the bank accepted it, REQNBR; the items keep what
// was written even when the call fails.
//
// No items: "OVPY070" is shown and the answer is true. More than `max_package` items: "OVPY071"
// with the maximum is shown, nothing is uploaded, the answer is false. An item that
// CheckApplicationItem refuses (with the permitted list when `restricted`) stops the package
// before anything is uploaded: its fault is shown (FaultMessage; with `single` alone, otherwise
// in "OVCD337" with the item's place and reference) and the answer is false. Any error raised while
// building, uploading or sending is shown and the answer is false. Otherwise, with `single`,
// "OVPY073" with the first item's RETMSG is shown and the answer is whether that item succeeded
// (the bank's answer reported no failure: ResultFailed); without `single` the batch result is
// shown and the answer is true.
bool SubmitApplications(const std::string& bus_mod, Records& items,
                        const AttachmentNumbers& attachments, bool single,
                        const SubmissionServices& services);

// The same with ModuleSubmissionServices() (and `show_batch_result` as given).
bool SubmitApplications(const std::string& bus_mod, Records& items,
                        const AttachmentNumbers& attachments, bool single,
                        const std::function<void(const Records&)>& show_batch_result = nullptr);

#endif  // OV_CREDIT_SUBMISSION_H_
