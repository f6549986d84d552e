#include "desk/desk_service.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "desk/access.h"

namespace ovdesk {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The pages whose last input number is kept (the newest ones).
constexpr size_t kPagesKept = 64;

std::string Base64(const std::string& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(n));
  return text;
}

// Appends `,"name":{key: text, ...}` to `event`; nothing when there are no texts.
void AppendTexts(const char* name, const SnapshotFeed::Texts& texts, std::string* event) {
  if (texts.empty()) return;
  *event += ",\"" + std::string(name) + "\":{";
  // The keys are a number and hex digits: nothing in them needs escaping.
  for (const auto& [key, value] : texts) {
    if (event->back() != '{') *event += ',';
    *event += "\"" + key + "\":" + *value;
  }
  *event += '}';
}

const char* TypeOf(const std::string& route) {
  const std::string ext = fs::path(route == "/" ? "index.html" : route).extension().string();
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".js") return "text/javascript; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  return "application/octet-stream";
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

}  // namespace

DeskService::DeskService(UiLoop& loop, BrowserDesktop& desktop, EventSide& events,
                         std::string token, std::map<std::string, std::string> files)
    : loop_(loop),
      desktop_(desktop),
      events_(events),
      token_(std::move(token)),
      files_(std::move(files)) {
  loop_.SetAfterRound([this] { desktop_.Refresh(); });
  desktop_.SetViewSink([this](json view) {
    // A page goes as Base64 of its bytes, in the character set it names.
    SnapshotFeed::Texts pages;
    for (const auto& [key, html] : desktop_.NewWebPages()) {
      pages.emplace_back(key, std::make_shared<const std::string>("\"" + Base64(*html) + "\""));
    }
    if (feed_.Offer(std::move(view), inputs_, desktop_.NewListRows(), std::move(pages))) {
      events_.Post([this] { Publish(); });
    }
  });
  static const std::pair<const char*, Route> kGets[] = {
      {"/api/state", &DeskService::State},   {"/api/events", &DeskService::Events},
      {"/api/folder", &DeskService::Folder}, {"/api/web", &DeskService::WebPage},
      {"/api/doc", &DeskService::Document},  {"/api/rows", &DeskService::Rows},
  };
  static const std::pair<const char*, Route> kPosts[] = {
      {"/api/input", &DeskService::Input},
      {"/api/upload", &DeskService::Upload},
  };
  auto bind = [this](Route route) {
    return [this, route](const HttpRequest& request, const HttpReply& reply) {
      (this->*route)(request, reply);
    };
  };
  for (const auto& [path, route] : kGets) routes_.Route("GET", path, bind(route));
  for (const auto& [path, route] : kPosts) routes_.Route("POST", path, bind(route));
  for (const auto& file : files_) routes_.Route("GET", file.first, bind(&DeskService::PageFile));
  routes_.SetGuard([this](const HttpRequest& request, HttpResponse* response) {
    return Guard(request, response);
  });
}

void DeskService::Handle(const HttpRequest& request, const HttpReply& reply) {
  routes_.Handle(request, reply);
}

bool DeskService::Guard(const HttpRequest& request, HttpResponse* response) const {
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

void DeskService::PageFile(const HttpRequest& request, const HttpReply& reply) {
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
  response.type = TypeOf(path);
  response.body = files_.at(path);
  response.headers = {{"Content-Security-Policy",
                       "default-src 'self'; frame-src 'self'; object-src 'self'; "
                       "img-src 'self' data:; frame-ancestors 'none'"}};
  reply.Send(response);
}

void DeskService::State(const HttpRequest&, const HttpReply& reply) {
  reply.Send(JsonAnswer(SnapshotFeed::FullText(feed_.Latest())));
}

void DeskService::Events(const HttpRequest& request, const HttpReply& reply) {
  const uint64_t id = reply.OpenStream("text/event-stream", {});
  if (id == 0) return;
  streams_[id] = Stream{request.Param("page"), 0};
  Publish();
}

// Each event names its version and the last input taken from the stream's page, and holds the
// whole view (a stream's first event, or one too far behind) or the change from the version
// before with the row sets and pages that version names anew (`rows`: key -> rows, `pages`:
// key -> the page's bytes in Base64), which the page then need not ask for.
void DeskService::Publish() {
  const SnapshotFeed::Version latest = feed_.Latest();
  if (latest.number == 0) return;
  std::string full;
  for (auto& entry : streams_) {
    const uint64_t id = entry.first;
    Stream& stream = entry.second;
    if (stream.seen == latest.number) continue;
    std::vector<SnapshotFeed::Version> versions;
    if (stream.seen != 0) versions = feed_.Since(stream.seen);
    auto taken = [&](const SnapshotFeed::Version& version) {
      auto found = version.inputs.find(stream.page);
      return std::to_string(found == version.inputs.end() ? 0 : found->second);
    };
    if (versions.empty()) {
      if (full.empty()) full = SnapshotFeed::FullText(latest);
      events_.Write(id, "data: {\"v\":" + std::to_string(latest.number) +
                            ",\"n\":" + taken(latest) + ",\"full\":" + full + "}\n\n");
    }
    for (const SnapshotFeed::Version& version : versions) {
      std::string event = "data: {\"v\":" + std::to_string(version.number) +
                          ",\"n\":" + taken(version) + ",\"patch\":" + *version.patch;
      AppendTexts("rows", version.rows, &event);
      AppendTexts("pages", version.pages, &event);
      events_.Write(id, event + "}\n\n");
    }
    stream.seen = latest.number;
  }
}

void DeskService::Ping() {
  for (const auto& stream : streams_) events_.Write(stream.first, ": ping\n\n");
}

void DeskService::OnUi(const HttpReply& reply, std::function<std::string()> task) {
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
void DeskService::Input(const HttpRequest& request, const HttpReply& reply) {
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
void DeskService::Took(const std::string& page, uint64_t number) {
  auto seen = std::find(input_pages_.begin(), input_pages_.end(), page);
  if (seen != input_pages_.end()) input_pages_.erase(seen);
  input_pages_.push_back(page);
  if (input_pages_.size() > kPagesKept) {
    inputs_.erase(input_pages_.front());
    input_pages_.pop_front();
  }
  inputs_[page] = number;
}

std::string DeskService::RunInput(const json& input) {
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
void DeskService::Upload(const HttpRequest& request, const HttpReply& reply) {
  const std::string name = request.Param("name");
  if (name.empty() || request.Param("dialog").empty()) return reply.Send(Answer(400, "no file"));
  const int dialog = std::atoi(request.Param("dialog").c_str());
  auto content = std::make_shared<std::string>(request.body);
  OnUi(reply,
       [this, dialog, name, content] { return desktop_.AnswerUpload(dialog, name, *content); });
}

void DeskService::Folder(const HttpRequest& request, const HttpReply& reply) {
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
void DeskService::WebPage(const HttpRequest& request, const HttpReply& reply) {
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

void DeskService::Document(const HttpRequest& request, const HttpReply& reply) {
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
void DeskService::Rows(const HttpRequest& request, const HttpReply& reply) {
  std::shared_ptr<const std::string> rows = desktop_.ListRows().Get(request.Param("key"));
  if (!rows) return reply.Send(Answer(404, "no such rows"));
  reply.Send(JsonAnswer(*rows));
}

}  // namespace ovdesk
