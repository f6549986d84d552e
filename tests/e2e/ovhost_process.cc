/*
 * Starts the staged ovhost binary as a child process and reads back what its transcript shows.
 * StartOvhost forks, points the child's standard output and error at the transcript files and its
 * input at /dev/null or a pipe, then execs; Feed and CloseInput drive that pipe, and WaitFor or
 * RunOvhost collect the wait status. StageDir reads OV_STAGE_DIR on every call, so it must be set
 * before any helper that builds a staged path. SentRequests and ShownRows only parse transcript
 * text and need no process.
 */
#include "ovhost_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "test_files.h"

namespace ovtest {

namespace fs = std::filesystem;

std::string StageDir() {
  const char* stage = std::getenv("OV_STAGE_DIR");
  if (stage == nullptr || *stage == '\0') throw std::runtime_error("OV_STAGE_DIR is not set");
  return stage;
}

std::string ExampleConfig() { return StageDir() + "/example-host.conf"; }

void PrepareRoot(const std::string& root) {
  const fs::path stage = StageDir();
  fs::create_directories(fs::path(root) / "Bank");
  for (const char* folder : {"AppData", "formats"}) {
    fs::copy(stage / folder, fs::path(root) / folder, fs::copy_options::recursive);
  }
  fs::copy_file(stage / "Bank/seed.sql", fs::path(root) / "Bank/seed.sql");
  // The example client's files are copied only when the stage has them.
  if (fs::exists(stage / "examples/Client")) {
    fs::copy(stage / "examples/Client", fs::path(root) / "Client", fs::copy_options::recursive);
  }
}

void WriteConfig(const std::string& path, const std::string& overlay) {
  WriteFileBytes(path, ReadFileBytes(ExampleConfig()) + "\n" + overlay);
}

OvhostProcess StartOvhost(const std::string& root, const std::string& config,
                          const std::vector<std::string>& args, const std::string& output,
                          const std::map<std::string, std::string>& environment, bool piped_input) {
  std::vector<std::string> words = {StageDir() + "/Bin/ovhost", "--config", config};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // execv takes mutable char pointers, so each one points into `words`, which stays alive until
  // the exec.
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  const std::string errors = output + ".err";

  int pipe_ends[2] = {-1, -1};
  // O_CLOEXEC keeps both pipe ends out of the exec'd program; the read end still reaches it as
  // standard input because dup2 clears the flag on the copy.
  if (piped_input && pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setenv("OV_PLATFORM_ROOT", root.c_str(), 1);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    int in = piped_input ? pipe_ends[0] : open("/dev/null", O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child leaves with _exit so no stdio buffers or exit handlers copied from the parent run
    // twice; 126 means a stream could not be set up and 127 that the exec failed.
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent drops its read end, so once the writing end is closed the child reads end of input.
  if (piped_input) close(pipe_ends[0]);
  return {pid, output, pipe_ends[1]};
}

bool Feed(const OvhostProcess& process, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t written = write(process.input, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    // A zero-byte or failed write ends the feed with false, for instance when the child has
    // already gone.
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

void CloseInput(OvhostProcess& process) {
  if (process.input >= 0) close(process.input);
  process.input = -1;
}

int WaitFor(const OvhostProcess& process, int seconds) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int status = -1;
    // Polling with WNOHANG every 2 ms lets the deadline be checked; an interrupted waitpid is
    // simply retried.
    const pid_t done = waitpid(process.pid, &status, WNOHANG);
    if (done == process.pid) return status;
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() > give_up) {
      kill(process.pid, SIGKILL);
      // The killed child is reaped here so it leaves no zombie.
      waitpid(process.pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

int RunOvhost(const std::string& root, const std::string& config,
              const std::vector<std::string>& args, const std::string& output,
              const std::map<std::string, std::string>& environment) {
  const int status = WaitFor(StartOvhost(root, config, args, output, environment));
  // A child ended by a signal, including one WaitFor killed, answers -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<SentRequest> SentRequests(const std::string& transcript) {
  std::vector<SentRequest> sent;
  std::string text;
  // A request's lines are rejoined with CRLF and loaded only when its block ends: at the next
  // "bank: " line, at the first line not indented by two spaces, or at the end of the transcript.
  auto finish = [&] {
    if (sent.empty()) return;
    sent.back().request.LoadStream(text);
    text.clear();
  };
  std::istringstream lines(transcript);
  bool in_request = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("bank: ", 0) == 0) {
      finish();
      sent.push_back({line.substr(6), TIniPlus()});
      in_request = true;
    } else if (in_request && line.rfind("  ", 0) == 0) {
      text += line.substr(2) + "\r\n";
    } else if (in_request) {
      finish();
      in_request = false;
    }
  }
  if (in_request) finish();
  return sent;
}

std::vector<std::vector<std::string>> ShownRows(const std::string& transcript,
                                                const std::string& list) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(transcript);
  bool in_list = false;
  const std::string heading = list + ": ";
  for (std::string line; std::getline(lines, line);) {
    // A list starts at its heading ending in " rows", such as "ResultLv: 3 rows", and ends at the
    // first unindented line.
    if (line.rfind(heading, 0) == 0 && line.size() > 5 &&
        line.compare(line.size() - 5, 5, " rows") == 0) {
      in_list = true;
      continue;
    }
    if (!in_list || line.rfind("  ", 0) != 0) {
      in_list = false;
      continue;
    }
    if (line.rfind("  columns: ", 0) == 0) continue;
    // "  N * caption | cell | ...": the row number, the selection mark, then the cells.
    const std::string::size_type cells = line.find_first_not_of("0123456789", 2);
    // For "  12 * caption | cell" the digits end at index 4, so the cells begin three characters
    // later at "caption"; a line with no row number is skipped.
    if (cells == std::string::npos || cells == 2 || line.size() < cells + 3) continue;
    std::vector<std::string> row;
    std::string rest = line.substr(cells + 3);
    for (std::string::size_type at = 0;;) {
      // Cells are split on " | ", so "a | b" gives two cells and an empty rest gives one empty
      // cell.
      const std::string::size_type bar = rest.find(" | ", at);
      row.push_back(rest.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
      if (bar == std::string::npos) break;
      at = bar + 3;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace ovtest
