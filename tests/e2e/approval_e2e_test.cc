// End to end: the host loads OvCredit.so with its staged libraries and the seeded bank; the
// approver opens the approval form from the menu, queries, agrees to three applications and
// sees the result dialog; a second query no longer lists them.
#include <gtest/gtest.h>
#include <ovwin.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "host_env.h"
#include "hostlink/sys_command.h"
#include "test_files.h"
#include "toolkit/desktop.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/std_controls.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own host root: copies of the staged resource databases, the parameter tables,
// an approver user, and a bank seeded in memory. Only after all of that does OvCredit.so load and
// receive the host's command library.
class ApprovalEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("OV_SOURCE_DIR");
    const char* stage = std::getenv("OV_STAGE_DIR");
    // The test runs only where the staged build has set both variables.
    if (source == nullptr || stage == nullptr) GTEST_SKIP() << "OV_SOURCE_DIR/OV_STAGE_DIR unset";
    // Resource databases of the staged installation, in this test's own root.
    fs::path sysdata = fs::path(host_.Root()) / "AppData/KVR/Orvane/SysData";
    fs::create_directories(sysdata);
    for (const auto& entry :
         fs::directory_iterator(fs::path(stage) / "AppData/KVR/Orvane/SysData")) {
      // The databases are copied rather than referenced, so whatever the test writes never reaches
      // the stage.
      fs::copy_file(entry.path(), sysdata / entry.path().filename());
    }
    // The host expects an ANSI directory with a trailing backslash.
    host_.SetText("SYS:LOCALFILE:ROOTDIR", OvUtf8ToAnsi(stage) + "\\");
    // The parameter tables the example host configuration names.
    for (const auto& [table, file] :
         {std::pair{"NEWHOSTPARAM", "newhostparam.ini"}, std::pair{"SYSPARAM", "sysparam.ini"}}) {
      std::string path = std::string(source) + "/data/params/" + file;
      // The ini files are stored in UTF-8 and handed to the host in ANSI.
      host_.SetTable(table, OvUtf8ToAnsi(ReadFileBytes(path)));
    }
    host_.MakeApprover();
    host_.UseStagedHostLibraries();

    // The bank in memory, seeded as `make run` seeds it.
    HMODULE com = reinterpret_cast<HMODULE>(SysCommand::ReadHandle("SYS:BASEDLL:OVCOM"));
    ASSERT_NE(com, nullptr);
    // Export ordinal 1 of the communication library takes a config text and a 256-byte error
    // buffer and returns nonzero on success.
    auto init = reinterpret_cast<BYTE (*)(const char*, char*)>(
        reinterpret_cast<void*>(GetProcAddress(com, MAKEINTRESOURCEA(1))));
    char error[256] = {};
    // RESEED=Y with an in-memory database loads seed.sql fresh for every test.
    std::string config =
        "DATABASE=:memory:\nRESEED=Y\nSEED=" + std::string(source) + "/data/bank/seed.sql\n";
    ASSERT_TRUE(init(config.c_str(), error)) << error;

    module_ = LoadLibraryA((HostEnv::StageBin() + "/OvCredit.so").c_str());
    ASSERT_NE(module_, nullptr) << OvLastLibraryError();
    auto init_module = reinterpret_cast<int32_t (*)(HMODULE)>(
        reinterpret_cast<void*>(GetProcAddress(module_, "InitModule")));
    // InitModule returns 0 on success; any other value fails setup.
    ASSERT_EQ(init_module(host_.CommandLibrary()), 0);
  }

  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  // Runs menu command `command` and answers the form the host was given to dock.
  TForm* Open(const char* command) {
    auto call = reinterpret_cast<int32_t (*)(const char*, const char*, int32_t, int32_t)>(
        reinterpret_cast<void*>(GetProcAddress(module_, "CallFunc")));
    // Both string arguments and both integers passed here are fixed; the form to dock comes from
    // the latest such message the host recorded, or null when none was sent.
    call(command, "", 0, 0);
    auto docked = host_.WindowMessages(WM_USER + 206);
    return docked.empty() ? nullptr : static_cast<TForm*>(docked.back().form);
  }

  template <class T>
  static T* Control(TForm* form, const char* name) {
    // A component of another class, or one not found, comes back as null.
    return dynamic_cast<T*>(form->FindComponent(name));
  }

  // Captions of AuthLv in display order, used as the application numbers.
  std::vector<std::string> Listed(TForm* form) {
    TOvListView* list = Control<TOvListView>(form, "AuthLv");
    std::vector<std::string> numbers;
    for (int i = 0; i < list->ItemCount(); ++i) numbers.push_back(list->Item(i)->Caption());
    return numbers;
  }

  HostEnv host_;
  TScriptedDesktop desktop_;
  HMODULE module_ = nullptr;
};

TEST_F(ApprovalEndToEnd, ApproverAgreesToThreeApplications) {
  TForm* form = Open("5");
  ASSERT_NE(form, nullptr);
  ASSERT_STREQ(form->ClassName(), "TCreditAuthFrm");
  // The date range is wide enough to include every seeded application.
  Control<TOvEdit>(form, "BgnDatEd")->SetText("20000101");
  Control<TOvEdit>(form, "EndDatEd")->SetText("29991231");
  ASSERT_TRUE(PressControl(*Control<TOvButton>(form, "QueryBtn")));
  std::vector<std::string> before = Listed(form);
  ASSERT_EQ(before.size(), 5u) << "the seed holds five applications awaiting approval";

  TOvListView* list = Control<TOvListView>(form, "AuthLv");
  // Ctrl-clicks select rows 0, 2 and 4 together instead of replacing the selection.
  for (int row : {0, 2, 4}) list->ClickItem(row, kCtrlKey);
  Control<TOvRichEdit>(form, "PrcTxt")->SetLines({"同意开证"});
  std::vector<std::string> results;
  std::string dialog;
  // Both answers are queued before AgreeBtn is pressed, because they answer what that press shows:
  // the confirmation first, then the result dialog, which the lambda reads.
  desktop_.QueueAnswer(IDOK);
  desktop_.QueueModal([&](TForm* shown) {
    dialog = shown->ClassName();
    TOvListView* rows = Control<TOvListView>(shown, "ResultLv");
    for (int i = 0; rows && i < rows->ItemCount(); ++i) results.push_back(rows->Item(i)->Caption());
    return mrOk;
  });
  ASSERT_TRUE(PressControl(*Control<TOvButton>(form, "AgreeBtn")));

  EXPECT_EQ(dialog, "TCreditAuthResultFrm");
  EXPECT_EQ(results, (std::vector<std::string>{before[0], before[2], before[4]}));
  EXPECT_EQ(Listed(form), (std::vector<std::string>{before[1], before[3]}));

  // A fresh query reads the bank again, so it shows what was stored and not only what the list
  // removed.
  ASSERT_TRUE(PressControl(*Control<TOvButton>(form, "QueryBtn")));
  EXPECT_EQ(Listed(form), (std::vector<std::string>{before[1], before[3]}))
      << "approved applications no longer wait";
}

}  // namespace
