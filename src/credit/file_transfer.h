// TFileTransfer: files kept by the bank for a business item (attachments, an application's
// contents document), reached through information-file numbers.
//
// Content travels in one of two ways: a file registered with a file set lives in the image
// service ("HUNEWSET", "HUIMGUPD", "HUQRYIMG"); a file without one is read back with "NTRCVIFS"
// as Base64 text. Every exchange goes through g_OvCom; failures raise EOvException with a text or
// a message code, nothing is retried.
#ifndef OV_CREDIT_FILE_TRANSFER_H_
#define OV_CREDIT_FILE_TRANSFER_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/record.h"
#include "message/ini_plus.h"

// One file type of the system parameter section "FILETRANSFER", whose entries read
// code=name:filter:kind:maximum length:extensions:local information file.
struct FileType {
  std::string code;                     // "类型名称", sent as IFSTYP
  std::string name;                     // "类型中文名", shown and used in messages
  std::string filter;                   // "文件过滤", of the file dialogs
  std::string kind;                     // "文件种类"
  uint64_t max_length = 0;              // "最大长度" in bytes; 0 sets no limit
  std::vector<std::string> extensions;  // "文件后缀", lower case, no dots
  std::string local_info_file;          // "本地信息文件名"
};

// Parses one entry. Extensions are separated by ",", ";" or blanks and may be written ".pdf" or
// "*.pdf"; a missing or unreadable length sets no limit.
FileType ParseFileType(const std::string& code, const std::string& entry);

// True when the extension of `path` is one of the type's, compared without regard to ASCII case.
bool HasAllowedExtension(const FileType& type, const std::string& path);

class TFileTransfer {
 public:
  // Reads the file type table once from g_SysProperty (empty without one).
  TFileTransfer();

  // The type of a code; null when the table lacks it.
  const FileType* FindType(const std::string& code) const;
  // The first type whose extensions include the extension of `file_name`; null when none does.
  const FileType* TypeOfFile(const std::string& file_name) const;

  // Uploads the file at `path` (ANSI) as type `type` for business key `key` and returns the new
  // file number. Refuses, before anything is sent: with "OVMF146  ;" + type name a file whose
  // extension the type does not list; with "OVCD316" a file whose name the bank's messages
  // cannot carry (" ;" or a line-break escape mark in it), with "OVMF150  ;FILNAR" such a
  // description. Reads the file once ("OVMF111" unreadable, "OVMF112  ;" +
  // path empty, "OVMF147  ;" + type name too long) and reports the length of what it sent. Raises
  // "上传文件失败！" when the image service fails and "上传文件失败" when the registration does.
  std::string UploadFile(const std::string& type, const std::string& key, const std::string& path,
                         const std::string& description);
  // Uploads `text` as an information file of `type` ("LCCONT": an application's contents
  // document, `key` its YURREF) and returns the new file number. Failures as UploadFile.
  std::string UploadText(const std::string& type, const std::string& key, const std::string& text);

  // The registered files of `key` ("NTATHRCVZ" records: IFSNBR, FILLEN, FILNAM, FILNAR), of one
  // type or, with `type` "", of every type.
  Records QueryFiles(const std::string& type, const std::string& key);

  // The bytes of file `ifsnbr`. Raises "下载失败" when the image service fails, "OVMF113" when
  // the bank's Base64 text is shorter than its FILLEN, "文件数据不是有效的Base64编码" when the
  // text is not Base64.
  std::string DownloadBytes(const std::string& ifsnbr);
  // The same as text (the contents document of an application).
  std::string DownloadText(const std::string& ifsnbr);
  // Downloads file `ifsnbr` into `path` (ANSI), which must not exist yet: the content is written
  // to a new file of a unique name beside it and then moved to `path` without replacing anything,
  // so `path` never shows half a file. Answers false (nothing written) when `path` appeared in the
  // meantime; raises what DownloadBytes raises and "OVMF016" when the file cannot be written.
  bool DownloadFile(const std::string& ifsnbr, const std::string& path);

  // Deletes file `ifsnbr`: its content in the image service, its registration and its number.
  // Raises "删除文件失败".
  void DeleteFile(const std::string& ifsnbr);

 private:
  const FileType& RequireType(const std::string& code) const;
  std::string Upload(const FileType& type, const std::string& key, const std::string& file_name,
                     const std::string& description, const std::string& bytes);
  std::string StoreInImageService(const std::string& file_name, const std::string& bytes);
  std::string ReadFromImageService(const std::string& filset);
  std::string ReadKeptFile(const std::string& ifsnbr);
  std::string FileSetOf(const std::string& ifsnbr);

  std::map<std::string, FileType> types_;
};

// Writes `bytes` to the new file `path` as DownloadFile does; false when `path` exists.
// Raises "OVMF016" with the reason (disk full, no permission, file in use, no folder, or the
// system's error code) when the file cannot be written.
bool WriteNewFile(const std::string& path, const std::string& bytes);

#endif  // OV_CREDIT_FILE_TRANSFER_H_
