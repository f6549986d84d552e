// The bank-kept list of permitted beneficiaries (section BENEFINFOLMT of the local information
// store): its checksum, the comparison with the bank's, and its download (NTQRYRVL).
#ifndef OV_BENEFICIARY_PERMITTED_LIST_H_
#define OV_BENEFICIARY_PERMITTED_LIST_H_

#include <string>

#include "base/record.h"
#include "message/ini_plus.h"

// Section names of the store.
extern const char kPermittedSection[];    // "BENEFINFOLMT"
extern const char kBeneficiarySection[];  // "BENEFINFO"

// Checksum of a list as the bank announces it (CHKSUM): the records written in record notation,
// fields joined by " ;" and each record followed by CR LF; every byte added as an unsigned value
// into a 32-bit sum; the sum as eight upper-case hexadecimal digits.
std::string PermittedListChecksum(const Records& records);

// True when the checksum of the store's BENEFINFOLMT equals `chksum`.
bool PermittedListMatches(const std::string& chksum);

// Downloads the permitted list with NTQRYRVL (section NTQRYRVLY, CLTFLG "N"), replaces
// BENEFINFOLMT by the answer's NTRVLINFY records unchanged and saves the store file. Answers
// false, with the error shown and the old list kept, when the exchange fails; false also when the
// store file could not be written (the new list then stays in memory).
bool DownloadPermittedBeneficiaries();

// The section the beneficiary pickers read: BENEFINFOLMT when "SYS:LOCALINFO:BENEFLMT" is true,
// BENEFINFO otherwise.
std::string ActiveBeneficiaryList();

#endif  // OV_BENEFICIARY_PERMITTED_LIST_H_
