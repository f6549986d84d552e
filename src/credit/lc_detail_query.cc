/*
 * Fetches one L/C's detail from the bank and adds the display keys the detail page reads.
 * QueryLcDetail and QueryLcBenfDetail differ only in the transaction and section names they hand
 * to QueryDetail, which sends the request, merges each record's contents document when IFSNBR
 * names one, then runs AddDetailKeys; that in turn calls AddAmountKeys. Code tables come from
 * g_SysProperty and the exchange from g_OvCom, and a missing one raises OVFR036.
 */
#include "credit/lc_detail_query.h"

#include "base/ov_exception.h"
#include "comm/ov_com.h"
#include "credit/account_entry.h"
#include "credit/application_record.h"
#include "credit/contents_document.h"
#include "credit/list_query.h"
#include "credit/message_text.h"
#include "message/ini_plus.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"
#include "resources/data_text.h"

namespace {

TSysProperty& Tables() {
  if (g_SysProperty == nullptr) throw EOvException("OVFR036");
  return *g_SysProperty;
}

// Currency symbol, the amount for display, two blanks and the amount in words; the words are
// left out for an amount that is not a number.
std::string AmountWithWords(const std::string& symbol, const std::string& amount) {
  std::string text = symbol + ShownAmount(amount);
  // Any EOvException from the words is swallowed, so the text keeps the symbol and the shown
  // amount alone.
  try {
    text += "  " + AmountInUserWords(amount);
  } catch (const EOvException&) {
  }
  return text;
}

}  // namespace

void AddAmountKeys(Record& record) {
  std::string symbol = Tables().GetCcyIco(Field(record, lc_key::kCcynbr));
  for (const char* key : {"TRSAMT", "MGLAMT"}) {
    std::string amount = Field(record, key);
    // C_ is set even for an empty amount, through ShownAmount; U_ is then "".
    record[std::string("C_") + key] = ShownAmount(amount);
    record[std::string("U_") + key] = amount.empty() ? "" : AmountWithWords(symbol, amount);
  }
}

void AddDetailKeys(Record& record) {
  TSysProperty& tables = Tables();
  std::string ccynbr = Field(record, lc_key::kCcynbr);
  record["C_ACCNBR"] = AccountText(ccynbr, Field(record, lc_key::kAccnbr),
                                   Field(record, lc_key::kAccbbk));
  record["C_CCYNBR"] = tables.GetC_CcyNbr(ccynbr);
  AddAmountKeys(record);
  // Runs before the AUT branch below, which appends to the C_REQSTS this call leaves.
  AddListKeys(record, kExpectedDateKeys | kStatusKeys);
  record["C_STLCHN"] = tables.GetC_StlChn(Field(record, "STLCHN"));
  record["C_OPRLGN"] = Field(record, "LGNNAM") + "(" + Field(record, "USRNAM") + ")";
  // While the request waits for approval (AUT), the translated OPRALS is appended in parentheses
  // and C_STSFLG is overwritten with the same text.
  if (Field(record, "REQSTS") == "AUT") {
    record["C_REQSTS"] += "(" + TranslateBankText(Field(record, "OPRALS")) + ")";
    record["C_STSFLG"] = record["C_REQSTS"];
  }
  // "Y" selects message OVPY208; any other ATHFLG, empty included, selects OVPY209.
  record["C_ATHFLG"] = MessageText(Field(record, "ATHFLG") == "Y" ? "OVPY208" : "OVPY209");
}

namespace {

// Sends `transaction` for `reqnbr` and appends the enriched records of `out_section`.
void QueryDetail(const char* transaction, const char* in_section, const char* out_section,
                 const std::string& reqnbr, Records& out, const ContentsFetcher& fetch) {
  if (g_OvCom == nullptr) throw EOvException("OVFR036");
  TIniPlus request;
  request.PutField(in_section, "REQNBR", reqnbr, 0);
  TIniPlus answer;
  g_OvCom->Comm(2002, transaction, request, answer);
  Records fetched;
  int count = answer.GetSectionSize(out_section);
  for (int i = 0; i < count; ++i) {
    Record record;
    answer.GetProperty(record, out_section, i);
    std::string ifsnbr = Field(record, "IFSNBR");
    // The document's fields are merged before AddDetailKeys, so display keys are computed from the
    // merged values.
    if (!ifsnbr.empty()) MergeContentsDocument(fetch(ifsnbr), record);
    AddDetailKeys(record);
    fetched.push_back(std::move(record));
  }
  // Records are gathered in fetched and appended only after all of them succeed, so a throw from
  // the exchange, a fetch or AddDetailKeys leaves out as it was.
  out.insert(out.end(), fetched.begin(), fetched.end());
}

}  // namespace

void QueryLcDetail(const std::string& reqnbr, Records& out, const ContentsFetcher& fetch) {
  QueryDetail("NTLCAINF", "NTLCAINFX1", "NTLCAINFZ1", reqnbr, out, fetch);
}

void QueryLcBenfDetail(const std::string& reqnbr, Records& out, const ContentsFetcher& fetch) {
  QueryDetail("NTLCBINF", "NTLCBINFX1", "NTLCBINFZ1", reqnbr, out, fetch);
}
