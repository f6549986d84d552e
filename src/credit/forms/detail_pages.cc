#include "credit/forms/detail_pages.h"

#include "credit/forms/attachment_service.h"
#include "credit/forms/list_columns.h"
#include "hostlink/common.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

void AddFlowColumns(TOvListView* list) {
  list->AddColumn("", 120);
  list->AddColumn("", 300);
}

void AddAttachmentColumns(TOvListView* list) { AddListColumns(list, AttachmentListColumns()); }

DetailPages::DetailPages(const DetailSheets& sheets, DetailRenderer detail, DetailRenderer credit)
    : sheets_(sheets), detail_renderer_(std::move(detail)), credit_renderer_(std::move(credit)) {}

void DetailPages::Reset() {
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
  sheets_.attach_list->Clear();
  AttachmentSelectionChanged();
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
  Common::ViewFile(file->ColumnText(kAttachmentNumberColumn),
                   file->ColumnText(kAttachmentNameColumn));
}

void DetailPages::DownloadAttachment(HWND owner) {
  TListItem* file = sheets_.attach_list->Selected();
  if (file == nullptr) return;
  Common::DownloadFile(owner, file->ColumnText(kAttachmentNumberColumn),
                       file->ColumnText(kAttachmentNameColumn));
}
