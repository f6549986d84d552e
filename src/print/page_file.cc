#include "print/page_file.h"

#include <ovwin.h>
#include <windows.h>

#include <cstdio>
#include <random>

#include "base/ov_exception.h"
#include "crypto/ov_crypt.h"
#include "hostlink/sys_command.h"
#include "message/whole_file.h"
#include "print/record_page.h"
#include "resources/data_text.h"
#include "resources/localize.h"

const char kEnglishTemplateFolder[] = "en";

namespace {

std::string WithBackslash(const std::string& dir) {
  if (dir.empty() || dir.back() == '\\' || dir.back() == '/') return dir;
  return dir + "\\";
}

std::string TimeStamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u%03u", now.wYear % 10000u,
                now.wMonth % 100u, now.wDay % 100u, now.wHour % 100u, now.wMinute % 100u,
                now.wSecond % 100u, now.wMilliseconds % 1000u);
  return text;
}

std::string RandomSuffix() {
  static std::random_device device;
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(device()));
  return text;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::string PageTemplatePath(const std::string& name) {
  const std::string formats =
      WithBackslash(SysCommand::ReadText("SYS:LOCALFILE:ROOTDIR")) + "formats\\";
  // English has templates of its own; the Chinese ones serve both Chinese languages.
  if (GetCurrentCharset() == 437) {
    const std::string english = formats + kEnglishTemplateFolder + "\\" + name;
    if (FileExists(english)) return english;
  }
  return formats + name;
}

std::string ReadPageTemplate(const std::string& name) {
  const std::string path = PageTemplatePath(name);
  // The encrypted-file reader creates a missing file; a template is never created here.
  if (!FileExists(path)) throw EOvException("read file error:" + path);
  std::string text;
  ReadOvEncryptedFile(path, text);
  // Templates are GBK; a Traditional Chinese page is Big5 like the record filled into it.
  return GbkToUserText(text);
}

std::string WriteTempPage(const std::string& dir, const std::string& page) {
  const std::string stamp = TimeStamp();
  // The time stamp orders the pages; the random suffix and the exclusive creation keep two
  // pages of the same millisecond, from this process or another, apart.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = WithBackslash(dir) + stamp + "_" + RandomSuffix() + ".html";
    std::string native;
    if (!OvTryNativePath(path, &native)) break;
    if (WriteNewWholeFile(path, page)) return path;
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  throw EOvException("OVMF055");
}

std::string WriteRecordPage(const Record& record) {
  const unsigned code_page = GetACP();
  std::string page =
      BuildRecordPage(record, ReadPageTemplate, Localize("OVFR013", 0, true), code_page);
  // The page declares UTF-8 for any code page but the two Chinese ones, so it must be UTF-8; its
  // text is read as the screen reads it (GBK under code page 437: the bank's data, the templates).
  if (code_page != 936 && code_page != 950) {
    page = OvCodePageToUtf8(OvDisplayCodePage(), page);
  }
  char temp[MAX_PATH + 1] = {};
  if (GetTempPathA(sizeof temp, temp) == 0) throw EOvException("OVMF055");
  return WriteTempPage(temp, page);
}
