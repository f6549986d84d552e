// The browser desktop's checks that need no browser: who may send a request, which paths from
// the page are taken, the menu read from GetConfig's text, and the pop-up menus and double
// clicks the page shows and sends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "desk/access.h"
#include "desk/client_files.h"
#include "desk/form_actions.h"
#include "desk/form_view.h"
#include "desk/menu_text.h"
#include "desk/snapshot_feed.h"
#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"
#include "toolkit/std_controls.h"

namespace ovdesk {
namespace {

namespace fs = std::filesystem;

const std::string kToken(64, 'a');
constexpr int kPort = 4321;

// Each case's RequestFacts is filled by position; the case names show the order: host, origin,
// token in a header, token in the query, cookie string, and whether the request changes something.
TEST(DeskAccessTest, RefusesWhatDoesNotComeFromThePageWithTheToken) {
  struct Case {
    const char* name;
    RequestFacts facts;
    bool allowed;
  };
  // Both this address and "localhost" with the same port are accepted; any other host name or port
  // is refused even with the right token.
  const std::string host = "127.0.0.1:4321";
  // A changing request (last field true) is allowed only when its origin equals this exactly; an
  // empty origin, another host or another port is refused.
  const std::string origin = "http://" + host;
  const Case cases[] = {
      {"token in the header", {host, "", kToken, "", "", false}, true},
      {"token in the query", {host, "", "", kToken, "", false}, true},
      {"token in the cookie", {host, "", "", "", "a=b; ov_token_4321=" + kToken, false}, true},
      {"token in another desktop's cookie",
       {host, "", "", "", "ov_token_4322=" + kToken, false},
       false},
      {"token in the cookie of no port", {host, "", "", "", "ov_token=" + kToken, false}, false},
      {"localhost", {"localhost:4321", "", kToken, "", "", false}, true},
      {"no token", {host, "", "", "", "", false}, false},
      {"wrong token", {host, "", std::string(64, 'b'), "", "", false}, false},
      {"token cut short", {host, "", kToken.substr(1), "", "", false}, false},
      {"token in another cookie", {host, "", "", "", "x_ov_token_4321=" + kToken, false}, false},
      {"another host name", {"evil.example:4321", "", kToken, "", "", false}, false},
      {"another port", {"127.0.0.1:4322", "", kToken, "", "", false}, false},
      {"change from the page", {host, origin, kToken, "", "", true}, true},
      {"change without origin", {host, "", kToken, "", "", true}, false},
      {"change from another page", {host, "http://evil.example", kToken, "", "", true}, false},
      {"change from another port", {host, "http://127.0.0.1:1", kToken, "", "", true}, false},
  };
  for (const Case& c : cases) {
    // Refusal answers an empty string when it lets the request through and a non-empty reason
    // otherwise, so emptiness is compared with the expected verdict.
    EXPECT_EQ(Refusal(c.facts, kToken, kPort).empty(), c.allowed) << c.name;
  }
}

// A token is expected to be 64 lowercase hexadecimal digits, and two calls in a row must differ.
TEST(DeskAccessTest, TokensAreLongAndNew) {
  const std::string a = NewToken();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, NewToken());
}

TEST(DeskMenuTest, ReadsDepthSeparatorsCommandsAndStatus) {
  // Lines end in CRLF. Leading slashes give the depth ("//Edit" is depth 2), "-" is a separator,
  // COMMAND=NONE reads as no command and STATUS=DISABLED clears enabled.
  const std::string text =
      "[INFO]\r\nMODULE_NAME=OvCredit\r\n[ONLINE-MENU]\r\n"
      "MENU=Top(&T) ;COMMAND=NONE ;STATUS=ENABLED\r\n"
      "MENU=/Sub(&C) ;COMMAND=NONE ;STATUS=ENABLED\r\n"
      "MENU=//Edit(&E) ;COMMAND=1 ;STATUS=ENABLED\r\n"
      "MENU=//- ;COMMAND=NONE ;STATUS=ENABLED\r\n"
      "MENU=//Approve(&A) ;COMMAND=5 ;STATUS=DISABLED\r\n"
      "[CUSTOM-CALLFUNC]\r\nKEY=MENU=x ;COMMAND=5\r\n";
  const std::vector<MenuEntry> menu = ParseMenu(text);
  // Five entries: the KEY=MENU=x line under [CUSTOM-CALLFUNC] holds "MENU=" but is not read as an
  // entry.
  ASSERT_EQ(menu.size(), 5u);
  EXPECT_EQ(menu[0].depth, 0);
  // The caption keeps its access-key marker and loses the space before ";".
  EXPECT_EQ(menu[0].caption, "Top(&T)");
  EXPECT_EQ(menu[0].command, "");
  EXPECT_EQ(menu[2].depth, 2);
  EXPECT_EQ(menu[2].command, "1");
  EXPECT_TRUE(menu[3].separator);
  EXPECT_EQ(menu[4].command, "5");
  EXPECT_FALSE(menu[4].enabled);
}

// A list with a pop-up menu of three entries (the last hidden) and an edit, on a shown form.
class DeskFormTest : public ::testing::Test {
 protected:
  // The list's pop-up menu gets one usable, one disabled (index 1) and one hidden (index 2) entry;
  // each entry's click records its name in ran_.
  void SetUp() override {
    form_.SetName("RowsFrm");
    list_ = Place(new TOvListView(&form_), "RowsLv");
    edit_ = Place(new TOvEdit(&form_), "NumberEd");
    auto* menu = new TOvPopupMenu(&form_);
    for (const char* name : {"AddMnit", "DeleteMnit", "HiddenMnit"}) {
      auto* item = new TMenuItem(&form_);
      item->SetName(name);
      item->SetCaption(name);
      // The sender is the clicked item, so ran_ shows exactly which entries a test's actions
      // reached.
      item->OnClick = [this](TObject* sender) {
        ran_.push_back(static_cast<TMenuItem*>(sender)->Name());
      };
      menu->Items()->Add(item);
    }
    menu->Items()->Items()[1]->SetEnabled(false);
    menu->Items()->Items()[2]->SetVisible(false);
    list_->SetPopupMenu(menu);
    edit_->OnDblClick = [this](TObject*) { ran_.push_back("NumberEdDblClick"); };
    form_.Show();
  }

