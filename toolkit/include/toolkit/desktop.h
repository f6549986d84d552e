// The desktop: everything that needs a person (modal forms, message and question boxes, file
// dialogs, calendars, printing) goes through one interface. Tests install TScriptedDesktop; the
// host installs its own.
#ifndef OV_TOOLKIT_DESKTOP_H_
#define OV_TOOLKIT_DESKTOP_H_

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/component.h"
#include "toolkit/dialogs.h"

class TForm;

class OV_TK_API TDesktop {
 public:
  virtual ~TDesktop();
  // A message box with the MB_* style `flags`; returns IDOK, IDCANCEL, IDYES or IDNO.
  virtual int MessageBox(const std::string& text, const std::string& caption, UINT flags) = 0;
  // Runs `form` modally: the form is shown, the person works it until its ModalResult is set.
  // Returns the modal result (mrCancel when the person dismissed it).
  virtual int ShowModal(TForm* form) = 0;
  // A file dialog; true with `files` (at least one path) when the person chose, false on cancel.
  virtual bool FileDialog(const TFileDialogRequest& request, std::vector<std::string>* files) = 0;
  // A calendar: `date` ("yyyymmdd") in and out; false on cancel.
  virtual bool PickDate(std::string* date) = 0;
  // Prints (or previews) a page; false when the person cancelled or printing failed.
  virtual bool Print(const std::string& title, const std::string& html, bool preview) = 0;
};

// The desktop in use (a scripted one that answers "cancel" to everything until another is set).
OV_TK_API TDesktop& Desktop();
// Installs `desktop` (not owned); null restores the default.
OV_TK_API void SetDesktop(TDesktop* desktop);

// Shows a message box through the desktop.
OV_TK_API int MessageDlg(const std::string& text, const std::string& caption, UINT flags);

// What a save dialog with `overwrite_prompt` asks when the chosen `path` (ANSI) exists: the
// system's question naming the file, in the system's language (English under code page 437,
// else Chinese), in the ANSI code page.
OV_TK_API std::string ReplaceFileQuestion(const std::string& path);
// Whether a save dialog of `request` must ask before `path` (ANSI) is taken: it asks to, and a
// file or folder of that name exists.
OV_TK_API bool MustAskToReplace(const TFileDialogRequest& request, const std::string& path);

// A desktop driven by a test: answers are queued beforehand and taken in order, every request is
// recorded. With no answer queued: message boxes answer IDOK (MB_OK), IDCANCEL or IDNO; modal
// forms return mrCancel; dialogs, calendars and printing are cancelled. A save dialog that must
// ask before replacing a file asks through MessageBox; on any answer but IDYES it takes the next
// queued file (cancelled when none is left).
class OV_TK_API TScriptedDesktop : public TDesktop {
 public:
  struct Message {
    std::string text;
    std::string caption;
    UINT flags;
    int answer;
  };
  struct ModalForm {
    std::string class_name;
    std::string name;
    std::string caption;
    int result;
  };
  struct Printout {
    std::string title;
    std::string html;
    bool preview;
  };
  // Drives a modal form; returns the modal result (0: use the form's ModalResult).
  typedef std::function<int(TForm* form)> ModalScript;

  // Installs itself as the desktop; the destructor restores the previous one.
  TScriptedDesktop();
  ~TScriptedDesktop() override;

  // Queues the answer of the next message or question box (IDYES, IDNO, IDOK, IDCANCEL).
  void QueueAnswer(int answer) { answers_.push_back(answer); }
  // Queues the next file dialog's choice; an empty path cancels it.
  void QueueFile(const std::string& path) { files_.push_back(path); }
  void QueueModal(ModalScript script) { modal_scripts_.push_back(std::move(script)); }
  // Queues the next calendar's date; an empty text cancels it.
  void QueueDate(const std::string& date) { dates_.push_back(date); }
  void SetPrintSucceeds(bool value) { print_succeeds_ = value; }

  const std::vector<Message>& Messages() const { return messages_; }
  const std::vector<ModalForm>& ModalForms() const { return modal_forms_; }
  const std::vector<TFileDialogRequest>& FileDialogs() const { return file_dialogs_; }
  const std::vector<Printout>& Printouts() const { return printouts_; }
  // Texts of every message shown, in order.
  std::vector<std::string> MessageTexts() const;
  // Answers queued but not used.
  size_t PendingAnswers() const {
    return answers_.size() + files_.size() + modal_scripts_.size() + dates_.size();
  }

  int MessageBox(const std::string& text, const std::string& caption, UINT flags) override;
  int ShowModal(TForm* form) override;
  bool FileDialog(const TFileDialogRequest& request, std::vector<std::string>* files) override;
  bool PickDate(std::string* date) override;
  bool Print(const std::string& title, const std::string& html, bool preview) override;

 private:
  TDesktop* previous_;
  std::deque<int> answers_;
  std::deque<std::string> files_;
  std::deque<ModalScript> modal_scripts_;
  std::deque<std::string> dates_;
  bool print_succeeds_ = true;
  std::vector<Message> messages_;
  std::vector<ModalForm> modal_forms_;
  std::vector<TFileDialogRequest> file_dialogs_;
  std::vector<Printout> printouts_;
};

#endif  // OV_TOOLKIT_DESKTOP_H_
