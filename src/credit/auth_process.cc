/*
 * Sends processing decisions on applications to the bank in packages and reads back one outcome
 * per request number. SplitIntoPackages cuts the numbers into consecutive packages that remember
 * their first ordinal for PackageStatus. SendAuthPackage builds one NTPRCLCA request through
 * BuildProcessRequest, carrying the same flag and the opinion from JoinOpinion on every record,
 * sends it over the global g_OvCom, and maps each NTPRCRTNZ1 record of the answer to its result
 * text and failure. RowStaysAfterProcessing and ResultFailed then judge a list row by its RESULT
 * text and the PRCFAIL flag.
 */
#include "credit/auth_process.h"

#include <algorithm>

#include "base/ov_exception.h"
#include "comm/ov_com.h"
#include "credit/message_text.h"
#include "credit/result_text.h"

// A row key set to "Y" marks a failed processing, whatever its RESULT text says.
const char kProcessFailedKey[] = "PRCFAIL";

namespace {

std::string Field(const std::map<std::string, std::string>& record, const std::string& key) {
  auto found = record.find(key);
  return found == record.end() ? "" : found->second;
}

// Blanks, tabs and stray line ends at the edges of a line; those inside it are part of the text.
std::string TrimEdges(const std::string& text) {
  const char kEdge[] = " \t\r\n";
  size_t begin = text.find_first_not_of(kEdge);
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(kEdge);
  return text.substr(begin, end - begin + 1);
}

}  // namespace

std::vector<AuthPackage> SplitIntoPackages(const std::vector<std::string>& numbers,
                                           long max_size) {
  std::vector<AuthPackage> packages;
  // A max_size of zero or less makes one package of all the numbers. An empty list gives no
  // packages, and the loop cannot spin, because `begin < 0` is false at once.
  size_t size = max_size <= 0 ? numbers.size() : static_cast<size_t>(max_size);
  for (size_t begin = 0; begin < numbers.size(); begin += size) {
    AuthPackage package;
    package.first_ordinal = static_cast<int>(begin) + 1;
    size_t end = std::min(numbers.size(), begin + size);
    package.numbers.assign(numbers.begin() + begin, numbers.begin() + end);
    packages.push_back(package);
  }
  return packages;
}

std::string JoinOpinion(const std::vector<std::string>& lines) {
  std::string opinion;
  // Lines are joined with no separator, so a wrapped opinion reads as one text; blank lines
  // vanish, and blanks inside a line stay.
  for (const std::string& line : lines) opinion += TrimEdges(line);
  return opinion;
}

TIniPlus BuildProcessRequest(const std::vector<std::string>& numbers, bool agree,
                             const std::string& opinion) {
  TIniPlus request;
  TIniPlus::Records records;
  for (const std::string& number : numbers) {
    // Every number in the package gets the same decision and opinion; RSV30Z is always "Y".
    records.push_back(
        {{"REQNBR", number}, {"PRCFLG", agree ? "Y" : "N"}, {"PRCTXT", opinion}, {"RSV30Z", "Y"}});
  }
  request.SetVecProperty("NTPRCLCAX1", records);
  return request;
}

std::string PackageStatus(const AuthPackage& package) {
  return MessageWithParams("OVCD093", std::to_string(package.first_ordinal),
                           std::to_string(package.LastOrdinal()));
}

std::map<std::string, AuthOutcome> SendAuthPackage(const AuthPackage& package, bool agree,
                                                   const std::string& opinion) {
  // Without a connection the call fails before any request is built.
  if (g_OvCom == nullptr) throw EOvException("OVFR036");
  TIniPlus request = BuildProcessRequest(package.numbers, agree, opinion);
  TIniPlus answer;
  // Whatever Comm throws passes out of this function, so no outcome is returned for the package.
  g_OvCom->Comm(2002, "NTPRCLCA", request, answer);
  std::map<std::string, AuthOutcome> outcomes;
  int count = answer.GetSectionSize("NTPRCRTNZ1");
  for (int i = 0; i < count; ++i) {
    TIniPlus::Record record;
    answer.GetProperty(record, "NTPRCRTNZ1", i);
    // Outcomes are keyed by the answer's REQNBR. A number the answer leaves out gets no entry, and
    // a number answered twice keeps its last record.
    outcomes[record["REQNBR"]] = {MakeResultText(record, "", kResultKindAuth),
                                  IsFailureRecord(record)};
  }
  return outcomes;
}

bool RowStaysAfterProcessing(const std::map<std::string, std::string>& record) {
  std::string result = Field(record, "RESULT");
  // A row stays when its result is exactly the OVCD091 text, contains the OVCD092 text, or is
  // marked failed.
  return result == MessageText("OVCD091") ||
         result.find(MessageText("OVCD092")) != std::string::npos ||
         Field(record, kProcessFailedKey) == "Y";
}

bool ResultFailed(const std::map<std::string, std::string>& record) {
  std::string failed = MessageText("OVPY245");
  std::string result = Field(record, "RESULT");
  // An application that was never sent has not succeeded either.
  return result.compare(0, failed.size(), failed) == 0 || Field(record, kProcessFailedKey) == "Y" ||
         result == MessageText("OVCD091");
}
