// A small HTTP/1.1 server on the loopback address for the browser desktop, on libevent: one event
// thread reads every request and writes every answer, so a request that waits (for the
// user-interface thread, or an event stream that stays open) holds no thread at all. Handlers run
// on the event thread and must not block; they answer at once or later, from any thread.
#ifndef OV_HOST_MAIN_DESK_HTTP_SERVER_H_
#define OV_HOST_MAIN_DESK_HTTP_SERVER_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "desk/http_message.h"

namespace ovdesk {

class HttpServer : public EventSide {
 public:
  HttpServer();
  ~HttpServer() override;
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: a free port); answers the port. Throws std::runtime_error
  // when the address cannot be bound.
  int Listen(int port);
  // Before Start: what handles every request (on the event thread; it must not block).
  void SetHandler(std::function<void(const HttpRequest&, const HttpReply&)> handler) {
    handler_ = std::move(handler);
  }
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
  void Post(std::function<void()> task) override;
  // Event thread: writes `text` to stream `id`; false when it is gone.
  bool Write(uint64_t id, const std::string& text) override;

  struct Impl;  // the libevent side, in the .cc

 private:
  std::unique_ptr<Impl> impl_;
  std::function<void(const HttpRequest&, const HttpReply&)> handler_;
  std::function<void(uint64_t)> closed_;
  std::function<void()> interrupted_;
};

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_HTTP_SERVER_H_
