/*
 * Cuts the selected request numbers into packages, sends each through a sender the caller passes
 * in, and writes each row's result into the list records. SendProcessPackage is the sender's usual
 * exchange over NTPRCLCA. ProcessSelection sends the packages in order, stops at the first one not
 * sent, and then gives the unsent result to every selected row still without RESULT. After the
 * result dialog, SettleProcessedRows uses RowStaysAfterProcessing to drop the rows that left and
 * clear the marks on those that stay.
 */
#include "credit/list_process.h"

#include <algorithm>

#include "base/ov_exception.h"
#include "comm/ov_com.h"
#include "credit/message_text.h"

// Agree and refuse both send the opinion and read the answers as authorisation results. Withdrawal
// sends no opinion and reads the answers as cancellation results.
const ProcessAction kAgreeAction = {"Y", true, kResultKindAuth};
const ProcessAction kRefuseAction = {"N", true, kResultKindAuth};
const ProcessAction kWithdrawAction = {"C", false, kResultKindCancel};

namespace {

// Blanks, tabs and stray line ends at the edges of a line; those inside it are part of the text.
std::string TrimEdges(const std::string& text) {
  // Only the edges are cut, so "  ab c \r\n" gives "ab c". A line of nothing but these characters
  // gives "".
  const char kEdge[] = " \t\r\n";
  size_t begin = text.find_first_not_of(kEdge);
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(kEdge);
  return text.substr(begin, end - begin + 1);
}

// Takes the first record whose REQNBR matches, so with a duplicate number only that record is
// touched. Returns null when the number is no longer in the list.
Record* RecordOf(Records& records, const std::string& reqnbr) {
  for (Record& record : records) {
    if (Field(record, "REQNBR") == reqnbr) return &record;
  }
  return nullptr;
}

// A number missing from `records` is skipped without error.
void SetResult(Records& records, const std::string& reqnbr, const std::string& result,
               bool failed) {
  Record* record = RecordOf(records, reqnbr);
  if (record != nullptr) WriteResult(*record, "RESULT", result, failed);
}

}  // namespace

std::vector<ProcessPackage> SplitIntoPackages(const std::vector<std::string>& numbers,
                                              long max_size) {
  std::vector<ProcessPackage> packages;
  // With no numbers the loop never runs, so the size of 0 that an empty selection gives cannot
  // repeat forever. For example, 5 numbers with a max_size of 2 give packages starting at ordinals
  // 1, 3 and 5, holding 2, 2 and 1 numbers.
  size_t size = max_size <= 0 ? numbers.size() : static_cast<size_t>(max_size);
  for (size_t begin = 0; begin < numbers.size(); begin += size) {
    ProcessPackage package;
    package.first_ordinal = static_cast<int>(begin) + 1;
    // Clamps the last package to the numbers that are left.
    size_t end = std::min(numbers.size(), begin + size);
    package.numbers.assign(numbers.begin() + begin, numbers.begin() + end);
    packages.push_back(package);
  }
  return packages;
}

std::string JoinOpinion(const std::vector<std::string>& lines) {
  std::string opinion;
  // Lines {" a ", "b "} give "ab".
  for (const std::string& line : lines) opinion += TrimEdges(line);
  return opinion;
}

TIniPlus BuildProcessRequest(const std::vector<std::string>& numbers, const ProcessAction& action,
                             const std::string& opinion) {
  TIniPlus request;
  Records records;
  for (const std::string& number : numbers) {
    // Each record carries RSV30Z "Y" whatever the action.
    Record record = {{"REQNBR", number}, {"PRCFLG", action.flag}, {"RSV30Z", "Y"}};
    if (action.with_opinion) record["PRCTXT"] = opinion;
    records.push_back(std::move(record));
  }
  request.SetVecProperty("NTPRCLCAX1", records);
  return request;
}

std::string PackageStatus(const ProcessPackage& package) {
  // A package with first_ordinal 3 and two numbers gives the parameters "3" and "4".
  return MessageWithParams("OVCD093", std::to_string(package.first_ordinal),
                           std::to_string(package.LastOrdinal()));
}

