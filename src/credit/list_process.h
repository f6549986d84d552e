// Processing the selected applications of a list form in packages through NTPRCLCA: approval
// (agree, refuse) and withdrawal. The packaging, the marking of each row's result and which rows
// stay afterwards are plain routines over the list records; the exchange of one package is a
// function the caller passes in, so the rules run without a bank.
#ifndef OV_CREDIT_LIST_PROCESS_H_
#define OV_CREDIT_LIST_PROCESS_H_

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/record.h"
#include "credit/result_text.h"
#include "message/ini_plus.h"

// The longest opinion the bank accepts, in bytes.
constexpr size_t kMaxOpinionBytes = 124;

// One package of request numbers and the ordinal (from 1) of its first row among the selection.
struct ProcessPackage {
  int first_ordinal = 1;
  std::vector<std::string> numbers;
  // Ordinal of its last row.
  int LastOrdinal() const { return first_ordinal + static_cast<int>(numbers.size()) - 1; }
};

// Cuts the selected request numbers, in order, into packages of at most `max_size`; a
// `max_size` of 0 or less gives one package of all.
std::vector<ProcessPackage> SplitIntoPackages(const std::vector<std::string>& numbers,
                                              long max_size);

// The opinion as sent: every line trimmed of blanks, joined without separator.
std::string JoinOpinion(const std::vector<std::string>& lines);

// What is done to each application of a package.
struct ProcessAction {
  const char* flag;         // PRCFLG: "Y" agree, "N" refuse, "C" withdraw
  bool with_opinion;        // whether PRCTXT is sent
  const char* result_kind;  // the MakeResultText kind of the answers: "AUTH", "CANCEL"
};
extern const ProcessAction kAgreeAction;
extern const ProcessAction kRefuseAction;
extern const ProcessAction kWithdrawAction;

// NTPRCLCAX1 with one record per number in package order: REQNBR, PRCFLG, PRCTXT (the opinion;
// only when the action sends one), RSV30Z "Y".
TIniPlus BuildProcessRequest(const std::vector<std::string>& numbers, const ProcessAction& action,
                             const std::string& opinion);

// Status code of a package on its way: "OVCD093  ;first ;last".
std::string PackageStatus(const ProcessPackage& package);

// What the bank said about one request number.
struct ProcessOutcome {
  std::string result;   // MakeResultText of the answer record
  bool failed = false;  // IsFailureRecord of the answer record
};

// Sends one package through the module's communication object and answers the outcome of each
// request number the bank reported on. Raises what the exchange raises, and "OVCD264  ;NTPRCLCA"
// for an answer that reports on none (cut short or malformed).
std::map<std::string, ProcessOutcome> SendProcessPackage(const ProcessPackage& package,
                                                         const ProcessAction& action,
                                                         const std::string& opinion);

// The fate of one package as its sender reports it.
struct PackageReply {
  // False stops the packages after this one.
  bool sent = true;
  // Outcomes by request number (when sent).
  std::map<std::string, ProcessOutcome> outcomes;
  // When not sent: the result every row of the package gets (marked failed); "" leaves the rows
  // to the unsent result.
  std::string failure_result;
};
using PackageSender = std::function<PackageReply(const ProcessPackage& package)>;

// Sends the selected `numbers` (in list order) in packages of at most `max_package`, stopping
// after the first package that was not sent, and writes RESULT (and the failure mark) into the
// list record of each number in `records` (WriteResult). A selected row left without a result
// gets `unsent_result` and the failure mark.
void ProcessSelection(const std::vector<std::string>& numbers, long max_package,
                      const PackageSender& send, const std::string& unsent_result,
                      Records& records);

// True when a row stays in the list after processing: its processing failed or it was never
// sent (the failure mark), or it was not submitted (its result contains the text of "OVCD092").
// Rows processed successfully leave.
bool RowStaysAfterProcessing(const Record& record);

// After the result dialog: removes from `records` the records of the selected `numbers` that
// leave, clears RESULT and the mark of those that stay, and answers the numbers removed.
std::vector<std::string> SettleProcessedRows(const std::vector<std::string>& numbers,
                                             Records& records);

#endif  // OV_CREDIT_LIST_PROCESS_H_
