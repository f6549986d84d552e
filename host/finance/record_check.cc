#include "record_check.h"

#include <set>

#include "body_text.h"

namespace ovfin {
namespace {

struct FieldRule {
  const char* key;
  const char* caption;
  size_t width;
  bool required;
};

// Receiver (beneficiary) records: the widths are the editor's input limits in bytes.
const FieldRule kRecvRules[] = {
    {"CRTSQN", "编号", 20, true},     {"CRTNAM", "名称", 58, true},
    {"CRTACC", "账号", 35, true},     {"CRTBNK", "开户行", 58, true},
    {"CRTPVC", "省份", 20, false},    {"CRTCTY", "城市", 20, false},
    {"CRTDTR", "区县", 20, false},    {"PSCD", "邮编", 6, false},
    {"NTFCH1", "电子邮件", 36, false}, {"NTFCH2", "手机", 16, false},
};

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string CheckRecv(const Record& record, std::set<std::string>* numbers) {
  std::string problems;
  auto add = [&](const std::string& text) { problems += (problems.empty() ? "" : "；") + text; };
  for (const FieldRule& rule : kRecvRules) {
    auto it = record.find(rule.key);
    std::string value = it == record.end() ? "" : Trim(it->second);
    if (rule.required && value.empty()) add(std::string(rule.caption) + "不能为空");
    if (value.size() > rule.width) {
      add(std::string(rule.caption) + "超长（最多" + std::to_string(rule.width) + "字节）");
    }
    if (value.find_first_of("\r\n") != std::string::npos) add(std::string(rule.caption) + "含换行");
  }
  auto number = record.find("CRTSQN");
  if (number != record.end() && !Trim(number->second).empty() &&
      !numbers->insert(Trim(number->second)).second) {
    add("编号重复");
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
  ParseBody(text, &header, &records);
  for (const Record& record : records) {
    errors->push_back(CheckRecv(record, &numbers));
    if (!errors->back().empty()) all_good = false;
  }
  return all_good;
}

}  // namespace ovfin
