/*
 * Routes message boxes, modal forms, file and date pickers and printing through one replaceable
 * TDesktop. A global pointer starts on a null desktop that declines or cancels every request,
 * SetDesktop swaps it, and passing null restores the null desktop. TScriptedDesktop installs
 * itself on construction and puts back the previous desktop on destruction. In between, it answers
 * from queued answers, modal scripts, file paths and dates, and records each request for later
 * checks.
 */
#include "toolkit/desktop.h"

#include <ovwin.h>

#include "toolkit/form.h"

namespace {

// With nobody to ask, everything is cancelled.
class TNullDesktop : public TDesktop {
 public:
  int MessageBox(const std::string&, const std::string&, UINT flags) override {
    // The low four bits of the flags select the button set. MB_OK gives IDOK, MB_YESNO gives IDNO,
    // and any other set gives IDCANCEL.
    return (flags & 0xF) == MB_OK ? IDOK : ((flags & 0xF) == MB_YESNO ? IDNO : IDCANCEL);
  }
  int ShowModal(TForm*) override { return mrCancel; }
  bool FileDialog(const TFileDialogRequest&, std::vector<std::string>*) override { return false; }
  bool PickDate(std::string*) override { return false; }
  bool Print(const std::string&, const std::string&, bool) override { return false; }
};

TNullDesktop g_null_desktop;
TDesktop* g_desktop = &g_null_desktop;

}  // namespace

TDesktop::~TDesktop() = default;

TDesktop& Desktop() { return *g_desktop; }

// A null argument falls back to the null desktop, so Desktop() always has an object to return.
void SetDesktop(TDesktop* desktop) { g_desktop = desktop != nullptr ? desktop : &g_null_desktop; }

int MessageDlg(const std::string& text, const std::string& caption, UINT flags) {
  return Desktop().MessageBox(text, caption, flags);
}

std::string ReplaceFileQuestion(const std::string& path) {
  // The name as the dialog shows it: the last component of the path. The texts are UTF-8 (u8),
  // whatever the narrow literals of this library are compiled to.
  std::string utf8 = OvAnsiToUtf8(path);
  size_t slash = utf8.find_last_of("\\/");
  std::string name = slash == std::string::npos ? utf8 : utf8.substr(slash + 1);
  // For example, "C:\dir\a.txt" gives the name "a.txt". Code page 437 gets the English text and
  // any other code page gets the second text, which is then converted back to ANSI.
  std::string question = GetACP() == 437 ? name + " already exists.\r\nDo you want to replace it?"
                                         : name + u8" 已存在。\r\n要替换它吗？";
  return OvUtf8ToAnsi(question);
}

bool MustAskToReplace(const TFileDialogRequest& request, const std::string& path) {
  // Asks only for a save dialog with the overwrite prompt on, and only for a path that already
  // exists.
  return request.save && request.overwrite_prompt &&
         GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TScriptedDesktop::TScriptedDesktop() : previous_(&Desktop()) { SetDesktop(this); }

TScriptedDesktop::~TScriptedDesktop() {
  // Passing nullptr for the null desktop has the same effect through SetDesktop's fallback.
  SetDesktop(previous_ == &g_null_desktop ? nullptr : previous_);
}

std::vector<std::string> TScriptedDesktop::MessageTexts() const {
  std::vector<std::string> texts;
  for (const Message& message : messages_) texts.push_back(message.text);
  return texts;
}

int TScriptedDesktop::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  int answer;
  // Queued answers are used in order. Once they run out, the null desktop's answer applies; for
  // example, MB_YESNO gives IDNO. Each call is recorded along with the answer it got.
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  } else {
    answer = g_null_desktop.MessageBox(text, caption, flags);
  }
  messages_.push_back(Message{text, caption, flags, answer});
  return answer;
}

int TScriptedDesktop::ShowModal(TForm* form) {
  int result = mrCancel;
  if (!modal_scripts_.empty()) {
    ModalScript script = std::move(modal_scripts_.front());
    modal_scripts_.pop_front();
    result = script(form);
    // A script that returns mrNone defers to the form's ModalResult, which Close sets to mrCancel
    // on a modal form. If the form has no result either, the answer is mrCancel. Without a script,
    // the answer is mrCancel, and the form is still recorded.
    if (result == mrNone) result = form->ModalResult() != mrNone ? form->ModalResult() : mrCancel;
  }
  modal_forms_.push_back(ModalForm{form->ClassName(), form->Name(), form->Caption(), result});
  return result;
}

bool TScriptedDesktop::FileDialog(const TFileDialogRequest& request,
                                  std::vector<std::string>* files) {
  file_dialogs_.push_back(request);
  for (;;) {
    // An empty queue or an empty path entry means the user cancelled. A declined replace question
    // uses up that path, and the loop tries the next queued one.
    if (files_.empty()) return false;
    std::string path = files_.front();
    files_.pop_front();
    if (path.empty()) return false;
    // Asked through the virtual MessageBox, so a desktop built on this one records the question.
    if (MustAskToReplace(request, path) &&
        MessageBox(ReplaceFileQuestion(path), request.title, MB_YESNO | MB_ICONWARNING) != IDYES) {
      continue;
    }
    // A successful pick always returns exactly one path.
    files->assign(1, path);
    return true;
  }
}

bool TScriptedDesktop::PickDate(std::string* date) {
  if (dates_.empty()) return false;
  std::string picked = dates_.front();
  dates_.pop_front();
  // An empty queued date stands for a cancelled picker.
  if (picked.empty()) return false;
  *date = picked;
  return true;
}

bool TScriptedDesktop::Print(const std::string& title, const std::string& html, bool preview) {
  printouts_.push_back(Printout{title, html, preview});
  // The result is whatever print_succeeds_ is set to, and every request is recorded either way.
  return print_succeeds_;
}
