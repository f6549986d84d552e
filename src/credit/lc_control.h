// L/C control data: the business modes the user may act under, and the bank's accounts and
// control flags of one mode (transaction NTQLCCTL), kept in the local information store.
#ifndef OV_CREDIT_LC_CONTROL_H_
#define OV_CREDIT_LC_CONTROL_H_

#include <map>
#include <string>
#include <vector>

#include "base/record.h"

// Section of the local information store holding the operable accounts of the last mode loaded.
extern const char kDebitAccountSection[];  // "DBAACC"

// The user's authorisation entries ("SYS:USER:VPAUTY", one record per line) whose BUSCOD is
// `buscod` and whose OPRSTP is `oprstp`, in host order. Each entry carries BUSMOD and MODALS (the
// alias the mode list shows). Raises EOvException when the host does not hold the key.
std::vector<Record> AuthorisedModes(const std::string& buscod,
                                    const std::string& oprstp = "BUSOPR");

// Adds the display names to one operable-account record: C_BBKNBR, C_CCYNBR, C_GRPBBK from the
// code tables and C_RELNBR from the related-company list. Raises what the lookups raise.
void AddAccountNames(Record& account);

// Loads the control data of mode `busMod`: sends NTQLCCTL (section NTBUSMODY), replaces DBAACC
// by the answer's NTOPRACCZ records with their display names, copies the first NTQBSCTLZ record
// into `control` (empty without one), publishes "SYS:LOCALINFO:BENEFLMT" as RCVLMT == "Y" and,
// under a restriction, refreshes the permitted beneficiaries when the bank's CHKSUM differs from
// the local list. A failed exchange raises EOvException with DBAACC unchanged; a failed refresh
// answers false.
bool LoadLcControl(const std::string& busCod, const std::string& busMod, Record& control);

// The records of DBAACC, in store order.
std::vector<Record> DebitAccounts();

// The account entries (FormatAccountEntry) of the company's accounts of every relation and
// currency, through NTQACLST, in the bank's order. Raises what the exchange raises.
std::vector<std::string> CompanyAccountEntries();

#endif  // OV_CREDIT_LC_CONTROL_H_
