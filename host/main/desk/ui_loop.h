// The user-interface thread of the browser desktop: the module and the toolkit run on one thread;
// the server's threads hand it tasks and wait for them. A task that puts a question to the person
// (a message box, a modal form, a file dialog) runs a nested loop that goes on serving tasks until
// the answer arrives, as a modal loop pumps messages on the desktop. The toolkit's virtual clock
// follows the wall clock while the loop runs, so timers and deferred start-ups fire as they would.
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
  // How a task handed over with Run ended for the thread that waited.
  enum class Outcome { kDone, kWaitingForPerson, kTimedOut, kStopped };

  UiLoop();
  UiLoop(const UiLoop&) = delete;
  UiLoop& operator=(const UiLoop&) = delete;

  // From any thread: runs `task` on the loop's thread and waits until it finished, or until the
  // loop's thread waits for the person inside it (a nested loop started), or `timeout` passed.
  // An exception the task raises is caught on the loop's thread and ends it as kDone.
  Outcome Run(std::function<void()> task, std::chrono::milliseconds timeout);
  // From any thread: queues `task` without waiting.
  void Post(std::function<void()> task);

  // On the loop's thread: serves tasks and the clock until `done()` holds or the loop stops.
  // Called again from inside a task, it is a nested loop waiting for the person.
  void RunUntil(const std::function<bool()>& done);
  // From any thread (or a signal thread): every RunUntil returns as soon as it can.
  void Stop();
  bool Stopped() const;

  // Runs on the loop's thread after every round (tasks served or the clock moved); the desktop
  // refreshes what the page sees here.
  void SetAfterRound(std::function<void()> hook) { after_round_ = std::move(hook); }

 private:
  struct Job {
    std::function<void()> task;
    bool finished = false;
    bool waiting = false;
  };

  void RunJob(const std::shared_ptr<Job>& job);
  void AdvanceClock();

  mutable std::mutex mutex_;
  std::condition_variable wake_;       // the loop's thread: a task was queued or Stop
  std::condition_variable job_state_;  // waiting threads: a job finished or waits for a person
  std::deque<std::shared_ptr<Job>> queue_;
  std::vector<std::shared_ptr<Job>> running_;  // jobs on the loop thread's stack, outermost first
  bool stopped_ = false;
  bool in_clock_ = false;
  std::chrono::steady_clock::time_point clock_mark_;
  std::function<void()> after_round_;
};

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_UI_LOOP_H_
