// Entry points of the module: menu text, command dispatch, start-up and the message service.
#include "plugin/plugin_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ovwin.h>

#include <cstdlib>

#include "beneficiary/forms/beneficiary_edit_form.h"
#include "credit/forms/credit_apply_form.h"
#include "credit/forms/credit_auth_form.h"
#include "credit/forms/credit_batch_form.h"
#include "credit/forms/credit_bf_query_form.h"
#include "credit/forms/credit_cancel_form.h"
#include "credit/forms/credit_prepare_form.h"
#include "credit/forms/credit_query_form.h"
#include "forms/open_forms.h"
#include "forms/show_in_host.h"
#include "forms/template_form.h"
#include "host_env.h"
#include "hostlink/common.h"
#include "hostlink/sys_command.h"
#include "plugin/menu.h"

namespace {

using ::testing::HasSubstr;

// The menu the tests expect for status 2, whatever rights the host grants. It holds only commands
// 1 and 2 and, unlike the two menus below, no [CUSTOM-CALLFUNC] section. The tests compare with
// EXPECT_EQ, so every CRLF, space and ";" must match what PluginGetConfig writes.
const char kShortMenu[] =
    "[INFO]\r\n"
    "MODULE_NAME=OvCredit\r\n"
    "[ONLINE-MENU]\r\n"
    "MENU=供应链金融(&T) ;COMMAND=NONE ;STATUS=ENABLED\r\n"
    "MENU=/国内信用证(&C) ;COMMAND=NONE ;STATUS=ENABLED\r\n"
    "MENU=//脱机受益人信息编辑(&E) ;COMMAND=1 ;STATUS=ENABLED\r\n"
    "MENU=//脱机制单(&P) ;COMMAND=2 ;STATUS=ENABLED\r\n";

// Expected for statuses 0 and 1 after MakePreparer. It starts with the same lines as kShortMenu,
// then adds commands 3, 4, 6, 7 and 8 with "-" separator entries (COMMAND=NONE), and ends with an
// empty custom-call section.
const char kPreparerMenu[] =
    "[INFO]\r\n"
    "MODULE_NAME=OvCredit\r\n"
    "[ONLINE-MENU]\r\n"
    "MENU=供应链金融(&T) ;COMMAND=NONE ;STATUS=ENABLED\r\n"
    "MENU=/国内信用证(&C) ;COMMAND=NONE ;STATUS=ENABLED\r\n"
    "MENU=//脱机受益人信息编辑(&E) ;COMMAND=1 ;STATUS=ENABLED\r\n"
    "MENU=//脱机制单(&P) ;COMMAND=2 ;STATUS=ENABLED\r\n"
    "MENU=//- ;COMMAND=NONE ;STATUS=ENABLED\r\n"
    "MENU=//单笔申请经办(&S) ;COMMAND=3 ;STATUS=ENABLED\r\n"
    "MENU=//成批申请经办(&B) ;COMMAND=4 ;STATUS=ENABLED\r\n"
    "MENU=//- ;COMMAND=NONE ;STATUS=ENABLED\r\n"
    "MENU=//撤消(&W) ;COMMAND=6 ;STATUS=ENABLED\r\n"
    "MENU=//申请人查询(&Q) ;COMMAND=7 ;STATUS=ENABLED\r\n"
    "MENU=//受益人查询(&Y) ;COMMAND=8 ;STATUS=ENABLED\r\n"
    "[CUSTOM-CALLFUNC]\r\n";

// Expected after MakeApprover. Command 6 comes before 5 in the menu, and the custom-call section
// adds two KEY lines that both lead to command 5.
const char kApproverMenu[] =
    "[INFO]\r\n"
    "MODULE_NAME=OvCredit\r\n"
    "[ONLINE-MENU]\r\n"
    "MENU=供应链金融(&T) ;COMMAND=NONE ;STATUS=ENABLED\r\n"
    "MENU=/国内信用证(&C) ;COMMAND=NONE ;STATUS=ENABLED\r\n"
    "MENU=//撤消(&W) ;COMMAND=6 ;STATUS=ENABLED\r\n"
    "MENU=//审批(&A) ;COMMAND=5 ;STATUS=ENABLED\r\n"
    "MENU=//申请人查询(&Q) ;COMMAND=7 ;STATUS=ENABLED\r\n"
    "MENU=//受益人查询(&Y) ;COMMAND=8 ;STATUS=ENABLED\r\n"
    "[CUSTOM-CALLFUNC]\r\n"
    "KEY=N05010审批 ;COMMAND=5\r\n"
    "KEY=N05010Auth ;COMMAND=5\r\n";

// A docked form that reports its destruction.
class ProbeFrm : public TBaseTemplateFrm {
  OV_CLASS(ProbeFrm, TBaseTemplateFrm)

