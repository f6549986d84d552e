/*
 * Submits a package of L/C applications in one request and settles each item from the answer.
 * SubmitApplications checks the count and every item before anything is uploaded. SendPackage then
 * writes fixed fields, uploads each contents document and sends one exchange. Answers are matched
 * to items by YURREF. All outside effects go through SubmissionServices.
 */
#include "credit/submission.h"

#include <exception>

#include "base/ov_exception.h"
#include "beneficiary/local_info_store.h"
#include "beneficiary/permitted_list.h"
#include "comm/ov_com.h"
#include "credit/application_faults.h"
#include "credit/application_record.h"
#include "credit/contents_document.h"
#include "credit/file_transfer.h"
#include "credit/message_text.h"
#include "credit/result_text.h"
#include "hostlink/common.h"
#include "refdata/sys_property.h"

// These fields are written over each item both on the copy FirstItemFault checks and before
// sending. The check therefore sees what the bank receives, and form values under these keys are
// replaced.
const FixedField kFixedApplicationFields[] = {
    {"ISUMOD", "FT"},           {"LCCTYP", "AA"},  {"BNKFLG", "Y"},
    {"BNFCNR", "CHN"},          {"ADVBNK", ""},    {"ADVBAD", ""},
    {"AVLBNK", "ANY BANK"},     {"TRNFRB", "N"},   {"CONFMT", "N"},
    {"DRWBNK", "ISSUING BANK"}, {"IVCPER", "100"}, {"RSV30Z", "Y"},
};
const size_t kFixedApplicationFieldCount =
    sizeof kFixedApplicationFields / sizeof kFixedApplicationFields[0];

const char kMsgNoItemAnswer[] = "OVPY269";

namespace {

const char kRequestModeSection[] = "NTOPRMODX";
const char kRequestItemSection[] = "NTOPRLCAX1";
const char kRequestFileSection[] = "NTOPRATHY1";
const char kAnswerSection[] = "NTLCARTNZ";

// The answer records by YURREF; a later record with the same reference replaces an earlier one.
std::map<std::string, Record> AnswersByReference(TIniPlus& answer) {
  std::map<std::string, Record> by_reference;
  int count = answer.GetSectionSize(kAnswerSection);
  for (int i = 0; i < count; ++i) {
    Record record;
    answer.GetProperty(record, kAnswerSection, i);
    by_reference[Field(record, lc_key::kYurref)] = record;
  }
  return by_reference;
}

// Writes the outcome of `answer` (null: the bank did not mention the item) into `item`.
void SettleItem(Record& item, const Record* answer) {
  // The error fields are cleared so that an earlier attempt's error does not linger on the item.
  if (answer == nullptr) {
    item[lc_key::kErrcod] = "";
    item[lc_key::kErrtxt] = "";
    // Without an answer the item was not accepted, whatever the empty fields would read as.
    WriteResult(item, lc_key::kRetmsg,
                MakeResultText({{lc_key::kErrtxt, MessageText(kMsgNoItemAnswer)}}, "",
                               kResultKindOpr),
                true);
    return;
  }
  item[lc_key::kErrcod] = Field(*answer, lc_key::kErrcod);
  item[lc_key::kErrtxt] = Field(*answer, lc_key::kErrtxt);
  std::string reqnbr = Field(*answer, lc_key::kReqnbr);
  std::string extra;
  const bool failed = IsFailureRecord(*answer);
  // A request number is taken only from a successful answer, and it is then added after the state
  // as the "OVPY268" text.
  if (!failed && !reqnbr.empty()) {
    item[lc_key::kReqnbr] = reqnbr;
    extra = MessageText(MessageWithParams("OVPY268", reqnbr));
  }
  WriteResult(item, lc_key::kRetmsg, MakeResultText(*answer, extra, kResultKindOpr), failed);
}

// The message of the first item the bank would refuse or the request could not carry; "" when
// every item may be sent. Checked before the first upload, so that no contents document is left
// at the bank for a package that is never sent.
std::string FirstItemFault(const Records& items, bool single, const SubmissionServices& services) {
  for (size_t i = 0; i < items.size(); ++i) {
    // The check works on a copy, so the caller's items receive no fixed fields until the package
    // is actually sent.
    Record item = items[i];
    WriteFixedFields(item);
    RecordFault fault =
        CheckApplicationItem(item, services.restricted ? &services.permitted : nullptr);
    if (fault.None()) continue;
    // A single item gets the fault's own message. In a batch, a fault on the third item gives
    // "OVCD337  ;3 ;<YURREF> ;<fault text>".
    if (single) return FaultMessage(fault);
    return "OVCD337  ;" + std::to_string(i + 1) + " ;" + Field(item, lc_key::kYurref) + " ;" +
           MessageText(FaultMessage(fault));
  }
  return "";
}

// Steps 2 to 5: fixed fields, documents uploaded, the request built and sent.
void SendPackage(const std::string& bus_mod, Records& items, const AttachmentNumbers& attachments,
                 const SubmissionServices& services, TIniPlus& answer) {
  TIniPlus request;
  request.PutProperty(kRequestModeSection, {{"BUSMOD", bus_mod}}, 0);
  Records sent, files;
  for (Record& item : items) {
    WriteFixedFields(item);
    std::string document = BuildContentsDocument(item);
    std::string yurref = Field(item, lc_key::kYurref);
    // The returned file number is stored on the caller's item, where it stays even if a later
    // upload or the exchange throws.
    item[lc_key::kIfsnbr] = services.upload(yurref, document);
    sent.push_back(item);
    // Contents documents come first in item order, then the attachment numbers.
    files.push_back({{lc_key::kYurref, yurref}, {lc_key::kIfsnbr, item[lc_key::kIfsnbr]}});
  }
  // std::map keeps the references in ascending byte order.
  for (const auto& [yurref, numbers] : attachments) {
    for (const std::string& number : numbers) {
      files.push_back({{lc_key::kYurref, yurref}, {lc_key::kIfsnbr, number}});
    }
  }
  request.SetVecProperty(kRequestItemSection, sent);
  request.SetVecProperty(kRequestFileSection, files);
  services.exchange(request, answer);
}

}  // namespace

