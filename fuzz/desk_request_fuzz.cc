// The browser desktop's requests, handled in-process on a stand-in host (desk/desk_rig.h) in the
// order they were queued: a run of requests whose paths, query strings, cookies, headers and JSON
// bodies (inputs of every kind, with values of every JSON type) come from the fuzzer's bytes.
// Every request is answered once with a well-formed reply; a request without the right token,
// Host or (when it changes anything) Origin is refused 403; no reply or stream holds the name or
// content of a file outside the client folders (unless a request of the run said it), and nothing
// is written outside them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "desk/desk_rig.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ovdesk::DeskRig;
using ovdesk::HttpRequest;
using ovdesk::RigAnswer;

// A file beside the client folders whose name and content no reply may hold.
constexpr char kOutsideName[] = "outside_marker.txt";
constexpr char kOutsideContent[] = "OUTSIDE-CONTENT-7f3a";

// The outside file's name or content in a reply or stream, when no request of the run said it:
// a reply may echo what was sent (an error naming an unknown action, a field showing what was
// typed), which is not a file served. The content is in no request unless the fuzzer learnt it.
const char* OutsideMarkerIn(const std::string& text, const std::string& said) {
  for (const char* marker : {kOutsideName, kOutsideContent}) {
    if (text.find(marker) != std::string::npos && said.find(marker) == std::string::npos) {
      return marker;
    }
  }
  return nullptr;
}

// What a request says, as sent and as the server reads it (the query decoded, a JSON body's
// strings unescaped).
std::string SaidBy(const std::string& target, const HttpRequest& request) {
  std::string said = target + "\n" + request.path + "\n";
  for (const auto& [name, value] : request.query) said += name + "=" + value + "\n";
  for (const auto& [name, value] : request.headers) said += name + ": " + value + "\n";
  said += request.body + "\n";
  const json body = json::parse(request.body, nullptr, false);
  if (!body.is_discarded()) said += body.dump(-1, ' ', false, json::error_handler_t::replace);
  return said;
}

std::string Pick(FuzzedDataProvider& input, const std::vector<std::string>& choices) {
  return choices[input.ConsumeIntegralInRange<size_t>(0, choices.size() - 1)];
}

// A short text: a piece paths and queries cut at, a name near the outside file, or the fuzzer's
// bytes.
std::string Text(FuzzedDataProvider& input) {
  static const std::vector<std::string> kPieces = {
      "", "..", "../", "..\\", "/", "\\", "%2e%2e%2f", "%00", "a.txt", "out", "Data",
      std::string("../../") + kOutsideName, std::string("..\\..\\") + kOutsideName, "C:\\",
      "\xe4\xb8\xad", "\xd6\xd0", "\r\n", "?", "&", "=", "#", ";", " ", "*", "1", "0", "-1"};
  switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
      return Pick(input, kPieces);
    case 1:
      return Pick(input, kPieces) + Pick(input, kPieces) + Pick(input, kPieces);
    default:
      return input.ConsumeRandomLengthString(24);
  }
}

// A JSON value of any type, leaning on small numbers (forms, controls, dialogs, rows).
json Value(FuzzedDataProvider& input, int depth) {
  switch (input.ConsumeIntegralInRange(0, depth > 1 ? 6 : 8)) {
    case 0:
      return input.ConsumeIntegralInRange(-1, 40);
    case 1:
      return input.ConsumeIntegral<int64_t>();
    case 2:
      return input.ConsumeBool();
    case 3:
      return nullptr;
    case 4:
      return input.ConsumeFloatingPoint<double>();
    case 5:
    case 6:
      return Text(input);
    case 7: {
      json array = json::array();
      for (int i = input.ConsumeIntegralInRange(0, 3); i > 0; --i) {
        array.push_back(Value(input, depth + 1));
      }
      return array;
    }
    default: {
      json object = json::object();
      for (int i = input.ConsumeIntegralInRange(0, 3); i > 0; --i) {
        object[Text(input)] = Value(input, depth + 1);
      }
      return object;
    }
  }
}