std::map<std::string, ProcessOutcome> SendProcessPackage(const ProcessPackage& package,
                                                         const ProcessAction& action,
                                                         const std::string& opinion) {
  // Without a communication object, nothing is built or sent.
  if (g_OvCom == nullptr) throw EOvException("OVFR036");
  TIniPlus request = BuildProcessRequest(package.numbers, action, opinion);
  TIniPlus answer;
  g_OvCom->Comm(2002, "NTPRCLCA", request, answer);
  std::map<std::string, ProcessOutcome> outcomes;
  int count = answer.GetSectionSize("NTPRCRTNZ1");
  // The bank answers a record for each application of a package. An answer without any is cut
  // short or no answer of this transaction: what became of the package is unknown, so it fails
  // as a refused package does and the packages after it are not sent.
  if (count == 0) throw EOvException(MessageWithParams("OVCD264", "NTPRCLCA"));
  for (int i = 0; i < count; ++i) {
    Record record;
    answer.GetProperty(record, "NTPRCRTNZ1", i);
    // Outcomes are keyed by the REQNBR the bank reported. A number reported twice keeps its later
    // record.
    outcomes[record["REQNBR"]] = {MakeResultText(record, "", action.result_kind),
                                  IsFailureRecord(record)};
  }
  return outcomes;
}

void ProcessSelection(const std::vector<std::string>& numbers, long max_package,
                      const PackageSender& send, const std::string& unsent_result,
                      Records& records) {
  for (const ProcessPackage& package : SplitIntoPackages(numbers, max_package)) {
    PackageReply reply = send(package);
    // For a package that was not sent, its rows get failure_result. The break leaves the later
    // packages unsent, and their rows get unsent_result in the final pass.
    if (!reply.sent) {
      if (!reply.failure_result.empty()) {
        for (const std::string& number : package.numbers) {
          SetResult(records, number, reply.failure_result, true);
        }
      }
      break;
    }
    for (const auto& [reqnbr, outcome] : reply.outcomes) {
      // The bank may report on a number it was not sent; only the package's rows change.
      if (std::find(package.numbers.begin(), package.numbers.end(), reqnbr) ==
          package.numbers.end()) {
        continue;
      }
      SetResult(records, reqnbr, outcome.result, outcome.failed);
    }
  }
  // Rows from unsent packages, and rows the bank did not report on, end here with unsent_result
  // marked failed. For example, with 5 numbers in packages of 2 and package 2 not sent, rows 1–2
  // keep the bank's outcomes, rows 3–4 get failure_result, and row 5 gets unsent_result.
  for (const std::string& number : numbers) {
    Record* record = RecordOf(records, number);
    if (record != nullptr && Field(*record, "RESULT").empty()) {
      SetResult(records, number, unsent_result, true);
    }
  }
}

bool RowStaysAfterProcessing(const Record& record) {
  return Field(record, kProcessFailedKey) == "Y" ||
         Field(record, "RESULT").find(MessageText("OVCD092")) != std::string::npos;
}

std::vector<std::string> SettleProcessedRows(const std::vector<std::string>& numbers,
                                             Records& records) {
  std::vector<std::string> removed;
  // Walks the selection from its end, so `removed` lists numbers in reverse selection order.
  for (auto number = numbers.rbegin(); number != numbers.rend(); ++number) {
    auto record = std::find_if(records.begin(), records.end(),
                               [&](const Record& r) { return Field(r, "REQNBR") == *number; });
    if (record == records.end()) continue;
    if (RowStaysAfterProcessing(*record)) {
      // Clearing RESULT matters because ProcessSelection marks as unsent only rows whose RESULT is
      // empty. A leftover result would hide a row that a later processing never sent.
      record->erase("RESULT");
      record->erase(kProcessFailedKey);
      continue;
    }
    records.erase(record);
    removed.push_back(*number);
  }
  return removed;
}
