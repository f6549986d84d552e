// Approving and refusing applications (NTPRCLCA): packages, the opinion, the request and the
// fate of each row afterwards.
#ifndef OV_CREDIT_AUTH_PROCESS_H_
#define OV_CREDIT_AUTH_PROCESS_H_

#include <map>
#include <string>
#include <vector>

#include "message/ini_plus.h"

// The longest opinion the bank accepts, in bytes.
constexpr size_t kMaxOpinionBytes = 124;

// One package of request numbers and the ordinal (from 1) of its first row among the selection.
struct AuthPackage {
  int first_ordinal = 1;
  std::vector<std::string> numbers;
  // Ordinal of its last row.
  int LastOrdinal() const { return first_ordinal + static_cast<int>(numbers.size()) - 1; }
};

// Cuts the selected request numbers, in order, into packages of at most `max_size`; a
// `max_size` of 0 or less gives one package of all.
std::vector<AuthPackage> SplitIntoPackages(const std::vector<std::string>& numbers,
                                           long max_size);

// The opinion as sent: every line trimmed of blanks, joined without separator.
std::string JoinOpinion(const std::vector<std::string>& lines);

// NTPRCLCAX1 with one record per number in package order: REQNBR, PRCFLG ("Y" agree, "N"
// refuse), PRCTXT (the opinion), RSV30Z "Y".
TIniPlus BuildProcessRequest(const std::vector<std::string>& numbers, bool agree,
                             const std::string& opinion);

// Status code of a package on its way: "OVCD093  ;first ;last".
std::string PackageStatus(const AuthPackage& package);

// List-record key marking a row whose processing failed ("Y"): the result text alone does not
// always say so (an approval error is shown as the bank's bare text).
extern const char kProcessFailedKey[];  // "PRCFAIL"

// What the bank said about one request number.
struct AuthOutcome {
  std::string result;  // MakeResultText, kind "AUTH"
  bool failed = false;
};

// Sends one package and answers the outcome of each request number the bank reported on.
// Raises what the exchange raises.
std::map<std::string, AuthOutcome> SendAuthPackage(const AuthPackage& package, bool agree,
                                                   const std::string& opinion);

// True when a row stays in the list after processing: it was not processed ("OVCD091"), not
// submitted (contains "OVCD092") or its processing failed. Rows processed successfully leave.
bool RowStaysAfterProcessing(const std::map<std::string, std::string>& record);

// A row counts as failed when its RESULT begins with the text of "OVPY245", it carries the
// failure mark, or it was not processed ("OVCD091").
bool ResultFailed(const std::map<std::string, std::string>& record);

#endif  // OV_CREDIT_AUTH_PROCESS_H_
