// The L/C detail of one application in a web view, shared by the approval, withdrawal and query
// forms. The rendering of the detail page is pluggable: until a renderer is installed the view is
// left blank and nothing is sent to the bank.
#ifndef OV_CREDIT_FORMS_LC_DETAIL_H_
#define OV_CREDIT_FORMS_LC_DETAIL_H_

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/record.h"

class TOvWebBrowser;

// Shows the detail of request `reqnbr` in `web`, fetching it into `cache` when it is not there.
// Raises what the fetch raises.
void ShowLcDetail(const std::string& reqnbr, Records& cache, TOvWebBrowser* web);

// The same for the L/C as its beneficiary sees it (the L/C page of the applicant query and the
// beneficiary query). Until the renderer of the page is installed the view stays blank.
void ShowLcBenfDetail(const std::string& reqnbr, Records& cache, TOvWebBrowser* web);

using LcDetailRenderer =
    std::function<void(const std::string& reqnbr, Records& cache, TOvWebBrowser* web)>;
// Installs the renderer ShowLcDetail delegates to; null restores the blank page.
void SetLcDetailRenderer(LcDetailRenderer renderer);

#endif  // OV_CREDIT_FORMS_LC_DETAIL_H_
