/*
 * Moves files between the client and the bank. An upload reserves a file number, stores the bytes
 * Base64-encoded in the image service and then registers the name, length and image set under that
 * number. Downloads and deletions look up the set registered for a number: with a set, they go
 * through the image service in two queries, and without one the bytes are read from the bank's own
 * file store. File types come from the FILETRANSFER system parameter when the object is built.
 * Every exchange passes through Send and the global communication object.
 */
#include "credit/file_transfer.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "base/ov_exception.h"
#include "comm/ov_com.h"
#include "credit/image_frame.h"
#include "credit/local_file_name.h"
#include "credit/message_text.h"
#include "crypto/base64.h"
#include "hostlink/bank_date.h"
#include "hostlink/log.h"
#include "hostlink/sys_command.h"
#include "message/carried_text.h"
#include "message/ov_types.h"
#include "refdata/sys_property.h"
#include "resources/data_text.h"
#include "resources/localize.h"

namespace {

// Ordinary requests use this channel; only the Base64 image upload in Send uses
// kImageUploadChannel.
constexpr int kBusinessChannel = 2002;
constexpr int kImageUploadChannel = 2010;
const char kAnyKey[] = "********************";  // twenty asterisks: no business key
const char kImageGroup[] = "0001";
// Years the image service keeps a file before it may drop it.
constexpr int kImageKeepYears = 5;

const char kUploadImageFailed[] = "上传文件失败！";
const char kUploadFailed[] = "上传文件失败";
const char kDownloadFailed[] = "下载失败";
const char kDeleteFailed[] = "删除文件失败";
const char kNotBase64[] = "文件数据不是有效的Base64编码";
// A file name the bank's messages cannot carry; the name itself cannot be the message's
// parameter, which is cut at the same separator.
const char kMsgNameNotCarried[] = "OVCD316";

// One exchange through the record set the host's library checks value by value.
TIniPlus Send(const std::string& transaction, TIniPlus& request, bool base64 = false) {
  // Without a communication object the call raises OVFR036 before any request is built.
  if (g_OvCom == nullptr) throw EOvException("OVFR036");
  OvIniPlus out, in;
  // The request is copied as text into the library's record set and the answer copied back, so
  // callers only handle TIniPlus.
  out.LoadText(request.ToStream(), false);
  if (base64) {
    g_OvCom->CommBase64(kImageUploadChannel, transaction, out, in);
  } else {
    g_OvCom->Comm(kBusinessChannel, transaction, out, in);
  }
  TIniPlus answer;
  answer.LoadStream(in.ToText(), false);
  return answer;
}

TIniPlus OneRecord(const std::string& section, const TIniPlus::Record& record) {
  TIniPlus request;
  // The single record is put at index 0 of the section.
  request.PutProperty(section, record, 0);
  return request;
}

// Runs `step`, raising `text` in place of whatever it raises (the cause goes to the log).
template <typename Step>
auto Translated(const char* text, Step step) -> decltype(step()) {
  // Only EOvException is replaced, and its message goes to the log first; any other exception
  // passes through unchanged.
  try {
    return step();
  } catch (const EOvException& e) {
    LogError("TFileTransfer", std::string(text) + "：" + e.Message());
    throw EOvException(text);
  }
}

std::string ContextText(const std::string& key) {
  // A context value that cannot be read answers "" instead of raising, so the request carries an
  // empty user number.
  try {
    return SysCommand::ReadText(key);
  } catch (const EOvException&) {
    return "";
  }
}

std::string LowerAscii(std::string text) {
  // Only A to Z are changed. Bytes of 0x80 and above stay as they are, so GBK double-byte
  // characters are not altered.
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The date until which the image service keeps a file: today's date some years on (29 February
// becomes the 28th when the later year has none).
std::string KeepUntil() {
  // Example: today 20240229 plus five years is 2029, which is not a leap year, so the result is
  // "20290228"; today 20240105 gives "20290105".
  std::string today = BankToday();
  int year = std::atoi(today.substr(0, 4).c_str()) + kImageKeepYears;
  std::string month_day = today.substr(4);
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month_day == "0229" && !leap) month_day = "0228";
  return std::to_string(year) + month_day;
}

bool IsDecimal(const std::string& text) {
  // The 18-digit cap keeps strtoull within range. Signs, spaces and the empty string are all
  // refused.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The whole file of an upload of `type`, read once; raises "OVMF111" when it cannot be read and
// "OVMF147" when it is longer than the type allows: by the size the file system gives, before
// anything is read, and again while reading, should the file have grown meanwhile.
std::string ReadUploadFile(const std::string& path, const FileType& type) {
  // The file is opened without sharing, so no other handle can write to it while it is read.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw EOvException("OVMF111");
  const unsigned long long most = type.max_length;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  const unsigned long long size = (static_cast<unsigned long long>(high) << 32) | low;
  // A max_length of 0 means no limit. When GetFileSize reports INVALID_FILE_SIZE, this early check
  // is skipped and only the read loop's check applies.
  if (most > 0 && low != INVALID_FILE_SIZE && size > most) {
    CloseHandle(file);
    throw EOvException("OVMF147  ;" + type.name);
  }
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  bool ok = true;
  // Up to the end of the file as it is read, whatever its size was a moment before.
  while ((ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr) != FALSE) && read > 0) {
    bytes.append(buffer, read);
    // Reading stops at the first chunk that passes the limit. With a limit of 1024, one 65536-byte
    // chunk is enough to stop it.
    if (most > 0 && bytes.size() > most) break;
  }
  CloseHandle(file);
  // A read error is reported as OVMF111 even when the length was also exceeded.
  if (!ok) throw EOvException("OVMF111");
  if (most > 0 && bytes.size() > most) throw EOvException("OVMF147  ;" + type.name);
  return bytes;
}

// Why the last file operation failed, in the person's words.
std::string LastErrorReason() {
  const DWORD error = GetLastError();
  switch (error) {
    case ERROR_DISK_FULL:
      return MessageText("OVCD311");
    case ERROR_ACCESS_DENIED:
      return MessageText("OVCD312");
    case ERROR_SHARING_VIOLATION:
      return MessageText("OVCD313");
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
      return MessageText("OVCD314");
    default:
      // Any other error code is put into the message as its number.
      return MessageText("OVCD315  ;" + std::to_string(error));
  }
}

// Must be called while the last-error value still belongs to the failed call, since
// LastErrorReason reads it through GetLastError.
[[noreturn]] void WriteFailed() { throw EOvException("OVMF016  ;" + LastErrorReason()); }

// A name beside `path` that no other download of this or another process takes.
std::string UniqueSibling(const std::string& path, unsigned attempt) {
  // The process id, a process-wide atomic counter and the tick count plus the attempt number keep
  // names apart between threads, processes and retries.
  static std::atomic<unsigned> counter{0};
  // Everything before the base name, separator included; for example, "C:\\d\\a.pdf" gives
  // "C:\\d\\".
  std::string dir = path.substr(0, path.size() - BaseNameOf(path).size());
  return dir + "~ovdl-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++) +
         "-" + std::to_string(GetTickCount() + attempt) + ".part";
}

}  // namespace

