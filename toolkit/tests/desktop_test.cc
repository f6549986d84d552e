// The scripted desktop: queued answers, recorded requests, modal forms and dialogs.
#include "toolkit/desktop.h"

#include <gtest/gtest.h>
#include <ovwin.h>

#include "test_files.h"
#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "toolkit/std_controls.h"

namespace {

// One queued answer serves the first question only; once the queue is empty, a yes/no question
// gets IDNO and an OK-only box gets IDOK.
TEST(DesktopTest, QuestionsTakeQueuedAnswersThenTheCautiousDefault) {
  TScriptedDesktop desktop;
  desktop.QueueAnswer(IDYES);
  EXPECT_EQ(MessageDlg("Delete?", "Confirm", MB_YESNO), IDYES);
  // The queue is already empty here, so the question falls back to IDNO.
  EXPECT_EQ(MessageDlg("Delete again?", "Confirm", MB_YESNO), IDNO);
  EXPECT_EQ(MessageDlg("Saved", "", MB_OK), IDOK);
  // Every question is recorded in order, including those answered without the queue.
  EXPECT_EQ(desktop.MessageTexts(),
            (std::vector<std::string>{"Delete?", "Delete again?", "Saved"}));
  EXPECT_EQ(desktop.Messages()[0].answer, IDYES);
}

TEST(DesktopTest, ModalFormIsDrivenByTheQueuedScript) {
  TScriptedDesktop desktop;
  TForm form(nullptr);
  form.SetName("PickFrm");
  auto* ok = new TOvButton(&form);
  ok->SetParent(&form);
  ok->SetModalResult(mrOk);
  // The script gets the form and clicks its OK button. The button's modal result, mrOk, becomes
  // the result of ShowModal, not the mrNone that the script returns.
  desktop.QueueModal([ok](TForm*) {
    ok->Click();
    return mrNone;
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.ShowModal(), mrCancel);  // nothing queued: dismissed
  // Both runs are recorded, the dismissed one too, each with the form's name and its result.
  ASSERT_EQ(desktop.ModalForms().size(), 2u);
  EXPECT_EQ(desktop.ModalForms()[0].name, "PickFrm");
  EXPECT_EQ(desktop.ModalForms()[1].result, mrCancel);
}

TEST(DesktopTest, FileDialogsReturnTheQueuedPathOrCancel) {
  TScriptedDesktop desktop;
  TOvOpenDialog open(nullptr);
  open.SetFilter("L/C files|*.lc");
  desktop.QueueFile("C:\\data\\a.lc");
  // An empty queued path counts as a cancel.
  desktop.QueueFile("");
  EXPECT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), "C:\\data\\a.lc");
  // The empty path is used here. The next Execute finds nothing queued, so both calls cancel.
  EXPECT_FALSE(open.Execute());
  EXPECT_FALSE(open.Execute());
  // Each Execute is recorded, cancelled ones included, which gives three requests.
  ASSERT_EQ(desktop.FileDialogs().size(), 3u);
  EXPECT_EQ(desktop.FileDialogs()[0].filter, "L/C files|*.lc");
  TOvSaveDialog save(nullptr);
  // With nothing queued the save dialog cancels, but it is still recorded with `save` set.
  EXPECT_FALSE(save.Execute());
  EXPECT_TRUE(desktop.FileDialogs().back().save);
}

