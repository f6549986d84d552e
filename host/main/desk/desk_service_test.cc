// The desktop's requests handled in-process (DeskRig): who may send them, the page's inputs done
// once each in their page's order, questions that wait for the person without holding requests,
// the event stream, and files that pass only through an open dialog.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <sstream>
#include <thread>

#include "desk/desk_rig.h"
#include "desk/desk_server.h"
#include "test_files.h"

namespace ovdesk {
namespace {

using nlohmann::json;

class DeskServiceTest : public ::testing::Test {
 protected:
  RigAnswer Get(const std::string& target) { return Done(rig_.Send(rig_.PageRequest("GET", target))); }

  RigAnswer Post(const std::string& target, const std::string& body) {
    return Done(rig_.Send(rig_.PageRequest("POST", target, body)));
  }

  // Sends the inputs of `page`; answers the answer's JSON.
  json Inputs(const std::string& page, const json& inputs) {
    const RigAnswer answer = Post("/api/input", json{{"page", page}, {"inputs", inputs}}.dump());
    EXPECT_EQ(answer.status, 200) << answer.body;
    return json::parse(answer.body);
  }

  // The view once every input answered so far has shown in it.
  json State() {
    EXPECT_TRUE(rig_.Refreshed());
    return json::parse(Get("/api/state").body);
  }

  // Docks a work form; answers its number.
  int OpenWorkForm() {
    Inputs("setup", json::array({{{"n", ++setup_}, {"to", "menu"}, {"command", "1"}}}));
    const json forms = State()["forms"];
    return forms.empty() ? 0 : forms.back().get<int>();
  }

  // The number of the control named `name` in the view.
  int Control(const std::string& name) {
    const json view = State();
    for (const auto& [id, record] : view["c"].items()) {
      if (record.value("name", "") == name) return std::stoi(id);
    }
    return 0;
  }

  json Act(int form, const std::string& control, const std::string& op, json extra = json::object()) {
    extra["to"] = "act";
    extra["form"] = form;
    extra["control"] = Control(control);
    extra["op"] = op;
    return extra;
  }

  json Dialogs() { return State()["dialogs"]; }

  RigAnswer Done(const std::shared_ptr<RigAnswer>& answer) {
    EXPECT_TRUE(rig_.Wait(answer)) << "no answer";
    return *answer;
  }

  TempDir dir_{"ovdesk"};
  DeskRig rig_{dir_.path() + "/rig", /*threaded=*/true};
  int setup_ = 0;
};

TEST_F(DeskServiceTest, RefusedRequestsDoNothing) {
  const std::string open = json{{"page", "p"}, {"inputs", {{{"n", 1}, {"to", "menu"}, {"command", "1"}}}}}.dump();
  struct Case {
    const char* name;
    const char* header;
    const char* value;
  };
  const Case cases[] = {
      {"a wrong token", "x-ov-token", "0000"},
      {"another host", "host", "evil.example:4321"},
      {"another origin", "origin", "http://evil.example"},
  };
  for (const Case& c : cases) {
    HttpRequest request = rig_.PageRequest("POST", "/api/input", open);
    request.headers[c.header] = c.value;
    const RigAnswer answer = Done(rig_.Send(request));
    EXPECT_EQ(answer.status, 403) << c.name;
  }
  EXPECT_EQ(Get("/api/nothing").status, 404);
  EXPECT_EQ(rig_.Host().Actions(), 0);
  EXPECT_TRUE(State()["forms"].empty());
}

TEST_F(DeskServiceTest, InputsRunOnceEachInTheirPagesOrder) {
  const int form = OpenWorkForm();
  ASSERT_NE(form, 0);
  json first = json::array();
  for (const char* text : {"a", "ab", "abc"}) {
    first.push_back(Act(form, "NameEd", "text", {{"value", text}}));
    first.back()["n"] = first.size();
  }
  EXPECT_EQ(Inputs("p", first)["ok"], true);
  // Sent again with one more (a page that retries): only the new one is done.
  json again = json::array({Act(form, "NameEd", "text", {{"value", "x"}}),
                            Act(form, "NameEd", "text", {{"value", "abcd"}}),
                            json{{"to", "act"}}});
  again[0]["n"] = 3;
  again[1]["n"] = 4;
  const json answer = Inputs("p", again);
  ASSERT_EQ(answer["errors"].size(), 1u);
  EXPECT_EQ(answer["errors"][0]["n"], 0);
  EXPECT_EQ(State()["c"][std::to_string(Control("NameEd"))]["text"], "abcd");
  // Another page numbers its own inputs.
  json other = json::array({Act(form, "NameEd", "text", {{"value", "q"}})});
  other[0]["n"] = 1;
  Inputs("q", other);
  EXPECT_EQ(State()["c"][std::to_string(Control("NameEd"))]["text"], "q");
}

TEST_F(DeskServiceTest, AQuestionWaitsForThePersonWithoutHoldingRequests) {
  const int form = OpenWorkForm();
  json click = Act(form, "BoxBtn", "click");
  click["n"] = 1;
  EXPECT_EQ(Inputs("p", json::array({click}))["ok"], true);
  json dialogs = Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]["kind"], "box");
  // While the box is open the page is served, and the form behind it takes no input.
  EXPECT_EQ(Get("/api/state").status, 200);
  json behind = Act(form, "NameEd", "text", {{"value", "late"}});
  behind["n"] = 2;
  const json refused = Inputs("p", json::array({behind}));
  ASSERT_EQ(refused["errors"].size(), 1u);
  EXPECT_EQ(refused["errors"][0]["error"], "that form is not in front");
  json wrong = {{"n", 3}, {"to", "answer"}, {"dialog", dialogs[0]["id"]}, {"answer", "ok"}};
  EXPECT_EQ(Inputs("p", json::array({wrong}))["errors"][0]["error"], "the box offers no such answer");
  json answer = {{"n", 4}, {"to", "answer"}, {"dialog", dialogs[0]["id"]}, {"answer", "yes"}};
  EXPECT_EQ(Inputs("p", json::array({answer}))["ok"], true);
  EXPECT_TRUE(Dialogs().empty());
}

