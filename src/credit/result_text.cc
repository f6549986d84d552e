/*
 * Words the result of one answer record and keeps a failure mark on rows and items. MakeResultText
 * picks failure or success wording by IsFailureRecord and looks state and return-flag names up in
 * the system tables. WriteResult stores the line with the mark that ResultFailed later reads.
 */
#include "credit/result_text.h"

#include "base/ov_exception.h"
#include "credit/message_text.h"
#include "refdata/sys_property.h"
#include "resources/data_text.h"

const char kResultKindOpr[] = "OPR";
const char kResultKindQuery[] = "QUERY";
const char kResultKindCancel[] = "CANCEL";
const char kResultKindAuth[] = "AUTH";
const char kProcessFailedKey[] = "PRCFAIL";

namespace {

const char kSuccessCode[] = "SUC0000";

TSysProperty& Tables() {
  if (g_SysProperty == nullptr) throw EOvException("OVFR036");
  return *g_SysProperty;
}

}  // namespace

std::string MakeResultText(const Record& record, const std::string& extra,
                           const std::string& kind_argument) {
  std::string kind = kind_argument.empty() ? Field(record, "OPRSQN") : kind_argument;
  std::string status = Field(record, "REQSTS");
  if (status.empty()) status = Field(record, "REQSTA");
  std::string errcod = Field(record, "ERRCOD");
  std::string errtxt = Field(record, "ERRTXT");
  std::string oprals = Field(record, "OPRALS");
  std::string rtnflg = Field(record, "RTNFLG");

  if (IsFailureRecord(record)) {
    if (errtxt.empty()) errtxt = MessageText(errcod);
    std::string text;
    // Kind AUTH gets no prefix, so an approval failure shows the bank's text alone.
    if (kind == kResultKindOpr || kind == kResultKindQuery || kind == kResultKindCancel) {
      text = MessageText("OVMF142");
    }
    return text + TranslateBankText(errtxt);
  }

  std::string text;
  if (kind == kResultKindOpr) text = MessageText("OVMF143");
  if (kind == kResultKindCancel) text = MessageText("OVMF144");
  // Without a state the line is just the prefix and `extra` is dropped. The tables are consulted
  // only past this point.
  if (status.empty()) return text;
  if (!text.empty()) text += ":";
  text += Tables().GetC_ReqSts(status);
  if (status == "AUT" && !oprals.empty()) text += "(" + TranslateBankText(oprals) + ")";
  if (status == "FIN" && !rtnflg.empty()) text += "(" + Tables().GetC_RtnFlg(rtnflg) + ")";
  if (!extra.empty()) text += extra;
  return text;
}

bool IsFailureRecord(const Record& record) {
  std::string errcod = Field(record, "ERRCOD");
  // An error code "SUC0000" is a success even with an error text, and no code with no text is a
  // success too.
  return errcod != kSuccessCode && (!errcod.empty() || !Field(record, "ERRTXT").empty());
}

void WriteResult(Record& record, const char* text_key, const std::string& text, bool failed) {
  record[text_key] = text;
  if (failed) {
    record[kProcessFailedKey] = "Y";
  } else {
    // The mark is cleared on success, so a row that failed before and now passes loses its old
    // mark.
    record.erase(kProcessFailedKey);
  }
}

bool ResultFailed(const Record& record) { return Field(record, kProcessFailedKey) == "Y"; }
