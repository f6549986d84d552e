/*
 * Drives a headless Chromium over its DevTools pipe. Start finds the program on PATH, makes a
 * temporary profile and two pipes, forks and execs it, then creates and attaches to one page
 * target and enables its page events. Each message is JSON ended by a NUL byte: Send writes one,
 * Receive buffers reads in pending_ and splits them, and Call matches a command to its answer by
 * id and can also wait for a named page event. A failed Call stops the browser; Stop closes the
 * pipes, waits briefly, kills the process group and removes the profile, so the next Start begins
 * afresh.
 */
#include "devtools_browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace ovpdf {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// The time each of Start's DevTools calls may take.
constexpr std::chrono::milliseconds kStartTimeout(30000);

// The Chromium program on PATH: Chromium's headless shell, made for printing and twice as fast
// at it, else the browser itself; "" when there is neither.
std::string FindChromium() {
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin:/bin";
  // The headless shell is looked for in every PATH directory before the browser is tried.
  for (const char* program : {"chromium-headless-shell", "chromium"}) {
    size_t start = 0;
    // `<=` lets the last entry run; an empty entry, as from "::" or a trailing ':', is skipped by
    // the end > start check.
    while (start <= dirs.size()) {
      size_t end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      const std::string candidate = dirs.substr(start, end - start) + "/" + program;
      if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
  }
  return "";
}

// In the child between fork and exec: only calls that are safe there. The pipes become fds 3
// and 4, every other descriptor of the host (its sockets, its files) is closed.
[[noreturn]] void RunChild(const std::vector<char*>& argv, int commands, int answers) {
  ::setpgid(0, 0);
  // Copied to 10 or above first, so the dup2 calls onto 3 and 4 cannot overwrite a pipe end that
  // already sat there.
  const int in = ::fcntl(commands, F_DUPFD, 10);
  const int out = ::fcntl(answers, F_DUPFD, 10);
  const int null = ::open("/dev/null", O_RDWR);
  // Exit 126 marks failed setup, 127 a failed exec.
  if (in < 0 || out < 0 || null < 0) ::_exit(126);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  ::dup2(in, 3);
  ::dup2(out, 4);
#ifdef SYS_close_range
  // Closes everything from 5 up in one call where close_range exists; if it is absent or fails, a
  // loop closes up to 4095.
  if (::syscall(SYS_close_range, 5u, ~0u, 0u) != 0)
#endif
  {
    for (int fd = 5; fd < 4096; ++fd) ::close(fd);
  }
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// A write to a pipe whose reader is gone must not end the host with SIGPIPE: the signal is
// held back on this thread and taken away when it came.
bool WriteAll(int fd, const std::string& data) {
  sigset_t pipe_signal, old;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  // With SIGPIPE blocked, a write to a closed pipe fails with EPIPE instead of ending the process.
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old);
  size_t done = 0;
  bool broken = false;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    // Interrupted writes are retried; a short write goes on from where it stopped.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken = errno == EPIPE;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (broken) {
    const timespec now{0, 0};
    // Takes the SIGPIPE left pending by the broken write, with zero wait, so it is not delivered
    // when the old mask returns.
    sigtimedwait(&pipe_signal, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return done == data.size();
}

}  // namespace

DevToolsBrowser::~DevToolsBrowser() { Stop(); }

bool DevToolsBrowser::Start(std::string* error) {
  // Start always begins from a stopped browser, so calling it again restarts it.
  Stop();
  const std::string chromium = FindChromium();
  if (chromium.empty()) {
    *error =
        "cannot print to PDF: neither \"chromium-headless-shell\" nor \"chromium\" (Debian "
        "packages of those names) is installed; run \"make deps\"";
    return false;
  }
  // mkdtemp replaces the X's in place, which is why the string's own buffer is passed.
  std::string profile = (fs::temp_directory_path() / "ovpdf-XXXXXX").string();
  if (::mkdtemp(profile.data()) == nullptr) {
    *error = "cannot create a Chromium profile directory";
    return false;
  }
  profile_ = profile;
  int commands[2] = {-1, -1};
  int answers[2] = {-1, -1};
  // O_CLOEXEC keeps these ends from crossing the exec; the child hands on only its F_DUPFD copies.
  if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0) {
    for (int fd : {commands[0], commands[1], answers[0], answers[1]}) {
      if (fd >= 0) ::close(fd);
    }
    *error = std::string("cannot make the pipes to Chromium: ") + std::strerror(errno);
    Stop();
    return false;
  }
  // Everything the child needs is made before the fork.
  std::vector<std::string> args = {chromium,
                                   "--headless",
                                   "--no-sandbox",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--disable-extensions",
                                   "--mute-audio",
                                   "--remote-debugging-pipe",
                                   "--user-data-dir=" + profile_,
                                   "about:blank"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  // The child gets the read end of `commands` and the write end of `answers`; the parent closes
  // those two and keeps the others.
  if (pid == 0) RunChild(argv, commands[0], answers[1]);
  ::close(commands[0]);
  ::close(answers[1]);
  to_browser_ = commands[1];
  from_browser_ = answers[0];
  // The ends are stored before the fork result is checked, so Stop closes them on failure too.
  if (pid < 0) {
    *error = std::string("cannot start Chromium: ") + std::strerror(errno);
    Stop();
    return false;
  }
  ::setpgid(pid, pid);
  pid_ = pid;
  json target, attached;
  if (!Call("Target.createTarget", {{"url", "about:blank"}}, false, "", kStartTimeout, &target,
            error) ||
      !Call("Target.attachToTarget",
            {{"targetId", target.value("targetId", "")}, {"flatten", true}}, false, "",
            kStartTimeout, &attached, error)) {
    *error = "Chromium did not start: " + *error;
    return false;
  }
  // Every page-level Call sends this session id, and events are matched by it.
  session_ = attached.value("sessionId", "");
  json ignored;
  if (!Call("Page.enable", json::object(), true, "", kStartTimeout, &ignored, error)) {
    *error = "Chromium did not start: " + *error;
    return false;
  }
  return true;
}

void DevToolsBrowser::Stop() {
  for (int* fd : {&to_browser_, &from_browser_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (pid_ > 0) {
    // The closed pipes end Chromium; a browser that does not go is stopped.
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0 && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Helpers Chromium left in its group end with it.
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, &status, WNOHANG);
  }
  pid_ = 0;
  if (!profile_.empty()) {
    std::error_code ignored;
    fs::remove_all(profile_, ignored);
  }
  profile_.clear();
  session_.clear();
  pending_.clear();
}

bool DevToolsBrowser::Send(const json& message, std::string* error) {
  // The trailing NUL ends the message on the pipe.
  if (to_browser_ < 0 || !WriteAll(to_browser_, message.dump() + '\0')) {
    *error = "Chromium went away";
    return false;
  }
  return true;
}

bool DevToolsBrowser::Receive(Clock::time_point deadline, json* message, std::string* error) {
  for (;;) {
    const size_t end = pending_.find('\0');
    if (end != std::string::npos) {
      *message = json::parse(pending_.substr(0, end), nullptr, false);
      pending_.erase(0, end + 1);
      if (!message->is_discarded()) return true;
      continue;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      *error = "Chromium did not answer in time";
      return false;
    }
    pollfd ready{from_browser_, POLLIN, 0};
    // Waits at most one second at a time, so the deadline is checked again.
    const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (polled < 0 && errno != EINTR) {
      *error = std::string("cannot read from Chromium: ") + std::strerror(errno);
      return false;
    }
    if (polled <= 0) continue;
    char buffer[65536];
    const ssize_t n = ::read(from_browser_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      *error = "Chromium went away";
      return false;
    }
    pending_.append(buffer, static_cast<size_t>(n));
  }
}

bool DevToolsBrowser::Call(const std::string& method, const json& params, bool to_page,
                           const std::string& event, std::chrono::milliseconds timeout,
                           json* result, std::string* error) {
  if (pid_ <= 0) {
    *error = "Chromium is not running";
    return false;
  }
  // Ids grow with each call, so an answer to an earlier, abandoned call never matches.
  const int id = next_id_++;
  json message = {{"id", id}, {"method", method}, {"params", params}};
  if (to_page) message["sessionId"] = session_;
  const auto deadline = Clock::now() + timeout;
  bool answered = false;
  bool happened = event.empty();
  if (Send(message, error)) {
    json incoming;
    // The named event may come before or after the answer, so reading goes on until both have been
    // seen or the deadline passes.
    while (!(answered && happened) && Receive(deadline, &incoming, error)) {
      if (incoming.value("id", 0) == id) {
        if (incoming.contains("error")) {
          *error = method + ": " + incoming["error"].value("message", "failed");
          return false;
        }
        *result = incoming.value("result", json::object());
        answered = true;
      } else if (incoming.value("sessionId", "") == session_) {
        const std::string name = incoming.value("method", "");
        if (name == event) happened = true;
        if (name == "Inspector.targetCrashed") {
          *error = "Chromium's page crashed";
          break;
        }
      }
    }
  }
  // After a timeout, a broken pipe or a page crash the browser is stopped, and every later Call
  // fails with "Chromium is not running" until Start runs again.
  if (answered && happened) return true;
  // A browser that cannot be trusted to be in step is ended; the next print starts another.
  Stop();
  return false;
}

}  // namespace ovpdf
