// The browser desktop's requests (the table of the top-level README), apart from the socket: who
// may send one, the page's own files, the view and its event streams, the page's numbered inputs,
// and the files, folders and list rows the page fetches. Requests, stream closes and pings come
// on the event side (the server's event thread, or whatever drives the service in-process); the
// module's work goes to the user-interface loop, and answers come back from there.
#ifndef OV_HOST_MAIN_DESK_DESK_SERVICE_H_
#define OV_HOST_MAIN_DESK_DESK_SERVICE_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "desk/browser_desktop.h"
#include "desk/http_message.h"
#include "desk/snapshot_feed.h"
#include "desk/ui_loop.h"

namespace ovdesk {

class DeskService {
 public:
  // Serves `desktop` on `loop`, answering through `events` (none of them owned; all outlive the
  // service). `token` is the session's; `files` the page's own files by route ("/" the index
  // page), the only files served by name. Becomes the desktop's view sink and refreshes it after
  // every round of the loop.
  DeskService(UiLoop& loop, BrowserDesktop& desktop, EventSide& events, std::string token,
              std::map<std::string, std::string> files);
  DeskService(const DeskService&) = delete;
  DeskService& operator=(const DeskService&) = delete;

  // The port the desktop answers at: the host and origin its requests must name.
  void SetPort(int port) { port_ = port; }

  // --- The event side ---
  // Answers `request` through `reply`, now or once the loop has done its part.
  void Handle(const HttpRequest& request, const HttpReply& reply);
  // Stream `id` went away.
  void StreamClosed(uint64_t id) { streams_.erase(id); }
  // Keeps every open stream alive with a comment.
  void Ping();

 private:
  using Route = void (DeskService::*)(const HttpRequest&, const HttpReply&);

  bool Guard(const HttpRequest& request, HttpResponse* response) const;
  void PageFile(const HttpRequest& request, const HttpReply& reply);
  void State(const HttpRequest& request, const HttpReply& reply);
  void Events(const HttpRequest& request, const HttpReply& reply);
  void Input(const HttpRequest& request, const HttpReply& reply);
  void Upload(const HttpRequest& request, const HttpReply& reply);
  void Folder(const HttpRequest& request, const HttpReply& reply);
  void WebPage(const HttpRequest& request, const HttpReply& reply);
  void Document(const HttpRequest& request, const HttpReply& reply);
  void Rows(const HttpRequest& request, const HttpReply& reply);

  // Runs `task` on the loop; answers from its outcome ("" done, else why not).
  void OnUi(const HttpReply& reply, std::function<std::string()> task);
  // Loop thread: does one input of the page; "" when done, else why not.
  std::string RunInput(const nlohmann::json& input);
  // Loop thread: notes input `number` of `page` as taken.
  void Took(const std::string& page, uint64_t number);
  // Event side: sends every open stream what it has not seen.
  void Publish();

  UiLoop& loop_;
  BrowserDesktop& desktop_;
  EventSide& events_;
  std::string token_;
  std::map<std::string, std::string> files_;  // route -> content of the page's own files
  int port_ = 0;
  HttpRoutes routes_;
  SnapshotFeed feed_;
  struct Stream {
    std::string page;
    uint64_t seen = 0;  // the version it has
  };
  std::map<std::string, uint64_t> inputs_;    // loop thread: the last input taken from each page
  std::deque<std::string> input_pages_;       // loop thread: the pages in inputs_, latest last
  std::map<std::string, uint64_t> received_;  // event side: the last input received, by page
  std::map<uint64_t, Stream> streams_;        // event side: open streams
};

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_DESK_SERVICE_H_
