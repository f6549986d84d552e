/*
 * Runs a paged list query of one bank transaction, checks and defaults its condition, and adds
 * display keys to each listed row. RunListQuery fills the defaults, then repeats a cycle until the
 * bank returns an empty continuation: it builds a request carrying the continuation (CTNDTA),
 * exchanges it, drops rows whose request number was already listed, decorates the rest with
 * AddListKeys, and hands the page to the sink. One CodeTexts cache serves all pages of a query, so
 * each account or status text is made once per distinct code. The check routines answer the first
 * fault found, as a message code and the condition key it concerns.
 */
#include "credit/list_query.h"

#include <cstdio>
#include <initializer_list>
#include <set>

#include "base/ov_exception.h"
#include "comm/ov_com.h"
#include "credit/account_entry.h"
#include "credit/application_record.h"
#include "credit/message_text.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"
#include "refdata/sys_property.h"

const char kMinAmountDefault[] = "0.00";
const char kMaxAmountDefault[] = "9999999999999.99";
const char kAnyOperator[] = "******************************";
const char kQuickAutStr[] = "ACKBNKNTEAUTFIN";
const char kQuickRtnStr[] = "SRFDCB";

// Only the beneficiary query leaves the operator unset and has no expected-date keys. Only the
// approval query has no status keys.
const ListQuerySpec kApprovalListQuery = {"NTWAULCA", "NTAUTLCAX1", "OVCD085",
                                          kExpectedDateKeys | kAmountKeys, true};
const ListQuerySpec kWithdrawalListQuery = {"NTWCLLCA", "NTAUTLCAX1", "OVCD101",
                                            kExpectedDateKeys | kAmountKeys | kStatusKeys, true};
const ListQuerySpec kApplicantListQuery = {"NTQRYLCA", "NTQRYLCAX1", "OVCD107",
                                           kExpectedDateKeys | kAmountKeys | kStatusKeys, true};
const ListQuerySpec kBeneficiaryListQuery = {"NTQRYLCB", "NTQRYLCBX1", "OVCD107",
                                             kAmountKeys | kStatusKeys, false};

// Each type pairs the flag sent to the bank with the message code of its shown text.
const DateTypes kProcessingDateTypes = {{"A", "OVCD098"}, {"B", "OVCD099"}};
const DateTypes kApplicantDateTypes = {{"A", "OVCD098"}, {"B", "OVCD099"}, {"C", "OVCD205"}};
const DateTypes kBeneficiaryDateTypes = {{"O", "OVCD206"}, {"C", "OVCD205"}};

