// The approval form's attachment page and the shared entry points behind it, against the
// scripted desktop, a recording shell and the bank.
#include "credit/forms/attachment_service.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include <filesystem>
#include <memory>

#include "bank/file_store.h"
#include "base/ov_exception.h"
#include "credit/credit_test_env.h"
#include "credit/forms/credit_auth_form.h"
#include "credit/message_text.h"
#include "toolkit/desktop.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"

namespace {

namespace fs = std::filesystem;

// One file type, LCATTACH, in the host's SYSPARAM table; its filter text "附件
// (*.pdf;*.png)|*.pdf;*.png" is what the save dialog is expected to receive in the first test.
const char kFileTypes[] =
    "[FILETRANSFER]\r\n"
    "LCATTACH=附件:附件 (*.pdf;*.png)|*.pdf;*.png:ATTACH:10485760:pdf,png:\r\n";

class AttachmentServiceTest : public ::testing::Test {
 protected:
  // Each test starts with the file types loaded and the modes seeded, and with a shell handler
  // that records each open request instead of launching a program.
  AttachmentServiceTest() {
    env_.host().SetTable("SYSPARAM", kFileTypes);
    env_.SeedModes(false);
    OvSetShellExecuteHandler([this](HWND, const std::string& operation, const std::string& file,
                                    const std::string& parameters, const std::string&, INT) {
      // Each entry is the operation, a space, the native path and the parameters, so a plain open
      // reads "open <path>" and the path starts at offset 5.
      opened_.push_back(operation + " " + OvNativePath(file) + parameters);
      // A value above 32 is what ShellExecute answers on success, so ViewFile takes the open as
      // done.
      return INT_PTR{42};
    });
  }
  // The handler captures this fixture, so it is removed before the fixture is gone and later tests
  // do not call into a dead object.
  ~AttachmentServiceTest() override { OvSetShellExecuteHandler(nullptr); }

  // A file the bank keeps for request `reqnbr`; answers its number.
  std::string Attach(const std::string& reqnbr, const std::string& name, const std::string& bytes) {
    // The file is registered straight in the bank's store with description "说明" and its size, and
    // its bytes are kept there for the download exchange to send.
    ovbank::FileStore files(env_.bank().state());
    std::string ifsnbr = files.Reserve("LCATTACH", reqnbr);
    files.Register({ifsnbr, name, "说明", std::to_string(bytes.size()), ""});
    files.SetKeptContent(ifsnbr, bytes);
    return ifsnbr;
  }

  std::string TempDir() { return OvNativePath(SysCommandTempDir()); }
  static std::string SysCommandTempDir();
  // Each download is one NTRCVIFS exchange with the bank, so counting those requests counts
  // downloads.
  size_t Downloads() { return env_.bank().RequestsOf("NTRCVIFS").size(); }
  void Press(TControl* control) { ASSERT_TRUE(PressControl(*control)) << control->Name(); }

