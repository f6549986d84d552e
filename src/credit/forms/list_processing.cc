/*
 * Builds the processing list's columns and runs the processing of selected rows. Each package is
 * sent under a status scope, and a transport failure becomes a reply instead of an exception.
 * After all packages, the result dialog shows the list records, then the settled rows leave the
 * list and the sum is redone.
 */
#include "credit/forms/list_processing.h"

#include <memory>
#include <utility>

#include "base/ov_exception.h"
#include "credit/forms/credit_auth_result_form.h"
#include "credit/forms/record_list.h"
#include "credit/message_text.h"
#include "hostlink/common.h"
#include "refdata/sys_property.h"

// The `more` columns sit between the beneficiary's account and the business reference; two of them
// give ten columns (six, two, two).
ListColumns ProcessingColumns(const char* number, const ListColumns& more) {
  ListColumns columns = {
      {number, "REQNBR", kHiddenColumn}, {"期望日期", "C_EPTDAT", 120},
      {"申请人帐号", "C_ACCNBR", 200},   {"开证金额", "C_TRSAMT", 110, kNumericColumn},
      {"受益人名称", "BNFNAM", 160},     {"受益人帐号", "BNFACC", 140},
  };
  columns.insert(columns.end(), more.begin(), more.end());
  columns.push_back({"业务参考号", "YURREF", 120});
  columns.push_back({"附件", "ATHFLG", kHiddenColumn});
  return columns;
}

PackageReply SendListPackage(const ProcessPackage& package, const ProcessAction& action,
                             const std::string& opinion) {
  PackageReply reply;
  try {
    Common::StatusScope status(PackageStatus(package));
    reply.outcomes = SendProcessPackage(package, action, opinion);
  } catch (const EOvException& e) {
    reply.sent = false;
    reply.failure_result = MessageText("OVCD094");
    Common::ShowMessageCode(MessageWithParams("OVCD095", MessageText(e.Message())), "",
                            Common::MessageKind::kError);
  }
  return reply;
}

void ProcessSelectedRows(RecordList& list, const PackageSender& send, const char* unsent_code) {
  std::vector<std::string> numbers = list.SelectedNumbers();
  if (numbers.empty()) return;
  // Without g_SysProperty the maximum passed on is 0.
  long max = g_SysProperty ? g_SysProperty->GetMaxPackageAuth() : 0;
  ProcessSelection(numbers, max, send, MessageText(unsent_code), list.records());
  std::unique_ptr<TCreditAuthResultFrm> result(NewForm<TCreditAuthResultFrm>(list.records()));
  result->ShowModal();
  // The dialog is destroyed before the list's rows and records change under it.
  result.reset();
  // Settled on a copy: the list removes the leaving records together with their rows, then
  // takes the rest, in the same order, with their marks cleared.
  Records settled = list.records();
  list.Remove(SettleProcessedRows(numbers, settled));
  list.records() = std::move(settled);
  // The sum is redone once the leaving rows are gone and the settled records are in place.
  list.UpdateSum();
}
