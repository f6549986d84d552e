#include "desk/ui_loop.h"

#include <algorithm>

#include "toolkit/timer.h"

namespace ovdesk {

namespace {

// How often the clock moves while a timer is armed.
constexpr std::chrono::milliseconds kClockStep(40);
// The most virtual time one round gives the timers. After the thread was busy (a bank exchange,
// a slow print) a repeating timer fires once, not once per interval missed, as the platform
// coalesces timer messages that were not taken.
constexpr int64_t kMostPerRound = 250;

}  // namespace

UiLoop::UiLoop() : clock_mark_(std::chrono::steady_clock::now()) {}

void UiLoop::Post(std::function<void()> task, Settled settled) {
  auto job = std::make_shared<Job>();
  job->task = std::move(task);
  job->settled = std::move(settled);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stopped_) {
      queue_.push_back(job);
      wake_.notify_one();
      return;
    }
  }
  Settle(job, Outcome::kStopped);
}

void UiLoop::Settle(const std::shared_ptr<Job>& job, Outcome outcome) {
  if (job->has_settled) return;
  job->has_settled = true;
  if (job->settled) job->settled(outcome);
}

void UiLoop::RunUntil(const std::function<bool()>& done) {
  {
    // The tasks below this loop on the stack now wait for the person: their callers may go.
    std::vector<std::shared_ptr<Job>> waiting;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      waiting = running_;
    }
    for (const auto& job : waiting) Settle(job, Outcome::kWaitingForPerson);
  }
  while (!done()) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (stopped_) return;
      if (queue_.empty()) {
        // With no timer armed nothing happens until a task comes: the thread sleeps.
        if (VirtualClock::ArmedTimerCount() > 0) {
          wake_.wait_for(lock, kClockStep);
        } else {
          wake_.wait(lock, [&] { return stopped_ || !queue_.empty(); });
          clock_mark_ = std::chrono::steady_clock::now();
        }
      }
      if (stopped_) return;
      if (!queue_.empty()) {
        job = queue_.front();
        queue_.pop_front();
      }
    }
    if (job) RunJob(job);
    AdvanceClock();
    if (after_round_) after_round_();
  }
}

void UiLoop::Stop() {
  std::deque<std::shared_ptr<Job>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    dropped.swap(queue_);
    wake_.notify_all();
  }
  for (const auto& job : dropped) Settle(job, Outcome::kStopped);
}

bool UiLoop::Stopped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopped_;
}

size_t UiLoop::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

void UiLoop::RunJob(const std::shared_ptr<Job>& job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_.push_back(job);
  }
  try {
    job->task();
  } catch (...) {
    // The module's handlers show their own failures; whatever else escapes ends the task only.
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_.erase(std::find(running_.begin(), running_.end(), job));
  }
  Settle(job, Outcome::kDone);
}

void UiLoop::AdvanceClock() {
  const auto now = std::chrono::steady_clock::now();
  const int64_t elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(now - clock_mark_).count();
  if (elapsed <= 0) return;
  // A timer's handler that waits for the person runs a nested loop; the clock does not move
  // under a timer that is still firing.
  if (in_clock_) return;
  clock_mark_ = now;
  in_clock_ = true;
  try {
    VirtualClock::Advance(static_cast<uint64_t>(std::min(elapsed, kMostPerRound)));
  } catch (...) {
  }
  in_clock_ = false;
}

}  // namespace ovdesk