 public:
  // Tag 1 and the 640 by 480 bounds are the values ShowInHostHandsTheFormToTheMainWindow expects
  // the host to receive as the tagged flag, width and height.
  explicit ProbeFrm(bool* destroyed) : destroyed_(destroyed) {
    SetTag(1);
    SetBounds(0, 0, 640, 480);
  }
  // Writing through destroyed_ lets a test see a deletion made elsewhere, by OpenForms::Destroy or
  // by a second PluginInitModule. The bool it points to must outlive the form.
  ~ProbeFrm() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

class PluginEntryTest : public ::testing::Test {
 protected:
  // PluginCleanUp runs after every test, inside the destructor body, so it runs before the member
  // host_ is destroyed.
  ~PluginEntryTest() override { PluginCleanUp(); }

  // With text starting out null, the module supplies the buffer and the text goes back through
  // PluginFreeBuffer. A null result reads as the empty menu. GetConfigFillsTheCallersOwnBuffer
  // covers the other case, a non-null pointer.
  std::string Menu() {
    char* text = nullptr;
    PluginGetConfig(&text);
    std::string menu = text ? text : "";
    PluginFreeBuffer(text);
    return menu;
  }

  // Used in assertion messages, so a failed start or dock prints the last text the module asked
  // the host to show.
  std::string LastShownText() {
    auto shown = host_.ShownMessages();
    return shown.empty() ? "" : shown.back().text;
  }