namespace {

const char kListSection[] = "NTLCALSTZ1";

// Days since 1970-01-01 of a valid "yyyymmdd" date (proleptic Gregorian calendar).
long DayNumber(const std::string& date) {
  // The date must already be valid; CheckDateRange calls this only after IsDate has passed for
  // both dates.
  long year = std::stol(date.substr(0, 4));
  long month = std::stol(date.substr(4, 2));
  long day = std::stol(date.substr(6, 2));
  // Counts years from March, so that a leap day falls at a year's end. For "19700101": year
  // becomes 1969, era 4, year_of_era 369, day_of_year 306, day_of_era 135080, and 4 * 146097 +
  // 135080 - 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  long era = (year >= 0 ? year : year - 399) / 400;
  long year_of_era = year - era * 400;
  long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

void DefaultWhenEmpty(Record& condition, const char* key, const char* value) {
  // A missing key is inserted by operator[] and then filled.
  if (condition[key].empty()) condition[key] = value;
}

// The key of a code text in CodeTexts: its kind and codes, each ended by a NUL byte (no code holds
// one).
std::string TextKey(std::initializer_list<std::string> parts) {
  std::string key;
  // The separators keep the parts distinct: ("A", "1", "23") and ("A", "12", "3") give different
  // keys.
  for (const std::string& part : parts) key += part + '\0';
  return key;
}

// The text `make` gives for `key`, from `known` when it holds it.
std::string Known(CodeTexts* known, const std::string& key,
                  const std::function<std::string()>& make) {
  // Without a cache, the text is made on every call.
  if (known == nullptr) return make();
  auto found = known->find(key);
  if (found == known->end()) found = known->emplace(key, make()).first;
  return found->second;
}

void AddStatusKeys(Record& record, CodeTexts* known) {
  std::string status = Field(record, "REQSTS");
  record["C_REQSTS"] = Known(known, TextKey({"S", status}), [&] {
    // Without system properties, the code itself is shown.
    return g_SysProperty ? g_SysProperty->GetC_ReqSts(status) : status;
  });
  std::string flag = Field(record, "RTNFLG");
  record["C_RTNFLG"] = Known(known, TextKey({"F", flag}), [&] {
    return g_SysProperty ? g_SysProperty->GetC_RtnFlg(flag) : flag;
  });
  // For a finished application (FIN), the combined status shows the return-flag text instead of
  // the status text.
  record["C_STSFLG"] = status == "FIN" ? record["C_RTNFLG"] : record["C_REQSTS"];
}

}  // namespace

std::vector<std::string> DateTypeTexts(const DateTypes& types) {
  std::vector<std::string> texts;
  for (const DateType& type : types) texts.push_back(MessageText(type.text_code));
  return texts;
}

std::string DateFlagOf(const DateTypes& types, const std::string& text) {
  for (const DateType& type : types) {
    if (text == MessageText(type.text_code)) return type.flag;
  }
  // A text matching no type falls back to the last type's flag, for example "C" for the applicant
  // types. An empty list gives "".
  return types.empty() ? "" : types.back().flag;
}

std::string PreviousMonthStart(const std::string& today) {
  // `today` is "yyyymmdd". January wraps to the previous year's December, so "20240115" gives
  // "20231201".
  int year = std::stoi(today.substr(0, 4));
  int month = std::stoi(today.substr(4, 2)) - 1;
  if (month == 0) {
    month = 12;
    --year;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d01", year, month);
  return text;
}

ConditionFault CheckDateRange(const std::string& begin, const std::string& end,
                              const DateRangeRule& rule) {
  // Checks run in a fixed order: format, then required, then order, then span. Only the first
  // fault is answered.
  if (!begin.empty() && !IsDate(begin)) return {"OVMF100", "BGNDAT"};
  if (!end.empty() && !IsDate(end)) return {"OVMF100", "ENDDAT"};
  if (rule.required && begin.empty()) return {"OVCD104", "BGNDAT"};
  if (rule.required && end.empty()) return {"OVCD105", "ENDDAT"};
  if (begin.empty() || end.empty()) return {};
  // Both dates are valid eight-digit strings here, so string order is date order.
  if (begin > end) return {"OVCD097", "BGNDAT"};
  // The span counts the days between the dates, so 20240101 to 20240131 is 30. A max_days of 0 or
  // less sets no limit.
  if (rule.max_days > 0 && DayNumber(end) - DayNumber(begin) > rule.max_days) {
    return {"OVCD106", "BGNDAT"};
  }
  return {};
}

ConditionFault CheckAmountRange(const std::string& minimum, const std::string& maximum) {
  // An open-ended range is not checked.
  if (minimum.empty() || maximum.empty()) return {};
  for (const auto& [amount, key] :
       {std::pair<const std::string&, const char*>{minimum, "MINAMT"}, {maximum, "MAXAMT"}}) {
    try {
      // NormalizeAmount is called only for its check. The minimum is checked first, so when both
      // amounts are bad the fault names MINAMT.
      NormalizeAmount(amount);
    } catch (const EOvException&) {
      return {kMsgBadAmount, key};
    }
  }
  if (CompareAmounts(minimum, maximum) > 0) return {"OVCD100", "MINAMT"};
  return {};
}

StatusStrings ComposeStatusStrings(const std::vector<std::string>& ticked) {
  auto has = [&](const char* code) {
    for (const std::string& t : ticked) {
      if (t == code) return true;
    }
    return false;
  };
  StatusStrings strings;
  // The codes are put in a fixed order whatever order they were ticked in, so {"NTE", "AUT"} gives
  // "AUTNTE".
  for (const char* state : {"AUT", "BNK", "NTE"}) {
    if (has(state)) strings.autstr += state;
  }
  for (const char* flag : {"S", "R", "F", "D", "C", "B"}) {
    if (has(flag)) strings.rtnstr += flag;
  }
  // Ticking any return flag also asks for finished applications: {"S", "AUT"} gives an autstr of
  // "AUTFIN" and an rtnstr of "S".
  if (!strings.rtnstr.empty()) strings.autstr += "FIN";
  return strings;
}

void FillQueryDefaults(const ListQuerySpec& spec, Record& condition) {
  DefaultWhenEmpty(condition, "MINAMT", kMinAmountDefault);
  DefaultWhenEmpty(condition, "MAXAMT", kMaxAmountDefault);
  // kAnyOperator stands in only for queries whose spec allows any operator.
  if (spec.any_operator) DefaultWhenEmpty(condition, "OPRLGN", kAnyOperator);
}

TIniPlus BuildListRequest(const ListQuerySpec& spec, const Record& condition,
                          const std::string& ctndta) {
  TIniPlus request;
  // Works on a copy, so the caller's condition never carries CTNDTA. On the first page, ctndta is
  // "".
  Record record = condition;
  record["CTNDTA"] = ctndta;
  request.PutProperty(spec.input_section, record, 0);
  return request;
}

void AddListKeys(Record& record, unsigned keys, CodeTexts* known) {
  if (keys & kExpectedDateKeys) {
    // Date and time are joined into one value before formatting. The C_ key is formatted with true
    // and the U_ key with false.
    std::string when = Field(record, lc_key::kEptdat) + Field(record, lc_key::kEpttim);
    record["C_EPTDAT"] = FormatDateTime(when, true);
    record["U_EPTDAT"] = FormatDateTime(when, false);
  }
  if (keys & kAmountKeys) {
    record["C_TRSAMT"] = ShownAmount(Field(record, lc_key::kTrsamt));
    const std::string ccynbr = Field(record, lc_key::kCcynbr);
    const std::string accnbr = Field(record, lc_key::kAccnbr);
    const std::string accbbk = Field(record, lc_key::kAccbbk);
    // The account text is cached under currency, account and branch together.
    record["C_ACCNBR"] = Known(known, TextKey({"A", ccynbr, accnbr, accbbk}),
                               [&] { return AccountText(ccynbr, accnbr, accbbk); });
  }
  if (keys & kStatusKeys) AddStatusKeys(record, known);
}

std::vector<std::string> RowTexts(const Record& record, const std::vector<std::string>& keys) {
  std::vector<std::string> texts;
  for (const std::string& key : keys) texts.push_back(Field(record, key));
  return texts;
}

ListQueryOutcome RunListQuery(const ListQuerySpec& spec, Record& condition,
                              const ListPageSink& sink, const std::function<void()>& on_request,
                              const ListExchange& exchange) {
  // Without an exchange from the caller, pages go through the module's communication object, which
  // must exist before any request is built.
  ListExchange send = exchange;
  if (!send) {
    if (g_OvCom == nullptr) throw EOvException("OVFR036");
    send = [](const std::string& transaction, TIniPlus& request, TIniPlus& answer) {
      g_OvCom->Comm(2002, transaction, request, answer);
    };
  }
  FillQueryDefaults(spec, condition);
  ListQueryOutcome outcome;
  // Holds "" after the first page, along with every continuation sent.
  std::set<std::string> sent_continuations;
  std::set<std::string> listed_numbers;
  CodeTexts known;
  std::string ctndta;
  bool first_page = true;
  do {
    TIniPlus request = BuildListRequest(spec, condition, ctndta);
    TIniPlus answer;
    if (on_request) on_request();
    send(spec.transaction, request, answer);
    sent_continuations.insert(ctndta);
    // Every page of the bank echoes the input section with its continuation, the last one too. An
    // answer without it is cut short or no answer of this query: taking it as an empty last page
    // would end the list silently incomplete.
    if (answer.GetSectionSize(spec.input_section) == 0) {
      throw EOvException(MessageWithParams("OVCD264", spec.transaction));
    }
    Records page;
    int count = answer.GetSectionSize(kListSection);
    for (int i = 0; i < count; ++i) {
      Record record;
      answer.GetProperty(record, kListSection, i);
      // The rows are tied to their applications by the request number: one listed twice would
      // count twice in the sums and be processed twice.
      std::string number = Field(record, lc_key::kReqnbr);
      // Rows without a request number are never treated as repeats.
      if (!number.empty() && !listed_numbers.insert(number).second) {
        ++outcome.repeated_rows;
        continue;
      }
      AddListKeys(record, spec.display_keys, &known);
      page.push_back(std::move(record));
    }
    // The sink gets every page, even an empty one. first_page is true only on the first call, so
    // the sink can drop the rows of an earlier query there.
    sink(page, first_page);
    std::string next = answer.GetField(spec.input_section, "CTNDTA", 0);
    // A continuation sent before leads back into pages already read: a bank paging in a cycle
    // (A, B, A, ...) would be asked forever.
    if (!next.empty() && sent_continuations.count(next) > 0) {
      throw EOvException(MessageWithParams("OVCD330", spec.transaction));
    }
    ctndta = next;
    first_page = false;
  } while (!ctndta.empty());
  return outcome;
}
