// Registration of the L/C control and approval transactions of the simulated bank.
//
//   NTQLCCTL  control data of a business mode: its debit accounts (NTOPRACCZ) and control flags
//             (NTQBSCTLZ: RCVLMT, CHKSUM of the permitted list)
//   NTQRYRVL  the permitted beneficiaries (NTQRYRVLZ summary, NTRVLINFY records)
//   NTWAULCA  applications waiting for approval (NTLCALSTZ1), paged with CTNDTA
//   NTPRCLCA  approve ("Y") or refuse ("N") a package; one NTPRCRTNZ1 record per item, failing
//             items (unknown, or no longer waiting) carry ERRCOD/ERRTXT and change nothing
//   NTQBSHST  flow history of one application (NTQBSHSTZ)
//   NTLCAINF  the detail of one application (NTLCAINFZ1: its fields as submitted, IFSNBR of its
//             contents document among them, with its states and operator)
#ifndef OV_BANK_LC_TRANSACTIONS_H_
#define OV_BANK_LC_TRANSACTIONS_H_

#include "bank/transaction_registry.h"

namespace ovbank {

// Add the transactions listed above to `registry` (replacing handlers of the same names).
void RegisterLcControlTransactions(TransactionRegistry& registry);
void RegisterApprovalTransactions(TransactionRegistry& registry);
void RegisterDetailTransactions(TransactionRegistry& registry);

}  // namespace ovbank

#endif  // OV_BANK_LC_TRANSACTIONS_H_
