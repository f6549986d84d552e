/*
 * Runs the libevent HTTP server on one thread, which is the only thread that touches libevent
 * requests. Each request enters at OnRequest, is wrapped in an HttpReply backed by a
 * ConnectionChannel, and goes to the owner's handler. Answers given on other threads reach the
 * event thread through a mailbox guarded by a mutex and a wake event. A stream is a request kept
 * open with a chunked reply, tracked by id in both streams and contexts. The connection's close
 * callback ends the stream and tells the owner. Calls must come in this order: the constructor,
 * then Listen and the setters, then Start, then Stop (which the destructor also calls).
 */
#include "desk/http_server.h"

#include <arpa/inet.h>
#include <event2/buffer.h>
#include <event2/event.h>
#include <event2/http.h>
#include <event2/keyvalq_struct.h>
#include <event2/thread.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <csignal>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace ovdesk {

namespace {

// An idle kept-alive connection is dropped after this many seconds.
constexpr int kIdleSeconds = 60;
// The largest request body taken (a file sent from the browser).
constexpr size_t kMaxBody = 32u << 20;

// Statuses not listed read as "Status" below 500 and "Service Unavailable" from 500 up, for
// example the 503 of an unanswered reply.
const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 202:
      return "Accepted";
    case 303:
      return "See Other";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 409:
      return "Conflict";
    case 413:
      return "Payload Too Large";
    default:
      return status >= 500 ? "Service Unavailable" : "Status";
  }
}

// Any other command reads as "OTHER".
const char* MethodName(evhttp_cmd_type command) {
  switch (command) {
    case EVHTTP_REQ_GET:
      return "GET";
    case EVHTTP_REQ_POST:
      return "POST";
    case EVHTTP_REQ_HEAD:
      return "HEAD";
    case EVHTTP_REQ_PUT:
      return "PUT";
    case EVHTTP_REQ_DELETE:
      return "DELETE";
    default:
      return "OTHER";
  }
}

// Every header is passed through AddHeader, so names are lower-cased and the first of a repeated
// name is kept. The whole body is drained out of libevent's input buffer.
HttpRequest ReadRequest(evhttp_request* req) {
  HttpRequest request;
  request.method = MethodName(evhttp_request_get_command(req));
  ReadUri(evhttp_request_get_evhttp_uri(req), &request);
  evkeyvalq* headers = evhttp_request_get_input_headers(req);
  for (evkeyval* header = headers->tqh_first; header; header = header->next.tqe_next) {
    request.AddHeader(header->key, header->value);
  }
  evbuffer* body = evhttp_request_get_input_buffer(req);
  const size_t size = evbuffer_get_length(body);
  if (size > 0) {
    request.body.resize(size);
    evbuffer_remove(body, &request.body[0], size);
  }
  return request;
}

}  // namespace

struct HttpServer::Impl {
  struct Stream {
    evhttp_request* req;
    evhttp_connection* connection;
  };
  // This is the argument of the close callback. Because contexts owns it, its address stays fixed
  // until EndStream erases it.
  struct StreamContext {
    Impl* impl;
    uint64_t id;
  };

  HttpServer* owner = nullptr;
  event_base* base = nullptr;
  evhttp* http = nullptr;
  event* wake = nullptr;
  event* tick = nullptr;
  event* signals[2] = {nullptr, nullptr};
  std::function<void()> on_tick;
  int tick_seconds = 0;
  std::thread thread;
  // The event thread sets this itself when it starts, so OnEventThread is false on every thread
  // until then.
  std::thread::id thread_id;

  std::mutex mutex;  // guards the mailbox
  std::deque<std::function<void()>> mailbox;
  // This is set only after the event thread has joined, and from then on Post drops every task.
  bool stopping = false;

  std::map<uint64_t, Stream> streams;
  std::map<uint64_t, std::unique_ptr<StreamContext>> contexts;
  uint64_t next_stream = 1;

  bool OnEventThread() const { return std::this_thread::get_id() == thread_id; }

