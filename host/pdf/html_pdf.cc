#include "html_pdf.h"

#include <fcntl.h>
#include <ovwin.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

namespace ovpdf {

namespace {

namespace fs = std::filesystem;

// The Chromium program on PATH, "" when there is none.
std::string FindChromium() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/chromium";
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

std::string RandomText() {
  static std::random_device device;
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(device()));
  return text;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Runs `argv` in its own process group with its output discarded; answers its exit status, or
// -1 when it did not end within `timeout_ms` (the whole group is then stopped).
int RunWithTimeout(const std::vector<std::string>& argv, int timeout_ms) {
  pid_t pid = ::fork();
  if (pid < 0) return -2;
  if (pid == 0) {
    ::setpgid(0, 0);
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // Helpers Chromium left in its group end with it.
      ::kill(-pid, SIGKILL);
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    if (done < 0 && errno != EINTR) return -2;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool StartsWithPdfMagic(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char magic[4] = {};
  const bool ok = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "%PDF", 4) == 0;
  std::fclose(file);
  return ok;
}

}  // namespace

std::string PrintFolder() {
  const std::string dir = OvPlatformRoot() + "/Print";
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

std::string CreateUniqueFile(const std::string& dir, const std::string& stem,
                             const std::string& ext, const std::string& content,
                             std::string* error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = dir + "/" + stem + "_" + RandomText() + "." + ext;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      *error = "cannot create " + path + ": " + std::strerror(errno);
      return "";
    }
    const bool written = WriteAll(fd, content);
    if (::close(fd) != 0 || !written) {
      ::unlink(path.c_str());
      *error = "cannot write " + path;
      return "";
    }
    return path;
  }
  *error = "no free file name in " + dir;
  return "";
}

bool HtmlToPdf(const std::string& html_path, const std::string& pdf_path, std::string* error,
               int timeout_ms) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) {
    *error =
        "cannot print to PDF: the program \"chromium\" (Debian package chromium) is not "
        "installed; run \"make deps\"";
    return false;
  }
  // A fresh profile per print: nothing is shared between prints or with a person's browser.
  std::string profile = (fs::temp_directory_path() / "ovpdf-XXXXXX").string();
  if (::mkdtemp(profile.data()) == nullptr) {
    *error = "cannot create a Chromium profile directory";
    return false;
  }
  const int status = RunWithTimeout(
      {chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
       "--disable-background-networking", "--disable-component-update", "--disable-sync",
       "--user-data-dir=" + profile, "--print-to-pdf=" + pdf_path, html_path},
      timeout_ms);
  std::error_code ignored;
  fs::remove_all(profile, ignored);
  if (status == -1) {
    *error = "chromium did not print " + html_path + " within " +
             std::to_string(timeout_ms / 1000) + " s";
    return false;
  }
  if (status != 0 || !StartsWithPdfMagic(pdf_path)) {
    *error =
        "chromium could not print " + html_path + " (exit status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

std::string PageToPdf(const std::string& html, const std::string& dir, const std::string& stem,
                      std::string* error) {
  const std::string html_path = CreateUniqueFile(dir, stem, "html", html, error);
  if (html_path.empty()) return "";
  // The PDF takes the page's unique name, created empty first so that no one else can take it.
  const std::string pdf_path = html_path.substr(0, html_path.size() - 4) + "pdf";
  int fd = ::open(pdf_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "cannot create " + pdf_path + ": " + std::strerror(errno);
    return "";
  }
  ::close(fd);
  if (!HtmlToPdf(html_path, pdf_path, error)) {
    ::unlink(pdf_path.c_str());
    return "";
  }
  return pdf_path;
}

}  // namespace ovpdf
