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
  // Texts "PAGE:N." typed into "NameEd" (each page numbering its own from 1): the last N of
  // each page, and how many came other than right after the one before (read once the loop
  // stopped). Kept by page, so that a long run costs no memory.
  const std::map<std::string, long>& LastTyped() const { return last_typed_; }
  long TypedOutOfOrder() const { return typed_out_of_order_; }

 private:
  TForm* MakeWorkForm() const;
  void Count() const { ++actions_; }

  mutable std::vector<ovhost::WindowRecord> records_;
  mutable std::vector<TForm*> forms_;
  mutable std::atomic<int> actions_{0};
  void NoteTyped(const std::string& text) const;

  mutable std::map<std::string, long> last_typed_;
  mutable long typed_out_of_order_ = 0;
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

// A blocking HTTP/1.1 client of one connection to 127.0.0.1 (kept alive between requests), for
// the tests and the load bench that drive `ovhost serve`'s server over the loopback address.
class LoopbackClient {
 public:
  struct Answer {
    int status = 0;  // 0: the connection failed or closed before a whole answer
    std::string head;
    std::string body;
  };

  explicit LoopbackClient(int port) : port_(port) {}
  ~LoopbackClient() { Close(); }
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;

  // Sends a request with `headers` (each "Name: value") and reads its answer (a body of
  // Content-Length bytes); connects first when not connected.
  Answer Request(const std::string& method, const std::string& target,
                 const std::vector<std::string>& headers, const std::string& body = "");
  // Sends `bytes` as they are (connecting first); false when the connection is gone.
  bool SendRaw(const std::string& bytes);
  // Reads what comes within `seconds`: an answer's head and body as far as they came.
  Answer ReadAnswer(double seconds);
  // Opens the connection as an event stream: sends the request and reads the answer's head.
  bool OpenStream(const std::string& target, const std::vector<std::string>& headers);
  // Reads what the stream sent within `seconds` (appends to `text`); false when it closed.
  bool ReadStream(std::string* text, double seconds);
  int Socket() const { return socket_; }
  void Close();

 private:
  bool Connect();
  bool Fill(double seconds);  // reads more into buffer_; false on close, error or time-out

  int port_;
  int socket_ = -1;
  std::string buffer_;
};

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_DESK_RIG_H_