// The stream's first event holds the whole view, the next ones what changed: merged, they give
// the view the state request answers, and each names the last input of its page taken.
TEST_F(DeskServiceTest, TheStreamSendsTheViewThenItsChanges) {
  const int form = OpenWorkForm();
  const RigAnswer stream = Get("/api/events?page=p");
  ASSERT_NE(stream.stream, 0u);
  json inputs = json::array();
  for (int i = 1; i <= 5; ++i) {
    inputs.push_back(Act(form, "NameEd", "text", {{"value", std::string(i, 'z')}}));
    inputs.back()["n"] = i;
  }
  Inputs("p", inputs);
  json view;
  uint64_t version = 0;
  uint64_t taken = 0;
  auto merged = [&] {
    view = nullptr;
    version = 0;
    taken = 0;
    const std::string text = rig_.StreamText(stream.stream);
    for (size_t at = text.find("data: "); at != std::string::npos; at = text.find("data: ", at)) {
      const size_t end = text.find("\n\n", at);
      const json event = json::parse(text.substr(at + 6, end - at - 6));
      if (event.contains("full")) {
        view = event["full"];
      } else {
        EXPECT_EQ(event["v"].get<uint64_t>(), version + 1);
        view.merge_patch(event["patch"]);
      }
      EXPECT_GE(event["n"].get<uint64_t>(), taken);
      version = event["v"];
      taken = event["n"];
      at = end;
    }
    return taken == 5;
  };
  ASSERT_TRUE(rig_.WaitFor(merged));
  EXPECT_EQ(view, State());
}

TEST_F(DeskServiceTest, FilesPassOnlyThroughAnOpenDialog) {
  const int form = OpenWorkForm();
  EXPECT_EQ(Post("/api/upload?dialog=1&name=a.txt", "content").status, 409);
  json open = Act(form, "OpenBtn", "click");
  open["n"] = 1;
  Inputs("p", json::array({open}));
  const int dialog = Dialogs()[0]["id"];
  const std::string id = std::to_string(dialog);
  EXPECT_EQ(Get("/api/folder?dialog=" + id + "&folder=0&path=..").status, 409);
  EXPECT_EQ(Post("/api/upload?dialog=" + id + "&name=../a.txt", "content").status, 200);
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_EQ(ReadFileBytes(dir_.path() + "/rig/Client/Temp/Uploads/a.txt"), "content");

  json save = Act(form, "SaveBtn", "click");
  save["n"] = 2;
  Inputs("p", json::array({save}));
  json answer = {{"n", 3}, {"to", "answer"}, {"dialog", Dialogs()[0]["id"]}, {"folder", 0},
                 {"path", ""}, {"names", {"out"}}};
  EXPECT_EQ(Inputs("p", json::array({answer}))["ok"], true);
  const json documents = State()["documents"];
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(documents[0]["name"], "out.txt");
  EXPECT_EQ(Get("/api/doc?id=" + documents[0]["id"].dump()).body, "saved");
  EXPECT_EQ(Get("/api/doc?id=99").status, 404);
}

