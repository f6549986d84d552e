/*
 * Records a submitted or drafted application in the local information store. The beneficiary
 * record is derived from the application's keys and merged into the offline book, which is read
 * whole from its section and written back. The application then replaces the APPINFO section, and
 * the store is saved once.
 */
#include "credit/application_memory.h"

#include "beneficiary/beneficiary_book.h"
#include "beneficiary/local_info_store.h"
#include "beneficiary/permitted_list.h"
#include "message/ini_plus.h"

Record BeneficiaryOfApplication(const Record& application) {
  return {{"CRTSQN", Field(application, "BNFSQN")}, {"CRTNAM", Field(application, "BNFNAM")},
          {"CRTACC", Field(application, "BNFACC")}, {"CRTBNK", Field(application, "BNFBNK")},
          {"CRTPVC", Field(application, "BNFPVC")}, {"CRTCTY", Field(application, "BNFCTY")},
          {"CRTDTR", Field(application, "BNFDTR")}, {"PSCD", Field(application, "BNFPST")},
          {"NTFCH1", Field(application, "NTFCH1")}, {"NTFCH2", Field(application, "NTFCH2")}};
}

namespace {

bool SameBeneficiary(const Record& a, const Record& b) {
  // Name and account are compared exactly, without trimming; numbers play no part.
  return Field(a, "CRTNAM") == Field(b, "CRTNAM") && Field(a, "CRTACC") == Field(b, "CRTACC");
}

// `book` with `beneficiary` in it: the entry of the same name and account updated (its number
// kept), else a new entry under the beneficiary's number, or under the next free number when that
// number is another beneficiary's.
void PutIntoBook(Record beneficiary, Records& book) {
  // A match takes the book's number and replaces the entry whole, so a key only the old entry had
  // is dropped.
  for (Record& entry : book) {
    if (!SameBeneficiary(entry, beneficiary)) continue;
    beneficiary["CRTSQN"] = Field(entry, "CRTSQN");
    entry = beneficiary;
    return;
  }
  // Reached only when no entry matches. For example, a book holding 0002 of another company and an
  // application numbered 0002 keep both, and the new entry gets a fresh number.
  for (const Record& entry : book) {
    if (Field(entry, "CRTSQN") != Field(beneficiary, "CRTSQN")) continue;
    beneficiary["CRTSQN"] = NextBeneficiaryNumber(book);
    break;
  }
  book.push_back(beneficiary);
}

}  // namespace

bool RememberApplication(const Record& application, bool save_beneficiary) {
  TIniPlus& store = LocalInfoStore();
  // Without a beneficiary number the book is left untouched, even with `save_beneficiary`.
  if (save_beneficiary && !Field(application, "BNFSQN").empty()) {
    Records book;
    for (int i = 0; i < store.GetSectionSize(kBeneficiarySection); ++i) {
      Record entry;
      store.GetProperty(entry, kBeneficiarySection, i);
      book.push_back(entry);
    }
    PutIntoBook(BeneficiaryOfApplication(application), book);
    store.SetVecProperty(kBeneficiarySection, book);
  }
  // APPINFO keeps only this application.
  store.SetVecProperty("APPINFO", {application});
  return SaveLocalInfoStore();
}