// A save dialog with the overwrite prompt asks before it takes an existing file; "no" goes back
// to choosing. Without the prompt, or for a new name, nothing is asked.
TEST(DesktopTest, ASaveDialogAsksBeforeReplacingAnExistingFile) {
  TempDir dir;
  WriteFileBytes(dir.path() + "/kept.pdf", "kept");
  // Paths go to the dialog in the ANSI code page, the same form that FileName returns.
  const std::string kept = OvUtf8ToAnsi(dir.path() + "/kept.pdf");
  const std::string fresh = OvUtf8ToAnsi(dir.path() + "/new.pdf");
  TScriptedDesktop desktop;
  TOvSaveDialog save(nullptr);
  save.SetTitle("Save attachment");
  save.SetOverwritePrompt(true);

  desktop.QueueFile(kept);
  // One Execute uses `kept`, then the IDNO answer to the replace question, then `fresh`, because
  // the dialog goes back to choosing instead of returning.
  desktop.QueueAnswer(IDNO);
  desktop.QueueFile(fresh);
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), fresh) << "no: the person chose again";
  ASSERT_EQ(desktop.Messages().size(), 1u);
  EXPECT_EQ(desktop.Messages()[0].text, ReplaceFileQuestion(kept));
  // The question is ANSI text; converted back to UTF-8 it holds the file name.
  EXPECT_NE(OvAnsiToUtf8(desktop.Messages()[0].text).find("kept.pdf"), std::string::npos);
  EXPECT_EQ(desktop.Messages()[0].caption, "Save attachment");

  desktop.QueueFile(kept);
  desktop.QueueAnswer(IDYES);
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), kept);

  // After this "no", no file is left in the queue, so choosing again ends in a cancel.
  desktop.QueueFile(kept);
  desktop.QueueAnswer(IDNO);
  EXPECT_FALSE(save.Execute()) << "no, and nothing else chosen: cancelled";

  TOvSaveDialog plain(nullptr);
  desktop.QueueFile(kept);
  EXPECT_TRUE(plain.Execute());
  // The count stays at the three questions of the prompted runs above.
  EXPECT_EQ(desktop.Messages().size(), 3u) << "without the prompt nothing is asked";
}

TEST(DesktopTest, WebViewPrintsThroughTheDesktop) {
  TScriptedDesktop desktop;
  TOvWebBrowser view(nullptr);
  EXPECT_FALSE(view.Print());  // nothing loaded
  view.LoadHtml("<p>x</p>");
  // Print(true) asks for a preview. The recorded printout keeps that flag and the loaded HTML.
  EXPECT_TRUE(view.Print(true));
  // When printing is set to fail, Print answers false but the attempt is still recorded. Together
  // with the preview this makes two printouts; the unloaded Print earlier recorded none.
  desktop.SetPrintSucceeds(false);
  EXPECT_FALSE(view.Print());
  ASSERT_EQ(desktop.Printouts().size(), 2u);
  EXPECT_TRUE(desktop.Printouts()[0].preview);
  EXPECT_EQ(desktop.Printouts()[0].html, "<p>x</p>");
}

TEST(DesktopTest, WebViewReadsALocalPageByItsAnsiPath) {
  TempDir dir("ovtk");
  // Both characters of the name end in the byte of a backslash in the ANSI code page.
  const std::string name = u8"抃奬.html";
  WriteFileBytes(dir.PathOf(name), "<p>page</p>");
  TOvWebBrowser view(nullptr);
  // The directory and name are each converted to ANSI and joined with a backslash. The page is
  // found only if the backslash bytes inside the name's characters are not taken as separators.
  view.Navigate("file://" + OvUtf8ToAnsi(dir.path()) + "\\" + OvUtf8ToAnsi(name));
  EXPECT_EQ(view.Html(), "<p>page</p>");
  // A plain path to a missing file leaves Html empty.
  view.Navigate(OvUtf8ToAnsi(dir.PathOf("missing.html")));
  EXPECT_EQ(view.Html(), "");
}

TEST(DesktopTest, TheScriptedDesktopStepsAsideWhenDestroyed) {
  {
    TScriptedDesktop desktop;
    EXPECT_EQ(&Desktop(), &desktop);
  }
  // Once the scripted desktop is destroyed it is no longer installed, and a yes/no question still
  // gets IDNO.
  EXPECT_EQ(MessageDlg("anyone?", "", MB_YESNO), IDNO);
}

}  // namespace