  // The task is queued under the lock, but the wake event is activated outside it. The
  // cross-thread event_active works because evthread_use_pthreads ran before the base was made.
  void Post(std::function<void()> task) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopping) return;
      mailbox.push_back(std::move(task));
    }
    event_active(wake, 0, 0);
  }

  // The mailbox is swapped out under the lock and the tasks run without it. A task that posts
  // again therefore queues for the next wake instead of deadlocking. Several posts made before one
  // wake are all run by that wake.
  static void OnWake(evutil_socket_t, short, void* self) {
    Impl* impl = static_cast<Impl*>(self);
    std::deque<std::function<void()>> tasks;
    {
      std::lock_guard<std::mutex> lock(impl->mutex);
      tasks.swap(impl->mailbox);
    }
    for (auto& task : tasks) task();
  }

  static void OnTick(evutil_socket_t, short, void* self) {
    Impl* impl = static_cast<Impl*>(self);
    if (impl->on_tick) impl->on_tick();
  }

  // When no interrupt callback is set, SIGINT and SIGTERM are caught here and ignored.
  static void OnSignal(evutil_socket_t, short, void* self) {
    Impl* impl = static_cast<Impl*>(self);
    if (impl->owner->interrupted_) impl->owner->interrupted_();
  }

  static void OnStreamClosed(evhttp_connection*, void* context) {
    auto* ctx = static_cast<StreamContext*>(context);
    Impl* impl = ctx->impl;
    // impl and id are copied out first because EndStream frees ctx when it erases contexts.
    const uint64_t id = ctx->id;
    impl->EndStream(id);
    if (impl->owner->closed_) impl->owner->closed_(id);
  }

  // The stream is copied before it is erased. The close callback is cleared before the request
  // ends, so libevent cannot call it again with a context about to be freed. An id that is not
  // open (already ended) does nothing.
  void EndStream(uint64_t id) {
    auto found = streams.find(id);
    if (found == streams.end()) return;
    Stream stream = found->second;
    streams.erase(found);
    evhttp_connection* connection = evhttp_request_get_connection(stream.req);
    if (connection) evhttp_connection_set_closecb(connection, nullptr, nullptr);
    // A request whose connection went is freed by ending it.
    evhttp_send_reply_end(stream.req);
    contexts.erase(id);
  }

  static void SendNow(evhttp_request* req, const HttpResponse& response) {
    evkeyvalq* out = evhttp_request_get_output_headers(req);
    for (const auto& [name, value] : response.headers) {
      evhttp_add_header(out, name.c_str(), value.c_str());
    }
    // The response's headers go first. An empty type sends no Content-Type at all.
    if (!response.type.empty()) evhttp_add_header(out, "Content-Type", response.type.c_str());
    evbuffer* body = evbuffer_new();
    evbuffer_add(body, response.body.data(), response.body.size());
    evhttp_send_reply(req, response.status, Reason(response.status), body);
    evbuffer_free(body);
  }

  static void OnRequest(evhttp_request* req, void* self);
};

// The answer to a request read from a connection.
class ConnectionChannel : public HttpReply::Channel {
 public:
  ConnectionChannel(HttpServer::Impl* impl, evhttp_request* req) : impl_(impl), req_(req) {}

  // On the event thread the answer is written at once. From any other thread a copy of the
  // response is posted, and that post is dropped once the server is stopping.
  void Send(const HttpResponse& response) override {
    if (impl_->OnEventThread()) return HttpServer::Impl::SendNow(req_, response);
    impl_->Post([req = req_, response] { HttpServer::Impl::SendNow(req, response); });
  }

  uint64_t OpenStream(const std::string& type, const HttpHeaders& headers) override {
    evhttp_connection* connection = evhttp_request_get_connection(req_);
    // No connection means the peer has gone: the request is ended, which frees it, and 0 is
    // returned. Ids start at 1, so 0 never names a stream.
    if (!connection) {
      evhttp_send_reply_end(req_);
      return 0;
    }
    evkeyvalq* out = evhttp_request_get_output_headers(req_);
    for (const auto& [name, value] : headers) evhttp_add_header(out, name.c_str(), value.c_str());
    evhttp_add_header(out, "Content-Type", type.c_str());
    // next_stream only grows, so a stream id is never reused.
    const uint64_t id = impl_->next_stream++;
    impl_->streams[id] = HttpServer::Impl::Stream{req_, connection};
    impl_->contexts[id] = std::make_unique<HttpServer::Impl::StreamContext>(
        HttpServer::Impl::StreamContext{impl_, id});
    // A stream stays open as long as the page does: the pings (SetTick) keep it within the
    // connection's time limits.
    evhttp_connection_set_closecb(connection, &HttpServer::Impl::OnStreamClosed,
                                  impl_->contexts[id].get());
    evhttp_send_reply_start(req_, 200, "OK");
    return id;
  }

 private:
  HttpServer::Impl* impl_;
  evhttp_request* req_;
};

void HttpServer::Impl::OnRequest(evhttp_request* req, void* self) {
  Impl* impl = static_cast<Impl*>(self);
  // The reply is made before the handler is checked. With no handler, its last copy goes when this
  // returns and the request is answered 503.
  HttpReply reply(std::make_shared<ConnectionChannel>(impl, req));
  if (!impl->owner->handler_) return;
  impl->owner->handler_(ReadRequest(req), reply);
}

