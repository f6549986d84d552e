#include "desk/desk_server.h"

#include <openssl/evp.h>
#include <ovwin.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "desk/access.h"
#include "desk/browser_desktop.h"
#include "desk/http_server.h"
#include "desk/snapshot_feed.h"
#include "html_pdf.h"
#include "transcript.h"

namespace ovdesk {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

BrowserDesktop* g_message_target = nullptr;

// The longest silence on an event stream: a comment keeps proxies and dead peers in check.
constexpr int kEventsPingSeconds = 15;
// The pages whose last input number is kept (the newest ones).
constexpr size_t kPagesKept = 64;

const char* TypeOf(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".js") return "text/javascript; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  return nullptr;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the page file " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file name for Content-Disposition's filename*: every byte outside letters, digits and ".-_"
// as %XX.
std::string PercentEncoded(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else {
      out += {'%', kHex[c >> 4], kHex[c & 0xF]};
    }
  }
  return out;
}

std::string Dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

HttpResponse Answer(int status, const std::string& error) {
  HttpResponse response;
  response.status = status;
  response.body = Dump(error.empty() ? json{{"ok", true}} : json{{"ok", false}, {"error", error}});
  return response;
}

HttpResponse JsonAnswer(const std::string& body) {
  HttpResponse response;
  response.body = body;
  return response;
}

