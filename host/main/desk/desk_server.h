// `ovhost serve`: the browser desktop served over HTTP on the loopback address.
#ifndef OV_HOST_MAIN_DESK_DESK_SERVER_H_
#define OV_HOST_MAIN_DESK_DESK_SERVER_H_

#include <ostream>
#include <string>
#include <vector>

#include "host_session.h"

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

// Serves the desktop until SIGINT or SIGTERM: prints the address to open (with the session
// token) on `out`, then runs the user-interface loop on the calling thread. Returns the exit
// status. Throws std::runtime_error when the address cannot be bound.
int Serve(ovhost::HostSession& host, const ServeOptions& options, std::ostream& out);

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_DESK_SERVER_H_
