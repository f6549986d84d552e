// The digest the draft editor keeps of the draft it shows, to tell whether it was edited.
#ifndef OV_CREDIT_DRAFT_DIGEST_H_
#define OV_CREDIT_DRAFT_DIGEST_H_

#include <functional>
#include <string>

#include "base/record.h"

// A digest service: the digest bytes of a text, "" when it refuses.
using DigestService = std::function<std::string(const std::string& text)>;

// The text form of a record: key=value pairs in key order, each followed by " ;" (equal records
// give equal texts).
std::string DraftTextForm(const Record& record);

// The digest of DraftTextForm(record) by `digest`. When the service refuses (answers ""), the
// text form itself is answered, so a refused digest never makes two different drafts look alike.
std::string DraftDigest(const Record& record, const DigestService& digest);

// The host crypto service's digest (SEDigest of the module's crypto object); it answers "" while
// the module has none, so DraftDigest then compares the text forms.
DigestService HostDigest();

#endif  // OV_CREDIT_DRAFT_DIGEST_H_
