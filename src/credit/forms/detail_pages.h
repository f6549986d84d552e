// The detail pages of a list form for the one selected application: the rendered detail, the
// issued L/C (applicant query only), the business flow and the attachments. The form owns it
// and keeps the sheets and controls; the renderers of the two web pages are passed in.
#ifndef OV_CREDIT_FORMS_DETAIL_PAGES_H_
#define OV_CREDIT_FORMS_DETAIL_PAGES_H_

#include <windows.h>

#include <functional>
#include <string>

#include "base/record.h"
#include "credit/business_flow.h"

class TOvButton;
class TOvListView;
class TOvPageControl;
class TOvWebBrowser;
class TTabSheet;

// Shows the detail of request `reqnbr` in `web`, fetching it into `cache` when it is not there.
using DetailRenderer =
    std::function<void(const std::string& reqnbr, Records& cache, TOvWebBrowser* web)>;

// The sheets and controls of the pages; a form without an L/C page leaves credit and
// credit_web null, one without a flow page flow and flow_list.
struct DetailSheets {
  TOvPageControl* pages;
  TTabSheet* detail;
  TOvWebBrowser* web;
  TTabSheet* credit;
  TOvWebBrowser* credit_web;
  TTabSheet* flow;
  TOvListView* flow_list;
  TTabSheet* attach;
  TOvListView* attach_list;
  TOvButton* download;
  TOvButton* view;
};

// The columns of a flow list (caption and value, no headings) and of an attachment list (file
// name and description, then the hidden file number, type code, path and filter).
void AddFlowColumns(TOvListView* list);
void AddAttachmentColumns(TOvListView* list);

class DetailPages {
 public:
  DetailPages(const DetailSheets& sheets, DetailRenderer detail, DetailRenderer credit = nullptr);

  // Forgets the fetched details, L/Cs and flows and blanks the pages (a new query).
  void Reset();
  // Blanks the pages and hides the attachment and L/C pages (no single selection).
  void Blank();
  // Makes the detail page active when the attachment or L/C page is.
  void LeaveOptionalPages();
  // Hides the attachment and L/C pages (the detail page becomes active when one of them was).
  void HideOptionalPages();

  // The one selected application: blanks the pages, shows the attachment page when
  // `has_attachments` and the L/C page when `has_credit`, then loads the active page.
  void Select(const std::string& reqnbr, bool has_attachments, bool has_credit);
  // Loads the active page for the selected application with its status text; raises what the
  // fetch raises (the status is cleared either way). Nothing happens without a selection.
  void LoadActivePage();

  // The attachment list's selection changed: the view and download buttons follow it.
  void AttachmentSelectionChanged();
  // Opens or saves the selected attachment; nothing without one. Raise what the service raises.
  void ViewAttachment();
  void DownloadAttachment(HWND owner);

  // Request number of the application the pages show; "" when none.
  const std::string& Selected() const { return reqnbr_; }
  FlowCache& flow_cache() { return flow_cache_; }

 private:
  void ClearPages();

  DetailSheets sheets_;
  DetailRenderer detail_renderer_;
  DetailRenderer credit_renderer_;
  Records detail_cache_;
  Records credit_cache_;
  FlowCache flow_cache_;
  std::string reqnbr_;
};

#endif  // OV_CREDIT_FORMS_DETAIL_PAGES_H_