void WriteFixedFields(Record& item) {
  for (size_t i = 0; i < kFixedApplicationFieldCount; ++i) {
    item[kFixedApplicationFields[i].key] = kFixedApplicationFields[i].value;
  }
}

SubmissionServices ModuleSubmissionServices() {
  // Both globals are required up front, because the lambdas below reach them only when called.
  if (g_SysProperty == nullptr || g_OvCom == nullptr) throw EOvException("OVFR036");
  SubmissionServices services;
  services.max_package = g_SysProperty->GetMaxPackageOpr();
  services.upload = [](const std::string& yurref, const std::string& text) {
    return TFileTransfer().UploadText(kContentsFileKind, yurref, text);
  };
  services.exchange = [](TIniPlus& request, TIniPlus& answer) {
    g_OvCom->Comm(2002, "NTOPRLCA", request, answer);
  };
  services.show = [](const std::string& code) { Common::ShowMessageCode(code); };
  services.show_error = [](const std::string& text) {
    Common::ShowMessageText(text, "", Common::MessageKind::kError);
  };
  // The permitted list is loaded only when it is the active list. Otherwise it stays empty and
  // FirstItemFault passes null.
  services.restricted = ActiveBeneficiaryList() == kPermittedSection;
  if (services.restricted) services.permitted = LocalInfoStore().GetVecProperty(kPermittedSection);
  return services;
}

bool SubmitApplications(const std::string& bus_mod, Records& items,
                        const AttachmentNumbers& attachments, bool single,
                        const SubmissionServices& services) {
  // An empty package shows "OVPY070" and counts as done.
  if (items.empty()) {
    services.show("OVPY070");
    return true;
  }
  // Too many items means nothing is checked or sent. For example, 51 items against a maximum of 50
  // show "OVPY071  ;50".
  if (static_cast<long>(items.size()) > services.max_package) {
    services.show("OVPY071  ;" + std::to_string(services.max_package));
    return false;
  }
  std::string fault = FirstItemFault(items, single, services);
  if (!fault.empty()) {
    services.show_error(fault);
    return false;
  }
  TIniPlus answer;
  // An EOvException or std::exception from uploading, the exchange or settling is shown and yields
  // false. Items may already carry fixed fields, IFSNBR and some results by then.
  try {
    SendPackage(bus_mod, items, attachments, services, answer);
    std::map<std::string, Record> by_reference = AnswersByReference(answer);
    for (Record& item : items) {
      auto found = by_reference.find(Field(item, lc_key::kYurref));
      SettleItem(item, found == by_reference.end() ? nullptr : &found->second);
    }
  } catch (const EOvException& error) {
    services.show_error(error.Message());
    return false;
  } catch (const std::exception& error) {
    services.show_error(error.what());
    return false;
  }
  // A single item's return value follows its failure mark. A batch returns true even when items
  // failed, leaving the per-item marks to tell.
  if (single) {
    services.show("OVPY073  ;" + items.front()[lc_key::kRetmsg]);
    return !ResultFailed(items.front());
  }
  if (services.show_batch_result) {
    services.show_batch_result(items);
  } else {
    for (const Record& item : items) services.show("OVPY073  ;" + Field(item, lc_key::kRetmsg));
  }
  return true;
}

bool SubmitApplications(const std::string& bus_mod, Records& items,
                        const AttachmentNumbers& attachments, bool single,
                        const std::function<void(const Records&)>& show_batch_result) {
  SubmissionServices services;
  try {
    services = ModuleSubmissionServices();
  } catch (const EOvException& error) {
    Common::ShowMessageText(error.Message(), "", Common::MessageKind::kError);
    return false;
  }
  // An empty callback makes the batch path fall back to one message per item.
  services.show_batch_result = show_batch_result;
  return SubmitApplications(bus_mod, items, attachments, single, services);
}