// One input as the page sends it: a menu command, an action on a control or an answer to a
// question, with the members each reads given values of any type.
json Input(FuzzedDataProvider& input, uint64_t* number) {
  static const std::vector<std::string> kTo = {"menu", "act", "answer", "other"};
  static const std::vector<std::string> kOps = {
      "click", "focus", "text", "pick", "menu", "dblclick", "column", "checkrow", "expand",
      "node", "updown", "date", "key", "close", "activate", "scroll"};
  static const std::vector<std::string> kKeys = {
      "command", "form", "control", "op", "value", "index", "path", "up", "checked", "shift",
      "ctrl", "key", "dialog", "answer", "cancel", "date", "folder", "names", "name"};
  static const std::vector<std::string> kAnswers = {"ok", "cancel", "yes", "no", "abort",
                                                    "retry", "ignore"};
  json record = json::object();
  if (input.ConsumeIntegralInRange(0, 7) != 0) {
    *number += input.ConsumeIntegralInRange<uint64_t>(0, 2);
    record["n"] = *number;
  } else {
    record["n"] = Value(input, 1);
  }
  const std::string to = Pick(input, kTo);
  record["to"] = to;
  if (to == "menu") record["command"] = input.ConsumeBool() ? Pick(input, {"1", "2"}) : Text(input);
  if (to == "act") {
    record["form"] = input.ConsumeIntegralInRange(0, 3);
    record["control"] = input.ConsumeIntegralInRange(0, 45);
    record["op"] = Pick(input, kOps);
  }
  if (to == "answer") {
    record["dialog"] = input.ConsumeIntegralInRange(0, 6);
    if (input.ConsumeBool()) record["answer"] = Pick(input, kAnswers);
  }
  for (int i = input.ConsumeIntegralInRange(0, 4); i > 0; --i) {
    const std::string key = Pick(input, kKeys);
    if (key == "names" && input.ConsumeBool()) {
      record[key] = json::array({Text(input)});
    } else if (key == "folder" && input.ConsumeBool()) {
      record[key] = input.ConsumeIntegralInRange(0, 2);
    } else {
      record[key] = Value(input, 1);
    }
  }
  return record;
}

std::string Body(FuzzedDataProvider& input, uint64_t* number) {
  if (input.ConsumeIntegralInRange(0, 5) == 0) return input.ConsumeRandomLengthString(200);
  json body = json::object();
  if (input.ConsumeIntegralInRange(0, 7) != 0) {
    body["page"] = input.ConsumeBool() ? "p" : Text(input);
  }
  json inputs = json::array();
  for (int i = input.ConsumeIntegralInRange(0, 4); i > 0; --i) inputs.push_back(Input(input, number));
  body["inputs"] = input.ConsumeIntegralInRange(0, 7) != 0 ? inputs : Value(input, 1);
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A request target: a route of the desktop (or near one) with a query built from the
// parameters the routes read, or the fuzzer's bytes.
std::string Target(FuzzedDataProvider& input) {
  static const std::vector<std::string> kPaths = {
      "/", "/desk.js", "/api/state", "/api/events", "/api/input", "/api/upload", "/api/folder",
      "/api/web", "/api/doc", "/api/rows", "/api/nothing", "/index.html", "//api/state",
      "/api/state/", "/../desk.js", "/api/../desk.js", "/API/STATE", "/desk.js%00"};
  static const std::vector<std::string> kParams = {
      "dialog", "folder", "path", "name", "id", "form", "control", "key", "page", "token",
      "download"};
  if (input.ConsumeIntegralInRange(0, 9) == 0) return input.ConsumeRandomLengthString(80);
  std::string target = Pick(input, kPaths);
  const int params = input.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < params; ++i) {
    target += i == 0 ? "?" : "&";
    target += Pick(input, kParams) + "=";
    target += input.ConsumeBool() ? std::to_string(input.ConsumeIntegralInRange(0, 6)) : Text(input);
  }
  return target;
}

struct Sent {
  HttpRequest request;
  bool must_refuse = false;
  std::shared_ptr<RigAnswer> answer;
};

// The headers of a request: each of the guard's right, wrong, missing or the fuzzer's; a few
// more of any name. Answers whether the request must be refused, judged apart from the guard.
bool AddHeaders(FuzzedDataProvider& input, const DeskRig& rig, HttpRequest* request) {
  const std::string port = std::to_string(DeskRig::kPort);
  const std::string host_value = Pick(input, {"127.0.0.1:" + port, "localhost:" + port,
                                              "127.0.0.1", "evil.example:" + port, "",
                                              "127.0.0.1:" + port + " ", "[::1]:" + port});
  const bool host_known = !host_value.empty() || input.ConsumeBool();
  if (host_known) request->AddHeader("Host", host_value);
  const std::string wrong = std::string(rig.Token().size(), '0');
  const std::string token = Pick(input, {rig.Token(), wrong, "", rig.Token() + " ",
                                         rig.Token().substr(1)});
  if (!token.empty()) request->AddHeader("X-Ov-Token", token);
  const std::string cookie_name = "ov_token_" + port;
  std::string cookie = Pick(input, {"", cookie_name + "=" + rig.Token(), cookie_name + "=" + wrong,
                                    "ov_token_1=" + rig.Token(), "a=b; " + cookie_name + "=" +
                                    rig.Token(), cookie_name + "=" + rig.Token().substr(2)});
  if (input.ConsumeBool()) cookie += Text(input);
  if (!cookie.empty()) request->AddHeader("Cookie", cookie);
  const std::string origin = Pick(input, {"http://" + request->Header("host"),
                                          "http://127.0.0.1:" + port, "http://evil.example", "",
                                          "null"});
  if (!origin.empty()) request->AddHeader("Origin", origin);
  for (int i = input.ConsumeIntegralInRange(0, 2); i > 0; --i) {
    request->AddHeader(Text(input), Text(input));
  }

  const std::string& expected_host = request->Header("host");
  const bool host_ok = expected_host == "127.0.0.1:" + port || expected_host == "localhost:" + port;
  const bool token_ok = request->Header("x-ov-token") == rig.Token() ||
                        request->Param("token") == rig.Token() ||
                        request->Header("cookie").find(cookie_name + "=" + rig.Token()) !=
                            std::string::npos;
  const bool changes = request->method != "GET" && request->method != "HEAD";
  const bool origin_ok = request->Header("origin") == "http://" + expected_host;
  return !host_ok || !token_ok || (changes && !origin_ok);
}

