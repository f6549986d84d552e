// The letter of undertaking an applicant accepts before an application is submitted: the page
// record the template "OvPromise.html" is filled from, shared by the single and batch forms.
#ifndef OV_CREDIT_UNDERTAKING_LETTER_H_
#define OV_CREDIT_UNDERTAKING_LETTER_H_

#include <string>

#include "base/record.h"

// The margin sentence of the letter: the text of "OVCD204" with the margin formatted, or "" when
// the margin is empty, zero or no amount at all (a margin that cannot be read promises nothing).
// Never raises.
std::string MarginUndertaking(const std::string& margin);

// The applicant of an application debiting `accnbr`: the related company that owns the account
// among the operable accounts (DBAACC), else the company the user acts for ("SYS:CORP:RELNBR");
// "" when the host names neither. Raises what the host lookups raise.
std::string ApplicantName(const std::string& accnbr);

// The page record of the letter for an application: `application`'s fields (the template may
// show any of them) with `_formatfile` "OvPromise.html", BFNM the beneficiary, RQNO the
// reference, SEAM the margin sentence, DATE today's bank date in display form, APPNAM the
// applicant (ApplicantName of its account), C_CCYNBR the currency's name, C_TRSAMT the amount and
// C_EPRDAT and C_LTTSHP the expiry and latest shipment dates in display form. Raises what the
// code tables and the host lookups raise.
Record UndertakingLetter(Record application, const std::string& beneficiary,
                         const std::string& reference, const std::string& margin);

#endif  // OV_CREDIT_UNDERTAKING_LETTER_H_