FileType ParseFileType(const std::string& code, const std::string& entry) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t colon = entry.find(':', start);
    // On the last field, colon is npos and substr takes the rest of the entry.
    parts.push_back(entry.substr(start, colon == std::string::npos ? colon : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  // Missing fields are padded with empty strings, and fields past the sixth are dropped.
  parts.resize(6);
  FileType type;
  type.code = code;
  type.name = parts[0];
  type.filter = parts[1];
  type.kind = parts[2];
  // A length that is empty or not all digits becomes 0, which the upload checks treat as no limit.
  type.max_length = IsDecimal(parts[3]) ? std::strtoull(parts[3].c_str(), nullptr, 10) : 0;
  std::string word;
  // The appended comma flushes the last word. A word made only of "*" and "." has nothing left
  // after skipping and is dropped.
  for (char c : parts[4] + ",") {
    if (c == ',' || c == ';' || c == ' ') {
      size_t skip = word.find_first_not_of("*.");
      if (skip != std::string::npos) type.extensions.push_back(LowerAscii(word.substr(skip)));
      word.clear();
    } else {
      word += c;
    }
  }
  type.local_info_file = parts[5];
  return type;
}

bool HasAllowedExtension(const FileType& type, const std::string& path) {
  std::string extension = LowerAscii(ExtensionOf(path));
  // A path without an extension is refused even when the type lists none.
  if (extension.empty()) return false;
  for (const std::string& allowed : type.extensions) {
    if (allowed == extension) return true;
  }
  return false;
}

// Writes to a unique sibling file and then moves it onto path. MoveFileA does not replace an
// existing file, so when the target is taken the existing file stays and the function answers
// false. Every other failure raises OVMF016 with its reason.
bool WriteNewFile(const std::string& path, const std::string& bytes) {
  std::string temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Up to 16 names are tried. CREATE_NEW never opens an existing file, and any error other than
  // ERROR_FILE_EXISTS ends the attempts at once.
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 16; ++attempt) {
    temp = UniqueSibling(path, attempt);
    file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) WriteFailed();
  DWORD written = 0;
  // The write is a single WriteFile call with a DWORD length, so content of 4 GiB or more fails
  // here.
  bool ok = bytes.size() <= 0xFFFFFFFFu &&
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  // The reason is kept before CloseHandle and the later calls can overwrite the last-error value.
  DWORD reason = ok ? ERROR_SUCCESS : GetLastError();
  // The handle is closed even after a failed write, and a failed close also counts as a failure.
  ok = CloseHandle(file) && ok;
  if (ok && MoveFileA(temp.c_str(), path.c_str())) return true;
  // When writing and closing both succeeded, the failure came from MoveFileA.
  if (reason == ERROR_SUCCESS) reason = GetLastError();
  // The sibling file is removed on every failed path once it has been created.
  DeleteFileA(temp.c_str());
  // Only a complete write whose move found the target already taken answers false.
  if (ok && reason == ERROR_ALREADY_EXISTS) return false;
  // Restored because DeleteFileA may have changed the last-error value that WriteFailed reads.
  SetLastError(reason);
  WriteFailed();
}

