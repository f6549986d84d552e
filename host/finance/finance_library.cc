// Exported entry points of the finance library: ordinals through GetOrdinalProc, and the named
// spreadsheet entries. Call shapes are listed in README.md beside this file.
#include <ovwin.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "body_text.h"
#include "finance_file.h"
#include "platform_file.h"
#include "record_check.h"
#include "session_language.h"
#include "workbook.h"

#define OV_FIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr size_t kErrorBufferSize = 256;

void SetError(char* errbuf, const std::string& text) {
  if (!errbuf) return;
  size_t n = std::min(text.size(), kErrorBufferSize - 1);
  std::memcpy(errbuf, text.data(), n);
  errbuf[n] = '\0';
}

void SetResult(char* result, ovfin::Result value) {
  if (result) std::memcpy(result, ovfin::ResultCode(value), 4);
}

char* NewBuffer(const std::string& data) {
  char* buffer = static_cast<char*>(std::malloc(data.size() + 1));
  if (!buffer) return nullptr;
  std::memcpy(buffer, data.data(), data.size());
  buffer[data.size()] = '\0';
  return buffer;
}

// Resolves the client path (the session's code page, as the platform opens it) or reports why it
// cannot be used.
bool Native(const char* path, std::string* native, char* errbuf) {
  if (path == nullptr || *path == '\0' || !OvTryNativePath(path, native)) {
    native->clear();
    SetError(errbuf, ovhostlang::Say("文件名无效", "Invalid file name"));
    return false;
  }
  return true;
}

int SaveWithFields(const char* path, const char* kind, const char* version, const char* data,
                   int length, const char* key, const std::map<std::string, std::string>& fields,
                   char* result, char* errbuf) {
  std::string native, error;
  if (!kind || !version || (!data && length > 0) || length < 0) {
    SetResult(result, ovfin::Result::kBadArgument);
    SetError(errbuf, ovhostlang::Say("保存业务文件的参数无效",
                                     "Invalid arguments for saving a business file"));
    return -1;
  }
  if (!Native(path, &native, errbuf)) {
    SetResult(result, ovfin::Result::kBadArgument);
    return -1;
  }
  ovfin::SaveRequest request{kind, version, std::string(data ? data : "", length), key ? key : "",
                             fields};
  ovfin::Result outcome = ovfin::SaveFile(native, request, &error);
  SetResult(result, outcome);
  if (outcome != ovfin::Result::kOk) SetError(errbuf, error);
  return outcome == ovfin::Result::kOk ? 0 : -1;
}

// 1: save a business file.
int FinSaveFile(const char* path, const char* kind, const char* version, const char* data,
                int length, const char* key, char* result, char* errbuf) {
  return SaveWithFields(path, kind, version, data, length, key, {}, result, errbuf);
}

// 14: save a business file with further header fields of the caller: `fields` holds
// "NAME=VALUE" lines (CR LF or LF separated), read back one by one with 13.
int FinSaveFileWithFields(const char* path, const char* kind, const char* version, const char* data,
                          int length, const char* key, const char* fields, char* result,
                          char* errbuf) {
  std::map<std::string, std::string> extra;
  const std::string text = fields ? fields : "";
  for (size_t pos = 0; pos < text.size();) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      SetResult(result, ovfin::Result::kBadArgument);
      SetError(errbuf, ovhostlang::Say("业务文件头字段无效：",
                                       "Invalid header field of the business file: ") +
                           line);
      return -1;
    }
    extra[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return SaveWithFields(path, kind, version, data, length, key, extra, result, errbuf);
}

// 2: load a business file; the body goes to a buffer released with ordinal 3.
int FinLoadFile(const char* path, const char* key, char** data, int* length, char* result,
                char* errbuf) {
  std::string native, body, error;
  if (!data || !length) {
    SetResult(result, ovfin::Result::kBadArgument);
    SetError(errbuf, ovhostlang::Say("参数无效", "Invalid arguments"));
    return -1;
  }
  if (!Native(path, &native, errbuf)) {
    SetResult(result, ovfin::Result::kBadArgument);
    return -1;
  }
  *data = nullptr;
  *length = 0;
  // What a save of this file killed midway left beside it goes first (the module loads its
  // store at start-up).
  ovfin::RemoveStaleTemporaries(native);
  ovfin::Result outcome = ovfin::LoadFile(native, key ? key : "", &body, &error);
  SetResult(result, outcome);
  if (outcome != ovfin::Result::kOk) {
    SetError(errbuf, error);
    return -1;
  }
  *data = NewBuffer(body);
  *length = static_cast<int>(body.size());
  return 0;
}

