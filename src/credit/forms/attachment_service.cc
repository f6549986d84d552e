#include "credit/forms/attachment_service.h"

#include "base/ov_exception.h"
#include "toolkit/list_view.h"

namespace {

bool g_installed = false;
AttachmentService g_service = {};

const char kNotAvailable[] = "附件服务不可用";

}  // namespace

void SetAttachmentService(const AttachmentService* service) {
  g_installed = service != nullptr;
  g_service = service != nullptr ? *service : AttachmentService{};
}

namespace Common {

void QueryFileInfo(const std::string& reqnbr, const std::string& kind, TOvListView* list) {
  if (g_installed && g_service.query_file_info) {
    g_service.query_file_info(reqnbr, kind, list);
  } else if (list != nullptr) {
    list->Clear();
  }
}

void ViewFile(const std::string& file_number, const std::string& file_name) {
  if (!g_installed || !g_service.view_file) throw EOvException(kNotAvailable);
  g_service.view_file(file_number, file_name);
}

void DownloadFile(HWND owner, const std::string& file_number, const std::string& file_name) {
  if (!g_installed || !g_service.download_file) throw EOvException(kNotAvailable);
  g_service.download_file(owner, file_number, file_name);
}

}  // namespace Common
