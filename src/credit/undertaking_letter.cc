#include "credit/undertaking_letter.h"

#include "base/ov_exception.h"
#include "base/text_trim.h"
#include "credit/message_text.h"
#include "hostlink/bank_date.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"

std::string MarginUndertaking(const std::string& margin) {
  std::string text = TrimBlanks(margin);
  try {
    if (text.empty() || NormalizeAmount(text) == "0.00") return "";
    return MessageText("OVCD204  ;" + FormatAmount(text));
  } catch (const EOvException&) {
    return "";
  }
}

Record UndertakingLetter(Record application, const std::string& beneficiary,
                         const std::string& reference, const std::string& margin) {
  application["_formatfile"] = "OvPromise.html";
  application["BFNM"] = TrimBlanks(beneficiary);
  application["RQNO"] = TrimBlanks(reference);
  application["SEAM"] = MarginUndertaking(margin);
  application["DATE"] = FormatDate(BankToday());
  application["C_CCYNBR"] =
      g_SysProperty != nullptr ? g_SysProperty->GetC_CcyNbr(Field(application, "CCYNBR")) : "";
  return application;
}
