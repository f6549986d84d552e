#include "credit/application_memory.h"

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

bool RememberApplication(const Record& application, bool save_beneficiary) {
  TIniPlus& store = LocalInfoStore();
  if (save_beneficiary && !Field(application, "BNFSQN").empty()) {
    Record beneficiary = BeneficiaryOfApplication(application);
    Records book;
    bool replaced = false;
    for (int i = 0; i < store.GetSectionSize(kBeneficiarySection); ++i) {
      Record entry;
      store.GetProperty(entry, kBeneficiarySection, i);
      if (!replaced && Field(entry, "CRTSQN") == beneficiary["CRTSQN"]) {
        entry = beneficiary;
        replaced = true;
      }
      book.push_back(entry);
    }
    if (!replaced) book.push_back(beneficiary);
    store.SetVecProperty(kBeneficiarySection, book);
  }
  store.SetVecProperty("APPINFO", {application});
  return SaveLocalInfoStore();
}
