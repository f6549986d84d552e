// A small HTTP/1.1 server on the loopback address for the browser desktop, on libevent: one event
// thread reads every request and writes every answer, so a request that waits (for the
// user-interface thread, or an event stream that stays open) holds no thread at all. Handlers run
// on the event thread and must not block; they answer at once or later, from any thread.
#ifndef OV_HOST_MAIN_DESK_HTTP_SERVER_H_
#define OV_HOST_MAIN_DESK_HTTP_SERVER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct evhttp_request;

namespace ovdesk {

struct HttpRequest {
  std::string method;                          // GET, HEAD, POST, ...
  std::string path;                            // as sent, without the query
  std::map<std::string, std::string> query;    // decoded query parameters
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  // The query parameter or header (name in lower case); "" when absent.
  std::string Param(const std::string& name) const;
  std::string Header(const std::string& name) const;
};

struct HttpResponse {
  int status = 200;
  std::string type = "application/json; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

class HttpServer;

// The answer to one request, given once from any thread (later calls do nothing). A request
// left unanswered is answered 503 when its last copy goes.
class HttpReply {
 public:
  void Send(HttpResponse response) const;
  // Keeps the connection open as a stream of `type`; answers its id (0 when the connection is
  // gone). Event thread only.
  uint64_t OpenStream(const std::string& type,
                      const std::vector<std::pair<std::string, std::string>>& headers) const;

  struct State;  // the request answered, in the .cc

 private:
  friend class HttpServer;
  std::shared_ptr<State> state_;
};

class HttpServer {
 public:
  // Runs on the event thread; must not block.
  using Handler = std::function<void(const HttpRequest&, const HttpReply&)>;
  // Runs on the event thread before routing: a response refuses the request; its headers are
  // added to every answer.
  using Guard = std::function<bool(const HttpRequest&, HttpResponse*)>;

  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: a free port); answers the port. Throws std::runtime_error
  // when the address cannot be bound.
  int Listen(int port);
  // Before Start: the handler of `method` `path` (an exact path), and the guard of every request.
  void Route(const std::string& method, const std::string& path, Handler handler);
  void SetGuard(Guard guard) { guard_ = std::move(guard); }
  // Called on the event thread with the id of a stream whose peer went away.
  void SetStreamClosed(std::function<void(uint64_t)> closed) { closed_ = std::move(closed); }
  // Called on the event thread every `seconds` while the server runs.
  void SetTick(int seconds, std::function<void()> tick);
  // Called on the event thread on SIGINT or SIGTERM.
  void SetInterrupted(std::function<void()> interrupted) { interrupted_ = std::move(interrupted); }

  // Starts the event thread; Stop ends it (open streams are closed) and waits for it.
  void Start();
  void Stop();
  // From any thread: runs `task` on the event thread.
  void Post(std::function<void()> task);
  // Event thread: writes `text` to stream `id`; false when it is gone.
  bool Write(uint64_t id, const std::string& text);

  struct Impl;  // the libevent side, in the .cc

 private:
  std::unique_ptr<Impl> impl_;
  Guard guard_;
  std::function<void(uint64_t)> closed_;
  std::function<void()> interrupted_;
};

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_HTTP_SERVER_H_
