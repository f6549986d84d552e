/*
 * Validates beneficiary ("RECV") records. CheckRecords parses the text with ParseBody and hands
 * each record to CheckRecv. CheckRecv applies the kRecvRules table for presence, byte width and
 * line breaks, plus ValueProblem's content rules. It then applies the city rule and the
 * duplicate-number rule through a set shared by all records of one call. Problem texts come from
 * ovhostlang::Say in the session's language and are joined per record with a separator in that
 * language.
 */
#include "record_check.h"

#include <cstring>
#include <set>

#include "body_text.h"
#include "session_language.h"

namespace ovfin {
namespace {

// One row of the receiver table: the record's key, the field's name in both languages, the largest
// byte length of the trimmed value, and whether an empty value is a problem.
struct FieldRule {
  const char* key;
  const char* caption;
  const char* english;
  size_t width;
  bool required;
};

// Receiver (beneficiary) records: the widths are the editor's input limits in bytes.
const FieldRule kRecvRules[] = {
    {"CRTSQN", "编号", "The number", 20, true},
    {"CRTNAM", "名称", "The name", 58, true},
    {"CRTACC", "账号", "The account", 35, true},
    {"CRTBNK", "开户行", "The bank", 58, true},
    {"CRTPVC", "省份", "The province", 20, false},
    {"CRTCTY", "城市", "The city", 20, false},
    {"CRTDTR", "区县", "The district", 20, false},
    {"PSCD", "邮编", "The post code", 6, false},
    {"NTFCH1", "电子邮件", "The e-mail address", 36, false},
    {"NTFCH2", "手机", "The mobile number", 16, false},
};

// Provinces whose beneficiaries need no city: the municipalities and the special regions.
const char* const kProvincesWithoutCity[] = {"北京市", "上海市", "重庆市", "天津市",
                                             "香港特别行政区", "澳门特别行政区"};
// A bank name holds one of these words.
const char* const kBankWords[] = {"行",   "信用社", "合作社",   "联社",     "信托",
                                  "金库", "农信社", "结算公司", "邮政储汇", "中国银联",
                                  "财务", "中国外汇交易中心"};

// Only spaces are trimmed: "  ab " gives "ab", and an all-blank value gives "", which counts as
// missing.
std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Any byte outside ASCII letters and digits, such as either byte of a GBK character, must appear
// in the punctuation list.
bool AllBytes(const std::string& text, const char* allowed_punctuation) {
  for (char c : text) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum && std::strchr(allowed_punctuation, c) == nullptr) return false;
  }
  return true;
}

bool IsDigitsOnly(const std::string& text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The rules of one field's value beyond presence and width; "" when it is good or empty.
std::string ValueProblem(const std::string& key, const std::string& value) {
  // Emptiness is left to the caller, which reports required fields itself.
  if (value.empty()) return "";
  if (key == "CRTACC" && !AllBytes(value, "-()")) {
    return ovhostlang::Say("账号只能由数字、字母、“-”和括号组成",
                           "The account may hold only digits, letters, \"-\" and parentheses");
  }
  // A substring search over the raw bytes: "样例农村信用社" passes because it holds "信用社".
  if (key == "CRTBNK") {
    for (const char* word : kBankWords) {
      if (value.find(word) != std::string::npos) return "";
    }
    return ovhostlang::Say("开户行名称不是银行或金融机构的名称",
                           "The bank is not the name of a bank or financial institution");
  }
  if (key == "NTFCH2" && (value.size() < 8 || !IsDigitsOnly(value))) {
    return ovhostlang::Say("手机号码应为8位以上的数字",
                           "The mobile number must be 8 or more digits");
  }
  // "a@b" passes, while "abc@" and "abc" fail.
  if (key == "NTFCH1" && (value.find('@') == std::string::npos || value.back() == '@')) {
    return ovhostlang::Say("电子邮件地址格式不正确", "The e-mail address is malformed");
  }
  if (key == "PSCD" && !IsDigitsOnly(value)) {
    return ovhostlang::Say("邮编只能由数字组成", "The post code may hold only digits");
  }
  return "";
}

std::string Field(const Record& record, const char* key) {
  auto it = record.find(key);
  // A missing key and a blank value both read as "".
  return it == record.end() ? "" : Trim(it->second);
}

bool NeedsCity(const std::string& province) {
  for (const char* name : kProvincesWithoutCity) {
    if (province == name) return false;
  }
  return true;
}

std::string CheckRecv(const Record& record, std::set<std::string>* numbers) {
  std::string problems;
  const std::string separator = ovhostlang::Say("；", "; ");
  auto add = [&](const std::string& text) {
    problems += (problems.empty() ? "" : separator) + text;
  };
  for (const FieldRule& rule : kRecvRules) {
    std::string value = Field(record, rule.key);
    const std::string caption = rule.caption;
    const std::string english = rule.english;
    if (rule.required && value.empty()) {
      add(ovhostlang::Say(caption + "不能为空", english + " must not be empty"));
    }
    // Width counts bytes of the trimmed value, so a two-byte character uses two of it.
    if (value.size() > rule.width) {
      const std::string width = std::to_string(rule.width);
      add(ovhostlang::Say(caption + "超长（最多" + width + "字节）",
                          english + " is too long (at most " + width + " bytes)"));
    }
    if (value.find_first_of("\r\n") != std::string::npos) {
      add(ovhostlang::Say(caption + "含换行", english + " holds a line break"));
    }
    std::string problem = ValueProblem(rule.key, value);
    if (!problem.empty()) add(problem);
  }
  // Kept outside the table because whether a city is needed depends on the province.
  if (Field(record, "CRTCTY").empty() && NeedsCity(Field(record, "CRTPVC"))) {
    add(ovhostlang::Say("城市不能为空", "The city must not be empty"));
  }
  std::string number = Field(record, "CRTSQN");
  // The first record with a number claims it in the set shared across the call, and later records
  // with the same number are flagged. Empty numbers are never stored.
  if (!number.empty() && !numbers->insert(number).second) {
    add(ovhostlang::Say("编号重复", "The number is used twice"));
  }
  return problems;
}

}  // namespace

bool CheckRecords(const std::string& type, const std::string& text,
                  std::vector<std::string>* errors) {
  errors->clear();
  if (type != "RECV") return false;
  std::set<std::string> numbers;
  bool all_good = true;
  Record header;
  std::vector<Record> records;
  // The header is parsed but never checked.
  ParseBody(text, &header, &records);
  for (const Record& record : records) {
    errors->push_back(CheckRecv(record, &numbers));
    // Every record gets an entry, empty when good, so errors[i] lines up with records[i].
    if (!errors->back().empty()) all_good = false;
  }
  return all_good;
}

}  // namespace ovfin
