/*
 * Runs timers on a virtual clock that moves only when VirtualClock::Advance is called, so timers
 * fire step by step and not in real time. Each TTimer adds itself to a shared list when
 * constructed and removes itself when destroyed. Advance fires due armed timers one at a time in
 * order of due time. Each timer reschedules itself from the moment it fires.
 */
#include "toolkit/timer.h"

#include <algorithm>
#include <vector>

namespace {

// Virtual milliseconds. Only Advance changes it.
uint64_t g_now = 0;

std::vector<TTimer*>& Timers() {
  static std::vector<TTimer*> timers;
  return timers;
}

// The armed timer due first at or before `limit` (earliest registered on a tie), or null.
TTimer* NextDue(uint64_t limit) {
  TTimer* next = nullptr;
  for (TTimer* timer : Timers()) {
    if (!timer->Armed() || timer->DueAt() > limit) continue;
    if (next == nullptr || timer->DueAt() < next->DueAt()) next = timer;
  }
  return next;
}

}  // namespace

class VirtualClockAccess {
 public:
  static void Fire(TTimer* timer) {
    // The next due time is set before the handler runs, so a handler that calls SetInterval or
    // SetEnabled replaces it.
    timer->due_at_ = g_now + timer->interval_;
    if (timer->OnTimer) timer->OnTimer(timer);
  }
};

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  Timers().push_back(this);
  Restart();
}

TTimer::~TTimer() {
  auto& timers = Timers();
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void TTimer::SetInterval(unsigned milliseconds) {
  interval_ = milliseconds;
  Restart();
}

void TTimer::SetEnabled(bool value) {
  enabled_ = value;
  Restart();
}

void TTimer::Restart() { due_at_ = g_now + interval_; }

std::string TTimer::DescribeState() const {
  return " Interval=" + std::to_string(interval_) + (enabled_ ? "" : " Enabled=0");
}

namespace VirtualClock {

uint64_t Now() { return g_now; }

void Advance(uint64_t milliseconds) {
  uint64_t target = g_now + milliseconds;
  // The search is repeated after each firing, so an armed timer can fire several times in one
  // call. Example: interval 100 armed at 0; Advance(250) fires it at 100 and 200 and leaves the
  // clock at 250.
  while (TTimer* timer = NextDue(target)) {
    // The clock jumps to the due time and never moves backwards.
    g_now = std::max(g_now, timer->DueAt());
    VirtualClockAccess::Fire(timer);
  }
  g_now = target;
}

// Fires timers due now without moving the clock.
void RunDue() { Advance(0); }

int ArmedTimerCount() {
  return static_cast<int>(
      std::count_if(Timers().begin(), Timers().end(), [](TTimer* t) { return t->Armed(); }));
}

}  // namespace VirtualClock
