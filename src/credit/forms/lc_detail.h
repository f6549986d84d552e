// The L/C detail of one application in a web view, shared by the approval, withdrawal and query
// forms: fetched once per form into its cache, rendered with the application's template (the
// applicant's side) or the beneficiary's.
#ifndef OV_CREDIT_FORMS_LC_DETAIL_H_
#define OV_CREDIT_FORMS_LC_DETAIL_H_

#include <string>

#include "base/record.h"

class TOvWebBrowser;

// Shows the detail of request `reqnbr` in `web`, fetching it with QueryLcDetail into `cache` when
// it is not there (its contents document downloaded by the attachment service). Raises what the
// fetch or the rendering raises; the page is then left as it was.
void ShowLcDetail(const std::string& reqnbr, Records& cache, TOvWebBrowser* web);

// The same for the L/C as its beneficiary sees it (QueryLcBenfDetail, the beneficiary template):
// the L/C page of the applicant query and the beneficiary query.
void ShowLcBenfDetail(const std::string& reqnbr, Records& cache, TOvWebBrowser* web);

#endif  // OV_CREDIT_FORMS_LC_DETAIL_H_