  // Names a control and parents it on the form so it is among the form's children, and gives the
  // same pointer back with its own type.
  template <class T>
  T* Place(T* control, const char* name) {
    control->SetName(name);
    control->SetParent(&form_);
    return control;
  }

  // The view's entry of the control named `name`.
  nlohmann::json ViewOf(const std::string& name) {
    // Each call builds a fresh view through FormView but with the fixture's ids_, so control
    // numbers, row keys and kept texts carry over from one call to the next.
    nlohmann::json records = nlohmann::json::object();
    FormView(form_, ids_, &records);
    // records is an object keyed by number; the loop walks its values. A name not found answers a
    // JSON null.
    for (const nlohmann::json& control : records) {
      if (control["name"] == name) return control;
    }
    return nullptr;
  }

  TForm form_{nullptr};
  TOvListView* list_ = nullptr;
  TOvEdit* edit_ = nullptr;
  // Lives as long as the test, so a key read from one view can still be looked up after later
  // views.
  ControlIds ids_;
  std::vector<std::string> ran_;
};

TEST_F(DeskFormTest, PopupMenuShowsItsVisibleEntriesAndRunsOnlyUsableOnes) {
  // Only entries 0 and 1 are listed; the hidden entry is left out, but each entry keeps its place
  // in the whole menu as its index.
  const nlohmann::json menu = ViewOf("RowsLv")["menu"];
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0]["caption"], "AddMnit");
  EXPECT_EQ(menu[1]["index"], 1);
  EXPECT_EQ(menu[1].value("disabled", false), true);
  EXPECT_FALSE(ViewOf("NumberEd").contains("menu"));

  // An action's index is the place in the whole menu: 1 is the disabled entry and 2 the hidden
  // one, and both are refused alike; 3 is past the three items.
  EXPECT_EQ(ApplyAction(form_, list_, {{"op", "menu"}, {"index", 0}}), "");
  EXPECT_EQ(ApplyAction(form_, list_, {{"op", "menu"}, {"index", 1}}),
            "DeleteMnit is not usable now");
  EXPECT_EQ(ApplyAction(form_, list_, {{"op", "menu"}, {"index", 2}}),
            "HiddenMnit is not usable now");
  EXPECT_EQ(ApplyAction(form_, list_, {{"op", "menu"}, {"index", 3}}),
            "RowsLv's menu has 3 entries");
  EXPECT_EQ(ApplyAction(form_, edit_, {{"op", "menu"}, {"index", 0}}),
            "NumberEd has no pop-up menu");
  // Only the first action reached a handler.
  EXPECT_EQ(ran_, std::vector<std::string>{"AddMnit"});
}

