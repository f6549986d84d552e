// Timers on the toolkit's virtual clock.
//
// The clock stands still until the desktop (or a test) advances it; a timer fires each time its
// interval elapses on that clock. Nothing reads the wall clock, so timed behaviour is
// deterministic.
#ifndef OV_TOOLKIT_TIMER_H_
#define OV_TOOLKIT_TIMER_H_

#include <cstdint>

#include "toolkit/component.h"

// A timer fires OnTimer every Interval milliseconds of virtual time while Enabled and the interval
// is above 0. Changing Interval or Enabled restarts the count from the current time.
class OV_TK_API TTimer : public TComponent {
  OV_CLASS(TTimer, TComponent)

 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // True while the timer will fire (enabled with an interval).
  bool Armed() const { return enabled_ && interval_ > 0; }
  // Virtual time at which the timer fires next (meaningful when Armed()).
  uint64_t DueAt() const { return due_at_; }

  TNotifyEvent OnTimer;

  std::string DescribeState() const override;

 private:
  friend class VirtualClockAccess;
  void Restart();

  unsigned interval_ = 1000;
  bool enabled_ = true;
  uint64_t due_at_ = 0;
};

namespace VirtualClock {

// Milliseconds of virtual time since the process started.
OV_TK_API uint64_t Now();
// Moves the clock forward by `milliseconds`, firing every timer that falls due on the way, in
// order of due time (a timer with a short interval may fire several times).
OV_TK_API void Advance(uint64_t milliseconds);
// Fires what is due at the current time (after a handler re-armed a timer with interval 0).
OV_TK_API void RunDue();
// Number of timers currently armed.
OV_TK_API int ArmedTimerCount();

}  // namespace VirtualClock

#endif  // OV_TOOLKIT_TIMER_H_
