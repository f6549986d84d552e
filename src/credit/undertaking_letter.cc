/*
 * Builds the record the undertaking page is filled from: a copy of the application with display
 * fields added, two of them from MarginUndertaking and ApplicantName.
 */
#include "credit/undertaking_letter.h"

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "credit/account_entry.h"
#include "credit/lc_control.h"
#include "credit/message_text.h"
#include "hostlink/bank_date.h"
#include "hostlink/sys_command.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"

std::string MarginUndertaking(const std::string& margin) {
  std::string text = TrimBlanks(margin);
  try {
    // Any EOvException from NormalizeAmount or FormatAmount also yields "".
    if (text.empty() || NormalizeAmount(text) == "0.00") return "";
    return MessageText("OVCD204  ;" + FormatAmount(text));
  } catch (const EOvException&) {
    return "";
  }
}

std::string ApplicantName(const std::string& accnbr) {
  if (!accnbr.empty()) {
    // Only the first account with that number counts: its C_RELNBR, else the company of its
    // RELNBR. When both are empty the search stops and the user's company is used.
    for (const Record& account : DebitAccounts()) {
      if (Field(account, "ACCNBR") != accnbr) continue;
      std::string name = Field(account, "C_RELNBR");
      if (name.empty()) name = RelatedCompanyName(Field(account, "RELNBR"));
      if (!name.empty()) return name;
      break;
    }
  }
  const char kOwnCompany[] = "SYS:CORP:RELNBR";
  return SysCommand::HasText(kOwnCompany) ? RelatedCompanyName(SysCommand::ReadText(kOwnCompany))
                                          : "";
}

// Taken by value, so the caller's record is untouched, and the added keys overwrite any of the
// same name. Without g_SysProperty the currency name is empty.
Record UndertakingLetter(Record application, const std::string& beneficiary,
                         const std::string& reference, const std::string& margin) {
  application["_formatfile"] = "OvPromise.html";
  application["BFNM"] = TrimBlanks(beneficiary);
  application["RQNO"] = TrimBlanks(reference);
  application["SEAM"] = MarginUndertaking(margin);
  application["DATE"] = FormatDate(BankToday());
  application["APPNAM"] = ApplicantName(Field(application, "ACCNBR"));
  application["C_CCYNBR"] =
      g_SysProperty != nullptr ? g_SysProperty->GetC_CcyNbr(Field(application, "CCYNBR")) : "";
  application["C_TRSAMT"] = ShownAmount(Field(application, "TRSAMT"));
  application["C_EPRDAT"] = FormatDate(Field(application, "EPRDAT"));
  application["C_LTTSHP"] = FormatDate(Field(application, "LTTSHP"));
  return application;
}
