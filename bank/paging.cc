#include "bank/paging.h"

#include <algorithm>
#include <cstdio>

#include "bank/transaction_registry.h"

namespace ovbank {
namespace {

const char kContinuationPrefix[] = "PG";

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

  TIniPlus::Record echo;
  request.GetProperty(echo, page.in_section, 0);
  bool more = end < rows.size();
  echo["CTNDTA"] = more ? ContinuationAt(end) : "";
  answer.SetVecProperty(page.in_section, {echo});
  if (page.dalcod) answer.SetVecProperty("CLTDALCOD", {{{"DALCOD", more ? "Y" : "N"}}});
}

}  // namespace ovbank
