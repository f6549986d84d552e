#include "desk/ui_loop.h"

#include <algorithm>

#include "toolkit/timer.h"

namespace ovdesk {

namespace {

// How long the loop sleeps without work: the clock's step when nothing else happens.
constexpr std::chrono::milliseconds kRoundWait(40);
// The most virtual time one round gives the timers. After the thread was busy (a bank exchange,
// a slow print) a repeating timer fires once, not once per interval missed, as the platform
// coalesces timer messages that were not taken.
constexpr int64_t kMostPerRound = 250;

}  // namespace

UiLoop::UiLoop() : clock_mark_(std::chrono::steady_clock::now()) {}

UiLoop::Outcome UiLoop::Run(std::function<void()> task, std::chrono::milliseconds timeout) {
  auto job = std::make_shared<Job>();
  job->task = std::move(task);
  std::unique_lock<std::mutex> lock(mutex_);
  if (stopped_) return Outcome::kStopped;
  queue_.push_back(job);
  wake_.notify_one();
  bool ended =
      job_state_.wait_for(lock, timeout, [&] { return job->finished || job->waiting || stopped_; });
  if (job->finished) return Outcome::kDone;
  if (job->waiting) return Outcome::kWaitingForPerson;
  return ended ? Outcome::kStopped : Outcome::kTimedOut;
}

void UiLoop::Post(std::function<void()> task) {
  auto job = std::make_shared<Job>();
  job->task = std::move(task);
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(job);
  wake_.notify_one();
}

void UiLoop::RunUntil(const std::function<bool()>& done) {
  bool marked = false;
  while (!done()) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!marked) {
        // The tasks below this loop on the stack now wait for the person: their callers may go.
        for (const auto& running : running_) running->waiting = true;
        marked = true;
        job_state_.notify_all();
      }
      if (stopped_) return;
      if (queue_.empty()) wake_.wait_for(lock, kRoundWait);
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
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  wake_.notify_all();
  job_state_.notify_all();
}

bool UiLoop::Stopped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopped_;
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
  std::lock_guard<std::mutex> lock(mutex_);
  running_.erase(std::find(running_.begin(), running_.end(), job));
  job->finished = true;
  job_state_.notify_all();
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
