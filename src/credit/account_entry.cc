#include "credit/account_entry.h"

#include "base/ov_exception.h"
#include "hostlink/sys_command.h"
#include "message/ini_plus.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"
#include "resources/data_text.h"

const char kAccountLinkSymbol[] = "-";

namespace {

TSysProperty& Tables() {
  if (g_SysProperty == nullptr) throw EOvException("OVFR036");
  return *g_SysProperty;
}

// A code the table does not name is shown as the code itself.
std::string BranchName(TSysProperty& tables, const std::string& bbknbr) {
  std::string name = tables.GetC_BbkNbr(bbknbr);
  return name.empty() ? bbknbr : name;
}

// A currency the table does not name is shown as its code too, never as the table's default
// "10", so that the entry reads back as the currency it was built from.
std::string CurrencyName(TSysProperty& tables, const std::string& ccynbr) {
  std::string name = tables.GetC_CcyNbr(ccynbr);
  return tables.GetCcyNbr(name).empty() ? ccynbr : name;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += kAccountLinkSymbol;
    text += parts[i];
  }
  return text;
}

std::string PartOf(const std::string& entry, size_t index) {
  std::vector<std::string> parts = AccountEntryParts(entry);
  return index < parts.size() ? parts[index] : "";
}

}  // namespace

std::string RelatedCompanyName(const std::string& relnbr) {
  if (relnbr.empty()) return "";
  for (const std::string& item : SysCommand::ReadList("SYS:CORP:PROPCORPS")) {
    size_t equal = item.find('=');
    if (equal != std::string::npos && item.compare(0, equal, relnbr) == 0) {
      return GbkToUserText(item.substr(equal + 1));  // the host's GBK, in the user's code page
    }
  }
  return "";
}

std::string FormatAccountEntry(const std::string& bbknbr, const std::string& accnbr,
                               const std::string& ccynbr, const std::string& relnbr) {
  TSysProperty& tables = Tables();
  std::vector<std::string> parts = {BranchName(tables, bbknbr), accnbr,
                                    CurrencyName(tables, ccynbr)};
  std::string company = RelatedCompanyName(relnbr);
  if (!company.empty()) parts.push_back(company);
  return Join(parts);
}

std::vector<std::string> AccountEntryParts(const std::string& entry) {
  std::vector<std::string> parts;
  if (entry.empty()) return parts;
  TIniPlus::ParseString(entry, kAccountLinkSymbol, parts);
  return parts;
}

std::string AccountOf(const std::string& entry) { return PartOf(entry, 1); }

std::string CurrencyOf(const std::string& entry) {
  std::string name = PartOf(entry, 2);
  if (name.empty()) return "";
  std::string code = Tables().GetCcyNbr(name);
  // A currency the table does not name was shown as its code; it reads back as that code.
  return code.empty() && IsDigits(name) ? name : code;
}

std::string BranchOf(const std::string& entry) {
  std::string name = PartOf(entry, 0);
  if (name.empty()) return "";
  std::string code = Tables().GetBbkNbr(name);
  return code.empty() && IsDigits(name) ? name : code;
}

std::string AccountText(const std::string& ccynbr, const std::string& accnbr,
                        const std::string& accbbk) {
  TSysProperty& tables = Tables();
  return Join({BranchName(tables, accbbk), accnbr, CurrencyName(tables, ccynbr)});
}
