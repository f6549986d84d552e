// Paging of long list answers.
//
// A list request carries its input section (for example "NTQRYLCAX1") with the field CTNDTA, empty
// on the first request. The answer holds one page of rows and echoes the input section with
// CTNDTA set to the continuation for the next request, empty on the last page. Transactions that
// announce more pages explicitly add section "CLTDALCOD" with DALCOD "Y" (more follow) or "N".
#ifndef OV_BANK_PAGING_H_
#define OV_BANK_PAGING_H_

#include <string>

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

}  // namespace ovbank

#endif  // OV_BANK_PAGING_H_
