// Registration of the L/C control and approval transactions of the simulated bank.
//
//   NTQLCCTL  control data of a business mode: its debit accounts (NTOPRACCZ) and control flags
//             (NTQBSCTLZ: RCVLMT, CHKSUM of the permitted list)
//   NTQRYRVL  the permitted beneficiaries (NTQRYRVLZ summary, NTRVLINFY records)
//   NTWAULCA  applications waiting for approval (NTLCALSTZ1), paged with CTNDTA
//   NTWCLLCA  applications the company may still withdraw (submitted, waiting for or through
//             approval, not yet with the bank), as NTWAULCA
//   NTPRCLCA  approve ("Y"), refuse ("N") or withdraw ("C") a package; one NTPRCRTNZ1 record per
//             item, failing items (unknown, or in a state that does not allow it) carry
//             ERRCOD/ERRTXT and change nothing
//   NTQBSHST  flow history of one application (NTQBSHSTZ)
//   NTQRYLCA  the company's applications (debiting its own accounts) by date type A (received),
//             B (expected), C (issued), amounts, operator, the states of AUTSTR (OPR counts as
//             ACK), the return flags of RTNSTR and BUSSTS ("F" issued, "P" in process, "*")
//   NTQACLST  the company's accounts (NTQACLSTZ), "*" conditions for any
//   NTQRYLCB  issued L/Cs whose beneficiary account is the company's, by date type O (advised)
//             or C (issued), amounts and account
//   NTLCBINF  an issued L/C as its beneficiary sees it (NTLCBINFZ1)
//   NTLCAINF  the detail of one application (NTLCAINFZ1: its fields as submitted, IFSNBR of its
//             contents document among them, with its states and operator)
//
//   NTOPRLCA  applications submitted (NTOPRMODX, NTOPRLCAX1 items, NTOPRATHY1 files): each item
//             answered in NTLCARTNZ (REQNBR, YURREF, ERRCOD, ERRTXT, REQSTS); refused items:
//             no reference (CSLC100), a reference of an application still waiting (CSLC101), a
//             currency other than RMB (CSLC102), an account the company does not own (CSLC103),
//             an amount not above zero (CSLC104), a margin below zero or above the amount
//             (CSLC105), a latest shipment date (CSLC106) or presentation date (CSLC107) after
//             the expiry, a deferred payment over 365 days (CSLC108), no contents document of
//             the reference (CSLC109), a date or hour that is not one (CSLC110, CSLC111), a
//             beneficiary a restricted mode's permitted list lacks (CSLC113, by name and
//             account), a beneficiary's bank that is not the issuing bank (CSLC114), a payment
//             kind unknown or with another availability (CSLC115), a deferral without its basis,
//             with days that are none or with a fixed date in the past (CSLC116). An accepted
//             item waits for approval; its attachments move to its request number.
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
void RegisterDetailTransactions(TransactionRegistry& registry);
void RegisterQueryTransactions(TransactionRegistry& registry);
void RegisterFileTransactions(TransactionRegistry& registry);
void RegisterSubmissionTransactions(TransactionRegistry& registry);

}  // namespace ovbank

#endif  // OV_BANK_LC_TRANSACTIONS_H_
