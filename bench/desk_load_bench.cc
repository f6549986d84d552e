// The browser desktop's server under load (`make bench`): 64 pages on the loopback address for
// 60 s, each holding an event stream and sending inputs and state requests at full speed, while
// hostile requests come in the same run (malformed headers, a huge body, slow senders, a wrong
// token). The server runs in a process of its own (this program with "serve") on a stand-in host
// without the module (host/main/desk/desk_rig.h), so that its memory is its own. Printed beside
// their goals: failed requests, inputs done out of their page's order, the median and the 99th
// percentile of a state request, the server's memory after the run against after the first 10 s,
// and the answers to the hostile requests with the state requests served while slow senders
// held their connections.
//
//   desk_load_bench [SECONDS] [CLIENTS]      (60 and 64 by default)
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desk/desk_rig.h"
#include "desk/desk_server.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ovdesk::LoopbackClient;
using Clock = std::chrono::steady_clock;

// The server: prints "PORT TOKEN", serves until SIGTERM, then writes to `journal` how many
// texts typed into the work form's name field came out of their page's order, then each page's
// last number ("PAGE N" a line).
int Serve(const std::string& folder, const std::string& journal) {
  for (const char* dir : {"/web", "/Data", "/Temp/Uploads"}) fs::create_directories(folder + dir);
  std::ofstream(folder + "/web/index.html") << "<!doctype html><title>desk</title>";
  ovdesk::StandInHost host;
  ovdesk::ServeOptions options;
  options.web_dir = folder + "/web";
  options.client_dirs = {folder + "/Data", folder + "/Temp"};
  options.work_dirs = {folder + "/Data"};
  options.upload_dir = folder + "/Temp/Uploads";
  ovdesk::DeskServer server(host, options);
  std::cout << server.Port() << " " << server.Token() << std::endl;
  std::ostringstream address;
  server.Run(address);
  std::ofstream out(journal);
  out << host.TypedOutOfOrder() << "\n";
  for (const auto& [page, last] : host.LastTyped()) out << page << " " << last << "\n";
  return 0;
}

long RssKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(share * values.size()))];
}

struct Figures {
  std::mutex mutex;
  std::vector<double> state_ms;
  std::atomic<long> inputs{0};
  std::atomic<long> states{0};
  std::atomic<long> failed{0};
  std::atomic<long> stream_bytes{0};
};

// One page: its stream held (and read) on a thread of its own, inputs and state requests in
// turn on one kept connection until `stop`.
void Page(int port, const std::vector<std::string>& headers, int index, int form, int control,
          const std::atomic<bool>& stop, Figures* figures, long* sent) {
  const std::string page = "p" + std::to_string(index);
  LoopbackClient stream(port);
  if (!stream.OpenStream("/api/events?page=" + page, headers)) ++figures->failed;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    std::string text;
    while (!done) {
      if (!stream.ReadStream(&text, 0.2)) break;
      figures->stream_bytes += static_cast<long>(text.size());
      text.clear();
    }
  });
  LoopbackClient requests(port);
  std::vector<double> mine;
  long n = 0;
  while (!stop) {
    ++n;
    const json input = {{"n", n}, {"to", "act"}, {"form", form}, {"control", control},
                        {"op", "text"}, {"value", page + ":" + std::to_string(n) + "."}};
    const json batch = {{"page", page}, {"inputs", json::array({input})}};
    const LoopbackClient::Answer answer = requests.Request("POST", "/api/input", headers,
                                                           batch.dump());
    if (answer.status != 200 || json::parse(answer.body, nullptr, false).value("ok", false) != true) {
      ++figures->failed;
    }
    ++figures->inputs;
    const auto start = Clock::now();
    const LoopbackClient::Answer state = requests.Request("GET", "/api/state", headers);
    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (state.status != 200 || state.body.empty()) ++figures->failed;
    ++figures->states;
  }
  *sent = n;
  done = true;
  reader.join();
  std::lock_guard<std::mutex> lock(figures->mutex);
  figures->state_ms.insert(figures->state_ms.end(), mine.begin(), mine.end());
}

struct Hostile {
  std::string what;
  std::string expected;
  std::string got;
  bool ok = false;
};

std::string StatusOf(const LoopbackClient::Answer& answer) {
  return answer.status == 0 ? "closed" : std::to_string(answer.status);
}

