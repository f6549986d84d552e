/*
 * Builds reused application records by filtering keys through kReuseKeys. ApplicationCopyOf keeps
 * the keys whose copied flag is set and TemplateTermsOf those whose templated flag is set; both go
 * through one helper that walks the table in order and takes only the keys the record holds.
 * FetchApplicationCopy loads the detail through QueryLcDetail first and copies its first record. A
 * draft copy instead keeps every field, swaps in a free reference from NewDraftReference and
 * today's expected date, and then has its display keys completed again.
 */
#include "credit/application_reuse.h"

#include "base/ov_exception.h"
#include "credit/application_record.h"
#include "credit/message_text.h"

// Every key of kApplicationKeys, in its order. The copy takes all but the reference and the
// dates; the template also leaves out the amounts (L/C amount, margin, insured amount), which
// differ from one L/C to the next.
// clang-format off
const ReuseKey kReuseKeys[] = {
    {"FCLNBR", true, true},          {"YURREF", false, false},
    {"EPRDAT", false, false},        {"PLCPST", true, true},
    {"ACCNBR", true, true},          {"CCYNBR", true, true},
    {"ACCBBK", true, true},          {"APPADR", true, true},
    {"APPPST", true, true},          {"BNFNAM", true, true},
    {"BNFSQN", true, true},          {"BNFPVC", true, true},
    {"BNFCTY", true, true},          {"BNFDTR", true, true},
    {"BNFPST", true, true},          {"BNFADR", true, true},
    {"BNFACC", true, true},          {"BNFBNK", true, true},
    {"CTYCOD", true, true},          {"EPTDAT", false, false},
    {"EPTTIM", false, false},        {"SHPFRM", true, true},
    {"TRNSPT", true, true},          {"LTTSHP", false, false},
    {"CTRNBR", true, true},          {"GDS", true, true},
    {"PRDPRS", false, false},        {"TRSAMT", true, false},
    {"MGLAMT", true, false},         {"PRTSHP", true, true},
    {"TRNSHP", true, true},          {"DRFTIM", true, true},
    {"AVLTYP", true, true},          {"DFRTYP", true, true},
    {"DRFDAY", true, true},          {"SPCDAT", false, false},
    {"INVOICE", true, true},         {"SEA", true, true},
    {"LADINGORIGINAL", true, true},  {"LADINGDUPLICATE", true, true},
    {"LADINGCONSIGNEE", true, true}, {"LADINGFEE", true, true},
    {"AIR", true, true},             {"AIRFEE", true, true},
    {"RAIL", true, true},            {"RAILCONSIGNEE", true, true},
    {"RAILFEE", true, true},         {"POSTAL", true, true},
    {"POSTALANCE", true, true},      {"POSTALDUP", true, true},
    {"CARGO", true, true},           {"CARGOANCE", true, true},
    {"CARGODUP", true, true},        {"INSURANCE", true, true},
    {"INSURDUP", true, true},        {"INSURAMT", true, false},
    {"INSURTRYE", true, true},       {"ENCASEMENT", true, true},
    {"OTHERBILL", true, true},       {"ATDDAYS", true, true},
    {"CARGOFLAG", true, true},       {"CRTAMTFLAG", true, true},
    {"UPDOWNFLOAT", true, true},     {"UPFLOAT", true, true},
    {"ATDFLOAT", true, true},        {"INVOICEFLAG", true, true},
    {"NTC", true, true},             {"CTTNAM", true, true},
    {"CTTTEL", true, true},          {"NTFCH1", true, true},
    {"NTFCH2", true, true},
};
// clang-format on

const size_t kReuseKeyCount = sizeof kReuseKeys / sizeof kReuseKeys[0];

namespace {

// The fields of `record` whose keys the table marks by `kept`.
Record Kept(const Record& record, bool ReuseKey::*kept) {
  // The result holds only keys that are both in the table and in `record`, so the bank's own keys
  // and the display keys (REQNBR, C_TRSAMT in the test) are never copied.
  Record out;
  for (const ReuseKey& entry : kReuseKeys) {
    // `kept` is a pointer to member, so `entry.*kept` reads either the copied or the templated
    // column of this entry, and one loop serves both the copy and the template.
    if (!(entry.*kept)) continue;
    auto found = record.find(entry.key);
    // A table key the record lacks is left out rather than inserted empty.
    if (found != record.end()) out.insert(*found);
  }
  return out;
}

}  // namespace

Record ApplicationCopyOf(const Record& detail) { return Kept(detail, &ReuseKey::copied); }

Record FetchApplicationCopy(const std::string& reqnbr, const ContentsFetcher& fetch) {
  Records details;
  // The contents document is fetched through `fetch` and merged into each detail; anything the
  // query throws passes through unchanged.
  QueryLcDetail(reqnbr, details, fetch);
  // Only the first detail record is copied when the bank answers several; an answer with no detail
  // at all is refused with OVCD410 carrying the request number.
  if (details.empty()) throw EOvException(MessageWithParams("OVCD410", reqnbr));
  return ApplicationCopyOf(details.front());
}

Record TemplateTermsOf(const Record& application) {
  return Kept(application, &ReuseKey::templated);
}

std::string NewDraftReference(const std::string& now, const Records& drafts) {
  std::set<std::string> taken;
  for (const Record& draft : drafts) taken.insert(Field(draft, lc_key::kYurref));
  return NewDraftReference(now, taken);
}

std::string NewDraftReference(const std::string& now, const std::set<std::string>& taken) {
  std::string reference = now;
  // Numbering starts at 2, so the first clash gives "-2". Example: with taken = {now, now-2},
  // `now` is taken, then now-2 is taken, so now-3 is returned. A `now` nobody has is returned
  // unchanged.
  for (int n = 2; taken.count(reference) > 0; ++n) reference = now + "-" + std::to_string(n);
  return reference;
}

Record DraftCopyOf(const Record& draft, const std::string& reference, const std::string& today,
                   const OwnBankRule& own_bank) {
  // Unlike the copy of an application, every field is kept here, including the amounts and the
  // other dates.
  Record copy = draft;
  copy[lc_key::kYurref] = reference;
  copy[lc_key::kEptdat] = today;
  // The reference and date are set before CompleteDraft so the display keys are derived from the
  // new values; the test shows C_EPTDAT following `today` instead of the draft's stale value.
  CompleteDraft(copy, own_bank);
  return copy;
}