TEST_F(DeskFormTest, DoubleClickIntoAnEditFocusesItAndReachesItsHandler) {
  // No index is sent for an edit; the double click moves the focus to it and runs OnDblClick.
  EXPECT_EQ(ApplyAction(form_, edit_, {{"op", "dblclick"}}), "");
  EXPECT_EQ(form_.ActiveControl(), edit_);
  edit_->SetEnabled(false);
  // Once disabled, the edit refuses the double click and its handler does not run again, so ran_
  // still holds one name.
  EXPECT_EQ(ApplyAction(form_, edit_, {{"op", "dblclick"}}), "NumberEd is disabled");
  EXPECT_EQ(ran_, std::vector<std::string>{"NumberEdDblClick"});
}

TEST_F(DeskFormTest, AListNamesItsRowsByAKeyThatChangesWithThem) {
  list_->AddColumn("Number", 80);
  list_->AddItem("A1", {"x"});
  const nlohmann::json first = ViewOf("RowsLv");
  EXPECT_EQ(first["count"], 1);
  // "rows" is a key, not the rows; the rows themselves are looked up by it, one JSON array per row
  // holding the caption then the sub-items.
  const std::string key = first["rows"];
  ASSERT_NE(ids_.Rows().Get(key), nullptr);
  EXPECT_EQ(*ids_.Rows().Get(key), R"([["A1","x"]])");
  // A selection leaves the rows' key as it was; a changed row gives a new one.
  list_->ClickItem(0);
  // Selecting changes "selected" but not the rows key, since the texts are the same.
  EXPECT_EQ(ViewOf("RowsLv")["rows"], key);
  EXPECT_EQ(ViewOf("RowsLv")["selected"], nlohmann::json::array({0}));
  // The sub-item is changed in place, and the next view still finds a new key.
  list_->Item(0)->SubItems()[0] = "y";
  const std::string changed = ViewOf("RowsLv")["rows"];
  EXPECT_NE(changed, key);
  EXPECT_EQ(*ids_.Rows().Get(changed), R"([["A1","y"]])");
  // The rows are hashed again only when the list's texts may have changed: a caption set, a
  // row deleted.
  list_->Item(0)->SetCaption("A2");
  EXPECT_EQ(*ids_.Rows().Get(ViewOf("RowsLv")["rows"]), R"([["A2","y"]])");
  list_->AddItem("B1", {"z"});
  // After adding B1 and deleting A1 only B1 is left, and the looked-up text shows it.
  list_->DeleteItem(0);
  EXPECT_EQ(*ids_.Rows().Get(ViewOf("RowsLv")["rows"]), R"([["B1","z"]])");
}

