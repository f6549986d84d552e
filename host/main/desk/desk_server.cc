/*
 * Serves the browser desktop of a host over HTTP on the loopback address. Parts builds a UI loop,
 * a random session token, the desktop, an HTTP server and the service that joins them, reading the
 * page's files up front. The constructor routes the server's requests, stream closes, periodic
 * ticks and interrupts into the service and the loop, then binds the port. Run starts the server's
 * event thread, prints the address with the token and runs the UI loop on the calling thread until
 * Stop or an interrupt. A global message target lets host messages become page boxes while Serve
 * runs.
 */
#include "desk/desk_server.h"

#include <ovwin.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "desk/access.h"
#include "desk/browser_desktop.h"
#include "desk/desk_service.h"
#include "desk/http_server.h"
#include "html_pdf.h"
#include "transcript.h"

namespace ovdesk {

namespace {

namespace fs = std::filesystem;

// Set by Serve for the span of Run; while null, ServeMessageSink writes messages to standard
// error.
BrowserDesktop* g_message_target = nullptr;

// The longest silence on an event stream: a comment keeps proxies and dead peers in check.
constexpr int kEventsPingSeconds = 15;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file throws, making the server's construction fail.
  if (!in) throw std::runtime_error("cannot read the page file " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The page's own files, read once from the staged folder by route: the only files served by
// name.
std::map<std::string, std::string> PageFiles(const std::string& web_dir) {
  std::map<std::string, std::string> files;
  // Only the folder's top level is read; other extensions and subfolders are skipped.
  for (const fs::directory_entry& entry : fs::directory_iterator(web_dir)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".html" && ext != ".js" && ext != ".css")) continue;
    const std::string name = entry.path().filename().string();
    // index.html is served at "/", any other file at "/" plus its name, e.g. "/desk.js".
    files[name == "index.html" ? "/" : "/" + name] = ReadFile(entry.path());
  }
  // The page must have a root.
  if (!files.count("/")) throw std::runtime_error("no index.html in " + web_dir);
  return files;
}

}  // namespace

struct DeskServer::Parts {
  // Members are built in declaration order, so the loop exists before the desktop and service use
  // it, and the token before the service gets it.
  Parts(DeskHost& host, const ServeOptions& options)
      : token(NewToken()),
        desktop(loop, host,
                ClientFiles(options.client_dirs, options.work_dirs, OvPlatformRoot(),
                            options.upload_dir, ovpdf::PrintFolder())),
        service(loop, desktop, http, token, PageFiles(options.web_dir)) {}

  UiLoop loop;
  std::string token;
  BrowserDesktop desktop;
  HttpServer http;
  DeskService service;
  // 0 until the constructor learns the port that was bound.
  int port = 0;
};

DeskServer::DeskServer(DeskHost& host, const ServeOptions& options)
    : parts_(std::make_unique<Parts>(host, options)) {
  Parts& parts = *parts_;
  // The handlers keep a reference to Parts, which lives on the heap as long as the server, so the
  // reference stays valid.
  parts.http.SetHandler([&parts](const HttpRequest& request, const HttpReply& reply) {
    parts.service.Handle(request, reply);
  });
  parts.http.SetStreamClosed([&parts](uint64_t id) { parts.service.StreamClosed(id); });
  parts.http.SetTick(kEventsPingSeconds, [&parts] { parts.service.Ping(); });
  // An interrupt stops the loop, which ends Run.
  parts.http.SetInterrupted([&parts] { parts.loop.Stop(); });
  // With port 0 the system chooses; the bound port is returned and passed on to the service.
  parts.port = parts.http.Listen(options.port);
  parts.service.SetPort(parts.port);
}

// The event thread goes before the service it calls.
DeskServer::~DeskServer() { parts_->http.Stop(); }

int DeskServer::Port() const { return parts_->port; }

const std::string& DeskServer::Token() const { return parts_->token; }

BrowserDesktop& DeskServer::Desktop() { return parts_->desktop; }

int DeskServer::Run(std::ostream& out) {
  Parts& parts = *parts_;
  // The event thread must start before the loop runs, since requests are answered on it.
  parts.http.Start();
  // The view is built once before the address is printed, so the first page load finds it.
  parts.desktop.Refresh();
  out << "desktop: http://127.0.0.1:" << parts.port << "/?token=" << parts.token << "\n"
      << "Open the address in a browser on this machine; Ctrl+C ends the desktop.\n";
  out.flush();
  // The predicate never holds: only Stop or an interrupt ends the loop.
  parts.loop.RunUntil([] { return false; });
  // The event thread stops before Run returns, ahead of the desktop's destruction.
  parts.http.Stop();
  return 0;
}

void DeskServer::Stop() { parts_->loop.Stop(); }

void ServeMessageSink(const char* command, const char* text, const char* title, int kind,
                      void* /*unused*/) {
  if (g_message_target) {
    BrowserDesktop::MessageSink(command, text, title, kind, g_message_target);
    return;
  }
  // Null title or text is printed as empty.
  std::cerr << "message: " << ovhost::Printable(title ? title : "") << ": "
            << ovhost::Printable(text ? text : "") << "\n";
}

void SetServeMessageTarget(BrowserDesktop* desktop) { g_message_target = desktop; }

int Serve(DeskHost& host, const ServeOptions& options, std::ostream& out) {
  DeskServer server(host, options);
  SetServeMessageTarget(&server.Desktop());
  int status = server.Run(out);
  // Cleared before the server and its desktop are destroyed, so later messages go to standard
  // error.
  SetServeMessageTarget(nullptr);
  return status;
}

}  // namespace ovdesk
