/*
 * Renders one application's L/C detail into a web view, and runs the query only when the form's
 * cache has no record for the request number. Both public entry points go through ShowDetail and
 * differ only in the query and in the preparation step. The preparation is applied to a copy of
 * the cached record, so the cache keeps the record as it was fetched.
 */
#include "credit/forms/lc_detail.h"

#include <functional>

#include "credit/file_transfer.h"
#include "credit/lc_detail_query.h"
#include "print/display_keys.h"
#include "print/forms/record_view.h"
#include "toolkit/dialogs.h"

namespace {

using DetailQuery = std::function<void(const std::string&, Records&, const ContentsFetcher&)>;

const Record* Find(const Records& cache, const std::string& reqnbr) {
  for (const Record& record : cache) {
    if (Field(record, "REQNBR") == reqnbr) return &record;
  }
  return nullptr;
}

std::string DownloadContents(const std::string& ifsnbr) {
  return TFileTransfer().DownloadText(ifsnbr);
}

void ShowDetail(const std::string& reqnbr, Records& cache, TOvWebBrowser* web,
                const DetailQuery& query, void (*prepare)(Record&)) {
  const Record* found = Find(cache, reqnbr);
  if (found == nullptr) {
    // The query gets the attachment download as its contents fetcher. It fills `cache` by
    // reference, so the record is looked up again afterwards.
    query(reqnbr, cache, DownloadContents);
    found = Find(cache, reqnbr);
  }
  if (found == nullptr) {
    // The bank answered no detail for the number: nothing to show.
    web->Navigate("about:blank");
    return;
  }
  Record page = *found;
  prepare(page);
  ShowRecord(web, page);
}

}  // namespace

void ShowLcDetail(const std::string& reqnbr, Records& cache, TOvWebBrowser* web) {
  ShowDetail(reqnbr, cache, web, QueryLcDetail, PrepareAppRecord);
}

void ShowLcBenfDetail(const std::string& reqnbr, Records& cache, TOvWebBrowser* web) {
  ShowDetail(reqnbr, cache, web, QueryLcBenfDetail, PrepareBenfRecord);
}