// A row set goes with the view that names it anew: not again while the views name it, again
// when a view names it after one that did not (the same query made again).
TEST_F(DeskFormTest, ARowSetGoesWithTheViewThatNamesItAnew) {
  list_->AddColumn("Number", 80);
  list_->AddItem("A1", {"x"});
  const std::string first = ViewOf("RowsLv")["rows"];
  // First view names the key, so it is handed out once with its text.
  const KeyedTexts::Texts named = ids_.Rows().TakeNewlyNamed();
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].first, first);
  EXPECT_EQ(*named[0].second, R"([["A1","x"]])");
  ViewOf("RowsLv");
  // Viewed again with the same key, nothing is new: the key was named in the batch taken before.
  EXPECT_TRUE(ids_.Rows().TakeNewlyNamed().empty());
  list_->Item(0)->SubItems()[0] = "y";
  ViewOf("RowsLv");
  ASSERT_EQ(ids_.Rows().TakeNewlyNamed().size(), 1u);
  // Back to "x" gives the first key again; the batch before named only the "y" key, so the first
  // key counts as new again and comes with its text.
  list_->Item(0)->SubItems()[0] = "x";
  EXPECT_EQ(ViewOf("RowsLv")["rows"], first);
  const KeyedTexts::Texts again = ids_.Rows().TakeNewlyNamed();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].first, first);
  SnapshotFeed feed;
  feed.Offer({{"a", 1}}, {});
  // A new version accepts the row sets as a third argument and keeps them, as Latest shows.
  EXPECT_TRUE(feed.Offer({{"a", 2}}, {}, again));
  EXPECT_EQ(feed.Latest().rows, again);
}

// A web view's record names its page by a key the server answers from without the
// user-interface thread; a new page gets a new key, the old one is still answered.
TEST_F(DeskFormTest, AWebViewNamesItsPageByAKeyThatChangesWithIt) {
  auto* web = Place(new TOvWebBrowser(&form_), "IeWeb");
  web->LoadHtml("<p>first</p>");
  const std::string first = ViewOf("IeWeb")["page"];
  // Viewing the same page twice gives the same key.
  EXPECT_EQ(ViewOf("IeWeb")["page"], first);
  ASSERT_NE(ids_.Pages().Get(first), nullptr);
  EXPECT_EQ(*ids_.Pages().Get(first), "<p>first</p>");
  web->LoadHtml("<p>second</p>");
  const std::string second = ViewOf("IeWeb")["page"];
  EXPECT_NE(second, first);
  EXPECT_EQ(*ids_.Pages().Get(second), "<p>second</p>");
  // The old page is still answered after the new one is shown; an unknown key answers null.
  EXPECT_EQ(*ids_.Pages().Get(first), "<p>first</p>");
  EXPECT_EQ(ids_.Pages().Get("no-such-page"), nullptr);
}

// MergeDiff is expected to give a JSON merge patch: null when nothing changed, a null member for
// one removed, only the changed members of nested objects, and an array replaced whole.
TEST(DeskFeedTest, MergeDiffGivesWhatChanged) {
  using nlohmann::json;
  struct Case {
    const char* name;
    json from;
    json to;
    json patch;
  };
  const Case cases[] = {
      {"same", {{"a", 1}}, {{"a", 1}}, nullptr},
      {"value changed", {{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 3}}, {{"b", 3}}},
      {"member gone", {{"a", 1}, {"b", 2}}, {{"a", 1}}, {{"b", nullptr}}},
      {"member added", {{"a", 1}}, {{"a", 1}, {"c", "x"}}, {{"c", "x"}}},
      {"nested record",
       {{"c", {{"7", {{"text", "a"}, {"w", 5}}}}}},
       {{"c", {{"7", {{"text", "b"}, {"w", 5}}}}}},
       {{"c", {{"7", {{"text", "b"}}}}}}},
      {"array whole", {{"k", {1, 2, 3}}}, {{"k", {1, 2}}}, {{"k", {1, 2}}}},
  };
  for (const Case& c : cases) {
    const json patch = MergeDiff(c.from, c.to);
    EXPECT_EQ(patch, c.patch) << c.name;
    json merged = c.from;
    // A null patch means no change; handing null to merge_patch would instead replace the whole
    // document with null.
    if (!patch.is_null()) merged.merge_patch(patch);
    EXPECT_EQ(merged, c.to) << c.name;
  }
}

