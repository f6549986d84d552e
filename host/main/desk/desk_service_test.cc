// The desktop's requests handled in-process (DeskRig): who may send them, the page's inputs done
// once each in their page's order, questions that wait for the person without holding requests,
// the event stream, and files that pass only through an open dialog.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "desk/desk_rig.h"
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

}  // namespace
}  // namespace ovdesk
