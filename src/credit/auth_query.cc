/*
 * Runs the approval list query page by page. RunAuthQuery fills in the default amount and operator
 * conditions, then builds each request from the whole condition plus the continuation the bank
 * last returned, sends it, reads every list record, adds display keys to each record and hands the
 * page to the sink. The loop stops once the answer's continuation is empty, and the first request
 * goes out with an empty one. The date helpers and RowTexts serve the caller's condition checks
 * and list display.
 */
#include "credit/auth_query.h"

#include <cstdio>

#include "base/ov_exception.h"
#include "comm/ov_com.h"
#include "credit/account_entry.h"
#include "credit/message_text.h"
#include "refdata/amount_text.h"
#include "refdata/field_rules.h"

const char kMinAmountDefault[] = "0.00";
const char kMaxAmountDefault[] = "9999999999999.99";
const char kAnyOperator[] = "******************************";

const std::vector<std::string> kAuthRowKeys = {"REQNBR", "C_EPTDAT", "C_ACCNBR", "C_TRSAMT",
                                               "BNFNAM", "BNFACC",   "YURREF",   "ATHFLG"};

namespace {

const char kInSection[] = "NTAUTLCAX1";
const char kListSection[] = "NTLCALSTZ1";

// Replaces only a missing or empty value; operator[] inserts an absent key, so the key is always
// present afterwards.
void DefaultWhenEmpty(AuthCondition& condition, const char* key, const char* value) {
  if (condition[key].empty()) condition[key] = value;
}

// Uses find rather than operator[] so a const record is read without gaining keys; an absent key
// gives "".
std::string Field(const AuthRecord& record, const std::string& key) {
  auto found = record.find(key);
  return found == record.end() ? "" : found->second;
}

}  // namespace

void FillQueryDefaults(AuthCondition& condition) {
  DefaultWhenEmpty(condition, "MINAMT", kMinAmountDefault);
  DefaultWhenEmpty(condition, "MAXAMT", kMaxAmountDefault);
  DefaultWhenEmpty(condition, "OPRLGN", kAnyOperator);
}

// Only an exact match with the message text gives "A"; any other text, including an empty one,
// gives "B".
std::string DateFlagOf(const std::string& date_type_text) {
  return date_type_text == MessageText("OVCD098") ? "A" : "B";
}

// Reads only year and month, so the day is ignored; for "20240110" the month becomes 0 and rolls
// back to 12 of 2023, giving "20231201".
std::string PreviousMonthStart(const std::string& today) {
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

void CheckQueryDate(const std::string& text) {
  if (!text.empty() && !IsDate(text)) throw EOvException("OVMF100");
}

// Plain string comparison gives date order because both are fixed-width "yyyymmdd"; a missing
// bound never counts as reversed.
bool DatesReversed(const std::string& begin, const std::string& end) {
  return !begin.empty() && !end.empty() && begin > end;
}

TIniPlus BuildAuthListRequest(const AuthCondition& condition, const std::string& ctndta) {
  TIniPlus request;
  // The condition is copied so that CTNDTA goes into the copy and the caller's condition stays the
  // same from page to page.
  AuthRecord record(condition.begin(), condition.end());
  record["CTNDTA"] = ctndta;
  request.PutProperty(kInSection, record, 0);
  return request;
}

void AddListKeys(AuthRecord& record) {
  // Date and time are joined before formatting; C_EPTDAT takes the form chosen by true, U_EPTDAT
  // the other.
  std::string when = Field(record, "EPTDAT") + Field(record, "EPTTIM");
  record["C_EPTDAT"] = FormatDateTime(when, true);
  record["U_EPTDAT"] = FormatDateTime(when, false);
  std::string amount = Field(record, "TRSAMT");
  // Only EOvException is caught, keeping the raw amount text; any other exception passes to the
  // caller.
  try {
    record["C_TRSAMT"] = FormatAmount(amount);
  } catch (const EOvException&) {
    record["C_TRSAMT"] = amount;
  }
  record["C_ACCNBR"] =
      AccountText(Field(record, "CCYNBR"), Field(record, "ACCNBR"), Field(record, "ACCBBK"));
}

std::vector<std::string> RowTexts(const AuthRecord& record, const std::vector<std::string>& keys) {
  std::vector<std::string> texts;
  for (const std::string& key : keys) texts.push_back(Field(record, key));
  return texts;
}

void RunAuthQuery(AuthCondition& condition, const AuthPageSink& sink,
                  const std::function<void()>& on_request) {
  // Checked before the defaults are filled, so a missing connection leaves the caller's condition
  // untouched.
  if (g_OvCom == nullptr) throw EOvException("OVFR036");
  FillQueryDefaults(condition);
  std::string ctndta;
  bool first_page = true;
  do {
    TIniPlus request = BuildAuthListRequest(condition, ctndta);
    TIniPlus answer;
    if (on_request) on_request();
    g_OvCom->Comm(2002, "NTWAULCA", request, answer);
    std::vector<AuthRecord> page;
    int count = answer.GetSectionSize(kListSection);
    for (int i = 0; i < count; ++i) {
      AuthRecord record;
      answer.GetProperty(record, kListSection, i);
      AddListKeys(record);
      page.push_back(record);
    }
    // The sink also gets an empty page, and first_page is true only on the first call.
    sink(page, first_page);
    std::string next = answer.GetField(kInSection, "CTNDTA", 0);
    // A bank that hands back the continuation it was given would be asked forever.
    if (!next.empty() && next == ctndta) throw EOvException("银行返回的续传数据无效");
    // With answers "K1" then "", the second request carries "K1" and the loop ends after it.
    ctndta = next;
    first_page = false;
  } while (!ctndta.empty());
}
