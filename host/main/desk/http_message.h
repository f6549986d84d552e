// The browser desktop's requests and answers, apart from the socket: a request as the handlers
// read it, the answer given once from any thread, the routes by method and path behind one guard,
// and the event side (the server's event thread, or whatever drives the handlers in-process) that
// answers and writes the open streams. The libevent server (http_server.h) is one event side; the
// tests and the fuzz target drive the same handlers without a connection.
#ifndef OV_HOST_MAIN_DESK_HTTP_MESSAGE_H_
#define OV_HOST_MAIN_DESK_HTTP_MESSAGE_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct evhttp_uri;

namespace ovdesk {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;                          // GET, HEAD, POST, ...
  std::string path;                            // as sent, without the query
  std::map<std::string, std::string> query;    // decoded query parameters
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  // The query parameter or header (name in lower case); "" when absent.
  std::string Param(const std::string& name) const;
  std::string Header(const std::string& name) const;
  // Adds a header as sent (its name folded to lower case); the first of a name is kept.
  void AddHeader(const std::string& name, const std::string& value);
};

// Fills `request`'s path and query from a URI libevent parsed (a query that does not decode is
// left out, as the desktop's routes take none of it).
void ReadUri(const evhttp_uri* uri, HttpRequest* request);
// The path and query of a request target ("/api/rows?key=K") read as the server reads a request
// line's target; false when libevent refuses it (the server answers such a request 400).
bool ReadTarget(const std::string& target, HttpRequest* request);

struct HttpResponse {
  int status = 200;
  std::string type = "application/json; charset=utf-8";
  std::string body;
  HttpHeaders headers;
};

// The answer to one request, given once from any thread (later calls do nothing). A request
// left unanswered is answered 503 when its last copy goes.
class HttpReply {
 public:
  // Where an answer goes: a connection of the server, or what drives the handlers in-process.
  class Channel {
   public:
    virtual ~Channel() = default;
    // Any thread; called once per request.
    virtual void Send(const HttpResponse& response) = 0;
    // The event side: keeps the connection open as a stream of `type`; its id, 0 when the
    // connection is gone.
    virtual uint64_t OpenStream(const std::string& type, const HttpHeaders& headers) = 0;
  };

  HttpReply() = default;
  explicit HttpReply(std::shared_ptr<Channel> channel);

  // Before the answer: headers every answer to this request carries (the guard's).
  void AddHeaders(const HttpHeaders& headers) const;
  void Send(HttpResponse response) const;
  // The event side: keeps the connection open as a stream; answers its id (0 when the connection
  // is gone or the request was answered).
  uint64_t OpenStream(const std::string& type, const HttpHeaders& headers) const;

 private:
  struct State {
    std::shared_ptr<Channel> channel;
    HttpHeaders headers;
    std::atomic<bool> done{false};
    ~State();
  };
  std::shared_ptr<State> state_;
};

// Where answers and stream texts are written: the server's event thread, or a test's loop.
class EventSide {
 public:
  virtual ~EventSide() = default;
  // From any thread: runs `task` on the event side (dropped once it stopped).
  virtual void Post(std::function<void()> task) = 0;
  // The event side: writes `text` to stream `id`; false when it is gone.
  virtual bool Write(uint64_t id, const std::string& text) = 0;
};

// The handlers of a server by method and exact path, behind one guard.
class HttpRoutes {
 public:
  // Runs on the event side; must not block. Answers at once or later, from any thread.
  using Handler = std::function<void(const HttpRequest&, const HttpReply&)>;
  // Runs before routing: false refuses the request with `response`; the headers it leaves in
  // `response` go with every answer.
  using Guard = std::function<bool(const HttpRequest&, HttpResponse*)>;

  void Route(const std::string& method, const std::string& path, Handler handler);
  void SetGuard(Guard guard) { guard_ = std::move(guard); }

  // The event side: the guard, then the handler of the request's method and path (HEAD takes
  // GET's); 404 when there is none.
  void Handle(const HttpRequest& request, const HttpReply& reply) const;

 private:
  std::map<std::string, Handler> routes_;
  Guard guard_;
};

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_HTTP_MESSAGE_H_
