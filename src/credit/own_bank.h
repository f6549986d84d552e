// The own-bank rule of an application: the beneficiary's bank must be the issuing bank itself.
// The issuing bank's own names (short and full names, abbreviation, in Chinese and English) are
// configuration of the deployment: section "OWNBANK" of the system parameters, one name a line.
#ifndef OV_CREDIT_OWN_BANK_H_
#define OV_CREDIT_OWN_BANK_H_

#include <string>
#include <vector>

// The parameter section holding the names.
extern const char kOwnBankSection[];  // "OWNBANK"

// The names of section "OWNBANK" of g_SysProperty (the values, in key order; empty ones left
// out), each followed by its form in the user's code page where that differs (Big5 in a
// Traditional Chinese session). Raises EOvException("OVFR036") without the parameter tables.
std::vector<std::string> OwnBankNames();

// True when `bank_text` contains one of `names`; ASCII letters compare without regard to case.
// No names: nothing passes, so a deployment without the section is noticed at once.
bool NamesOwnBank(const std::string& bank_text, const std::vector<std::string>& names);

#endif  // OV_CREDIT_OWN_BANK_H_
