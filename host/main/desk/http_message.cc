/*
 * Turns a request target that libevent parsed into HttpRequest fields, gives each request exactly
 * one answer through a shared State, and dispatches requests by the key "METHOD path" after a
 * guard. An HttpReply is a copyable handle on one State, which holds the channel, the guard's
 * headers and a done flag. Whichever of Send or OpenStream is called first claims the flag. If no
 * copy claims it before the last copy goes, the State's destructor sends a 503. Handle runs the
 * guard before anything else, so the guard's headers ride on every later answer, the 404 included.
 */
#include "desk/http_message.h"

#include <event2/http.h>
#include <event2/keyvalq_struct.h>

#include <algorithm>
#include <cctype>

namespace ovdesk {

namespace {

// Each byte goes through unsigned char, so tolower never gets a negative value for a byte above
// 127.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string HttpRequest::Param(const std::string& name) const {
  auto found = query.find(name);
  return found == query.end() ? std::string() : found->second;
}

std::string HttpRequest::Header(const std::string& name) const {
  auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

void HttpRequest::AddHeader(const std::string& name, const std::string& value) {
  // The name is folded first, so "Host" and "host" share one key, and emplace keeps the value seen
  // first.
  headers.emplace(Lower(name), value);
}

void ReadUri(const evhttp_uri* uri, HttpRequest* request) {
  const char* path = uri ? evhttp_uri_get_path(uri) : nullptr;
  // A missing or empty path reads as "/", so the target "?a=1" is routed as "/".
  request->path = path && *path ? path : "/";
  const char* query = uri ? evhttp_uri_get_query(uri) : nullptr;
  if (!query) return;
  evkeyvalq pairs{};
  // When the query fails to decode, no parameter is added, but the path set above stays. For a
  // repeated name, emplace keeps the first value, so "?a=1&a=2" gives a=1.
  if (evhttp_parse_query_str(query, &pairs) == 0) {
    for (evkeyval* pair = pairs.tqh_first; pair; pair = pair->next.tqe_next) {
      request->query.emplace(pair->key, pair->value);
    }
  }
  // The pair list is freed whether the parse succeeded or failed.
  evhttp_clear_headers(&pairs);
}

bool ReadTarget(const std::string& target, HttpRequest* request) {
  // The request line is text: libevent reads the target up to its first zero byte.
  evhttp_uri* uri = evhttp_uri_parse_with_flags(target.c_str(), EVHTTP_URI_NONCONFORMANT);
  // On refusal the request is left as it was and the caller answers 400.
  if (!uri) return false;
  ReadUri(uri, request);
  evhttp_uri_free(uri);
  return true;
}

HttpReply::HttpReply(std::shared_ptr<Channel> channel) : state_(std::make_shared<State>()) {
  state_->channel = std::move(channel);
}

HttpReply::State::~State() {
  // exchange claims the answer. Nothing is sent when Send or OpenStream already claimed it, or
  // when the reply was built with a null channel. The 503 still carries the guard's headers.
  if (done.exchange(true) || !channel) return;
  HttpResponse response;
  response.status = 503;
  response.headers = headers;
  response.body = "{\"ok\":false,\"error\":\"no answer\"}";
  channel->Send(response);
}

void HttpReply::AddHeaders(const HttpHeaders& headers) const {
  // Headers added after the answer was claimed are dropped.
  if (!state_ || state_->done) return;
  state_->headers.insert(state_->headers.end(), headers.begin(), headers.end());
}

void HttpReply::Send(HttpResponse response) const {
  // exchange lets only one of two racing Sends through. The guard's headers go after the
  // response's own headers.
  if (!state_ || state_->done.exchange(true)) return;
  response.headers.insert(response.headers.end(), state_->headers.begin(), state_->headers.end());
  state_->channel->Send(response);
}

uint64_t HttpReply::OpenStream(const std::string& type, const HttpHeaders& headers) const {
  // Opening a stream counts as the answer: a later Send does nothing, and the State sends no 503
  // when it goes.
  if (!state_ || state_->done.exchange(true)) return 0;
  HttpHeaders all = state_->headers;
  all.insert(all.end(), headers.begin(), headers.end());
  return state_->channel->OpenStream(type, all);
}

void HttpRoutes::Route(const std::string& method, const std::string& path, Handler handler) {
  // A second Route for the same method and path replaces the first.
  routes_[method + " " + path] = std::move(handler);
}

void HttpRoutes::Handle(const HttpRequest& request, const HttpReply& reply) const {
  HttpResponse refusal;
  // A refused request is answered with the guard's whole response. A request that passes keeps
  // only the headers the guard left in refusal.
  if (guard_ && !guard_(request, &refusal)) return reply.Send(refusal);
  reply.AddHeaders(refusal.headers);
  auto route = routes_.find(request.method + " " + request.path);
  // HEAD falls back to GET's handler only when no HEAD route of its own exists.
  if (route == routes_.end() && request.method == "HEAD") {
    route = routes_.find("GET " + request.path);
  }
  if (route == routes_.end()) {
    HttpResponse missing;
    missing.status = 404;
    missing.body = "{\"ok\":false,\"error\":\"no such page\"}";
    return reply.Send(missing);
  }
  route->second(request, reply);
}

}  // namespace ovdesk
