/*
 * Completes a list report's header and hands it with the rows to the bound print library.
 * CompleteListHeader stamps MAKEDATE from the local clock and fills COUNT, CORPNAME and GROUPNAME
 * only where they are absent. ListPrintData packs header and rows into one TIniPlus stream, and
 * PrintList chains the two before calling Preview.
 */
#include "print/print_list.h"

#include <windows.h>

#include <cstdio>

#include "hostlink/sys_command.h"
#include "message/ini_plus.h"
#include "print/print_library.h"
#include "resources/data_text.h"

namespace {

std::string LocalDateTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[32];
  // Each field is reduced modulo its width, so the text is at most 19 characters and fits the
  // 32-byte buffer.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear % 10000u,
                now.wMonth % 100u, now.wDay % 100u, now.wHour % 100u, now.wMinute % 100u,
                now.wSecond % 100u);
  return text;
}

// The name the company list gives relation number `relnbr` (items "RELNBR=name"); "" when none.
std::string CompanyName(const std::string& relnbr) {
  if (relnbr.empty()) return "";
  // The list is read again on every call. The first item whose text before '=' equals relnbr
  // exactly wins.
  for (const std::string& item : SysCommand::ReadList("SYS:CORP:PROPCORPS")) {
    const size_t equal = item.find('=');
    if (equal != std::string::npos && item.compare(0, equal, relnbr) == 0) {
      return GbkToUserText(item.substr(equal + 1));  // the host's GBK, in the user's code page
    }
  }
  return "";
}

void SetWhenAbsent(Record& header, const char* key, const std::string& value) {
  if (header.count(key) == 0) header[key] = value;
}

}  // namespace

Record CompleteListHeader(const Records& rows, Record header) {
  // MAKEDATE is overwritten even when the caller set it, unlike the other keys.
  header["MAKEDATE"] = LocalDateTime();
  SetWhenAbsent(header, "COUNT", std::to_string(rows.size()));
  // The host is asked only when the key is missing, so a present but empty CORPNAME is kept.
  if (header.count("CORPNAME") == 0) {
    header["CORPNAME"] = CompanyName(SysCommand::ReadText("SYS:CORP:RELNBR"));
  }
  if (header.count("GROUPNAME") == 0) {
    header["GROUPNAME"] = CompanyName(SysCommand::ReadText("SYS:CORP:GRPRELNBR"));
  }
  return header;
}

std::string ListPrintData(const Records& rows, const Record& header) {
  TIniPlus data;
  data.SetVecProperty("HEADER", {header});
  data.SetVecProperty("DETAIL", rows);
  return data.ToStream();
}

void PrintList(const Records& rows, Record header, const std::string& template_name) {
  TPrintLibrary& library = TPrintLibrary::Bound();
  library.Preview(template_name, ListPrintData(rows, CompleteListHeader(rows, std::move(header))));
}