HttpServer::HttpServer() : impl_(std::make_unique<Impl>()) {
  // The static initializer runs evthread_use_pthreads once per process, before any base is made.
  // Every later construction rechecks the same result.
  static const int threads_ready = evthread_use_pthreads();
  if (threads_ready != 0) throw std::runtime_error("libevent has no thread support");
  impl_->owner = this;
  impl_->base = event_base_new();
  impl_->http = impl_->base ? evhttp_new(impl_->base) : nullptr;
  if (!impl_->base || !impl_->http) throw std::runtime_error("cannot start the HTTP server");
  evhttp_set_timeout(impl_->http, kIdleSeconds);
  evhttp_set_max_body_size(impl_->http, kMaxBody);
  evhttp_set_allowed_methods(impl_->http, EVHTTP_REQ_GET | EVHTTP_REQ_HEAD | EVHTTP_REQ_POST);
  evhttp_set_gencb(impl_->http, &Impl::OnRequest, impl_.get());
  // An event with no descriptor and no flags fires only through event_active.
  impl_->wake = event_new(impl_->base, -1, 0, &Impl::OnWake, impl_.get());
  const int numbers[] = {SIGINT, SIGTERM};
  for (int i = 0; i < 2; ++i) {
    // The signal events are made here but take effect only when Start adds them.
    impl_->signals[i] = evsignal_new(impl_->base, numbers[i], &Impl::OnSignal, impl_.get());
  }
}

HttpServer::~HttpServer() {
  // Stop runs first, so the event thread is no longer using these events when they are freed.
  Stop();
  for (event* signal : impl_->signals) {
    if (signal) event_free(signal);
  }
  if (impl_->tick) event_free(impl_->tick);
  if (impl_->wake) event_free(impl_->wake);
  evhttp_free(impl_->http);
  event_base_free(impl_->base);
}

int HttpServer::Listen(int port) {
  evhttp_bound_socket* bound =
      evhttp_bind_socket_with_handle(impl_->http, "127.0.0.1", static_cast<ev_uint16_t>(port));
  if (!bound) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
  sockaddr_in address{};
  socklen_t length = sizeof address;
  // With port 0 the system picks a free port, and getsockname reads back which one it chose.
  if (getsockname(evhttp_bound_socket_get_fd(bound), reinterpret_cast<sockaddr*>(&address),
                  &length) != 0) {
    throw std::runtime_error("cannot read the port listened on");
  }
  return ntohs(address.sin_port);
}

void HttpServer::SetTick(int seconds, std::function<void()> tick) {
  // Start reads tick_seconds, so this must come before it. A value of 0 or less makes no tick.
  impl_->on_tick = std::move(tick);
  impl_->tick_seconds = seconds;
}

void HttpServer::Start() {
  if (impl_->tick_seconds > 0) {
    // EV_PERSIST re-arms the timer after each firing, so it fires every tick_seconds.
    impl_->tick = event_new(impl_->base, -1, EV_PERSIST, &Impl::OnTick, impl_.get());
    timeval every{impl_->tick_seconds, 0};
    event_add(impl_->tick, &every);
  }
  for (event* signal : impl_->signals) event_add(signal, nullptr);
  impl_->thread = std::thread([impl = impl_.get()] {
    // Every answer and stream is written on this thread. A write to a connection the browser
    // closed meanwhile (a page reloaded or closed while its stream or answer was on the way)
    // must fail with EPIPE, which drops that connection, rather than end the process with
    // SIGPIPE: the signal stays held on this thread.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    impl->thread_id = std::this_thread::get_id();
    // EVLOOP_NO_EXIT_ON_EMPTY keeps the loop running with nothing pending, until Stop's loopbreak.
    event_base_loop(impl->base, EVLOOP_NO_EXIT_ON_EMPTY);
  });
}

void HttpServer::Stop() {
  // Without a running thread (Start was never called, or Stop already ran) there is nothing to do.
  if (!impl_->thread.joinable()) return;
  // The stop task runs on the event thread after every task posted before it. It ends every open
  // stream and then breaks the loop.
  Post([impl = impl_.get()] {
    while (!impl->streams.empty()) impl->EndStream(impl->streams.begin()->first);
    event_base_loopbreak(impl->base);
  });
  impl_->thread.join();
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
    dropped.swap(impl_->mailbox);
  }
  // A dropped task may hold the last copy of a reply, whose answer posts again: outside the lock.
  dropped.clear();
}

void HttpServer::Post(std::function<void()> task) { impl_->Post(std::move(task)); }

bool HttpServer::Write(uint64_t id, const std::string& text) {
  // This runs on the event thread only. An id that was never opened, or whose stream has ended,
  // answers false.
  auto found = impl_->streams.find(id);
  if (found == impl_->streams.end()) return false;
  evbuffer* chunk = evbuffer_new();
  evbuffer_add(chunk, text.data(), text.size());
  evhttp_send_reply_chunk(found->second.req, chunk);
  evbuffer_free(chunk);
  return true;
}

}  // namespace ovdesk