  CreditTestEnv env_;
  TScriptedDesktop desktop_;
  std::vector<std::string> opened_;
};

std::string AttachmentServiceTest::SysCommandTempDir() {
  std::string path = Common::CachedFilePath("N", "x");
  // Takes off the last three characters of the kept path for number "N" and name "x"; the prefix
  // left is used as the temporary directory.
  return path.substr(0, path.size() - 3);
}

// One approval walks the whole page: the list's hidden columns, two views sharing one download, a
// save copying the kept file, the replace question and a save that has to download.
TEST_F(AttachmentServiceTest, ApprovalFormListsViewsAndSavesTheFiles) {
  std::string reqnbr = env_.SubmitWaiting("REF1", "1000.00", "Y");
  std::string contract = Attach(reqnbr, "合同.pdf", "%PDF-1.4 contract");
  std::string photo = Attach(reqnbr, "photo.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  std::unique_ptr<TCreditAuthFrm> form(NewForm<TCreditAuthFrm>());
  form->BgnDatEd->SetText("20240101");
  form->EndDatEd->SetText("20240131");
  Press(form->QueryBtn);
  form->AuthLv->ClickItem(0);
  ASSERT_TRUE(form->DetailPctr->SelectTab(form->AttachSht->PageIndex()));

  ASSERT_EQ(form->AttachLv->ItemCount(), 2);
  EXPECT_EQ(form->AttachLv->Item(0)->Caption(), "合同.pdf");
  EXPECT_EQ(form->AttachLv->Item(0)->ColumnText(1), "说明");
  EXPECT_EQ(form->AttachLv->Item(0)->ColumnText(2), contract);
  EXPECT_EQ(form->AttachLv->Item(0)->ColumnText(3), "LCATTACH");
  EXPECT_EQ(form->AttachLv->Item(1)->ColumnText(2), photo);
  // Nothing is selected yet, so viewing is off until a row is clicked.
  EXPECT_FALSE(form->ViewBtn->Enabled());

  form->AttachLv->ClickItem(0);
  Press(form->ViewBtn);
  Press(form->ViewBtn);
  ASSERT_EQ(opened_.size(), 2u);
  std::string kept = OvNativePath(Common::CachedFilePath(contract, "合同.pdf"));
  EXPECT_EQ(opened_[0], "open " + kept);
  EXPECT_EQ(ReadFileBytes(kept), "%PDF-1.4 contract");
  // The second view finds the kept file and only opens it again.
  EXPECT_EQ(Downloads(), 1u) << "viewing twice downloads once";

  std::string target = env_.host().PathInRoot("saved.pdf");
  desktop_.QueueFile(OvUtf8ToAnsi(target));
  Press(form->DownloadBtn);
  ASSERT_EQ(desktop_.FileDialogs().size(), 1u);
  EXPECT_EQ(desktop_.FileDialogs()[0].title, MessageText("OVMF139"));
  EXPECT_EQ(desktop_.FileDialogs()[0].file_name, "合同.pdf");
  EXPECT_EQ(desktop_.FileDialogs()[0].filter, "附件 (*.pdf;*.png)|*.pdf;*.png");
  EXPECT_EQ(ReadFileBytes(target), "%PDF-1.4 contract");
  EXPECT_EQ(Downloads(), 1u) << "the save copies the kept file";

  // Saving over an existing file asks first: no keeps it, yes replaces it.
  desktop_.QueueFile(OvUtf8ToAnsi(target));
  // The queued answer IDNO is given to the replace question, which shows only because the target
  // already holds "mine".
  desktop_.QueueAnswer(IDNO);
  WriteFileBytes(target, "mine");
  Press(form->DownloadBtn);
  ASSERT_EQ(desktop_.Messages().size(), 1u);
  EXPECT_EQ(desktop_.Messages()[0].text, ReplaceFileQuestion(OvUtf8ToAnsi(target)));
  EXPECT_EQ(ReadFileBytes(target), "mine");
  desktop_.QueueFile(OvUtf8ToAnsi(target));
  desktop_.QueueAnswer(IDYES);
  Press(form->DownloadBtn);
  EXPECT_EQ(ReadFileBytes(target), "%PDF-1.4 contract");

  // A save of a file never viewed downloads it first.
  form->AttachLv->ClearSelection();
  // The photo was never viewed, so saving it must download it first; the count goes from 1 to 2.
  form->AttachLv->ClickItem(1);
  std::string image = env_.host().PathInRoot("photo.png");
  desktop_.QueueFile(OvUtf8ToAnsi(image));
  Press(form->DownloadBtn);
  EXPECT_EQ(ReadFileBytes(image), std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  EXPECT_EQ(Downloads(), 2u);
}

TEST_F(AttachmentServiceTest, HostileNamesFromTheBankLandInTheTemporaryDirectory) {
  std::string reqnbr = env_.SubmitWaiting("REF1", "1000.00", "Y");
  // Each name tries to leave the directory through "..", a drive, a root or a separator of either
  // kind; every one must still be kept directly in the temporary directory.
  const char* const names[] = {"../../x", "..\\x", "C:\\x", "/etc/x", "..", "a/../../../y.pdf"};
  for (const char* name : names) {
    std::string ifsnbr = Attach(reqnbr, name, std::string("content of ") + name);
    opened_.clear();
    Common::ViewFile(ifsnbr, name);
    ASSERT_EQ(opened_.size(), 1u) << name;
    // Drops the leading "open " of the recorded entry, leaving the path the shell was asked to
    // open.
    fs::path file = opened_[0].substr(5);
    // Both sides are made canonical so a ".." or a mixed separator in the path cannot make a file
    // outside the directory look inside it.
    EXPECT_EQ(fs::weakly_canonical(file).parent_path(), fs::weakly_canonical(TempDir())) << name;
    EXPECT_EQ(ReadFileBytes(file.string()), std::string("content of ") + name) << name;
  }
  // Nothing was written beside or above the temporary directory.
  fs::path temp = fs::weakly_canonical(TempDir());
  EXPECT_FALSE(fs::exists(temp.parent_path() / "x"));
  EXPECT_FALSE(fs::exists(temp.parent_path().parent_path() / "x"));
  EXPECT_FALSE(fs::exists("/etc/x"));
}

TEST_F(AttachmentServiceTest, RefusedDownloadKeepsNothingAndOpensNothing) {
  std::string reqnbr = env_.SubmitWaiting("REF1", "1000.00", "Y");
  std::string ifsnbr = Attach(reqnbr, "a.pdf", "abc");
  TIniPlus answer;
  // This answer is used for the next NTRCVIFS instead of the bank's own, and ViewFile must refuse
  // it.
  answer.PutProperty("NTRCVIFSZ", {{"FILLEN", "8"}}, 0);
  answer.PutProperty("NTFILDTAY", {{"FILDTA", "YWJj"}}, 0);
  env_.bank().QueueAnswer("NTRCVIFS", answer);
  EXPECT_THROW(Common::ViewFile(ifsnbr, "a.pdf"), EOvException);
  EXPECT_TRUE(opened_.empty());
  // No partly written file may stay under the kept path, or the next view would take it as kept
  // and open it without downloading.
  EXPECT_FALSE(fs::exists(OvNativePath(Common::CachedFilePath(ifsnbr, "a.pdf"))));
  // The next view downloads again and opens the file.
  Common::ViewFile(ifsnbr, "a.pdf");
  // The queued answer was used up, so this view gets the bank's real answer and succeeds.
  EXPECT_EQ(opened_.size(), 1u);
}

}  // namespace
