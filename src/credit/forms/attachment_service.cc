#include "credit/forms/attachment_service.h"

#include "base/ov_exception.h"
#include "credit/file_transfer.h"
#include "credit/local_file_name.h"
#include "credit/message_text.h"
#include "hostlink/sys_command.h"
#include "toolkit/dialogs.h"
#include "toolkit/list_view.h"

namespace {

const ListColumns kAttachmentColumns = {{"文件名称", "FILNAM", 200}, {"文件描述", "FILNAR", 200},
                                        {"文件编号", "IFSNBR", 0},   {"类型代码", "IFSTYP", 0},
                                        {"路径", "FILPTH", 0},       {"文件过滤", "FILFLT", 0}};

// The temporary directory with a separator at its end.
std::string TempDirectory() {
  std::string dir = SysCommand::ReadText("SYS:LOCALFILE:TEMPDIR");
  if (dir.empty()) {
    char temp[MAX_PATH] = {};
    if (GetTempPathA(sizeof temp, temp) == 0) throw EOvException("OVMF014");
    dir = temp;
  }
  // A trail byte of the last character may look like "\": ask for the last component instead.
  if (!BaseNameOf(dir).empty()) dir += '\\';
  if (GetFileAttributesA(dir.c_str()) == INVALID_FILE_ATTRIBUTES) {
    CreateDirectoryA(dir.c_str(), nullptr);
  }
  return dir;
}

// The kept file of a number, downloaded when there is none yet. Another download that put the
// same file in place first is as good as this one.
std::string KeptFile(TFileTransfer& transfer, const std::string& file_number,
                     const std::string& file_name) {
  std::string path = Common::CachedFilePath(file_number, file_name);
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    transfer.DownloadFile(file_number, path);
  }
  return path;
}

}  // namespace

const ListColumns& AttachmentListColumns() { return kAttachmentColumns; }

namespace Common {

std::string CachedFilePath(const std::string& file_number, const std::string& file_name) {
  return TempDirectory() + CachedFileName(file_number, file_name);
}

void QueryFileInfo(const std::string& reqnbr, const std::string& type, TOvListView* list) {
  if (list == nullptr) return;
  list->Clear();
  TFileTransfer transfer;
  Records files = transfer.QueryFiles(type, reqnbr);
  list->BeginUpdate();
  for (Record& file : files) {
    const FileType* file_type =
        type.empty() ? transfer.TypeOfFile(file["FILNAM"]) : transfer.FindType(type);
    file["IFSTYP"] = type.empty() && file_type != nullptr ? file_type->code : type;
    file["FILPTH"] = CachedFilePath(file["IFSNBR"], file["FILNAM"]);
    file["FILFLT"] = file_type != nullptr ? MessageText(file_type->filter) : "";
    AddRecordRow(list, file, kAttachmentColumns);
  }
  list->EndUpdate();
}

void ViewFile(const std::string& file_number, const std::string& file_name) {
  TFileTransfer transfer;
  std::string path = KeptFile(transfer, file_number, file_name);
  std::string dir = path.substr(0, path.size() - BaseNameOf(path).size());
  // The path goes to the shell as the file to open, never inside a command line.
  HINSTANCE done =
      ShellExecuteA(nullptr, "open", path.c_str(), nullptr, dir.c_str(), SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(done) <= 32) throw EOvException("无法打开文件");
}

void DownloadFile(HWND, const std::string& file_number, const std::string& file_name) {
  TFileTransfer transfer;
  const FileType* type = transfer.TypeOfFile(file_name);
  TOvSaveDialog dialog(nullptr);
  dialog.SetTitle(MessageText("OVMF139"));
  dialog.SetFilter(type != nullptr ? MessageText(type->filter) : "");
  dialog.SetFileName(SafeFileName(file_name));
  // Any file the person picks would become the attachment: an existing one is replaced only
  // once they say so.
  dialog.SetOverwritePrompt(true);
  if (!dialog.Execute()) return;
  std::string target = dialog.FileName();
  std::string kept = KeptFile(transfer, file_number, file_name);
  if (!CopyFileA(kept.c_str(), target.c_str(), FALSE)) throw EOvException("OVMF014");
}

}  // namespace Common