TFileTransfer::TFileTransfer() {
  // Without system properties the table stays empty, and every RequireType raises OVMF146.
  if (g_SysProperty == nullptr) return;
  for (const auto& [code, entry] : g_SysProperty->GetSysParam("FILETRANSFER")) {
    types_[code] = ParseFileType(code, entry);
  }
}

const FileType* TFileTransfer::FindType(const std::string& code) const {
  auto found = types_.find(code);
  return found == types_.end() ? nullptr : &found->second;
}

const FileType* TFileTransfer::TypeOfFile(const std::string& file_name) const {
  // The first type, in the table's iteration order, whose extensions include the file's extension.
  for (const auto& [code, type] : types_) {
    if (HasAllowedExtension(type, file_name)) return &type;
  }
  return nullptr;
}

const FileType& TFileTransfer::RequireType(const std::string& code) const {
  const FileType* type = FindType(code);
  if (type == nullptr) throw EOvException("OVMF146  ;" + code);
  return *type;
}

std::string TFileTransfer::UploadFile(const std::string& type_code, const std::string& key,
                                      const std::string& path, const std::string& description) {
  // All checks run before Upload, so a refused file never reserves a file number at the bank.
  const FileType& type = RequireType(type_code);
  if (!HasAllowedExtension(type, path)) {
    throw EOvException("OVMF146  ;" + LocalizedText(type.name));
  }
  // The name and description travel as record-set values: one they cannot carry is refused
  // here, before a file number is reserved at the bank.
  if (HoldsRecordSeparator(BaseNameOf(path))) throw EOvException(kMsgNameNotCarried);
  if (HoldsRecordSeparator(description)) RaiseNotCarried("FILNAR");
  // Raises OVMF111 or OVMF147 from ReadUploadFile, and an empty file is refused just below with
  // its path.
  std::string bytes = ReadUploadFile(path, type);
  if (bytes.empty()) throw EOvException("OVMF112  ;" + path);
  return Upload(type, key, BaseNameOf(path), description, bytes);
}

std::string TFileTransfer::UploadText(const std::string& type_code, const std::string& key,
                                      const std::string& text) {
  const FileType& type = RequireType(type_code);
  // Example: key "K1" with first extension "pdf" gives "K1.pdf". An empty key uses the type code,
  // and a type without extensions leaves the name bare.
  std::string name = key.empty() ? type.code : key;
  if (!type.extensions.empty()) name += "." + type.extensions.front();
  // The type's name is the host's GBK; the description joins the request in the user's code page.
  return Upload(type, key, name, GbkToUserText(type.name), text);
}