// A feed with no offers has version 0. Each offer that makes a new version gets the next number,
// so the three accepted offers below give versions 1, 2 and 3.
TEST(DeskFeedTest, VersionsCarryTheInputsTakenAndTheChangeFromTheOneBefore) {
  SnapshotFeed feed;
  EXPECT_EQ(feed.Latest().number, 0u);
  EXPECT_TRUE(feed.Offer({{"a", 1}}, {}));
  // The same view with the same inputs is no new version; a new input taken is.
  EXPECT_FALSE(feed.Offer({{"a", 1}}, {}));
  // Version 2: the view is unchanged, so its patch is "{}", but it records the input p1=4.
  EXPECT_TRUE(feed.Offer({{"a", 1}}, {{"p1", 4}}));
  EXPECT_TRUE(feed.Offer({{"a", 2}}, {{"p1", 4}}));
  const SnapshotFeed::Version latest = feed.Latest();
  // Version 3 carries the patch {"a":2} from version 2.
  EXPECT_EQ(latest.number, 3u);
  EXPECT_EQ(*latest.patch, R"({"a":2})");
  EXPECT_EQ(SnapshotFeed::FullText(latest), R"({"a":2})");
  // Since(1) gives the versions after 1, here 2 and 3, oldest first; Since(3) gives none.
  const std::vector<SnapshotFeed::Version> since = feed.Since(1);
  ASSERT_EQ(since.size(), 2u);
  EXPECT_EQ(*since[0].patch, "{}");
  EXPECT_EQ(since[0].inputs.at("p1"), 4u);
  EXPECT_TRUE(feed.Since(3).empty());
}

class DeskFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart; remove_all first clears anything left by an
    // earlier run with the same id.
    root_ = fs::temp_directory_path() / ("desk_files_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "Bin");
    fs::create_directories(root_ / "Client/Data/sub");
    fs::create_directories(root_ / "Client/Pay");
    fs::create_directories(root_ / "Client/SysData");
    fs::create_directories(root_ / "Client/Temp");
    fs::create_directories(root_ / "Print");
    std::ofstream(root_ / "Client/Data/a.lc") << "x";
    std::ofstream(root_ / "Client/SysData/credit.einf") << "x";
    std::ofstream(root_ / "Bin/secret") << "x";
    std::ofstream(root_ / "Print/p.pdf") << "x";
    // A link inside a client folder pointing out to Bin, for the cases that must not escape
    // through it.
    fs::create_symlink(root_ / "Bin", root_ / "Client/Data/escape");
  }
  void TearDown() override { fs::remove_all(root_); }

  // The client's folders as a configuration names them; a person works in Data and Pay.
  ClientFiles Files() {
    // First list: folders as a configuration names them, with a trailing slash, the root itself
    // and a folder that does not exist. Second list: those a person works in. Then the root, the
    // uploads folder and the print folder.
    return ClientFiles({(root_ / "Client/Data/").string(), (root_ / "Client/SysData").string(),
                        (root_ / "Client/Pay").string(), (root_ / "Client/Temp").string(),
                        root_.string(), (root_ / "missing").string()},
                       {(root_ / "Client/Data/").string(), (root_ / "Client/Pay").string()},
                       root_.string(), (root_ / "Client/Temp/Uploads").string(),
                       (root_ / "Print").string());
  }

  fs::path root_;
};

TEST_F(DeskFilesTest, OffersTheFoldersAPersonWorksInNotTheClientsOwn) {
  ClientFiles files = Files();
  std::vector<std::string> names;
  for (const ClientFolder& folder : files.Folders()) names.push_back(folder.name);
  // The offered folders are the two worked-in ones and the uploads folder, named relative to the
  // root, with no trailing slash.
  EXPECT_EQ(names, (std::vector<std::string>{"Client/Data", "Client/Pay", "Client/Temp/Uploads"}));
  fs::path out;
  // Only three folders are offered (0 to 2), so index 3 names none and SysData cannot be reached
  // by any index.
  EXPECT_FALSE(files.Resolve(3, "credit.einf", &out)) << "the system data folder is not offered";
  size_t folder = 0;
  std::string relative;
  EXPECT_FALSE(files.Locate(root_ / "Client/SysData", &folder, &relative));
}

