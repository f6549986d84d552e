// Registration of the L/C control and approval transactions of the simulated bank.
//
//   NTQLCCTL  control data of a business mode: its debit accounts (NTOPRACCZ) and control flags
//             (NTQBSCTLZ: RCVLMT, CHKSUM of the permitted list)
//   NTQRYRVL  the permitted beneficiaries (NTQRYRVLZ summary, NTRVLINFY records)
//   NTWAULCA  applications waiting for approval (NTLCALSTZ1), paged with CTNDTA
//   NTPRCLCA  approve ("Y") or refuse ("N") a package; one NTPRCRTNZ1 record per item, failing
//             items (unknown, or no longer waiting) carry ERRCOD/ERRTXT and change nothing
//   NTQBSHST  flow history of one application (NTQBSHSTZ)
//
// Files (file_transactions.cc): NTREQSND reserves an information-file number for a type and
// business key, NTATHSND registers an uploaded file under it (the length must match the file
// set's content), NTATHRCV lists a key's registered files, NTATHSET names a file's set,
// NTRCVIFS reads a file as Base64 in FILDTA pieces of 1000 characters, NTATHDLT and NTDLTIFS
// remove the registration and the number. The image service: HUNEWSET opens a set with one
// file, HUIMGUPD stores ("A") or removes ("D") a file's content framed in "$IMGDTA$"/"$IMGCTL$",
// HUQRYIMG lists a set's files (QRYTYP "S") or reads one file (QRYTYP "F", content with FILFLG
// "Y").
#ifndef OV_BANK_LC_TRANSACTIONS_H_
#define OV_BANK_LC_TRANSACTIONS_H_

#include "bank/transaction_registry.h"

namespace ovbank {

// Add the transactions listed above to `registry` (replacing handlers of the same names).
void RegisterLcControlTransactions(TransactionRegistry& registry);
void RegisterApprovalTransactions(TransactionRegistry& registry);
void RegisterFileTransactions(TransactionRegistry& registry);

}  // namespace ovbank

#endif  // OV_BANK_LC_TRANSACTIONS_H_