std::string TFileTransfer::Upload(const FileType& type, const std::string& key,
                                  const std::string& file_name, const std::string& description,
                                  const std::string& bytes) {
  // Checked here as well because UploadText sends bytes that never pass through ReadUploadFile.
  if (type.max_length > 0 && bytes.size() > type.max_length) {
    throw EOvException("OVMF147  ;" + LocalizedText(type.name));
  }
  TIniPlus reserve =
      OneRecord("NTREQIFSX", {{"IFSTYP", type.code}, {"IFSKEY", key.empty() ? kAnyKey : key}});
  // An empty key goes out as kAnyKey. Without a file number the upload stops before the image
  // service is touched.
  std::string ifsnbr = Send("NTREQSND", reserve).GetField("NTIFSNBRY", "IFSNBR", 0);
  if (ifsnbr.empty()) throw EOvException(kUploadFailed);
  std::string filset =
      Translated(kUploadImageFailed, [&] { return StoreInImageService(file_name, bytes); });
  // The length reported is the length of the bytes that were sent, never a second look at the
  // file, which may have changed since it was read.
  TIniPlus registration = OneRecord("NTATHSNDX", {{"IFSNBR", ifsnbr},
                                                  {"FILLEN", std::to_string(bytes.size())},
                                                  {"FILNAM", file_name},
                                                  {"FILNAR", description},
                                                  {"FILSET", filset}});
  // A failed registration is logged and raised as kUploadFailed; the number reserved above is not
  // released here.
  Translated(kUploadFailed, [&] { Send("NTATHSND", registration); });
  return ifsnbr;
}

std::string TFileTransfer::StoreInImageService(const std::string& file_name,
                                               const std::string& bytes) {
  // Read once and sent in both image requests.
  std::string user = ContextText("SYS:USER:USERNO");
  TIniPlus set = OneRecord("HUNEWSETX", {{"GRPNBR", kImageGroup},
                                         {"BBKNBR", "999"},
                                         {"DELTYP", "1"},
                                         {"DELDAT", KeepUntil()},
                                         {"SETFLG", "Y"},
                                         {"USRNBR", user},
                                         {"FILNAM", file_name},
                                         {"FILTYP", UpperAscii(ExtensionOf(file_name))},
                                         {"ZIPFLG", "N"},
                                         {"CODFLG", "Y"},
                                         {"CTLFLG", "Y"},
                                         {"MAGTYP", "0"},
                                         {"NOTPAD", ""},
                                         {"PISTYP", "1"}});
  // Creating the set answers the set id and a file id. Both are needed for the content upload, so
  // either one missing stops it.
  TIniPlus created = Send("HUNEWSET", set);
  std::string setfid = created.GetField("HUNEWSETZ", "SETFID", 0);
  std::string fileid = created.GetField("HUNEWSETZ", "FILEID", 0);
  if (setfid.empty() || fileid.empty()) throw EOvException(kUploadImageFailed);
  TIniPlus upload = OneRecord(
      "HUIMGUPDX", {{"OPRCOD", "A"}, {"SETFID", setfid}, {"FILEID", fileid}, {"USRNBR", user}});
  // The content is Base64-encoded, cut into pieces by PutImageContent and sent over the image
  // channel.
  PutImageContent(Base64::Encode(bytes), upload);
  Send("HUIMGUPD", upload, true);
  return setfid;
}

Records TFileTransfer::QueryFiles(const std::string& type, const std::string& key) {
  TIniPlus request =
      OneRecord("NTATHRCVX", {{"IFSTYP", type}, {"IFSKEY", key.empty() ? kAnyKey : key}});
  TIniPlus answer = Send("NTATHRCV", request);
  Records files;
  // Each record of NTATHRCVZ becomes one Record; an answer without that section gives an empty
  // list.
  for (int i = 0; i < answer.GetSectionSize("NTATHRCVZ"); ++i) {
    Record file;
    answer.GetProperty(file, "NTATHRCVZ", i);
    files.push_back(file);
  }
  return files;
}

std::string TFileTransfer::FileSetOf(const std::string& ifsnbr) {
  TIniPlus request = OneRecord("NTATHSETX", {{"IFSNBR", ifsnbr}});
  return Send("NTATHSET", request).GetField("NTATHSETZ", "FILSET", 0);
}

std::string TFileTransfer::DownloadBytes(const std::string& ifsnbr) {
  std::string filset = FileSetOf(ifsnbr);
  // A registered set means the bytes are in the image service. Without one they are read from the
  // bank's own file store under the file number.
  if (!filset.empty()) {
    return Translated(kDownloadFailed, [&] { return ReadFromImageService(filset); });
  }
  return ReadKeptFile(ifsnbr);
}