// 3: release a buffer handed out by this library.
void FinFreeBuffer(char* data) { std::free(data); }

// 4: record check. Answers 1 when all records are good, 0 when some are not (the report holds one
// line of error text per record, CR LF terminated), -1 when the type is unknown.
int FinCheckRecords(const char* type, const char* text, int length, char** report,
                    int* report_length, char* errbuf) {
  if (!type || (!text && length > 0) || length < 0 || !report || !report_length) {
    SetError(errbuf, ovhostlang::Say("参数无效", "Invalid arguments"));
    return -1;
  }
  std::vector<std::string> errors;
  bool good = ovfin::CheckRecords(type, std::string(text ? text : "", length), &errors);
  if (!good && errors.empty()) {
    SetError(errbuf, ovhostlang::Say("不支持的记录类型 ", "Unsupported record type ") + type);
    return -1;
  }
  std::string lines;
  for (const std::string& line : errors) lines += line + "\r\n";
  *report = NewBuffer(lines);
  *report_length = static_cast<int>(lines.size());
  return good ? 1 : 0;
}

// 5: description of a result code, in the session's language (kept per thread until the next
// call, as the caller reads it at once).
const char* FinResultText(const char* code) {
  static const struct {
    const char* code;
    const char* gbk;
    const char* english;
  } kTexts[] = {{"000", "成功", "Done"},
                {"101", "参数无效", "Invalid arguments"},
                {"102", "无法读取文件", "The file cannot be read"},
                {"103", "不是有效的业务文件", "Not a valid business file"},
                {"104", "文件不完整", "The file is incomplete"},
                {"105", "文件校验失败", "The file failed its check"},
                {"106", "缺少密钥", "Key missing"},
                {"107", "写文件失败", "Writing the file failed"}};
  thread_local std::string text;
  text = ovhostlang::Say("未知结果", "Unknown result");
  for (const auto& entry : kTexts) {
    if (code && std::strcmp(code, entry.code) == 0)
      text = ovhostlang::Say(entry.gbk, entry.english);
  }
  return text.c_str();
}

// 13: one header field of a file into `value` (at most size - 1 bytes).
int FinGetHeadFld(const char* path, const char* field, char* value, int size, char* errbuf) {
  std::string native, text, error;
  if (!field || !value || size <= 0) {
    SetError(errbuf, ovhostlang::Say("参数无效", "Invalid arguments"));
    return -1;
  }
  if (!Native(path, &native, errbuf)) return -1;
  if (ovfin::ReadHeaderField(native, field, &text, &error) != ovfin::Result::kOk) {
    SetError(errbuf, error);
    return -1;
  }
  if (text.size() >= static_cast<size_t>(size)) {
    SetError(errbuf, ovhostlang::Say("缓冲区太小", "Buffer too small"));
    return -1;
  }
  std::memcpy(value, text.c_str(), text.size() + 1);
  return 0;
}

// 6: the file kind (TYPE) of a file; 7: whether it is sealed (1), plain (0) or unreadable (-1).
int FinGetFileKind(const char* path, char* kind, int size, char* errbuf) {
  return FinGetHeadFld(path, "TYPE", kind, size, errbuf);
}

int FinIsSealed(const char* path, char* errbuf) {
  char mode[32];
  if (FinGetHeadFld(path, "MODE", mode, sizeof mode, errbuf) != 0) return -1;
  return std::strcmp(mode, "PLAIN") == 0 ? 0 : 1;
}

// 8, 9, 12: reserved; they do nothing and answer -1.
int FinReserved() { return -1; }

