// The account-entry text shown by every account list of the L/C forms, and its readers.
//
// An entry joins with the link symbol "-" the branch name, the account number, the currency name
// and the related company's name: "深圳分行-755915678910001-人民币-深圳市示范贸易有限公司".
// The company part is left out when the host knows no name for the company.
#ifndef OV_CREDIT_ACCOUNT_ENTRY_H_
#define OV_CREDIT_ACCOUNT_ENTRY_H_

#include <string>
#include <vector>

// The link symbol of the account lists (the combo box's LinkSymbol).
extern const char kAccountLinkSymbol[];  // "-"

// Builds the entry from codes: branch and currency names from the code tables, the company name
// from the host's related-company list "SYS:CORP:PROPCORPS". Raises what the host lookups raise.
std::string FormatAccountEntry(const std::string& bbknbr, const std::string& accnbr,
                               const std::string& ccynbr, const std::string& relnbr);

// The account-entry parts, split at the link symbol.
std::vector<std::string> AccountEntryParts(const std::string& entry);

// The second part, the account number; "" when the entry has fewer than two parts.
std::string AccountOf(const std::string& entry);
// The third part, the currency name, turned back into its code; "" when the entry has fewer than
// three parts. Raises EOvException("OVFR036") when the code tables are not loaded.
std::string CurrencyOf(const std::string& entry);
// The first part, the branch name, turned back into its code; "" when the entry is empty.
// Raises like CurrencyOf.
std::string BranchOf(const std::string& entry);

// The shared account text of list rows (C_ACCNBR): branch name, account number and currency name
// joined like an entry, so CurrencyOf reads its currency back.
std::string AccountText(const std::string& ccynbr, const std::string& accnbr,
                        const std::string& accbbk);

// Name of a related company from "SYS:CORP:PROPCORPS", whose items read "RELNBR=name"; "" when
// the list does not name it.
std::string RelatedCompanyName(const std::string& relnbr);

#endif  // OV_CREDIT_ACCOUNT_ENTRY_H_
