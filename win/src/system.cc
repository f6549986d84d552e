// Last error, thread and process ids, the replaceable clock, COM/OLE initialisation counters.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ovwin.h"

namespace {

// Each thread keeps its own last error, so a failure on one thread never changes what GetLastError
// returns on another.
thread_local DWORD t_last_error = ERROR_SUCCESS;
// These are nesting depths per thread. CoInitialize returns S_OK only when the depth was 0 and
// S_FALSE for every nested call.
thread_local int t_com_count = 0;
thread_local int t_ole_count = 0;

// struct tm counts years from 1900 and months from 0, so tm_mon 0 becomes wMonth 1, while tm_wday
// already matches wDayOfWeek with 0 for Sunday.
void FillSystemTime(const struct tm& parts, int milliseconds, SYSTEMTIME* time) {
  time->wYear = static_cast<WORD>(parts.tm_year + 1900);
  time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  time->wDay = static_cast<WORD>(parts.tm_mday);
  time->wHour = static_cast<WORD>(parts.tm_hour);
  time->wMinute = static_cast<WORD>(parts.tm_min);
  time->wSecond = static_cast<WORD>(parts.tm_sec);
  time->wMilliseconds = static_cast<WORD>(milliseconds);
}

class SystemClock : public OvClock {
 public:
  void LocalTime(SYSTEMTIME* time) override {
    auto now = std::chrono::system_clock::now();
    // The milliseconds since the epoch are split into whole seconds for localtime_r and a
    // remainder for wMilliseconds; 1500 ms gives 1 s and 500.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    time_t seconds = static_cast<time_t>(ms / 1000);
    struct tm parts = {};
    localtime_r(&seconds, &parts);
    FillSystemTime(parts, static_cast<int>(ms % 1000), time);
  }
  DWORD TickCount() override {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The steady clock's epoch is unspecified, so only differences between ticks mean anything.
    // The cast keeps the low 32 bits, so the count wraps about every 49.7 days.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
  void Sleep(DWORD milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

SystemClock g_system_clock;
// Every time function reads the clock through this pointer, and the atomic lets OvSetClock swap it
// while other threads read it. An installed clock is not owned here and must stay alive while it
// is installed.
std::atomic<OvClock*> g_clock{&g_system_clock};

}  // namespace

DWORD GetLastError() { return t_last_error; }
void SetLastError(DWORD code) { t_last_error = code; }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

void GetLocalTime(SYSTEMTIME* time) {
  if (time != nullptr) g_clock.load()->LocalTime(time);
}
DWORD GetTickCount() { return g_clock.load()->TickCount(); }
void Sleep(DWORD milliseconds) { g_clock.load()->Sleep(milliseconds); }

// Passing null puts the system clock back.
void OvSetClock(OvClock* clock) { g_clock.store(clock != nullptr ? clock : &g_system_clock); }

OvClock::~OvClock() = default;

OvManualClock::OvManualClock(const SYSTEMTIME& start, DWORD ticks) : ticks_(ticks) {
  // Local time is kept as if it were UTC so that the arithmetic ignores the host's time zone.
  struct tm parts = {};
  parts.tm_year = start.wYear - 1900;
  parts.tm_mon = start.wMonth - 1;
  parts.tm_mday = start.wDay;
  parts.tm_hour = start.wHour;
  parts.tm_min = start.wMinute;
  parts.tm_sec = start.wSecond;
  // For example, wSecond 5 with wMilliseconds 250 puts the start 5250 ms after the start of its
  // minute.
  epoch_ms_ = static_cast<long long>(timegm(&parts)) * 1000 + start.wMilliseconds;
}

void OvManualClock::LocalTime(SYSTEMTIME* time) {
  time_t seconds = static_cast<time_t>(epoch_ms_ / 1000);
  struct tm parts = {};
  gmtime_r(&seconds, &parts);
  // gmtime_r undoes the constructor's timegm, so LocalTime returns exactly the start plus whatever
  // Advance has added.
  FillSystemTime(parts, static_cast<int>(epoch_ms_ % 1000), time);
}

DWORD OvManualClock::TickCount() { return ticks_; }
// Sleep returns at once and only moves the clock forward, so code that waits on the clock runs
// without delay.
void OvManualClock::Sleep(DWORD milliseconds) { Advance(milliseconds); }

void OvManualClock::Advance(DWORD milliseconds) {
  epoch_ms_ += milliseconds;
  ticks_ += milliseconds;  // wraps like the real tick count
}

// The post-increment compares the old depth, so only the first call on a thread returns S_OK.
HRESULT CoInitialize(LPVOID) { return t_com_count++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  // Extra calls leave the depth at 0 instead of making it negative.
  if (t_com_count > 0) --t_com_count;
}

// Each OleInitialize also takes one COM level, which OleUninitialize gives back. Its own result
// depends only on the OLE depth.
HRESULT OleInitialize(LPVOID reserved) {
  CoInitialize(reserved);
  return t_ole_count++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize() {
  // An unbalanced call returns before giving back a COM level it never took.
  if (t_ole_count == 0) return;
  --t_ole_count;
  CoUninitialize();
}