TEST_F(DeskFilesTest, ResolvesOnlyPathsThatStayInTheirFolder) {
  ClientFiles files = Files();
  struct Case {
    size_t folder;
    const char* path;
    bool taken;
  };
  // Folder 0 is Client/Data. An empty path is taken, "./" is taken, and a path is refused if it
  // leaves the folder by "..", is absolute, goes through the escaping link, or holds a backslash
  // or a newline.
  const Case cases[] = {
      {0, "a.lc", true},         {0, "sub/new.lc", true},     {0, "", true},
      {0, "./a.lc", true},       {0, "../Temp/x", false},     {0, "sub/../../x", false},
      {0, "/etc/passwd", false}, {0, "escape/secret", false}, {0, "a\\b", false},
      {0, "a\nb", false},        {3, "a.lc", false},
  };
  for (const Case& c : cases) {
    fs::path out;
    EXPECT_EQ(files.Resolve(c.folder, c.path, &out), c.taken) << c.folder << " " << c.path;
  }
}

TEST_F(DeskFilesTest, FileDialogsOpenInTheInnermostClientFolderHoldingTheirDirectory) {
  // "Client" holds "Client/Data": a directory in both opens in the inner one.
  const std::vector<std::string> folders = {(root_ / "Client").string(),
                                            (root_ / "Client/Data").string()};
  ClientFiles files(folders, folders, root_.string(), (root_ / "Client/Temp/Uploads").string(),
                    (root_ / "Print").string());
  struct Case {
    const char* directory;
    bool found;
    size_t folder;
    const char* relative;
  };
  const Case cases[] = {
      {"Client/Data/sub", true, 1, "sub"},
      {"Client/Data/", true, 1, ""},
      {"Client/Temp", true, 0, "Temp"},
      {"Client", true, 0, ""},
      {"Bin", false, 0, ""},
      {"Client/Data/escape", false, 0, ""},
  };
  for (const Case& c : cases) {
    // Both are set to values Locate would never give, so the check shows Locate set them; they are
    // only compared when found.
    size_t folder = 99;
    std::string relative = "unchanged";
    ASSERT_EQ(files.Locate(root_ / c.directory, &folder, &relative), c.found) << c.directory;
    if (!c.found) continue;
    EXPECT_EQ(folder, c.folder) << c.directory;
    EXPECT_EQ(relative, c.relative) << c.directory;
  }
}

TEST_F(DeskFilesTest, ServesOnlyFilesInTheClientAndPrintFolders) {
  ClientFiles files = Files();
  EXPECT_TRUE(files.MayServe(root_ / "Client/Data/a.lc"));
  // SysData is in the configuration's list, so its files are served though it is never offered.
  EXPECT_TRUE(files.MayServe(root_ / "Client/SysData/credit.einf")) << "served, never offered";
  EXPECT_TRUE(files.MayServe(root_ / "Print/p.pdf"));
  EXPECT_FALSE(files.MayServe(root_ / "Bin/secret"));
  EXPECT_FALSE(files.MayServe(root_ / "Client/Data/escape/secret"));
  // A directory is not served even inside a client folder.
  EXPECT_FALSE(files.MayServe(root_ / "Client/Data/sub"));
}

TEST_F(DeskFilesTest, UploadsGetSafeNewNames) {
  struct Case {
    const char* sent;
    const char* safe;
  };
  const Case cases[] = {
      {"a.png", "a.png"}, {"C:\\x\\b.pdf", "b.pdf"}, {"../../etc/passwd", "passwd"},
      {"..", ""},         {".hidden", "hidden"},     {"a\x01:b.txt", "ab.txt"}};
  for (const Case& c : cases) EXPECT_EQ(ClientFiles::SafeName(c.sent), c.safe) << c.sent;

  ClientFiles files = Files();
  std::string error;
  // "../a.png" is cut to "a.png"; the second upload of that name gets "(1)" before the extension
  // rather than overwriting the first.
  const fs::path first = files.SaveUpload("../a.png", "one", &error);
  const fs::path second = files.SaveUpload("a.png", "two", &error);
  EXPECT_EQ(first, root_ / "Client/Temp/Uploads/a.png");
  EXPECT_EQ(second, root_ / "Client/Temp/Uploads/a(1).png");
  std::ifstream in(first);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "one");
  // A name that comes out empty gives an empty path: nothing is saved.
  EXPECT_TRUE(files.SaveUpload("..", "x", &error).empty());
}

}  // namespace
}  // namespace ovdesk
