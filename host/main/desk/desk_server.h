// `ovhost serve`: the browser desktop served over HTTP on the loopback address.
#ifndef OV_HOST_MAIN_DESK_DESK_SERVER_H_
#define OV_HOST_MAIN_DESK_DESK_SERVER_H_

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "desk/desk_host.h"

namespace ovdesk {

struct ServeOptions {
  int port = 0;                          // 0: a free port the system gives
  std::string web_dir;                   // the staged page files
  std::vector<std::string> client_dirs;  // the configuration's client directories (UTF-8)
  std::vector<std::string> work_dirs;    // those a file dialog offers (UTF-8)
  std::string upload_dir;                // where files sent from the browser land (UTF-8)
};

class BrowserDesktop;

// The host message service's sink for a served session: each message becomes a box on the page
// while a desktop is serving, else it is written to standard error (messages of InitModule).
void ServeMessageSink(const char* command, const char* text, const char* title, int kind,
                      void* unused);
void SetServeMessageTarget(BrowserDesktop* desktop);

// The desktop of `host` behind an HTTP server on 127.0.0.1: the server's event thread answers
// the requests, the thread that calls Run runs the module.
class DeskServer {
 public:
  // Reads the page's files and listens on `options.port`. Throws std::runtime_error when the
  // page's files cannot be read or the address cannot be bound.
  DeskServer(DeskHost& host, const ServeOptions& options);
  ~DeskServer();
  DeskServer(const DeskServer&) = delete;
  DeskServer& operator=(const DeskServer&) = delete;

  int Port() const;
  const std::string& Token() const;
  BrowserDesktop& Desktop();

  // Prints the address to open (with the session token) on `out`, then serves until Stop, SIGINT
  // or SIGTERM, running the user-interface loop on the calling thread. Returns the exit status.
  int Run(std::ostream& out);
  // From any thread: Run returns as soon as it can.
  void Stop();

  struct Parts;  // in the .cc

 private:
  std::unique_ptr<Parts> parts_;
};

// Serves the desktop of `host` until SIGINT or SIGTERM (DeskServer::Run); its messages become
// boxes on the page meanwhile.
int Serve(DeskHost& host, const ServeOptions& options, std::ostream& out);

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_DESK_SERVER_H_
