// The detail pages of a list form for the one selected application: the rendered detail, the
// issued L/C (applicant query only), the business flow and the attachments. The form owns it
// and keeps the sheets and controls; the renderers of the two web pages are passed in. A list
// form has it make its own control rows at the place it gives.
#ifndef OV_CREDIT_FORMS_DETAIL_PAGES_H_
#define OV_CREDIT_FORMS_DETAIL_PAGES_H_

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "base/record.h"
#include "credit/business_flow.h"
#include "toolkit/control_table.h"

class TComponent;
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

// Where a list form draws its detail pages: the page control DetailPctr at `top`, `height` high,
// across the form, with the sheets DetailSht (IeWeb), CreditSht (wbCredit) when `credit`,
// FlowSht (FlowLv) when `flow`, and AttachSht (AttachLv, DownloadBtn, ViewBtn), in this order.
struct DetailPagesPlace {
  int top;
  int height;
  bool credit;
  bool flow;
};

// The columns of a flow list (caption and value, no headings) and of an attachment list (file
// name and description, then the hidden file number, type code, path and filter).
void AddFlowColumns(TOvListView* list);
void AddAttachmentColumns(TOvListView* list);

class DetailPages {
 public:
  // The rows of the pages at `place`, in tab order.
  static std::vector<TControlRow> Rows(const DetailPagesPlace& place);

  DetailPages(const DetailSheets& sheets, DetailRenderer detail, DetailRenderer credit = nullptr);
  // The pages over the controls of Rows(place) built on `form`, set up as a list form opens them:
  // the detail page active, the lists' columns added, the attachment buttons disabled. Raises
  // what ControlAs raises.
  DetailPages(const TComponent& form, const DetailPagesPlace& place, DetailRenderer detail,
              DetailRenderer credit = nullptr);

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
  const DetailSheets& sheets() const { return sheets_; }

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
