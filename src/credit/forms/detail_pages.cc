/*
 * Builds and drives the detail page control that list forms show for a selected business. Rows
 * lays out the sheets and BindSheets finds them once the form is built. The credit and flow sheets
 * exist only when the place asks for them, so their pointers may be null and each use checks.
 * Select stores the request number, clears the pages and shows or hides the optional tabs;
 * LoadActivePage then fills only the active sheet, using caches that live until Reset. Blank drops
 * the request number so LoadActivePage does nothing until the next Select.
 */
#include "credit/forms/detail_pages.h"

#include "credit/forms/attachment_service.h"
#include "credit/forms/list_columns.h"
#include "hostlink/common.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

// A control of `form` named `name` when `present`, else null.
template <class T>
T* ControlIf(bool present, const TComponent& form, const char* name) {
  return present ? ControlAs<T>(form, name) : nullptr;
}

DetailSheets BindSheets(const TComponent& form, const DetailPagesPlace& place) {
  return {ControlAs<TOvPageControl>(form, "DetailPctr"),
          ControlAs<TTabSheet>(form, "DetailSht"),
          ControlAs<TOvWebBrowser>(form, "IeWeb"),
          ControlIf<TTabSheet>(place.credit, form, "CreditSht"),
          ControlIf<TOvWebBrowser>(place.credit, form, "wbCredit"),
          ControlIf<TTabSheet>(place.flow, form, "FlowSht"),
          ControlIf<TOvListView>(place.flow, form, "FlowLv"),
          ControlAs<TTabSheet>(form, "AttachSht"),
          ControlAs<TOvListView>(form, "AttachLv"),
          ControlAs<TOvButton>(form, "DownloadBtn"),
          ControlAs<TOvButton>(form, "ViewBtn")};
}

}  // namespace

std::vector<TControlRow> DetailPages::Rows(const DetailPagesPlace& place) {
  // A sheet fills the page control below its tabs; the attachment buttons sit under their list.
  const int sheet = place.height - 28;
  const int buttons = sheet - 27;
  std::vector<TControlRow> rows = {
      {"TOvPageControl", "DetailPctr", "", "", 8, place.top, 764, place.height},
      {"TTabSheet", "DetailSht", "DetailPctr", "业务明细", 4, 24, 756, sheet},
      {"TOvWebBrowser", "IeWeb", "DetailSht", "", 0, 0, 756, sheet},
  };
  if (place.credit) {
    rows.push_back({"TTabSheet", "CreditSht", "DetailPctr", "信用证", 4, 24, 756, sheet});
    rows.push_back({"TOvWebBrowser", "wbCredit", "CreditSht", "", 0, 0, 756, sheet});
  }
  if (place.flow) {
    rows.push_back({"TTabSheet", "FlowSht", "DetailPctr", "业务流程", 4, 24, 756, sheet});
    rows.push_back({"TOvListView", "FlowLv", "FlowSht", "", 0, 0, 756, sheet});
  }
  rows.push_back({"TTabSheet", "AttachSht", "DetailPctr", "附件", 4, 24, 756, sheet});
  rows.push_back({"TOvListView", "AttachLv", "AttachSht", "", 0, 0, 756, buttons - 5});
  rows.push_back({"TOvButton", "DownloadBtn", "AttachSht", "下载(&D)", 590, buttons, 80, 23});
  // ViewBtn ends at 676+80=756, the sheet's width, with DownloadBtn ending 6 pixels to its left at
  // 670.
  rows.push_back({"TOvButton", "ViewBtn", "AttachSht", "查看(&V)", 676, buttons, 80, 23});
  return rows;
}

void AddFlowColumns(TOvListView* list) {
  list->AddColumn("", 120);
  list->AddColumn("", 300);
}

void AddAttachmentColumns(TOvListView* list) { AddListColumns(list, AttachmentListColumns()); }

DetailPages::DetailPages(const DetailSheets& sheets, DetailRenderer detail, DetailRenderer credit)
    : sheets_(sheets), detail_renderer_(std::move(detail)), credit_renderer_(std::move(credit)) {}

DetailPages::DetailPages(const TComponent& form, const DetailPagesPlace& place,
                         DetailRenderer detail, DetailRenderer credit)
    : DetailPages(BindSheets(form, place), std::move(detail), std::move(credit)) {
  // Flow columns are added only when the flow sheet was bound; the attachment list always exists.
  if (sheets_.flow_list != nullptr) AddFlowColumns(sheets_.flow_list);
  AddAttachmentColumns(sheets_.attach_list);
  sheets_.pages->SetActivePage(sheets_.detail);
  sheets_.download->SetEnabled(false);
  sheets_.view->SetEnabled(false);
}

