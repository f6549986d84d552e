/*
 * Keeps the bank's list of permitted beneficiaries in the store's BENEFINFOLMT section. The
 * checksum is computed over the records as the bank sent them, and PermittedListMatches compares
 * the stored list with the bank's CHKSUM. The download replaces the section only after a
 * successful exchange through g_OvCom, then writes the file through the start-up
 * SaveLocalInfoStore.
 */
#include "beneficiary/permitted_list.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "base/ov_exception.h"
#include "beneficiary/local_info_store.h"
#include "comm/ov_com.h"
#include "hostlink/common.h"
#include "hostlink/log.h"
#include "hostlink/sys_command.h"
#include "resources/data_text.h"

const char kPermittedSection[] = "BENEFINFOLMT";
const char kBeneficiarySection[] = "BENEFINFO";

namespace {

const char kTransaction[] = "NTQRYRVL";

}  // namespace

std::string PermittedListChecksum(const Records& records) {
  uint32_t sum = 0;
  // The bank sums the GBK it sent; the list is kept in the user's code page.
  for (unsigned char byte : UserTextToGbk(TIniPlus::ToString(records, " ;", "\r\n"))) sum += byte;
  char hex[9];
  // Zero-padded to eight digits: a sum of 255 gives "000000FF". The nine-byte buffer leaves room
  // for the terminating NUL.
  std::snprintf(hex, sizeof hex, "%08" PRIX32, sum);
  return hex;
}

bool PermittedListMatches(const std::string& chksum) {
  return PermittedListChecksum(LocalInfoStore().GetVecProperty(kPermittedSection)) == chksum;
}

bool DownloadPermittedBeneficiaries() {
  TIniPlus answer;
  try {
    // With no communication object the call raises OVFR036, so this case is logged and shown like
    // any failed exchange.
    if (g_OvCom == nullptr) throw EOvException("OVFR036");
    TIniPlus request;
    request.PutField("NTQRYRVLY", "CLTFLG", "N", 0);
    g_OvCom->Comm(2002, kTransaction, request, answer);
  } catch (const EOvException& e) {
    LogError("DownloadPermittedBeneficiaries", e.Message());
    Common::ShowMessageText(e.Message(), "", Common::MessageKind::kError);
    return false;
  }
  // Reached only after a successful exchange, so a failure leaves the old list in place.
  LocalInfoStore().SetVecProperty(kPermittedSection, answer.GetVecProperty("NTRVLINFY"));
  // The parameterless save uses g_Finance and SYSDATADIR; if it fails, the new list stays in
  // memory only.
  return SaveLocalInfoStore();
}

std::string ActiveBeneficiaryList() {
  return SysCommand::ReadBool("SYS:LOCALINFO:BENEFLMT") ? kPermittedSection : kBeneficiarySection;
}