// Copies `data` into a caller buffer: with size too small only `needed` is set (answer 1).
int CopyOut(const std::string& data, char* out, int size, int* needed) {
  if (needed) *needed = static_cast<int>(data.size()) + 1;
  if (!out || size <= static_cast<int>(data.size())) return 1;
  std::memcpy(out, data.c_str(), data.size() + 1);
  return 0;
}

int WriteText(const char* path, const std::string& data, char* errbuf) {
  std::string native, error;
  if (!Native(path, &native, errbuf)) return -1;
  if (ovfin::WriteFileAtomically(native, data, &error) != ovfin::Result::kOk) {
    SetError(errbuf, error);
    return -1;
  }
  return 0;
}

int ReadText(const char* path, std::string* data, char* errbuf) {
  std::string native;
  if (!Native(path, &native, errbuf)) return -1;
  if (!ovfin::ReadWholeFile(native, data)) {
    SetError(errbuf, ovhostlang::Say("无法读取文件", "The file cannot be read"));
    return -1;
  }
  return 0;
}

}  // namespace

OV_FIN_EXPORT void* GetOrdinalProc(unsigned ordinal) {
  switch (ordinal) {
    case 1: return reinterpret_cast<void*>(&FinSaveFile);
    case 2: return reinterpret_cast<void*>(&FinLoadFile);
    case 3: return reinterpret_cast<void*>(&FinFreeBuffer);
    case 4: return reinterpret_cast<void*>(&FinCheckRecords);
    case 5: return reinterpret_cast<void*>(&FinResultText);
    case 6: return reinterpret_cast<void*>(&FinGetFileKind);
    case 7: return reinterpret_cast<void*>(&FinIsSealed);
    case 8:
    case 9:
    case 12:
      return reinterpret_cast<void*>(&FinReserved);
    case 13: return reinterpret_cast<void*>(&FinGetHeadFld);
    case 14:
      return reinterpret_cast<void*>(&FinSaveFileWithFields);
    default: return nullptr;
  }
}

OV_FIN_EXPORT int InitDll(char* errbuf) {
  SetError(errbuf, "");
  return 0;
}

OV_FIN_EXPORT int Save(const char* path, const char* data, int length, char* errbuf) {
  if ((!data && length > 0) || length < 0) {
    SetError(errbuf, ovhostlang::Say("参数无效", "Invalid arguments"));
    return -1;
  }
  return WriteText(path, std::string(data ? data : "", length), errbuf);
}

OV_FIN_EXPORT int Load(const char* path, char* out, int size, int* needed, char* errbuf) {
  std::string data;
  if (ReadText(path, &data, errbuf) != 0) return -1;
  return CopyOut(data, out, size, needed);
}

OV_FIN_EXPORT int SaveExcelFile(const char* path, const char* body, int length, char* errbuf) {
  std::string native, error;
  if ((!body && length > 0) || length < 0) {
    SetError(errbuf, ovhostlang::Say("参数无效", "Invalid arguments"));
    return -1;
  }
  if (!Native(path, &native, errbuf)) return -1;
  if (!ovfin::WriteWorkbook(native, std::string(body ? body : "", length), &error)) {
    SetError(errbuf, error);
    return -1;
  }
  return 0;
}

// Reads a workbook; a file that is no zip archive is read as the CSV text of earlier versions.
OV_FIN_EXPORT int LoadExcelFile(const char* path, char* out, int size, int* needed,
                                char* errbuf) {
  std::string native, content, body, error;
  if (ReadText(path, &content, errbuf) != 0 || !Native(path, &native, errbuf)) return -1;
  if (content.compare(0, 2, "PK") == 0) {
    if (!ovfin::ReadWorkbook(native, &body, &error)) {
      SetError(errbuf, error);
      return -1;
    }
    return CopyOut(body, out, size, needed);
  }
  if (!ovfin::CsvToBody(content, &body, &error)) {
    SetError(errbuf, error.empty()
                         ? ovhostlang::Say("不是有效的表格文件", "Not a valid workbook")
                         : ovhostlang::Filled(
                               ovhostlang::Say("表格中%1列的内容含有分隔符“ ;”或换行转义标记",
                                               "Column %1 of the workbook holds the separator \" "
                                               ";\" or a line-break escape token"),
                               error));
    return -1;
  }
  return CopyOut(body, out, size, needed);
}
