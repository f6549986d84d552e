// Paging of long list answers.
//
// A list request carries its input section (for example "NTQRYLCAX1") with the field CTNDTA, empty
// on the first request. The answer holds one page of rows and echoes the input section with
// CTNDTA set to the continuation for the next request, empty on the last page. Transactions that
// announce more pages explicitly add section "CLTDALCOD" with DALCOD "Y" (more follow) or "N".
#ifndef OV_BANK_PAGING_H_
#define OV_BANK_PAGING_H_

#include <functional>
#include <string>

#include "bank/bank_state.h"
#include "bank/record.h"
#include "message/ini_plus.h"

namespace ovbank {

struct PageRequest {
  std::string in_section;   // input section echoed with the continuation
  std::string out_section;  // section receiving the page's rows
  size_t page_size = 20;
  bool dalcod = false;      // also answer CLTDALCOD/DALCOD
};

// Writes the page of `rows` selected by the request's CTNDTA into `answer`. Raises BankRefusal
// when CTNDTA is not a continuation this bank gave out.
void AnswerPage(TIniPlus& request, const Records& rows, const PageRequest& page,
                TIniPlus& answer);

// Whether an application may be in the list, from its head alone (its own columns: state,
// dates, operator; no fields).
using ApplicationHead = std::function<bool(const Application& head)>;
// The list row of an application, or false when the application is not in the list.
using ApplicationRow = std::function<bool(const Application& app, Record* row)>;

// Writes the page of the applications `row` lists that the request's CTNDTA continues with, in
// submission order, as AnswerPage writes a page. An application `head` refuses (null: none) is
// passed over before its fields are read. The continuation names the last application read
// before the one that showed more rows follow, so each page reads only from there on (never again
// over the applications the page before passed over), and an application leaving the list
// between two pages moves no other row to another page. Raises BankRefusal when CTNDTA is not a
// continuation this kind of page gives out or names no application.
void AnswerApplicationPage(TIniPlus& request, BankState& state, const PageRequest& page,
                           const ApplicationHead& head, const ApplicationRow& row,
                           TIniPlus& answer);

}  // namespace ovbank

#endif  // OV_BANK_PAGING_H_
