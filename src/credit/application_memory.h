// What the local information store keeps of an application once it is submitted or saved as a
// draft: its beneficiary in the offline book and the applicant's details for the next one.
#ifndef OV_CREDIT_APPLICATION_MEMORY_H_
#define OV_CREDIT_APPLICATION_MEMORY_H_

#include "base/record.h"

// The offline book's record of an application's beneficiary (CRTSQN from BNFSQN, CRTNAM from
// BNFNAM, ..., PSCD from BNFPST, NTFCH1 and NTFCH2 as they are).
Record BeneficiaryOfApplication(const Record& application);

// With `save_beneficiary` and a beneficiary number, puts the application's beneficiary into the
// offline book: the book's entry of the same name and account is updated (keeping its number);
// else it is added under its number, or under the next free number (NextBeneficiaryNumber) when
// the number is another beneficiary's, whose entry stays. Then `application` becomes the APPINFO
// record, and the store is saved. Answers whether the save succeeded (a failure is
// logged and shown by the store). Raises what the store raises when it is not loaded.
bool RememberApplication(const Record& application, bool save_beneficiary);

#endif  // OV_CREDIT_APPLICATION_MEMORY_H_