HttpResponse PageAnswer(const std::string& html) {
  HttpResponse response;
  response.type = "text/html";
  response.body = html;
  // The module's pages are shown, never run: no script, nothing from elsewhere.
  response.headers = {
      {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; img-src data:"}};
  return response;
}

json Body(const HttpRequest& request) { return json::parse(request.body, nullptr, false); }

std::string Base64(const std::string& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(n));
  return text;
}

class Server {
 public:
  Server(ovhost::HostSession& host, const ServeOptions& options);
  BrowserDesktop& Desktop() { return desktop_; }
  int Run(int port, std::ostream& out);

 private:
  using Route = void (Server::*)(const HttpRequest&, const HttpReply&);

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

  // Runs `task` on the user-interface thread; answers from its outcome ("" done, else why not).
  void OnUi(const HttpReply& reply, std::function<std::string()> task);
  // Loop thread: does one input of the page; "" when done, else why not.
  std::string RunInput(const json& input);
  // Loop thread: notes input `number` of `page` as taken.
  void Took(const std::string& page, uint64_t number);
  // Event thread: sends every open stream what it has not seen.
  void Publish();
  // Appends `,"name":{key: text, ...}` to `event`; nothing when there are no texts.
  static void AppendTexts(const char* name, const SnapshotFeed::Texts& texts, std::string* event);
  void Ping();

  UiLoop loop_;
  std::string token_;
  BrowserDesktop desktop_;
  SnapshotFeed feed_;
  HttpServer http_;
  std::map<std::string, std::string> files_;  // route -> content of the page's own files
  int port_ = 0;
  struct Stream {
    std::string page;
    uint64_t seen = 0;  // the version it has
  };
  std::map<std::string, uint64_t> inputs_;    // loop thread: the last input taken from each page
  std::deque<std::string> input_pages_;       // loop thread: the pages in inputs_, latest last
  std::map<std::string, uint64_t> received_;  // event thread: the last input received, by page
  std::map<uint64_t, Stream> streams_;        // event thread: open streams
};

Server::Server(ovhost::HostSession& host, const ServeOptions& options)
    : token_(NewToken()),
      desktop_(loop_, host,
               ClientFiles(options.client_dirs, options.work_dirs, OvPlatformRoot(),
                           options.upload_dir, ovpdf::PrintFolder())) {
  // The page's own files, read once from the staged folder: the only files served by name.
  for (const fs::directory_entry& entry : fs::directory_iterator(options.web_dir)) {
    if (!entry.is_regular_file() || !TypeOf(entry.path())) continue;
    const std::string name = entry.path().filename().string();
    files_[name == "index.html" ? "/" : "/" + name] = ReadFile(entry.path());
  }
  if (!files_.count("/")) throw std::runtime_error("no index.html in " + options.web_dir);
  loop_.SetAfterRound([this] { desktop_.Refresh(); });
  desktop_.SetViewSink([this](json view) {
    // A page goes as Base64 of its bytes, in the character set it names.
    SnapshotFeed::Texts pages;
    for (const auto& [key, html] : desktop_.NewWebPages()) {
      pages.emplace_back(key, std::make_shared<const std::string>("\"" + Base64(*html) + "\""));
    }
    if (feed_.Offer(std::move(view), inputs_, desktop_.NewListRows(), std::move(pages))) {
      http_.Post([this] { Publish(); });
    }
  });
  static const std::pair<const char*, Route> kGets[] = {
      {"/api/state", &Server::State},   {"/api/events", &Server::Events},
      {"/api/folder", &Server::Folder}, {"/api/web", &Server::WebPage},
      {"/api/doc", &Server::Document},  {"/api/rows", &Server::Rows},
  };
  static const std::pair<const char*, Route> kPosts[] = {
      {"/api/input", &Server::Input},
      {"/api/upload", &Server::Upload},
  };
  auto bind = [this](Route route) {
    return [this, route](const HttpRequest& request, const HttpReply& reply) {
      (this->*route)(request, reply);
    };
  };
  for (const auto& [path, route] : kGets) http_.Route("GET", path, bind(route));
  for (const auto& [path, route] : kPosts) http_.Route("POST", path, bind(route));
  for (const auto& file : files_) http_.Route("GET", file.first, bind(&Server::PageFile));
  http_.SetGuard([this](const HttpRequest& request, HttpResponse* response) {
    return Guard(request, response);
  });
  http_.SetStreamClosed([this](uint64_t id) { streams_.erase(id); });
  http_.SetTick(kEventsPingSeconds, [this] { Ping(); });
  http_.SetInterrupted([this] { loop_.Stop(); });
}

int Server::Run(int port, std::ostream& out) {
  port_ = http_.Listen(port);
  http_.Start();
  desktop_.Refresh();
  out << "desktop: http://127.0.0.1:" << port_ << "/?token=" << token_ << "\n"
      << "Open the address in a browser on this machine; Ctrl+C ends the desktop.\n";
  out.flush();
  loop_.RunUntil([] { return false; });
  http_.Stop();
  return 0;
}

bool Server::Guard(const HttpRequest& request, HttpResponse* response) const {
  RequestFacts facts;
  facts.host = request.Header("host");
  facts.origin = request.Header("origin");
  facts.token_header = request.Header("x-ov-token");
  facts.token_query = request.Param("token");
  facts.cookie = request.Header("cookie");
  facts.changes_state = request.method != "GET" && request.method != "HEAD";
  const std::string refusal = Refusal(facts, token_, port_);
  if (!refusal.empty()) *response = Answer(403, refusal);
  response->headers = {{"Cache-Control", "no-store"},
                       {"Referrer-Policy", "no-referrer"},
                       {"X-Content-Type-Options", "nosniff"}};
  return refusal.empty();
}

void Server::PageFile(const HttpRequest& request, const HttpReply& reply) {
  HttpResponse response;
  if (request.path == "/" && !request.Param("token").empty()) {
    // The token moves into a cookie only this page's own requests carry, and leaves the address
    // bar: a reload works, a link elsewhere does not hold it. The cookie is named after the port,
    // as browsers share cookies across ports.
    response.status = 303;
    response.type.clear();
    response.headers = {{"Set-Cookie", TokenCookieName(port_) + "=" + token_ +
                                           "; Path=/; HttpOnly; SameSite=Strict"},
                        {"Location", "/"}};
    return reply.Send(response);
  }
  const std::string& path = request.path;
  response.type = TypeOf(path == "/" ? fs::path("index.html") : fs::path(path));
  response.body = files_.at(path);
  response.headers = {{"Content-Security-Policy",
                       "default-src 'self'; frame-src 'self'; object-src 'self'; "
                       "img-src 'self' data:; frame-ancestors 'none'"}};
  reply.Send(response);
}

void Server::State(const HttpRequest&, const HttpReply& reply) {
  reply.Send(JsonAnswer(SnapshotFeed::FullText(feed_.Latest())));
}

void Server::Events(const HttpRequest& request, const HttpReply& reply) {
  const uint64_t id = reply.OpenStream("text/event-stream", {});
  if (id == 0) return;
  streams_[id] = Stream{request.Param("page"), 0};
  Publish();
}

// Each event names its version and the last input taken from the stream's page, and holds the
// whole view (a stream's first event, or one too far behind) or the change from the version
// before with the row sets and pages that version names anew (`rows`: key -> rows, `pages`:
// key -> the page's bytes in Base64), which the page then need not ask for.
void Server::Publish() {
  const SnapshotFeed::Version latest = feed_.Latest();
  if (latest.number == 0) return;
  std::string full;
  for (auto& [id, stream] : streams_) {
    if (stream.seen == latest.number) continue;
    std::vector<SnapshotFeed::Version> versions;
    if (stream.seen != 0) versions = feed_.Since(stream.seen);
    auto taken = [&](const SnapshotFeed::Version& version) {
      auto found = version.inputs.find(stream.page);
      return std::to_string(found == version.inputs.end() ? 0 : found->second);
    };
    if (versions.empty()) {
      if (full.empty()) full = SnapshotFeed::FullText(latest);
      http_.Write(id, "data: {\"v\":" + std::to_string(latest.number) + ",\"n\":" + taken(latest) +
                          ",\"full\":" + full + "}\n\n");
    }
    for (const SnapshotFeed::Version& version : versions) {
      std::string event = "data: {\"v\":" + std::to_string(version.number) +
                          ",\"n\":" + taken(version) + ",\"patch\":" + *version.patch;
      AppendTexts("rows", version.rows, &event);
      AppendTexts("pages", version.pages, &event);
      http_.Write(id, event + "}\n\n");
    }
    stream.seen = latest.number;
  }
}

void Server::AppendTexts(const char* name, const SnapshotFeed::Texts& texts, std::string* event) {
  if (texts.empty()) return;
  *event += ",\"" + std::string(name) + "\":{";
  // The keys are a number and hex digits: nothing in them needs escaping.
  for (const auto& [key, value] : texts) {
    if (event->back() != '{') *event += ',';
    *event += "\"" + key + "\":" + *value;
  }
  *event += '}';
}

void Server::Ping() {
  for (const auto& stream : streams_) http_.Write(stream.first, ": ping\n\n");
}

void Server::OnUi(const HttpReply& reply, std::function<std::string()> task) {
  auto error = std::make_shared<std::string>();
  loop_.Post([task, error] { *error = task(); },
             [reply, error](UiLoop::Outcome outcome) {
               switch (outcome) {
                 case UiLoop::Outcome::kDone:
                   return reply.Send(Answer(error->empty() ? 200 : 409, *error));
                 case UiLoop::Outcome::kWaitingForPerson:
                   return reply.Send(Answer(202, ""));
                 case UiLoop::Outcome::kStopped:
                   return reply.Send(Answer(503, "the desktop is closing"));
               }
             });
}

// {page, inputs: [{n, to: "menu" | "act" | "answer", ...}]}: the inputs of one page, numbered
// in the order the person made them, done in that order on the loop's thread; an input already
// received is not done again. Answered once each settled, with the refusals by number.
void Server::Input(const HttpRequest& request, const HttpReply& reply) {
  const json body = Body(request);
  if (!body.is_object() || !body.contains("page") || !body["page"].is_string() ||
      !body.contains("inputs") || !body["inputs"].is_array()) {
    return reply.Send(Answer(400, "not a page's list of inputs"));
  }
  const std::string page = body["page"];
  if (page.empty() || page.size() > 64) return reply.Send(Answer(400, "no page"));
  struct Batch {
    std::atomic<int> open{1};
    json errors = json::array();
  };
  auto batch = std::make_shared<Batch>();
  auto settle = [batch, reply](UiLoop::Outcome outcome) {
    if (--batch->open > 0) return;
    json answer = {{"ok", batch->errors.empty()}, {"errors", batch->errors}};
    if (outcome == UiLoop::Outcome::kStopped) answer["error"] = "the desktop is closing";
    reply.Send(JsonAnswer(Dump(answer)));
  };
  if (!received_.count(page) && received_.size() >= kPagesKept) received_.erase(received_.begin());
  uint64_t& received = received_[page];
  for (const json& input : body["inputs"]) {
    if (!input.is_object() || !input.contains("n") || !input["n"].is_number_unsigned()) {
      batch->errors.push_back({{"n", 0}, {"error", "an input without its number"}});
      continue;
    }
    const uint64_t number = input["n"];
    if (number <= received) continue;
    received = number;
    ++batch->open;
    loop_.Post(
        [this, page, number, input, batch] {
          Took(page, number);
          const std::string error = RunInput(input);
          if (!error.empty()) batch->errors.push_back({{"n", number}, {"error", error}});
        },
        settle);
  }
  settle(UiLoop::Outcome::kDone);
}

// The pages that gave an input last are kept: a page still open never loses its number.
void Server::Took(const std::string& page, uint64_t number) {
  auto seen = std::find(input_pages_.begin(), input_pages_.end(), page);
  if (seen != input_pages_.end()) input_pages_.erase(seen);
  input_pages_.push_back(page);
  if (input_pages_.size() > kPagesKept) {
    inputs_.erase(input_pages_.front());
    input_pages_.pop_front();
  }
  inputs_[page] = number;
}

std::string Server::RunInput(const json& input) {
  const std::string to = input.contains("to") && input["to"].is_string() ? input["to"] : "";
  if (to == "menu") {
    if (!input.contains("command") || !input["command"].is_string()) return "no command";
    return desktop_.OpenCommand(input["command"]);
  }
  if (to == "act") return desktop_.Act(input);
  if (to == "answer") return desktop_.Answer(input);
  return "unknown input " + to;
}

// The file is the request's body; its name comes in the query.
void Server::Upload(const HttpRequest& request, const HttpReply& reply) {
  const std::string name = request.Param("name");
  if (name.empty() || request.Param("dialog").empty()) return reply.Send(Answer(400, "no file"));
  const int dialog = std::atoi(request.Param("dialog").c_str());
  auto content = std::make_shared<std::string>(request.body);
  OnUi(reply,
       [this, dialog, name, content] { return desktop_.AnswerUpload(dialog, name, *content); });
}

void Server::Folder(const HttpRequest& request, const HttpReply& reply) {
  const int dialog = std::atoi(request.Param("dialog").c_str());
  const size_t folder = std::strtoul(request.Param("folder").c_str(), nullptr, 10);
  const std::string path = request.Param("path");
  auto listing = std::make_shared<json>();
  auto error = std::make_shared<std::string>();
  loop_.Post([=] { *listing = desktop_.ListFolder(dialog, folder, path, error.get()); },
             [=](UiLoop::Outcome outcome) {
               if (outcome != UiLoop::Outcome::kDone || listing->is_null()) {
                 return reply.Send(Answer(409, error->empty() ? "no listing" : *error));
               }
               reply.Send(JsonAnswer(Dump(*listing)));
             });
}

// The page a web view's record names by its key (`v`) is answered at once; a key no longer kept
// is answered with the view's page as it is now, from the user-interface thread.
void Server::WebPage(const HttpRequest& request, const HttpReply& reply) {
  if (std::shared_ptr<const std::string> kept = desktop_.WebPages().Get(request.Param("v"))) {
    return reply.Send(PageAnswer(*kept));
  }
  const int form = std::atoi(request.Param("form").c_str());
  const int control = std::atoi(request.Param("control").c_str());
  auto html = std::make_shared<std::string>();
  auto found = std::make_shared<bool>(false);
  loop_.Post([=] { *found = desktop_.WebPage(form, control, html.get()); },
             [=](UiLoop::Outcome outcome) {
               if (outcome != UiLoop::Outcome::kDone || !*found) {
                 return reply.Send(Answer(404, "no such page"));
               }
               reply.Send(PageAnswer(*html));
             });
}

void Server::Document(const HttpRequest& request, const HttpReply& reply) {
  fs::path path;
  std::string name;
  if (!desktop_.DocumentFile(std::atoi(request.Param("id").c_str()), &path, &name)) {
    return reply.Send(Answer(404, "no such file"));
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  const bool pdf = path.extension() == ".pdf";
  const bool download = !request.Param("download").empty() || !pdf;
  HttpResponse response;
  response.type = pdf ? "application/pdf" : "application/octet-stream";
  response.body = content.str();
  response.headers = {{"Content-Disposition", std::string(download ? "attachment" : "inline") +
                                                  "; filename*=UTF-8''" + PercentEncoded(name)}};
  if (!pdf) response.headers.emplace_back("Content-Security-Policy", "sandbox");
  reply.Send(response);
}

// The rows of a list by the key its record names; they never change under a key.
void Server::Rows(const HttpRequest& request, const HttpReply& reply) {
  std::shared_ptr<const std::string> rows = desktop_.ListRows().Get(request.Param("key"));
  if (!rows) return reply.Send(Answer(404, "no such rows"));
  reply.Send(JsonAnswer(*rows));
}

}  // namespace

void ServeMessageSink(const char* command, const char* text, const char* title, int kind,
                      void* /*unused*/) {
  if (g_message_target) {
    BrowserDesktop::MessageSink(command, text, title, kind, g_message_target);
    return;
  }
  std::cerr << "message: " << ovhost::Printable(title ? title : "") << ": "
            << ovhost::Printable(text ? text : "") << "\n";
}

void SetServeMessageTarget(BrowserDesktop* desktop) { g_message_target = desktop; }

int Serve(ovhost::HostSession& host, const ServeOptions& options, std::ostream& out) {
  Server server(host, options);
  SetServeMessageTarget(&server.Desktop());
  int status = server.Run(options.port, out);
  SetServeMessageTarget(nullptr);
  return status;
}

}  // namespace ovdesk
