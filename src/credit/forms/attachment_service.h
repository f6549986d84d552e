// The attachment list, view and download entry points the processing and query forms call.
// Each is pluggable: until the attachment service is installed, the list stays empty and viewing
// or downloading reports that attachments are not available.
#ifndef OV_CREDIT_FORMS_ATTACHMENT_SERVICE_H_
#define OV_CREDIT_FORMS_ATTACHMENT_SERVICE_H_

#include <windows.h>

#include <string>

class TOvListView;

// The hooks behind the entry points.
struct AttachmentService {
  void (*query_file_info)(const std::string& reqnbr, const std::string& kind, TOvListView* list);
  void (*view_file)(const std::string& file_number, const std::string& file_name);
  void (*download_file)(HWND owner, const std::string& file_number, const std::string& file_name);
};
// Installs the service (copied); null restores the empty one.
void SetAttachmentService(const AttachmentService* service);

namespace Common {

// Lists the attachments of request `reqnbr` (file kind `kind`, "" for all) into `list`.
void QueryFileInfo(const std::string& reqnbr, const std::string& kind, TOvListView* list);
// Opens a file of the bank with the shell's program.
void ViewFile(const std::string& file_number, const std::string& file_name);
// Saves a file of the bank under a name the user picks.
void DownloadFile(HWND owner, const std::string& file_number, const std::string& file_name);

}  // namespace Common

#endif  // OV_CREDIT_FORMS_ATTACHMENT_SERVICE_H_
