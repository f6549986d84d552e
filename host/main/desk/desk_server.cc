#include "desk/desk_server.h"

#include <httplib.h>
#include <ovwin.h>

#include <atomic>
#include <cctype>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "desk/access.h"
#include "desk/browser_desktop.h"
#include "html_pdf.h"
#include "transcript.h"

namespace ovdesk {

namespace {

using nlohmann::json;

std::atomic<bool> g_interrupted{false};
BrowserDesktop* g_message_target = nullptr;

extern "C" void OnSignal(int) { g_interrupted = true; }

// How long a request waits for its task before it answers "pending" (the page then learns the
// outcome from the events).
constexpr std::chrono::milliseconds kTaskWait(30000);
// The longest silence on the events stream: a comment keeps proxies and dead peers in check.
constexpr std::chrono::milliseconds kEventsPing(15000);

// The page's own files, read once from the staged folder: the only files served by name.
struct PageFile {
  const char* route;
  const char* file;
  const char* type;
};
constexpr PageFile kPageFiles[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/desk.js", "desk.js", "text/javascript; charset=utf-8"},
    {"/desk.css", "desk.css", "text/css; charset=utf-8"},
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the page file " + path);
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

void Reply(httplib::Response& res, int status, const std::string& error) {
  res.status = status;
  json body = error.empty() ? json{{"ok", true}} : json{{"ok", false}, {"error", error}};
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace),
                  "application/json; charset=utf-8");
}

class Server {
 public:
  Server(ovhost::HostSession& host, const ServeOptions& options)
      : token_(NewToken()),
        desktop_(loop_, host,
                 ClientFiles(options.client_dirs, options.work_dirs, OvPlatformRoot(),
                             options.upload_dir, ovpdf::PrintFolder())) {
    for (const PageFile& page : kPageFiles)
      pages_[page.route] = ReadFile(options.web_dir + "/" + page.file);
    loop_.SetAfterRound([this] {
      if (g_interrupted) loop_.Stop();
      desktop_.Refresh();
    });
    Routes();
  }

  BrowserDesktop& Desktop() { return desktop_; }

