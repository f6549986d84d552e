// The browser desktop without the module, for the tests and the fuzz target: a stand-in host
// whose menu docks a form with a control of every kind the page works and whose buttons put
// every kind of question to the person, and a rig that hands requests to the desktop's service
// without a socket and keeps the answers and what the event streams were sent.
#ifndef OV_HOST_MAIN_DESK_DESK_RIG_H_
#define OV_HOST_MAIN_DESK_DESK_RIG_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "desk/browser_desktop.h"
#include "desk/desk_host.h"
#include "desk/desk_service.h"
#include "desk/http_message.h"
#include "desk/ui_loop.h"

class TForm;

namespace ovdesk {

// A host with a menu of two commands: "1" docks a work form ("WorkFrm": edits, one of them with
// a field check, a combo box, a check box, a list with check boxes and a pop-up menu, a tree, an
// up-down, a date picker, a web view, a memo on the second page of a page control, and buttons
// that ask a question, open a modal form, an open and a save dialog and a calendar, and ask the
// host to close the form); "2" asks a question while the command runs. Everything but Actions
// runs on the loop's thread.
class StandInHost : public DeskHost {
 public:
  StandInHost() = default;
  ~StandInHost() override;
  StandInHost(const StandInHost&) = delete;
  StandInHost& operator=(const StandInHost&) = delete;

  std::string Menu() const override;
  int32_t Call(const std::string& command, const std::string& parameter) const override;
  bool CloseDocked(void* form) const override;
  void SetPrintObserver(OvPrintObserver, void*) const override {}
  std::vector<ovhost::WindowRecord> WindowRecordsFrom(size_t from) const override;

  // How many commands ran and events of the forms' controls fired; any thread.
  int Actions() const { return actions_; }
  // The work forms still docked.
  size_t FormCount() const { return forms_.size(); }

 private:
  TForm* MakeWorkForm() const;
  void Count() const { ++actions_; }

  mutable std::vector<ovhost::WindowRecord> records_;
  mutable std::vector<TForm*> forms_;
  mutable std::atomic<int> actions_{0};
};

// An answer as the rig keeps it.
struct RigAnswer {
  int status = 0;  // 0 while unanswered
  std::string type;
  std::string body;
  HttpHeaders headers;
  uint64_t stream = 0;  // the stream opened instead of an answer
  bool Given() const { return status != 0 || stream != 0; }
};

// The desktop of a stand-in host behind its service, with client folders in `folder` (made and
// removed by the rig). Threaded, the loop runs on a thread of its own as `ovhost serve` runs it
// and the caller is the event side; else the loop runs on the caller's thread, which it serves as
// the event side too, all in the order things were queued (the fuzz target's way: the same input
// does the same things).
class DeskRig {
 public:
  DeskRig(const std::string& folder, bool threaded);
  ~DeskRig();
  DeskRig(const DeskRig&) = delete;
  DeskRig& operator=(const DeskRig&) = delete;

  static constexpr int kPort = 4321;
  const std::string& Token() const { return token_; }
  // The client folder a file dialog offers first ("Data"), a POSIX path.
  std::string DataFolder() const { return folder_ + "/Client/Data"; }

  // A request as the page sends it: the desktop's host, the token in the header and, for a
  // POST, the page's origin.
  HttpRequest PageRequest(const std::string& method, const std::string& target,
                          const std::string& body = "") const;
  // Hands `request` to the service on the event side; the answer lands in what it returns.
  std::shared_ptr<RigAnswer> Send(const HttpRequest& request);

  // Threaded: serves the event side until `answer` is given (false after `seconds`).
  bool Wait(const std::shared_ptr<RigAnswer>& answer, double seconds = 10);
  // Threaded: serves the event side until `done` holds (false after `seconds`); `done` is asked
  // outside the rig's lock, so it may read the streams.
  bool WaitFor(const std::function<bool()>& done, double seconds = 10);
  // Threaded: refreshes the view on the loop and waits until that is done, so that a state
  // request shows what every input answered so far did (the answer to an input is sent before
  // the round that ran it refreshes the view; the page waits for the stream's echo instead).
  bool Refreshed(double seconds = 10);
  // Not threaded: runs the loop until nothing is queued, then stops it (questions still open are
  // dismissed). Requests may still be sent afterwards; those that need the loop are refused.
  void Settle();

  // What stream `id` was sent so far.
  std::string StreamText(uint64_t id) const;
  StandInHost& Host() { return host_; }

 private:
  class Events;
  class Channel;

  std::string folder_;
  bool threaded_;
  std::string token_;
  StandInHost host_;
  UiLoop loop_;
  std::unique_ptr<BrowserDesktop> desktop_;
  std::unique_ptr<Events> events_;
  std::unique_ptr<DeskService> service_;
  std::thread ui_thread_;
};

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_DESK_RIG_H_