std::string TFileTransfer::ReadFromImageService(const std::string& filset) {
  // The first query, with S and N, finds the file id within the set; the second, with F and Y,
  // returns that file's content.
  TIniPlus query = OneRecord(
      "HUQRYIMGX", {{"GRPNBR", kImageGroup}, {"FILEID", filset}, {"QRYTYP", "S"}, {"FILFLG", "N"}});
  std::string fileid = Send("HUQRYIMG", query).GetField("HUQRYIMGZ", "FILEID", 0);
  if (fileid.empty()) throw EOvException(kDownloadFailed);
  TIniPlus read = OneRecord(
      "HUQRYIMGX", {{"GRPNBR", kImageGroup}, {"FILEID", fileid}, {"QRYTYP", "F"}, {"FILFLG", "Y"}});
  TIniPlus answer = Send("HUQRYIMG", read);
  std::string encoded, bytes;
  // TakeImageContent refuses content shorter than the length it announces, and that is raised as
  // OVMF113.
  if (!TakeImageContent(answer, &encoded)) throw EOvException("OVMF113");
  if (!Base64::TryDecodeStrict(encoded, &bytes)) throw EOvException(kNotBase64);
  return bytes;
}

std::string TFileTransfer::ReadKeptFile(const std::string& ifsnbr) {
  TIniPlus request = OneRecord("NTIFSNBRY", {{"IFSNBR", ifsnbr}});
  TIniPlus answer = Send("NTRCVIFS", request);
  std::string joined;
  for (int i = 0; i < answer.GetSectionSize("NTFILDTAY"); ++i) {
    joined += answer.GetField("NTFILDTAY", "FILDTA", i);
  }
  // FILLEN counts the Base64 characters; what lies beyond it is not part of the file.
  std::string fillen = answer.GetField("NTRCVIFSZ", "FILLEN", 0);
  // A FILLEN that is missing or not all digits is raised as OVMF113.
  if (!IsDecimal(fillen)) throw EOvException("OVMF113");
  unsigned long long length = std::strtoull(fillen.c_str(), nullptr, 10);
  // Example: FILLEN 8 with 12 characters joined decodes only the first 8, while 6 characters
  // joined is refused.
  if (joined.size() < length) throw EOvException("OVMF113");
  std::string bytes;
  if (!Base64::TryDecodeStrict(joined.substr(0, length), &bytes)) {
    throw EOvException(kNotBase64);
  }
  return bytes;
}

// Gives back the same bytes DownloadBytes returns.
std::string TFileTransfer::DownloadText(const std::string& ifsnbr) { return DownloadBytes(ifsnbr); }

bool TFileTransfer::DownloadFile(const std::string& ifsnbr, const std::string& path) {
  // Answers false only when a file already exists at path; the download itself and other write
  // failures raise.
  return WriteNewFile(path, DownloadBytes(ifsnbr));
}

void TFileTransfer::DeleteFile(const std::string& ifsnbr) {
  // Steps run in order: the image service files, then the registration, then the number. The first
  // failure stops the rest and is raised as kDeleteFailed.
  Translated(kDeleteFailed, [&] {
    std::string filset = FileSetOf(ifsnbr);
    if (!filset.empty()) {
      TIniPlus query = OneRecord(
          "HUQRYIMGX",
          {{"GRPNBR", kImageGroup}, {"FILEID", filset}, {"QRYTYP", "S"}, {"FILFLG", "N"}});
      TIniPlus files = Send("HUQRYIMG", query);
      // One delete request goes out for each file the set query lists.
      for (int i = 0; i < files.GetSectionSize("HUQRYIMGZ"); ++i) {
        TIniPlus remove =
            OneRecord("HUIMGUPDX", {{"OPRCOD", "D"},
                                    {"SETFID", filset},
                                    {"FILEID", files.GetField("HUQRYIMGZ", "FILEID", i)},
                                    {"USRNBR", ContextText("SYS:USER:USERNO")}});
        Send("HUIMGUPD", remove);
      }
    }
    TIniPlus unregister = OneRecord("NTATHDLTX", {{"IFSNBR", ifsnbr}});
    Send("NTATHDLT", unregister);
    TIniPlus drop = OneRecord("NTIFSNBRY", {{"IFSNBR", ifsnbr}});
    Send("NTDLTIFS", drop);
  });
}