void DetailPages::Reset() {
  // Reset clears the caches as well, unlike Blank, so nothing cached for an earlier request is
  // handed to the renderers or the flow query.
  detail_cache_.clear();
  credit_cache_.clear();
  flow_cache_.clear();
  reqnbr_.clear();
  ClearPages();
}

void DetailPages::ClearPages() {
  sheets_.web->Navigate("about:blank");
  if (sheets_.credit_web != nullptr) sheets_.credit_web->Navigate("about:blank");
  if (sheets_.flow_list != nullptr) sheets_.flow_list->Clear();
}

void DetailPages::Blank() {
  reqnbr_.clear();
  ClearPages();
  HideOptionalPages();
}

void DetailPages::LeaveOptionalPages() {
  TTabSheet* active = sheets_.pages->ActivePage();
  // Only the attachment and credit sheets are left; an active flow sheet stays active even though
  // ClearPages has emptied it.
  if (active == sheets_.attach || (sheets_.credit != nullptr && active == sheets_.credit)) {
    sheets_.pages->SetActivePage(sheets_.detail);
  }
}

void DetailPages::HideOptionalPages() {
  LeaveOptionalPages();
  sheets_.attach->SetTabVisible(false);
  if (sheets_.credit != nullptr) sheets_.credit->SetTabVisible(false);
}

void DetailPages::Select(const std::string& reqnbr, bool has_attachments, bool has_credit) {
  reqnbr_ = reqnbr;
  ClearPages();
  // The attachment list is cleared here but not in ClearPages, so Blank and Reset leave its rows
  // in place.
  sheets_.attach_list->Clear();
  // With the list now empty, this disables Download and View until a file is selected.
  AttachmentSelectionChanged();
  // The active page is moved off a tab before that tab is hidden, so a hidden sheet never stays
  // active.
  if (!has_attachments && sheets_.pages->ActivePage() == sheets_.attach) {
    sheets_.pages->SetActivePage(sheets_.detail);
  }
  sheets_.attach->SetTabVisible(has_attachments);
  if (sheets_.credit != nullptr) {
    if (!has_credit && sheets_.pages->ActivePage() == sheets_.credit) {
      sheets_.pages->SetActivePage(sheets_.detail);
    }
    sheets_.credit->SetTabVisible(has_credit);
  }
  LoadActivePage();
}

void DetailPages::LoadActivePage() {
  // With no request selected, whether before Select or after Blank or Reset, nothing is loaded.
  if (reqnbr_.empty()) return;
  TTabSheet* page = sheets_.pages->ActivePage();
  if (page == sheets_.detail) {
    Common::StatusScope status("OVCD088");
    detail_renderer_(reqnbr_, detail_cache_, sheets_.web);
  } else if (sheets_.flow != nullptr && page == sheets_.flow) {
    Common::StatusScope status("OVCD089");
    Common::QueryFlow(reqnbr_, flow_cache_, sheets_.flow_list);
  } else if (page == sheets_.attach) {
    Common::StatusScope status("OVCD090");
    // Attachments are queried again on every activation; unlike the other sheets, no cache is
    // passed.
    Common::QueryFileInfo(reqnbr_, "", sheets_.attach_list);
  } else if (sheets_.credit != nullptr && page == sheets_.credit && credit_renderer_) {
    Common::StatusScope status("OVCD088");
    credit_renderer_(reqnbr_, credit_cache_, sheets_.credit_web);
  }
}

void DetailPages::AttachmentSelectionChanged() {
  bool any = sheets_.attach_list->SelCount() > 0;
  sheets_.download->SetEnabled(any);
  sheets_.view->SetEnabled(any);
}

void DetailPages::ViewAttachment() {
  TListItem* file = sheets_.attach_list->Selected();
  if (file == nullptr) return;
  // The selected row's number and name columns are what identify the file.
  Common::ViewFile(file->ColumnText(kAttachmentNumberColumn),
                   file->ColumnText(kAttachmentNameColumn));
}

void DetailPages::DownloadAttachment(HWND owner) {
  TListItem* file = sheets_.attach_list->Selected();
  if (file == nullptr) return;
  Common::DownloadFile(owner, file->ColumnText(kAttachmentNumberColumn),
                       file->ColumnText(kAttachmentNameColumn));
}
