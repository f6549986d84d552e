// The local information store: one record-set message held for the whole process and kept in
// "credit.einf" in the directory "SYS:LOCALFILE:SYSDATADIR" (sections DBAACC, APPINFO, BENEFINFO,
// BENEFINFOLMT).
//
// The file is a sealed business file written and read through TFinance. A save keeps the file it
// replaces as "info-bak.einf" beside it. A save killed midway leaves a temporary file beside the
// store; the finance library removes those no running save holds when the store is loaded at
// start-up (the backup copy's, at the next save). A store file that cannot be read is moved aside under a
// name that says so and the user is told; it is never overwritten by an empty store.
#ifndef OV_BENEFICIARY_LOCAL_INFO_STORE_H_
#define OV_BENEFICIARY_LOCAL_INFO_STORE_H_

#include <string>

#include "message/ini_plus.h"

class TFinance;

// File names inside the data directory.
extern const char kLocalInfoFileName[];    // "credit.einf"
extern const char kLocalInfoBackupName[];  // "info-bak.einf"

// The process-wide store.
TIniPlus& LocalInfoStore();

// Reads the store from "credit.einf" in `data_dir` (client path). A missing file gives an empty
// store and writes it at once. An unreadable file leaves the store empty, is renamed to
// "credit-unreadable-<yyyymmddhhnnss>.einf" (the backup beside it copied to
// "info-bak-unreadable-<yyyymmddhhnnss>.einf", since the next save replaces "info-bak.einf") and
// reported through the message service; if it cannot be moved, saving stays refused so the file
// is not lost. Answers whether the store was read or
// freshly created. Never raises.
bool LoadLocalInfoStore(TFinance& finance, const std::string& data_dir);
// The start-up step: the same with the module's TFinance and the context's SYSDATADIR.
bool LoadLocalInfoStore();

// Writes the whole store to "credit.einf" in `data_dir`, keeping the previous file as
// "info-bak.einf". Answers false (the failure logged and shown) when the file was not written;
// a store holding a field the file cannot carry ("OVMF150", TIniPlus::ToStream) is refused so,
// with the file and its backup left as they were.
bool SaveLocalInfoStore(TFinance& finance, const std::string& data_dir);
bool SaveLocalInfoStore();

// Empties the store and forgets any refused file (module clean-up).
void ClearLocalInfoStore();

#endif  // OV_BENEFICIARY_LOCAL_INFO_STORE_H_