  HostEnv host_;
};

TEST_F(PluginEntryTest, OfflineUserGetsTheShortMenuWhateverTheRights) {
  // Status 2 stands for the offline user here. Even with every right removed, the short menu comes
  // back.
  host_.SetStatus(2);
  host_.RemoveRights();
  EXPECT_EQ(Menu(), kShortMenu);
}

TEST_F(PluginEntryTest, OnlineMenuFollowsTheRights) {
  struct Case {
    const char* name;
    void (HostEnv::*grant)();
    const char* menu;
  } cases[] = {
      {"preparer", &HostEnv::MakePreparer, kPreparerMenu},
      {"approver", &HostEnv::MakeApprover, kApproverMenu},
      {"neither", &HostEnv::RemoveRights, ""},
  };
  // The three grants run one after another on the same host_. MakeApprover must therefore replace
  // the preparer rights rather than add to them, and the "neither" case shows that no rights give
  // an empty menu, not the short one.
  for (int status : {0, 1}) {
    host_.SetStatus(status);
    for (const Case& c : cases) {
      (host_.*c.grant)();
      EXPECT_EQ(Menu(), c.menu) << c.name << ", status " << status;
    }
  }
}

TEST_F(PluginEntryTest, RightsOfOtherBusinessesOpenNothing) {
  // Each pair is a business code and a right. Neither pair is one the module opens a menu for, so
  // the whole menu text is empty.
  host_.SetRights({{"N05011", "BUSOPR"}, {"N05010", "BUSQRY"}});
  EXPECT_EQ(Menu(), "");
}

TEST_F(PluginEntryTest, FilterKeepsLinesByAnyTokenAndDropsShortPieces) {
  // Trace of the first call: B is kept by its third piece N05010A. E is kept by N05010OA, which
  // the second call shows also counts for N05010O. A, C (whose N05010 has no letter), the blank
  // line and D stay out. Each kept line is cut to its first piece.
  std::string menu = "A|N05010O\r\nB|XY|N05010A\r\nC|N05010\r\n\r\nD\r\nE|N00000A|N05010OA\r\n";
  EXPECT_EQ(FilterMenuByRights(menu, {"N05010A"}), "B\r\nE\r\n");
  EXPECT_EQ(FilterMenuByRights(menu, {"N05010O"}), "A\r\nE\r\n");
}

TEST_F(PluginEntryTest, GetConfigFillsTheCallersOwnBuffer) {
  host_.SetStatus(2);
  std::string expected = kShortMenu;
  // The buffer is exactly the text plus one terminator and filled with 'x'. The comparison
  // therefore also proves the terminator is written, and text must still point at this buffer
  // afterwards.
  std::vector<char> buffer(expected.size() + 1, 'x');
  char* text = buffer.data();
  PluginGetConfig(&text);
  EXPECT_EQ(text, buffer.data());
  EXPECT_EQ(std::string(buffer.data()), expected);
}

TEST_F(PluginEntryTest, CommandTextsOutsideOneToEightAnswerTwoSilently) {
  // "0x0" reads as 0, and 4294967301 lies past the 32-bit range. Each text is answered with 2 and
  // nothing is shown, the same as for a null command and parameter below.
  for (const char* command : {"9", "0", "-1", "", "0x0", "4294967301", "abc"}) {
    EXPECT_EQ(PluginCallFunc(command, ""), 2) << "command '" << command << "'";
  }
  EXPECT_EQ(PluginCallFunc(nullptr, nullptr), 2);
  EXPECT_TRUE(host_.ShownMessages().empty());
}

// A preparer is not offered the approval form, so a command read as 5 is refused with a message.
TEST_F(PluginEntryTest, HexadecimalAndTrailingTextAreReadAsTheCommandNumber) {
  host_.MakePreparer();
  // All four texts are read as 5, the way strtol with base 0 reads them: a hex prefix in either
  // case, a leading space and trailing letters are accepted. Since a preparer lacks command 5,
  // each call returns 0 with exactly one refusal message.
  for (const char* command : {"0x5", "0X5", "5abc", " 5"}) {
    host_.ClearShownMessages();
    EXPECT_EQ(PluginCallFunc(command, ""), 0) << command;
    EXPECT_EQ(host_.ShownMessages().size(), 1u) << command;
  }
  // WM_USER + 206 is the message ShowInHost sends to dock a form; none may have been sent.
  EXPECT_TRUE(host_.WindowMessages(WM_USER + 206).empty());
}

// Each command text docks one new form of its command's class; commands 3 and 4 get the CRLNUM
// of the parameter's first data record.
TEST_F(PluginEntryTest, CommandTextsOpenTheirForms) {
  host_.UseStagedHostLibraries();
  // Forms are only docked after a successful start, so PluginInitModule runs first, on the staged
  // libraries.
  ASSERT_EQ(PluginInitModule(host_.CommandLibrary()), 0) << LastShownText();
  // Both rights together allow every command from 1 to 8.
  host_.MakePreparerAndApprover();
  const std::string lc001 = "[data]\r\nCRLNUM=LC001 ;\r\n";
  struct Case {
    const char* command;
    std::string parameter;
    bool (*is_expected)(TBaseTemplateFrm*);
    const char* crlnum;  // for commands 3 and 4
  } cases[] = {
      {"1", "", [](TBaseTemplateFrm* f) { return !!dynamic_cast<TBeneficiaryEditFrm*>(f); }, ""},
      {"2", "", [](TBaseTemplateFrm* f) { return !!dynamic_cast<TCreditPrepareFrm*>(f); }, ""},
      {"3", "", [](TBaseTemplateFrm* f) { return !!dynamic_cast<TCreditApplyForm*>(f); }, ""},
      {"3", lc001, [](TBaseTemplateFrm* f) { return !!dynamic_cast<TCreditApplyForm*>(f); },
       "LC001"},
      {"4", lc001, [](TBaseTemplateFrm* f) { return !!dynamic_cast<TCreditBatchFrm*>(f); },
       "LC001"},
      {"5", "", [](TBaseTemplateFrm* f) { return !!dynamic_cast<TCreditAuthFrm*>(f); }, ""},
      {"0x5", "", [](TBaseTemplateFrm* f) { return !!dynamic_cast<TCreditAuthFrm*>(f); }, ""},
      {"5abc", "", [](TBaseTemplateFrm* f) { return !!dynamic_cast<TCreditAuthFrm*>(f); }, ""},
      {"6", "", [](TBaseTemplateFrm* f) { return !!dynamic_cast<TCreditCancelFrm*>(f); }, ""},
      {"7", "", [](TBaseTemplateFrm* f) { return !!dynamic_cast<TCreditQueryFrm*>(f); }, ""},
      {"8", "", [](TBaseTemplateFrm* f) { return !!dynamic_cast<TCreditBFQueryFrm*>(f); }, ""},
  };
  for (const Case& c : cases) {
    // Clearing first means docked.size() counts only the current command's message, so exactly one
    // form per command is checked.
    host_.ClearWindowMessages();
    EXPECT_EQ(PluginCallFunc(c.command, c.parameter.c_str()), 0) << c.command;
    auto docked = host_.WindowMessages(WM_USER + 206);
    ASSERT_EQ(docked.size(), 1u) << c.command << ": " << LastShownText();
    auto* form = static_cast<TBaseTemplateFrm*>(docked[0].form);
    EXPECT_TRUE(c.is_expected(form)) << c.command;
    EXPECT_TRUE(OpenForms::Contains(form)) << c.command;
    // Only the apply and batch forms carry a CRLNUM. Case "3" with an empty parameter checks that
    // it stays empty.
    if (auto* apply = dynamic_cast<TCreditApplyForm*>(form)) {
      EXPECT_EQ(apply->Crlnum(), c.crlnum) << c.command;
    }
    if (auto* batch = dynamic_cast<TCreditBatchFrm*>(form)) {
      EXPECT_EQ(batch->Crlnum(), c.crlnum) << c.command;
    }
  }
  // Eleven cases, none closed: repeating commands 3 and 5 opens a new form each time instead of
  // reusing one.
  EXPECT_EQ(OpenForms::Count(), 11);
}

// A form the host could not be handed is shown as an error and destroyed, not left open.
TEST_F(PluginEntryTest, FormThatCannotBeDockedIsDestroyed) {
  host_.UseStagedHostLibraries();
  ASSERT_EQ(PluginInitModule(host_.CommandLibrary()), 0) << LastShownText();
  // With the main-window key holding text that is not a handle, the docking step fails after the
  // form has been built.
  host_.SetText("SYS:BASEDLL:MAINFORM", "not a handle");
  EXPECT_EQ(PluginCallFunc("7", ""), 0);
  EXPECT_THAT(LastShownText(), HasSubstr("SYS:BASEDLL:MAINFORM"));
  EXPECT_EQ(OpenForms::Count(), 0);
  // The module's global for the query form is expected back at null once the form is destroyed.
  EXPECT_EQ(CreditQueryFrm, nullptr);
}

TEST_F(PluginEntryTest, OfflineUserMayOnlyOpenTheOfflineCommands) {
  host_.SetStatus(2);
  // Offline, command 5 is refused with a single message and no form is docked.
  EXPECT_EQ(PluginCallFunc("5", ""), 0);
  EXPECT_EQ(host_.ShownMessages().size(), 1u);
  EXPECT_TRUE(host_.WindowMessages(WM_USER + 206).empty());
}

TEST_F(PluginEntryTest, CrlnumComesFromTheFirstDataRecord) {
  struct Case {
    const char* parameter;
    const char* crlnum;
  } cases[] = {
      {"", ""},
      {"[data]\r\nCRLNUM=LC001 ;\r\nCRLNUM=LC002 ;\r\n", "LC001"},
      {"[data]\r\nOTHER=1 ;\r\n", ""},
      {"[info]\r\nCRLNUM=LC001 ;\r\n", ""},
      {"[data]\r\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CrlnumOfParameter(c.parameter), c.crlnum) << c.parameter;
  }
}

TEST_F(PluginEntryTest, MissingOrdinalFailsStartWithOvfr039) {
  // The library lacks an entry the start needs, and unbinding SysCommand leaves no host channel
  // for the error.
  HMODULE incomplete = host_.LoadLibrary(HostEnv::TestLibrary("OvCmdMissing204.so"));
  SysCommand::Unbind();
  // Without a binding the host cannot show it: the module's own box does.
  std::string box;
  OvSetMessageBoxHandler([&](HWND, const std::string& text, const std::string&, UINT) {
    box = text;
    return IDOK;
  });
  // The handler is reset and the host binding restored before the assertions, so a failing EXPECT
  // cannot leave the next test without them.
  EXPECT_EQ(PluginInitModule(incomplete), -1);
  OvSetMessageBoxHandler(nullptr);
  SysCommand::Bind(host_.CommandLibrary());
  EXPECT_THAT(box, HasSubstr("OVFR039"));
  // The host itself must have been asked to show nothing.
  EXPECT_TRUE(host_.ShownMessages().empty());
}

TEST_F(PluginEntryTest, BaseLibraryWithoutAnEntryFailsStartWithSdk0002) {
  host_.UseStagedHostLibraries();
  HMODULE no_login = host_.LoadLibrary(HostEnv::TestLibrary("OvBaseNoLogin.so"));
  // The base library handle the host reports is replaced by one whose entry cannot be found, so
  // the start must fail with -1.
  host_.SetHandle("SYS:BASEDLL:OVBASE", reinterpret_cast<intptr_t>(no_login));
  EXPECT_EQ(PluginInitModule(host_.CommandLibrary()), -1);
  EXPECT_THAT(LastShownText(), HasSubstr("SDK0002 Get function address of OvBase failed!"));
}

TEST_F(PluginEntryTest, MissingContextKeyFailsStartWithTheHostText) {
  host_.UseStagedHostLibraries();
  // APPNAM is written before the start; the failure must come from the PRINT key holding text that
  // is not a handle.
  SysCommand::WriteText("SYS:BASE:APPNAM", "OvCredit");
  host_.SetText("SYS:BASEDLL:PRINT", "not a handle");
  EXPECT_EQ(PluginInitModule(host_.CommandLibrary()), -1);
  EXPECT_THAT(LastShownText(), HasSubstr("SYS:BASEDLL:PRINT"));
}

TEST_F(PluginEntryTest, StartSucceedsAndASecondStartDestroysTheOpenForms) {
  host_.UseStagedHostLibraries();
  ASSERT_EQ(PluginInitModule(host_.CommandLibrary()), 0) << LastShownText();
  bool destroyed = false;
  // The probe is shown before the second start so that start has an open form to destroy.
  ProbeFrm* form = NewForm<ProbeFrm>(&destroyed);
  ShowInHost(form);
  EXPECT_TRUE(OpenForms::Contains(form));
  ASSERT_EQ(PluginInitModule(host_.CommandLibrary()), 0) << LastShownText();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(OpenForms::Count(), 0);
}

TEST_F(PluginEntryTest, ShowInHostHandsTheFormToTheMainWindow) {
  bool destroyed = false;
  ProbeFrm* form = NewForm<ProbeFrm>(&destroyed);
  // This test never starts the module, so OpenForms::Create must run before ShowInHost inserts the
  // form.
  OpenForms::Create();
  ShowInHost(form);
  auto docked = host_.WindowMessages(WM_USER + 206);
  ASSERT_EQ(docked.size(), 1u);
  EXPECT_EQ(docked[0].form, form);
  EXPECT_EQ(docked[0].window, form->Handle());
  EXPECT_TRUE(docked[0].tagged);
  EXPECT_FALSE(docked[0].flag_a);
  EXPECT_EQ(docked[0].width, 640);
  EXPECT_EQ(docked[0].height, 480);
  // ShowInHost clears the closing flag. Border width 0 and style 6 are the values docking leaves
  // on the form.
  EXPECT_FALSE(form->Closing());
  EXPECT_EQ(form->BorderWidth(), 0);
  EXPECT_EQ(form->BorderStyle(), 6);
  EXPECT_TRUE(PluginCloseQuery(form));
  // Destroying OpenForms deletes the docked form, which the probe flag confirms.
  OpenForms::Destroy();
  EXPECT_TRUE(destroyed);
}

TEST_F(PluginEntryTest, MessagesGoToTheHostOrFallBackToALocalBox) {
  // A shown message travels as host system command "11", with title and text, plus one WM_USER +
  // 211 window message.
  Common::ShowMessageText("保存成功", "提示");
  auto shown = host_.ShownMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].command, "11");
  EXPECT_EQ(shown[0].text, "保存成功");
  EXPECT_EQ(shown[0].title, "提示");
  EXPECT_EQ(host_.WindowMessages(WM_USER + 211).size(), 1u);

  std::vector<std::string> boxes;
  OvSetMessageBoxHandler([&](HWND, const std::string& text, const std::string&, UINT type) {
    boxes.push_back(text);
    EXPECT_EQ(type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    return IDOK;
  });
  // Once the host refuses system commands, the text falls back to a local error box. The host's
  // list stays at the one earlier message.
  host_.FailSystemCommands("display refused");
  Common::ShowMessageText("保存失败");
  OvSetMessageBoxHandler(nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"保存失败"});
  EXPECT_EQ(host_.ShownMessages().size(), 1u);
}

TEST_F(PluginEntryTest, StatusLineShowsAndClears) {
  Common::ShowMainStatus("正在查询");
  EXPECT_EQ(host_.StatusText(), "正在查询");
  // An empty text clears the status line.
  Common::ShowMainStatus("");
  EXPECT_EQ(host_.StatusText(), "");
}

}  // namespace
