// The user-interface thread of the browser desktop: the module and the toolkit run on one thread;
// the server hands it tasks and learns when each settled. A task that puts a question to the
// person (a message box, a modal form, a file dialog) runs a nested loop that goes on serving
// tasks until the answer arrives, as a modal loop pumps messages on the desktop. The toolkit's
// virtual clock follows the wall clock while timers are armed; with none armed the thread sleeps
// until a task comes.
#ifndef OV_HOST_MAIN_DESK_UI_LOOP_H_
#define OV_HOST_MAIN_DESK_UI_LOOP_H_

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ovdesk {

class UiLoop {
 public:
  // How a task handed over with Post settled: it ended, or it waits for the person inside it (a
  // nested loop started), or the loop stopped before it ran.
  enum class Outcome { kDone, kWaitingForPerson, kStopped };
  using Settled = std::function<void(Outcome)>;

  UiLoop();
  UiLoop(const UiLoop&) = delete;
  UiLoop& operator=(const UiLoop&) = delete;

  // From any thread: queues `task`, run in the order queued. `settled`, when given, is called
  // once: on the loop's thread when the task ended (an exception it raised ends it too) or
  // started waiting for the person, or on the stopping thread for a task that never ran.
  void Post(std::function<void()> task, Settled settled = nullptr);

  // On the loop's thread: serves tasks and the clock until `done()` holds or the loop stops.
  // Called again from inside a task, it is a nested loop waiting for the person.
  void RunUntil(const std::function<bool()>& done);
  // From any thread: every RunUntil returns as soon as it can; tasks not run are dropped.
  void Stop();
  bool Stopped() const;
  // How many tasks are queued and not yet started (a rig that drives the loop in-process runs
  // it until none is).
  size_t Pending() const;

  // Runs on the loop's thread after every round (tasks served or the clock moved); the desktop
  // refreshes what the page sees here.
  void SetAfterRound(std::function<void()> hook) { after_round_ = std::move(hook); }

 private:
  struct Job {
    std::function<void()> task;
    Settled settled;
    bool has_settled = false;
  };

  void RunJob(const std::shared_ptr<Job>& job);
  // Calls the job's settled hook unless it was called; outside the lock.
  static void Settle(const std::shared_ptr<Job>& job, Outcome outcome);
  void AdvanceClock();

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the loop's thread: a task was queued or Stop
  std::deque<std::shared_ptr<Job>> queue_;
  std::vector<std::shared_ptr<Job>> running_;  // jobs on the loop thread's stack, outermost first
  bool stopped_ = false;
  bool in_clock_ = false;
  std::chrono::steady_clock::time_point clock_mark_;
  std::function<void()> after_round_;
};

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_UI_LOOP_H_