// The server on the loopback address with many pages at once, each holding an event stream,
// sending its inputs and asking for the state, and reloading now and then (a new stream): every
// request is answered, and each page's inputs are done once each in its order. `make test-tsan`
// runs it under ThreadSanitizer. (A stream closed by its page while the server wrote to it once
// ended the process with SIGPIPE.)
TEST(DeskServerTest, ManyClientsAtOnce) {
  TempDir dir("ovdesk-many");
  const std::string web = dir.path() + "/web";
  for (const char* folder : {"/web", "/Data", "/Temp", "/Temp/Uploads"}) {
    std::filesystem::create_directories(dir.path() + folder);
  }
  WriteFileBytes(web + "/index.html", "<!doctype html><title>desk</title>");
  StandInHost host;
  ServeOptions options;
  options.web_dir = web;
  options.client_dirs = {dir.path() + "/Data", dir.path() + "/Temp"};
  options.work_dirs = {dir.path() + "/Data"};
  options.upload_dir = dir.path() + "/Temp/Uploads";
  DeskServer server(host, options);
  std::thread ui([&server] {
    std::ostringstream out;
    server.Run(out);
  });
  const int port = server.Port();
  const std::vector<std::string> headers = {"Host: 127.0.0.1:" + std::to_string(port),
                                            "X-Ov-Token: " + server.Token(),
                                            "Origin: http://127.0.0.1:" + std::to_string(port)};
  LoopbackClient setup(port);
  const json open = {{"page", "setup"}, {"inputs", {{{"n", 1}, {"to", "menu"}, {"command", "1"}}}}};
  ASSERT_EQ(setup.Request("POST", "/api/input", headers, open.dump()).status, 200);
  // The answer comes before the round that ran the input shows it.
  int form = 0;
  int name = 0;
  for (int i = 0; i < 500 && name == 0; ++i) {
    const json view = json::parse(setup.Request("GET", "/api/state", headers).body);
    for (const auto& control : view["c"].items()) {
      if (control.value().value("name", "") == "NameEd") name = std::stoi(control.key());
    }
    if (!view["forms"].empty()) form = view["forms"].back();
    if (name == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(name, 0);

  constexpr int kClients = 12;
  constexpr int kRounds = 30;
  std::atomic<int> failures{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      const std::string page = "c" + std::to_string(c);
      LoopbackClient requests(port);
      auto stream = std::make_unique<LoopbackClient>(port);
      if (!stream->OpenStream("/api/events?page=" + page, headers)) ++failures;
      std::string events;
      for (int k = 1; k <= kRounds; ++k) {
        const json input = {{"n", k}, {"to", "act"}, {"form", form}, {"control", name},
                            {"op", "text"}, {"value", page + ":" + std::to_string(k) + "."}};
        const json batch = {{"page", page}, {"inputs", json::array({input})}};
        const LoopbackClient::Answer done = requests.Request("POST", "/api/input", headers,
                                                             batch.dump());
        if (done.status != 200 || json::parse(done.body, nullptr, false).value("ok", false) != true) {
          ++failures;
        }
        const LoopbackClient::Answer state = requests.Request("GET", "/api/state", headers);
        if (state.status != 200 || json::parse(state.body, nullptr, false).is_discarded()) {
          ++failures;
        }
        if (!stream->ReadStream(&events, 0)) ++failures;
        if (k % 5 == 0) {  // a reload: the page's stream goes and a new one comes
          stream = std::make_unique<LoopbackClient>(port);
          if (!stream->OpenStream("/api/events?page=" + page, headers)) ++failures;
        }
      }
    });
  }
  for (std::thread& client : clients) client.join();
  server.Stop();
  ui.join();
  EXPECT_EQ(failures, 0);
  // Each page's texts were typed once each in the page's order.
  EXPECT_EQ(host.TypedOutOfOrder(), 0);
  for (int c = 0; c < kClients; ++c) {
    const auto last = host.LastTyped().find("c" + std::to_string(c));
    ASSERT_NE(last, host.LastTyped().end());
    EXPECT_EQ(last->second, kRounds);
  }
}

}  // namespace
}  // namespace ovdesk