  int Run(int port, std::ostream& out) {
    port_ = port == 0 ? http_.bind_to_any_port("127.0.0.1") : port;
    if (port_ <= 0 || (port != 0 && !http_.bind_to_port("127.0.0.1", port))) {
      throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    std::thread listener([this] { http_.listen_after_bind(); });
    desktop_.Refresh();
    out << "desktop: http://127.0.0.1:" << port_ << "/?token=" << token_ << "\n"
        << "Open the address in a browser on this machine; Ctrl+C ends the desktop.\n";
    out.flush();
    loop_.RunUntil([] { return false; });
    desktop_.Shutdown();
    http_.stop();
    listener.join();
    return 0;
  }

 private:
  void Routes();
  // Runs `task` on the user-interface thread and answers the request from its outcome.
  void OnUi(httplib::Response& res, const std::function<std::string()>& task);

  UiLoop loop_;
  std::string token_;
  BrowserDesktop desktop_;
  httplib::Server http_;
  std::map<std::string, std::string> pages_;
  int port_ = 0;
};

void Server::OnUi(httplib::Response& res, const std::function<std::string()>& task) {
  auto error = std::make_shared<std::string>();
  UiLoop::Outcome outcome = loop_.Run([task, error] { *error = task(); }, kTaskWait);
  switch (outcome) {
    case UiLoop::Outcome::kDone:
      return Reply(res, error->empty() ? 200 : 409, *error);
    case UiLoop::Outcome::kWaitingForPerson:
    case UiLoop::Outcome::kTimedOut:
      return Reply(res, 202, "");
    case UiLoop::Outcome::kStopped:
      return Reply(res, 503, "the desktop is closing");
  }
}

void Server::Routes() {
  http_.new_task_queue = [] { return new httplib::ThreadPool(16); };
  http_.set_payload_max_length(32u << 20);
  http_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    RequestFacts facts;
    facts.host = req.get_header_value("Host");
    facts.origin = req.get_header_value("Origin");
    facts.token_header = req.get_header_value("X-Ov-Token");
    facts.token_query = req.get_param_value("token");
    facts.cookie = req.get_header_value("Cookie");
    facts.changes_state = req.method != "GET" && req.method != "HEAD";
    const std::string refusal = Refusal(facts, token_, port_);
    res.set_header("Cache-Control", "no-store");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Content-Type-Options", "nosniff");
    if (refusal.empty()) return httplib::Server::HandlerResponse::Unhandled;
    Reply(res, 403, refusal);
    return httplib::Server::HandlerResponse::Handled;
  });
  for (const PageFile& page : kPageFiles) {
    const std::string route = page.route;
    const std::string type = page.type;
    http_.Get(route, [this, route, type](const httplib::Request& req, httplib::Response& res) {
      if (route == "/" && req.has_param("token")) {
        // The token moves into a cookie only this page's own requests carry, and leaves the
        // address bar: a reload works, a link elsewhere does not hold it.
        res.set_header("Set-Cookie", "ov_token=" + token_ + "; Path=/; HttpOnly; SameSite=Strict");
        res.set_redirect("/", 303);
        return;
      }
      res.set_header(
          "Content-Security-Policy",
          "default-src 'self'; frame-src 'self'; object-src 'self'; img-src 'self' data:; "
          "frame-ancestors 'none'");
      res.set_content(pages_[route], type.c_str());
    });
  }
  http_.Get("/api/state", [this](const httplib::Request&, httplib::Response& res) {
    uint64_t version = 0;
    std::string snapshot = desktop_.Snapshot(&version);
    res.set_content(snapshot, "application/json; charset=utf-8");
  });
  http_.Get("/api/events", [this](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider(
        "text/event-stream", [this, seen = uint64_t(-1)](size_t, httplib::DataSink& sink) mutable {
          uint64_t version = 0;
          std::string snapshot = desktop_.WaitForChange(seen, kEventsPing, &version);
          if (loop_.Stopped()) return false;
          std::string event =
              version == seen ? std::string(": ping\n\n") : "data: " + snapshot + "\n\n";
          seen = version;
          return sink.write(event.data(), event.size());
        });
  });
  http_.Post("/api/menu", [this](const httplib::Request& req, httplib::Response& res) {
    json body = json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("command") || !body["command"].is_string()) {
      return Reply(res, 400, "no command");
    }
    const std::string command = body["command"];
    OnUi(res, [this, command] { return desktop_.OpenCommand(command); });
  });
  http_.Post("/api/act", [this](const httplib::Request& req, httplib::Response& res) {
    json body = json::parse(req.body, nullptr, false);
    if (!body.is_object()) return Reply(res, 400, "not a JSON object");
    OnUi(res, [this, body] { return desktop_.Act(body); });
  });
  http_.Post("/api/answer", [this](const httplib::Request& req, httplib::Response& res) {
    json body = json::parse(req.body, nullptr, false);
    if (!body.is_object()) return Reply(res, 400, "not a JSON object");
    OnUi(res, [this, body] { return desktop_.Answer(body); });
  });
  http_.Post("/api/upload", [this](const httplib::Request& req, httplib::Response& res) {
    if (!req.has_file("file") || !req.has_param("dialog")) return Reply(res, 400, "no file");
    const httplib::MultipartFormData file = req.get_file_value("file");
    const int dialog = std::atoi(req.get_param_value("dialog").c_str());
    OnUi(res, [this, dialog, file] {
      return desktop_.AnswerUpload(dialog, file.filename, file.content);
    });
  });
  http_.Get("/api/folder", [this](const httplib::Request& req, httplib::Response& res) {
    const int dialog = std::atoi(req.get_param_value("dialog").c_str());
    const size_t folder = std::strtoul(req.get_param_value("folder").c_str(), nullptr, 10);
    const std::string path = req.get_param_value("path");
    auto listing = std::make_shared<json>();
    auto error = std::make_shared<std::string>();
    UiLoop::Outcome outcome = loop_.Run(
        [=] { *listing = desktop_.ListFolder(dialog, folder, path, error.get()); }, kTaskWait);
    if (outcome != UiLoop::Outcome::kDone || listing->is_null()) {
      return Reply(res, 409, error->empty() ? "no listing" : *error);
    }
    res.set_content(listing->dump(-1, ' ', false, json::error_handler_t::replace),
                    "application/json; charset=utf-8");
  });
  http_.Get("/api/web", [this](const httplib::Request& req, httplib::Response& res) {
    const int form = std::atoi(req.get_param_value("form").c_str());
    const int control = std::atoi(req.get_param_value("control").c_str());
    auto html = std::make_shared<std::string>();
    auto found = std::make_shared<bool>(false);
    UiLoop::Outcome outcome =
        loop_.Run([=] { *found = desktop_.WebPage(form, control, html.get()); }, kTaskWait);
    if (outcome != UiLoop::Outcome::kDone || !*found) return Reply(res, 404, "no such page");
    // The module's pages are shown, never run: no script, nothing fetched from elsewhere.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'unsafe-inline'; img-src data:");
    res.set_content(*html, "text/html");
  });
  http_.Get("/api/doc", [this](const httplib::Request& req, httplib::Response& res) {
    std::filesystem::path path;
    std::string name;
    if (!desktop_.DocumentFile(std::atoi(req.get_param_value("id").c_str()), &path, &name)) {
      return Reply(res, 404, "no such file");
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    const bool pdf = path.extension() == ".pdf";
    const bool download = req.has_param("download") || !pdf;
    res.set_header("Content-Disposition", std::string(download ? "attachment" : "inline") +
                                              "; filename*=UTF-8''" + PercentEncoded(name));
    if (!pdf) res.set_header("Content-Security-Policy", "sandbox");
    res.set_content(content.str(), pdf ? "application/pdf" : "application/octet-stream");
  });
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
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  Server server(host, options);
  SetServeMessageTarget(&server.Desktop());
  int status = server.Run(options.port, out);
  SetServeMessageTarget(nullptr);
  return status;
}

}  // namespace ovdesk
