// The list queries of the processing and query forms (approval, withdrawal, applicant and
// beneficiary queries): each is one entry of a table (transaction, input section, status code,
// display keys), with the date types, the checks of the query conditions and the status strings
// they share. Plain routines: no controls.
#ifndef OV_CREDIT_LIST_QUERY_H_
#define OV_CREDIT_LIST_QUERY_H_

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/record.h"
#include "message/ini_plus.h"

// Defaults of the empty amount and operator conditions.
extern const char kMinAmountDefault[];  // "0.00"
extern const char kMaxAmountDefault[];  // "9999999999999.99"
extern const char kAnyOperator[];       // thirty asterisks

// Display keys a list record gets when it arrives, as flags.
enum ListKeys : unsigned {
  kExpectedDateKeys = 1,  // C_EPTDAT, U_EPTDAT
  kAmountKeys = 2,        // C_TRSAMT, C_ACCNBR
  kStatusKeys = 4,        // C_REQSTS, C_RTNFLG, C_STSFLG
};

// One list query: what is sent, where the condition goes, what the status line says meanwhile,
// and which display keys each record gets. The answer's list section is always "NTLCALSTZ1".
struct ListQuerySpec {
  const char* transaction;    // "NTWAULCA"
  const char* input_section;  // "NTAUTLCAX1"; its echo in the answer carries CTNDTA
  const char* status_code;    // shown before each exchange, "OVCD085"
  unsigned display_keys;      // ListKeys
  bool any_operator;          // an empty OPRLGN becomes kAnyOperator
};

extern const ListQuerySpec kApprovalListQuery;     // NTWAULCA
extern const ListQuerySpec kWithdrawalListQuery;   // NTWCLLCA
extern const ListQuerySpec kApplicantListQuery;    // NTQRYLCA
extern const ListQuerySpec kBeneficiaryListQuery;  // NTQRYLCB

// A date type of a query bar: the flag sent as DATFLG and the message code of its text.
struct DateType {
  const char* flag;
  const char* text_code;
};
using DateTypes = std::vector<DateType>;

extern const DateTypes kProcessingDateTypes;   // A "OVCD098", B "OVCD099"
extern const DateTypes kApplicantDateTypes;    // A, B, C "OVCD205"
extern const DateTypes kBeneficiaryDateTypes;  // O "OVCD206", C "OVCD205"

// The texts of the date types in the user's language, in table order.
std::vector<std::string> DateTypeTexts(const DateTypes& types);
// The flag of the type whose text is `text`; any other text gives the last type's flag.
std::string DateFlagOf(const DateTypes& types, const std::string& text);

// The first day of the month before `today` ("yyyymmdd"): "20240315" -> "20240201",
// "20240110" -> "20231201". `today` must be a valid date.
std::string PreviousMonthStart(const std::string& today);

// How a query bar's dates are checked.
struct DateRangeRule {
  bool required;  // empty dates are refused ("OVCD104", "OVCD105")
  int max_days;   // the end may lie at most this many days after the begin; 0: no limit
};
constexpr DateRangeRule kOptionalDates{false, 0};
constexpr DateRangeRule kRequiredHundredDays{true, 100};

// A refused query condition: the message code to show and the condition key of the field that
// gets the focus (BGNDAT, ENDDAT, MINAMT, MAXAMT). Empty code: accepted.
struct ConditionFault {
  std::string code;
  std::string key;
  bool Accepted() const { return code.empty(); }
};

// Checks trimmed begin and end dates in this order: a text that is not a valid date ("OVMF100"),
// a missing date when required ("OVCD104", "OVCD105"), begin after end ("OVCD097"), a range
// wider than the rule allows ("OVCD106"). The range faults name BGNDAT.
ConditionFault CheckDateRange(const std::string& begin, const std::string& end,
                              const DateRangeRule& rule);
// Both amounts given (display formatting allowed) and the minimum above the maximum: "OVCD100"
// on MINAMT. Compared as decimal amounts, never as floating point; an unreadable amount gives
// "OVMF003" on its key.
ConditionFault CheckAmountRange(const std::string& minimum, const std::string& maximum);

// The request states and return flags a status choice stands for.
struct StatusStrings {
  std::string autstr;  // three-letter states: AUT, BNK, NTE, then FIN for any return flag
  std::string rtnstr;  // one-letter return flags: S, R, F, D, C, B
};
// The codes ticked, in any order, out of "AUT", "BNK", "NTE", "S", "R", "F", "D", "C", "B".
StatusStrings ComposeStatusStrings(const std::vector<std::string>& ticked);
// The strings of the quick query, which asks for every state.
extern const char kQuickAutStr[];  // "ACKBNKNTEAUTFIN"
extern const char kQuickRtnStr[];  // "SRFDCB"

// Fills MINAMT, MAXAMT (and OPRLGN when the query takes any operator) when missing or empty.
void FillQueryDefaults(const ListQuerySpec& spec, Record& condition);

// The request of one page: the input section with every condition and CTNDTA.
TIniPlus BuildListRequest(const ListQuerySpec& spec, const Record& condition,
                          const std::string& ctndta);

// The texts the code tables give, looked up once for the records of one list: many rows share an
// account, a state or a return flag. Keyed by the kind of text and its codes.
using CodeTexts = std::map<std::string, std::string>;

// Adds the display keys `keys` (ListKeys) to a received list record. An amount that is not a
// number is shown as received. Texts of the code tables come from `known` when given (and are
// kept there). Raises what the code-table lookups raise.
void AddListKeys(Record& record, unsigned keys, CodeTexts* known = nullptr);

// The values of `keys` in the record (a missing key gives "").
std::vector<std::string> RowTexts(const Record& record, const std::vector<std::string>& keys);

// Sends one request and fills the answer; raises on failure. The default is the module's
// communication object on channel 2002.
using ListExchange =
    std::function<void(const std::string& transaction, TIniPlus& request, TIniPlus& answer)>;

// Called per page with the page's list records (display keys added) and whether it is the first
// page of the query.
using ListPageSink = std::function<void(Records& page, bool first_page)>;

// How a query that ran to its end went.
struct ListQueryOutcome {
  int repeated_rows = 0;  // rows left out because their request number was listed already
};

// Runs the query of `spec` with `condition` (defaults filled in place) until the bank's
// continuation is empty, handing each page to `sink` as it arrives. `on_request` runs before each
// exchange. A row whose request number (REQNBR) an earlier row of this query had is left out and
// counted. Raises what the exchange raises; "OVCD330  ;<transaction>" when the bank hands back a
// continuation this query already sent (a bank paging in a cycle would be asked forever), after
// the page that named it was handed over; and "OVCD264  ;<transaction>" for an answer without the
// echo of the input section (cut short or malformed). Pages already handed over stay with the
// caller.
ListQueryOutcome RunListQuery(const ListQuerySpec& spec, Record& condition,
                              const ListPageSink& sink,
                              const std::function<void()>& on_request = nullptr,
                              const ListExchange& exchange = nullptr);

#endif  // OV_CREDIT_LIST_QUERY_H_
