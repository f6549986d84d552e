// Timers on the virtual clock.
#include "toolkit/timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Advance fires the handler once for each due time it passes: at 50, then at 100 and 150 within
// the next 120 ms (up to 170).
TEST(TimerTest, FiresOnlyWhenItsIntervalElapses) {
  TTimer timer(nullptr);
  int fired = 0;
  timer.OnTimer = [&](TObject*) { ++fired; };
  timer.SetInterval(50);
  VirtualClock::Advance(49);
  EXPECT_EQ(fired, 0);
  VirtualClock::Advance(1);
  EXPECT_EQ(fired, 1);
  VirtualClock::Advance(120);
  EXPECT_EQ(fired, 3);
}

// An interval of 0 set inside the handler disarms the timer, so none of the later due times within
// the 500 ms fire.
TEST(TimerTest, IntervalZeroInTheHandlerMakesItFireOnce) {
  TTimer timer(nullptr);
  int fired = 0;
  timer.OnTimer = [&](TObject*) {
    timer.SetInterval(0);
    ++fired;
  };
  timer.SetInterval(50);
  VirtualClock::Advance(500);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer.Armed());
}

TEST(TimerTest, TimersFireInOrderOfDueTime) {
  std::vector<int> order;
  TTimer slow(nullptr);
  TTimer fast(nullptr);
  slow.SetInterval(30);
  fast.SetInterval(20);
  slow.OnTimer = [&](TObject*) { order.push_back(30); };
  fast.OnTimer = [&](TObject*) { order.push_back(20); };
  VirtualClock::Advance(60);
  // Fast is due at 20, 40 and 60, slow at 30 and 60. At 60 both are due, and the slow timer fires
  // first.
  EXPECT_EQ(order, (std::vector<int>{20, 30, 20, 30, 20}));
}

TEST(TimerTest, DisabledOrDeletedTimersNeverFire) {
  int fired = 0;
  TTimer disabled(nullptr);
  disabled.OnTimer = [&](TObject*) { ++fired; };
  disabled.SetEnabled(false);
  auto* deleted = new TTimer(nullptr);
  deleted->OnTimer = [&](TObject*) { ++fired; };
  // One timer is disabled and the other is deleted before the clock moves, so neither handler
  // runs.
  delete deleted;
  VirtualClock::Advance(5000);
  EXPECT_EQ(fired, 0);
}

TEST(TimerTest, HandlerDeletingAnotherTimerIsSafe) {
  auto* victim = new TTimer(nullptr);
  victim->SetInterval(10);
  int victim_fired = 0;
  victim->OnTimer = [&](TObject*) { ++victim_fired; };
  TTimer killer(nullptr);
  killer.SetInterval(10);
  killer.OnTimer = [&](TObject*) {
    delete victim;
    victim = nullptr;
    killer.SetEnabled(false);
  };
  // Both timers are due every 10 ms. Whichever runs first, the victim fires at most once after
  // killer deletes it, and Advance carries on past the deleted timer.
  VirtualClock::Advance(100);
  EXPECT_LE(victim_fired, 1);
  EXPECT_EQ(victim, nullptr);
}

}  // namespace
