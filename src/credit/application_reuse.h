// Earlier applications used again: an application copied from what the bank keeps of it, a draft
// copied within its list, and the terms a template keeps. One table says which keys of the
// application record each of them takes; the record each routine gives is an application record
// as the application pages show it (ApplicationPages::WriteRecord), so the copy and the template
// fill the pages through the same mapping.
#ifndef OV_CREDIT_APPLICATION_REUSE_H_
#define OV_CREDIT_APPLICATION_REUSE_H_

#include <cstddef>
#include <set>
#include <string>

#include "base/record.h"
#include "credit/lc_detail_query.h"
#include "credit/lc_file.h"

// One key of the application record and who takes it over. A copy leaves out the business
// reference and the dates (the person gives them anew); a template also leaves out the amounts.
// Attachments are no key of the record: neither takes them.
struct ReuseKey {
  const char* key;
  bool copied;     // kept by a copy of an earlier application
  bool templated;  // kept by a template
};

extern const ReuseKey kReuseKeys[];
extern const size_t kReuseKeyCount;

// The application record of an earlier application: from its detail record as the detail page
// reads it (QueryLcDetail: the bank's fields with its contents document merged), the keys of
// kReuseKeys that a copy keeps and that the detail holds. The bank's own keys (request number,
// states, operator), the display keys, the reference, the dates and the attachment flag are left
// out, so the pages show them empty.
Record ApplicationCopyOf(const Record& detail);

// The copy of application `reqnbr` as the detail page reads it: QueryLcDetail with `fetch` for its
// contents document, then ApplicationCopyOf. Raises what the query raises, and "OVCD410"
// (`reqnbr`) when the bank answers no detail.
Record FetchApplicationCopy(const std::string& reqnbr, const ContentsFetcher& fetch);

// The terms a template keeps of an application record: the keys of kReuseKeys a template keeps,
// those the record holds.
Record TemplateTermsOf(const Record& application);

// A reference for a new draft in a list: `now` (the bank's "yyyymmddhhmmss", as the draft editor
// gives a new draft), or, when a draft of `drafts` has it already, `now` followed by "-2", "-3",
// ... up to the first one free.
std::string NewDraftReference(const std::string& now, const Records& drafts);
// The same against the references `taken`.
std::string NewDraftReference(const std::string& now, const std::set<std::string>& taken);

// A copy of `draft` to add to its list: every field kept but the reference (`reference`) and the
// expected date (`today`), with the display keys completed again (CompleteDraft with `own_bank`).
// Raises what CompleteDraft raises.
Record DraftCopyOf(const Record& draft, const std::string& reference, const std::string& today,
                   const OwnBankRule& own_bank);

#endif  // OV_CREDIT_APPLICATION_REUSE_H_
