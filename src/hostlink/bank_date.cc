/*
 * Builds the bank's date and time from the local clock shifted by a number of seconds. BankTime
 * does the shift through mktime and localtime_r and formats fourteen digits. BankToday keeps the
 * first eight of them. The overloads without an argument, and BankNow, read the shift from the
 * host context.
 */
#include "hostlink/bank_date.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "hostlink/sys_command.h"

namespace {

// The local clock moved by `difference_seconds`, as "yyyymmddhhmmss".
std::string BankTime(int64_t difference_seconds) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::tm local = {};
  local.tm_year = now.wYear - 1900;
  local.tm_mon = now.wMonth - 1;
  local.tm_mday = now.wDay;
  local.tm_hour = now.wHour;
  local.tm_min = now.wMinute;
  local.tm_sec = now.wSecond;
  // With -1, mktime decides daylight saving itself, so the added seconds are counted on real time
  // and localtime_r turns the result back into wall-clock time.
  local.tm_isdst = -1;
  std::time_t moved = std::mktime(&local) + static_cast<std::time_t>(difference_seconds);
  std::tm bank = {};
  localtime_r(&moved, &bank);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", bank.tm_year + 1900,
                bank.tm_mon + 1, bank.tm_mday, bank.tm_hour, bank.tm_min, bank.tm_sec);
  return text;
}

int64_t ServerDifference() {
  int64_t difference = 0;
  try {
    difference =
        std::strtoll(SysCommand::ReadText("SYS:BASE:SERVERTIMEDIFFERENT").c_str(), nullptr, 10);
  } catch (const std::exception&) {
    // A read the host refuses counts as no difference. strtoll also gives 0 for text that does not
    // start with a number.
    difference = 0;
  }
  return difference;
}

}  // namespace

std::string BankToday(int64_t difference_seconds) {
  return BankTime(difference_seconds).substr(0, 8);
}

std::string BankToday() { return BankToday(ServerDifference()); }

std::string BankNow() { return BankTime(ServerDifference()); }
