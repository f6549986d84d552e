// The attachment list, view and download entry points of the processing and query forms, over
// TFileTransfer. A file the bank keeps is downloaded once into the host's temporary directory
// ("SYS:LOCALFILE:TEMPDIR") and serves every later view and save of the same file number.
#ifndef OV_CREDIT_FORMS_ATTACHMENT_SERVICE_H_
#define OV_CREDIT_FORMS_ATTACHMENT_SERVICE_H_

#include <windows.h>

#include <string>

#include "credit/forms/list_columns.h"

class TOvListView;

// The columns of an attachment list: file name (FILNAM) and description (FILNAR), then hidden
// the file number (IFSNBR), type code (IFSTYP), local path (FILPTH) and file filter (FILFLT).
const ListColumns& AttachmentListColumns();
constexpr int kAttachmentNameColumn = 0;
constexpr int kAttachmentNumberColumn = 2;

namespace Common {

// Replaces the rows of `list` by the attachments of request `reqnbr` of type code `type` ("" for
// every type). The hidden columns hold the type (the given one, else the type whose extensions
// name the file), the path a download is kept under and the type's filter. Raises what the
// exchange raises, the list then being empty.
void QueryFileInfo(const std::string& reqnbr, const std::string& type, TOvListView* list);

// Opens the file with the shell's default program, downloading it first when it is not kept
// yet. Raises what the download raises, and "无法打开文件" when the shell cannot open it.
void ViewFile(const std::string& file_number, const std::string& file_name);

// Saves the file under a name the person picks in a save dialog titled with the text of
// "OVMF139" (nothing happens when they cancel); the kept file is copied, downloaded first when
// there is none. Raises what the download raises, and "OVMF014" when the copy fails.
void DownloadFile(HWND owner, const std::string& file_number, const std::string& file_name);

// The path (ANSI) a file is kept under: the temporary directory, then CachedFileName of its
// number and name, so that no name from the bank or a person reaches outside the directory.
std::string CachedFilePath(const std::string& file_number, const std::string& file_name);

}  // namespace Common

#endif  // OV_CREDIT_FORMS_ATTACHMENT_SERVICE_H_