// The hostile requests, while the pages work: each refused, none holding the server.
std::vector<Hostile> HostileRequests(int port, const std::string& token, Figures* figures,
                                     long* states_while_held) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port);
  const std::string origin = "Origin: http://127.0.0.1:" + std::to_string(port);
  std::vector<Hostile> results;
  auto note = [&](const std::string& what, const std::string& expected,
                  const LoopbackClient::Answer& answer, bool ok) {
    results.push_back({what, expected, StatusOf(answer), ok});
  };
  {
    LoopbackClient client(port);
    const auto answer = client.Request("GET", "/api/state", {host, "X-Ov-Token: " + std::string(64, '0')});
    note("wrong token", "403", answer, answer.status == 403);
  }
  {
    LoopbackClient client(port);
    client.SendRaw("GET /api/state HTTP/1.1\r\nHost 127.0.0.1\r\n\x01\x02: \xff\r\n\r\n");
    const auto answer = client.ReadAnswer(10);
    note("malformed header line", "400 or closed", answer, answer.status == 400 || answer.status == 0);
  }
  {
    LoopbackClient client(port);
    client.SendRaw("GARBAGE\r\n\r\n");
    const auto answer = client.ReadAnswer(10);
    note("malformed request line", "400 or closed", answer, answer.status == 400 || answer.status == 0);
  }
  {
    // A body far over the server's limit, announced: refused before it is read.
    LoopbackClient client(port);
    client.SendRaw("POST /api/input HTTP/1.1\r\n" + host + "\r\nX-Ov-Token: " + token + "\r\n" +
                   origin + "\r\nContent-Length: 1073741824\r\n\r\n");
    client.SendRaw(std::string(1 << 20, 'x'));
    const auto answer = client.ReadAnswer(10);
    note("huge body (1 GiB announced)", "413 or closed", answer,
         answer.status == 413 || answer.status == 0);
  }
  {
    // Slow senders: a request's head one byte at a time, eight connections for five seconds,
    // while the pages' state requests go on.
    std::vector<std::unique_ptr<LoopbackClient>> slow;
    const std::string head = "GET /api/state HTTP/1.1\r\n" + host + "\r\nX-Ov-Token: " +
                             std::string(64, '1') + "\r\n\r\n";
    for (int i = 0; i < 8; ++i) slow.push_back(std::make_unique<LoopbackClient>(port));
    const long before = figures->states;
    size_t at = 0;
    for (int tick = 0; tick < 50 && at + 1 < head.size(); ++tick, ++at) {
      for (auto& client : slow) client->SendRaw(head.substr(at, 1));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    *states_while_held = figures->states - before;
    bool all = true;
    std::string got;
    for (auto& client : slow) {
      client->SendRaw(head.substr(at));
      const auto answer = client->ReadAnswer(10);
      all = all && answer.status == 403;
      got = StatusOf(answer);
    }
    results.push_back({"8 slow senders (a byte each 100 ms, wrong token)", "403 each", got, all});
  }
  return results;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "serve") return Serve(argv[2], argv[3]);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const int clients = argc > 2 ? std::atoi(argv[2]) : 64;
  const std::string folder = fs::temp_directory_path().string() + "/ovdesk-load-" +
                             std::to_string(getpid());
  const std::string journal = folder + "/journal.txt";
  fs::create_directories(folder);

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return 2;
  const pid_t server = fork();
  if (server == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    execl("/proc/self/exe", argv[0], "serve", (folder + "/server").c_str(), journal.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  FILE* from_server = fdopen(pipe_fds[0], "r");
  int port = 0;
  char token_text[129] = {};
  if (!from_server || fscanf(from_server, "%d %128s", &port, token_text) != 2) {
    std::cerr << "desk_load_bench: the server did not start\n";
    return 2;
  }
  const std::string token = token_text;
  const std::vector<std::string> headers = {"Host: 127.0.0.1:" + std::to_string(port),
                                            "X-Ov-Token: " + token,
                                            "Origin: http://127.0.0.1:" + std::to_string(port)};

  // A work form docked; its number and its name field's.
  LoopbackClient setup(port);
  const json open = {{"page", "setup"}, {"inputs", {{{"n", 1}, {"to", "menu"}, {"command", "1"}}}}};
  setup.Request("POST", "/api/input", headers, open.dump());
  int form = 0;
  int control = 0;
  for (int i = 0; i < 500 && control == 0; ++i) {
    const json view = json::parse(setup.Request("GET", "/api/state", headers).body, nullptr, false);
    if (view.is_object() && view.contains("c")) {
      for (const auto& item : view["c"].items()) {
        if (item.value().value("name", "") == "NameEd") control = std::stoi(item.key());
      }
      if (!view["forms"].empty()) form = view["forms"].back();
    }
    if (control == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  setup.Close();

  std::cout << "Browser desktop under load: " << clients << " pages for " << seconds
            << " s on 127.0.0.1, each holding an event stream and sending inputs and state "
               "requests at full speed\n";
  Figures figures;
  std::atomic<bool> stop{false};
  std::vector<long> sent(static_cast<size_t>(clients), 0);
  std::vector<std::thread> pages;
  const auto start = Clock::now();
  for (int i = 0; i < clients; ++i) {
    pages.emplace_back(Page, port, std::cref(headers), i, form, control, std::cref(stop), &figures,
                       &sent[static_cast<size_t>(i)]);
  }
  const int warm = std::min(10, seconds / 2);
  std::this_thread::sleep_until(start + std::chrono::seconds(warm));
  const long rss_warm = RssKib(server);
  long states_while_held = 0;
  std::vector<Hostile> hostile = HostileRequests(port, token, &figures, &states_while_held);
  std::this_thread::sleep_until(start + std::chrono::seconds(seconds));
  stop = true;
  for (std::thread& page : pages) page.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const long rss_end = RssKib(server);

  kill(server, SIGTERM);
  int status = 0;
  waitpid(server, &status, 0);
  // Each page's texts typed in its order, 1, 2, 3, ... up to what it sent.
  std::vector<long> last(static_cast<size_t>(clients), 0);
  long out_of_order = -1;
  std::ifstream texts(journal);
  texts >> out_of_order;
  std::string page;
  long n = 0;
  while (texts >> page >> n) {
    const long index = std::atol(page.c_str() + 1);
    if (page[0] == 'p' && index >= 0 && index < clients) last[static_cast<size_t>(index)] = n;
  }
  for (int i = 0; i < clients; ++i) {
    if (last[static_cast<size_t>(i)] != sent[static_cast<size_t>(i)]) ++out_of_order;
  }
  std::error_code error;
  fs::remove_all(folder, error);

  const double median = Percentile(figures.state_ms, 0.5);
  const double p99 = Percentile(figures.state_ms, 0.99);
  const double growth = rss_warm > 0 ? 100.0 * (rss_end - rss_warm) / rss_warm : 0;
  int unmet = 0;
  auto row = [&](const std::string& what, const std::string& value, const std::string& goal,
                 bool met) {
    if (!met) ++unmet;
    std::printf("%-58s %14s   %-14s %s\n", what.c_str(), value.c_str(), goal.c_str(),
                met ? "met" : "NOT MET");
  };
  auto number = [](double value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return std::string(text);
  };
  std::printf("%-58s %14s   %-14s\n", "what", "measured", "goal");
  row("inputs done (each answered, then a state request)", std::to_string(figures.inputs.load()),
      "-", true);
  row("requests per second", number((figures.inputs + figures.states) / elapsed, "%.0f"), "-", true);
  row("failed requests", std::to_string(figures.failed.load()), "0", figures.failed == 0);
  row("inputs not done once each in their page's order", std::to_string(out_of_order), "0",
      out_of_order == 0);
  row("state request, median ms", number(median, "%.1f"), "<= 50", median <= 50);
  row("state request, 99th percentile ms", number(p99, "%.1f"), "-", true);
  row("server memory after " + std::to_string(warm) + " s, KiB", std::to_string(rss_warm), "-", true);
  row("server memory after the run, KiB", std::to_string(rss_end), "-", true);
  row("memory growth from " + std::to_string(warm) + " s to the end, %", number(growth, "%.1f"),
      "<= 5", growth <= 5);
  for (const Hostile& h : hostile) row("hostile: " + h.what, h.got, h.expected, h.ok);
  row("state requests served while the slow senders were held", std::to_string(states_while_held),
      "> 0", states_while_held > 0);
  row("server exit status", std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1), "0",
      WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::printf("%s\n", unmet ? (std::to_string(unmet) + " goal(s) not met").c_str()
                            : "every goal met");
  return unmet ? 1 : 0;
}