bool HeaderTextOk(const std::string& text) {
  for (unsigned char c : text) {
    if (c == '\r' || c == '\n' || c == 0) return false;
  }
  return true;
}

void CheckAnswer(const Sent& sent, const std::string& folder, const std::string& said) {
  const RigAnswer& answer = *sent.answer;
  const std::string what = sent.request.method + " " + sent.request.path;
  if (!answer.Given()) ovfuzz::Fail("a request was never answered", what);
  if (sent.must_refuse && answer.status != 403) {
    ovfuzz::Fail("a request without the token, Host or Origin was not refused", what,
                 std::to_string(answer.status) + " " + answer.body);
  }
  static const std::set<int> kStatuses = {0, 200, 202, 303, 400, 403, 404, 409, 503};
  if (!kStatuses.count(answer.status)) {
    ovfuzz::Fail("an answer has an unexpected status", what, std::to_string(answer.status));
  }
  if (!HeaderTextOk(answer.type)) ovfuzz::Fail("a content type breaks the header", answer.type);
  for (const auto& [name, value] : answer.headers) {
    if (name.empty() || !HeaderTextOk(name) || !HeaderTextOk(value) ||
        name.find_first_of(" :") != std::string::npos) {
      ovfuzz::Fail("an answer's header is not well-formed", name, value);
    }
  }
  if (answer.status != 0 && answer.status != 303 && answer.type.empty()) {
    ovfuzz::Fail("an answer has no content type", what);
  }
  if (answer.type.rfind("application/json", 0) == 0 &&
      json::parse(answer.body, nullptr, false).is_discarded()) {
    ovfuzz::Fail("a JSON answer does not parse", what, answer.body);
  }
  if (OutsideMarkerIn(answer.body, said) != nullptr) {
    ovfuzz::Fail("a file outside the client folders was served", what + " in " + folder,
                 answer.body);
  }
}

// Every file the run left is inside the client folders (or is the outside file). The walk stays
// out of the client folders themselves (everything in them is allowed) and names each file by its
// place under `folder`, without asking the file system to resolve it.
void CheckFiles(const std::string& folder) {
  std::error_code error;
  const fs::path root(folder);
  for (auto it = fs::recursive_directory_iterator(root, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::string relative = it->path().lexically_relative(root).generic_string();
    if (relative == "Client/Data" || relative == "Client/Temp" || relative == "Print") {
      it.disable_recursion_pending();
      continue;
    }
    if (relative == kOutsideName || relative == "Client") continue;
    if (relative.rfind("Client/Data", 0) == 0 || relative.rfind("Client/Temp", 0) == 0 ||
        relative.rfind("Print/", 0) == 0) {
      continue;
    }
    ovfuzz::Fail("a file was written outside the client folders", relative);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  // The folder of this process: each input's rig makes its client folders in it and removes them
  // again; the folder itself goes at exit (registered after `base` is made, so run before it goes).
  static const std::string base =
      (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
      "/ovfuzz-desk-" + std::to_string(getpid());
  static const int removed_at_exit = std::atexit([] {
    std::error_code error;
    fs::remove_all(base, error);
  });
  (void)removed_at_exit;
  const std::string folder = base + "/rig";
  {
    DeskRig rig(folder, /*threaded=*/false);
    std::ofstream(folder + "/" + kOutsideName) << kOutsideContent;
    std::ofstream(folder + "/Client/Data/in.txt") << "inside";
    std::vector<Sent> sent;
    std::string said;
    uint64_t number = 0;
    const int count = input.ConsumeIntegralInRange(1, 10);
    for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
      Sent one;
      one.request.method = Pick(input, {"GET", "GET", "POST", "POST", "HEAD", "PUT", "OPTIONS"});
      const std::string target = Target(input);
      if (!ovdesk::ReadTarget(target, &one.request)) continue;  // the server answers 400
      one.must_refuse = AddHeaders(input, rig, &one.request);
      if (one.request.method == "POST") {
        one.request.body = one.request.path == "/api/input" && input.ConsumeIntegralInRange(0, 5)
                               ? Body(input, &number)
                               : input.ConsumeRandomLengthString(64);
      }
      said += SaidBy(target, one.request);
      one.answer = rig.Send(one.request);
      sent.push_back(std::move(one));
    }
    rig.Settle();
    for (const Sent& one : sent) {
      CheckAnswer(one, folder, said);
      if (one.answer->stream != 0) {
        const std::string text = rig.StreamText(one.answer->stream);
        if (OutsideMarkerIn(text, said) != nullptr) {
          ovfuzz::Fail("a stream holds a file outside the client folders", text);
        }
      }
    }
    CheckFiles(folder);
  }
  return 0;
}
