// NTQLCCTL and NTQRYRVL: what the L/C forms load before an application is written.
#include "bank/lc_transactions.h"

namespace ovbank {
namespace {

void QueryControl(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  std::string buscod = request.GetField("NTBUSMODY", "BUSCOD", 0);
  std::string busmod = request.GetField("NTBUSMODY", "BUSMOD", 0);
  const BusinessMode* mode = nullptr;
  std::vector<BusinessMode> modes = call.state.BusinessModes(buscod);
  for (const BusinessMode& m : modes) {
    // The pointer targets an element of the local vector, so it is valid only while `modes` lives;
    // a later mode with the same BUSMOD replaces an earlier match.
    if (m.busmod == busmod) mode = &m;
  }
  // An unknown code and mode pair is refused before this handler writes any section.
  if (mode == nullptr) throw BankRefusal("CSBM001 业务模式不存在：" + buscod + "/" + busmod);

  Records accounts;
  for (const Account& a : call.state.ModeAccounts(buscod, busmod)) {
    accounts.push_back({{"ACCNBR", a.accnbr},
                        {"BBKNBR", a.bbknbr},
                        {"CCYNBR", a.ccynbr},
                        {"RELNBR", a.relnbr},
                        {"GRPBBK", a.grpbbk},
                        {"ACCNAM", a.accnam}});
  }
  answer.SetVecProperty("NTOPRACCZ", accounts);
  // CHKSUM is computed over the same permitted list that NTQRYRVL returns, so both answers carry
  // the same checksum while that list is unchanged.
  answer.SetVecProperty("NTQBSCTLZ", {{{"BUSCOD", buscod},
                                       {"BUSMOD", busmod},
                                       {"MODALS", mode->modals},
                                       {"RCVLMT", mode->rcvlmt},
                                       {"CHKSUM", PermittedChecksum(
                                                      call.state.PermittedBeneficiaries())}}});
}

void QueryPermitted(TIniPlus& request, BankCall& call, TIniPlus& answer) {
  std::string cltflg = request.GetField("NTQRYRVLY", "CLTFLG", 0);
  // Only "N" or "Y" passes; beyond this check the flag changes nothing in the answer.
  if (cltflg != "N" && cltflg != "Y") throw BankRefusal("CSRV001 查询标志无效：" + cltflg);
  Records list = call.state.PermittedBeneficiaries();
  // The permitted list is not paged: TOTNUM counts every record, and all of them go into NTRVLINFY
  // in one answer.
  answer.SetVecProperty("NTQRYRVLZ", {{{"TOTNUM", std::to_string(list.size())},
                                       {"CHKSUM", PermittedChecksum(list)}}});
  answer.SetVecProperty("NTRVLINFY", list);
}

}  // namespace

void RegisterLcControlTransactions(TransactionRegistry& registry) {
  registry.Register("NTQLCCTL", QueryControl);
  registry.Register("NTQRYRVL", QueryPermitted);
}

}  // namespace ovbank
