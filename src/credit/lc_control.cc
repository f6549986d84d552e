/*
 * Reads L/C control data from the host and the bank. AuthorisedModes filters the user's
 * authorisation list; LoadLcControl exchanges NTQLCCTL, stores the operable accounts with display
 * names in the local store's DBAACC section, publishes the beneficiary restriction and refreshes
 * the permitted list when needed. DebitAccounts only reads back what the last LoadLcControl
 * stored, so it reflects the current mode only after that call. The functions that reach g_OvCom
 * or g_SysProperty raise OVFR036 when it is not set.
 */
#include "credit/lc_control.h"

#include "base/ov_exception.h"
#include "beneficiary/local_info_store.h"
#include "beneficiary/permitted_list.h"
#include "comm/ov_com.h"
#include "credit/account_entry.h"
#include "hostlink/sys_command.h"
#include "message/ini_plus.h"
#include "refdata/sys_property.h"
#include "resources/data_text.h"

const char kDebitAccountSection[] = "DBAACC";

namespace {

TSysProperty& Tables() {
  if (g_SysProperty == nullptr) throw EOvException("OVFR036");
  return *g_SysProperty;
}

// Lines split on '\n' with a trailing '\r' dropped, and each line's pairs are parsed with " ;"
// between them; lines yielding no pairs, blank ones included, are skipped. Example: "A=1 ;\r\nB=2
// ;" gives two records.
std::vector<Record> ParseRecordLines(const std::string& text) {
  std::vector<Record> records;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without '\n' still counts: its end falls back to the text's size.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    Record record;
    TIniPlus::ParseString(line, record, " ;");
    if (!record.empty()) records.push_back(record);
  }
  return records;
}

}  // namespace

std::vector<Record> AuthorisedModes(const std::string& buscod, const std::string& oprstp) {
  std::vector<Record> modes;
  for (Record& entry : ParseRecordLines(SysCommand::ReadRecordList("SYS:USER:VPAUTY"))) {
    // operator[] inserts an empty value for a missing key, so an entry lacking BUSCOD or OPRSTP
    // matches only an empty code.
    if (entry["BUSCOD"] != buscod || entry["OPRSTP"] != oprstp) continue;
    // The alias is the host's GBK name of the mode, shown in the user's language.
    entry["MODALS"] = TranslateGbkText(entry["MODALS"]);
    modes.push_back(entry);
  }
  return modes;
}

void AddAccountNames(Record& account) {
  TSysProperty& tables = Tables();
  account["C_BBKNBR"] = tables.GetC_BbkNbr(account["BBKNBR"]);
  account["C_CCYNBR"] = tables.GetC_CcyNbr(account["CCYNBR"]);
  account["C_RELNBR"] = RelatedCompanyName(account["RELNBR"]);
  account["C_GRPBBK"] = tables.GetC_BbkNbr(account["GRPBBK"]);
}

bool LoadLcControl(const std::string& busCod, const std::string& busMod, Record& control) {
  if (g_OvCom == nullptr) throw EOvException("OVFR036");
  TIniPlus request;
  TIniPlus answer;
  request.PutProperty("NTBUSMODY", {{"BUSCOD", busCod}, {"BUSMOD", busMod}}, 0);
  g_OvCom->Comm(2002, "NTQLCCTL", request, answer);

  // Names are looked up before the store changes, so a failing lookup leaves DBAACC whole.
  Records accounts;
  int count = answer.GetSectionSize("NTOPRACCZ");
  for (int i = 0; i < count; ++i) {
    Record account;
    answer.GetProperty(account, "NTOPRACCZ", i);
    AddAccountNames(account);
    accounts.push_back(account);
  }
  // SetVecProperty replaces the whole section, so an answer without accounts leaves DBAACC empty.
  LocalInfoStore().SetVecProperty(kDebitAccountSection, accounts);

  // Cleared first so an answer without NTQBSCTLZ leaves control empty rather than holding the
  // caller's old keys.
  control.clear();
  answer.GetProperty(control, "NTQBSCTLZ", 0);
  // Only an exact upper-case "Y" restricts; "y", "N", "" or a missing RCVLMT publishes false.
  bool restricted = control.count("RCVLMT") && control.at("RCVLMT") == "Y";
  SysCommand::WriteBool("SYS:LOCALINFO:BENEFLMT", restricted);
  if (!restricted) return true;
  std::string chksum = control.count("CHKSUM") ? control.at("CHKSUM") : "";
  // A missing CHKSUM is compared as an empty string.
  if (PermittedListMatches(chksum)) return true;
  // By now DBAACC and BENEFLMT are already written, so a failed download answers false with the
  // new accounts in place.
  return DownloadPermittedBeneficiaries();
}

std::vector<Record> DebitAccounts() {
  return LocalInfoStore().GetVecProperty(kDebitAccountSection);
}

std::vector<std::string> CompanyAccountEntries() {
  if (g_OvCom == nullptr) throw EOvException("OVFR036");
  TIniPlus request;
  request.PutProperty("NTQACLSTX", {{"RELNBR", std::string(10, '*')}, {"CCYNBR", "**"}}, 0);
  TIniPlus answer;
  g_OvCom->Comm(2002, "NTQACLST", request, answer);
  std::vector<std::string> entries;
  int count = answer.GetSectionSize("NTQACLSTZ");
  for (int i = 0; i < count; ++i) {
    Record account;
    answer.GetProperty(account, "NTQACLSTZ", i);
    entries.push_back(FormatAccountEntry(Field(account, "BBKNBR"), Field(account, "ACCNBR"),
                                         Field(account, "CCYNBR"), Field(account, "RELNBR")));
  }
  return entries;
}

