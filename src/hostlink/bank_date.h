// Today as the bank counts it: the local clock plus the host's server time difference.
#ifndef OV_HOSTLINK_BANK_DATE_H_
#define OV_HOSTLINK_BANK_DATE_H_

#include <cstdint>
#include <string>

// "yyyymmdd" of the local clock moved by `difference_seconds`.
std::string BankToday(int64_t difference_seconds);
// The same with "SYS:BASE:SERVERTIMEDIFFERENT" (seconds; unreadable counts as 0).
std::string BankToday();
// The bank's date and time as fourteen digits "yyyymmddhhmmss", with the same difference.
std::string BankNow();

#endif  // OV_HOSTLINK_BANK_DATE_H_
