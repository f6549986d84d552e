#include "bank/paging.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "bank/transaction_registry.h"

namespace ovbank {
namespace {

const char kContinuationPrefix[] = "PG";
const char kKeyPrefix[] = "PK";
const size_t kKeyDigits = 10;

std::string ContinuationAfterKey(int64_t seq) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%010" PRId64, kKeyPrefix, seq);
  return text;
}

// The key a continuation names; 0 for the first request.
int64_t KeyOf(const std::string& ctndta, BankState& state) {
  if (ctndta.empty()) return 0;
  bool well_formed =
      ctndta.size() == 2 + kKeyDigits && ctndta.compare(0, 2, kKeyPrefix) == 0 &&
      std::all_of(ctndta.begin() + 2, ctndta.end(), [](char c) { return c >= '0' && c <= '9'; });
  int64_t seq = well_formed ? std::stoll(ctndta.substr(2)) : 0;
  if (seq == 0 || !state.HasApplicationSeq(seq)) {
    throw BankRefusal("CSCT001 续传数据无效：" + ctndta);
  }
  return seq;
}

// The input section echoed with the continuation `next` ("" on the last page), and DALCOD.
void EchoContinuation(TIniPlus& request, const PageRequest& page, const std::string& next,
                      TIniPlus& answer) {
  TIniPlus::Record echo;
  request.GetProperty(echo, page.in_section, 0);
  echo["CTNDTA"] = next;
  answer.SetVecProperty(page.in_section, {echo});
  if (page.dalcod) answer.SetVecProperty("CLTDALCOD", {{{"DALCOD", next.empty() ? "N" : "Y"}}});
}

std::string ContinuationAt(size_t offset) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%08zu", kContinuationPrefix, offset);
  return text;
}

// Offset named by a continuation; 0 for the first request.
size_t OffsetOf(const std::string& ctndta, size_t row_count) {
  if (ctndta.empty()) return 0;
  const std::string prefix = kContinuationPrefix;
  bool well_formed = ctndta.size() == prefix.size() + 8 && ctndta.compare(0, 2, prefix) == 0 &&
                     std::all_of(ctndta.begin() + 2, ctndta.end(),
                                 [](char c) { return c >= '0' && c <= '9'; });
  size_t offset = well_formed ? std::stoul(ctndta.substr(2)) : 0;
  if (!well_formed || offset == 0 || offset >= row_count) {
    throw BankRefusal("CSCT001 续传数据无效：" + ctndta);
  }
  return offset;
}

}  // namespace

void AnswerPage(TIniPlus& request, const Records& rows, const PageRequest& page,
                TIniPlus& answer) {
  size_t page_size = std::max<size_t>(page.page_size, 1);
  size_t begin = OffsetOf(request.GetField(page.in_section, "CTNDTA", 0), rows.size());
  size_t end = std::min(rows.size(), begin + page_size);

  // A page with no rows still names its section, so the client sees an empty list.
  answer.SetVecProperty(page.out_section, Records(rows.begin() + begin, rows.begin() + end));
  EchoContinuation(request, page, end < rows.size() ? ContinuationAt(end) : "", answer);
}

void AnswerApplicationPage(TIniPlus& request, BankState& state, const PageRequest& page,
                           const ApplicationHead& head, const ApplicationRow& row,
                           TIniPlus& answer) {
  size_t page_size = std::max<size_t>(page.page_size, 1);
  int64_t after = KeyOf(request.GetField(page.in_section, "CTNDTA", 0), state);
  Records rows;
  // The last application read before the one that shows that more follow: the next page reads
  // on from there, not again over the applications passed over after the last row.
  int64_t read = after;
  bool more = false;
  state.ApplicationsAfter(
      after,
      [&](int64_t seq, const Application& app) {
        if (head && !head(app)) {
          read = seq;
          return false;
        }
        return true;
      },
      [&](int64_t seq, const Application& app) {
        Record listed;
        if (!row(app, &listed)) {
          read = seq;
          return true;
        }
        // One row past a full page only tells that more follow.
        if (rows.size() == page_size) {
          more = true;
          return false;
        }
        rows.push_back(std::move(listed));
        read = seq;
        return true;
      });
  answer.SetVecProperty(page.out_section, rows);
  EchoContinuation(request, page, more ? ContinuationAfterKey(read) : "", answer);
}

}  // namespace ovbank
