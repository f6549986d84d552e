// One headless Chromium kept running for printing, driven over its DevTools protocol through a
// pair of pipes (--remote-debugging-pipe): no port is opened, so no other process on the machine
// can reach it. Messages are JSON texts, each ended by a NUL byte.
#ifndef OV_HOST_PDF_DEVTOOLS_BROWSER_H_
#define OV_HOST_PDF_DEVTOOLS_BROWSER_H_

#include <sys/types.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

namespace ovpdf {

class DevToolsBrowser {
 public:
  DevToolsBrowser() = default;
  // Ends the browser: its pipes close (Chromium leaves when they do), then its process group is
  // stopped and its profile removed.
  ~DevToolsBrowser();
  DevToolsBrowser(const DevToolsBrowser&) = delete;
  DevToolsBrowser& operator=(const DevToolsBrowser&) = delete;

  // Starts Chromium (the program "chromium-headless-shell" on PATH, else "chromium") in a fresh
  // profile with one blank page attached. False with `error` set when it is not installed or
  // does not answer in time.
  bool Start(std::string* error);
  bool Running() const { return pid_ > 0; }
  // Ends the browser as the destructor does; Start may run again afterwards.
  void Stop();

  // Sends `method` with `params` to the page (the browser itself when `to_page` is false) and
  // waits until its answer and, when `event` is not empty, that event of the page have come.
  // The answer's "result" goes to `result`. False with `error` set when the browser answers an
  // error, goes away or takes longer than `timeout` (it is stopped then).
  bool Call(const std::string& method, const nlohmann::json& params, bool to_page,
            const std::string& event, std::chrono::milliseconds timeout, nlohmann::json* result,
            std::string* error);

 private:
  bool Send(const nlohmann::json& message, std::string* error);
  // The next message, waiting until `deadline`.
  bool Receive(std::chrono::steady_clock::time_point deadline, nlohmann::json* message,
               std::string* error);

  pid_t pid_ = 0;
  int to_browser_ = -1;    // Chromium reads its commands from its fd 3
  int from_browser_ = -1;  // and writes its answers and events to its fd 4
  std::string profile_;
  std::string session_;  // the page's session
  std::string pending_;  // bytes read after the last whole message
  int next_id_ = 1;
};

}  // namespace ovpdf

#endif  // OV_HOST_PDF_DEVTOOLS_BROWSER_H_
