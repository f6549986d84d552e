// The browser desktop's dialogs: each question to the person waits for the page's answer.
#include "desk/browser_desktop.h"

#include <ovwin.h>

#include "html_pdf.h"
#include "toolkit/form.h"
#include "transcript.h"

namespace ovdesk {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The answers a box offers, by its MB_* buttons.
std::vector<int> BoxAnswers(UINT flags) {
  // The low four bits of the flags hold the button set; the case below offers three answers.
  switch (flags & 0xF) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case 0x3:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    default:
      return {IDOK};
  }
}

// An unknown word gives 0, which no box offers, so Answer refuses it.
int AnswerCode(const std::string& word) {
  if (word == "ok") return IDOK;
  if (word == "cancel") return IDCANCEL;
  if (word == "yes") return IDYES;
  if (word == "no") return IDNO;
  return 0;
}

// What a box answers when nobody can: the loop stopped.
int Dismissed(UINT flags) {
  // Prefers Cancel, then No, else OK: a yes/no box gives IDNO, the three-answer box IDCANCEL, an
  // OK box IDOK.
  const std::vector<int> answers = BoxAnswers(flags);
  for (int answer : {IDCANCEL, IDNO}) {
    for (int offered : answers) {
      if (offered == answer) return answer;
    }
  }
  return IDOK;
}

}  // namespace

BrowserDesktop::BrowserDesktop(UiLoop& loop, DeskHost& host, ClientFiles files)
    : loop_(loop), host_(host), files_(std::move(files)) {
  records_seen_ = 0;
  // Registers this desktop, the print observer and the shell handler; the destructor undoes each
  // of them.
  SetDesktop(this);
  host_.SetPrintObserver(&BrowserDesktop::OnPrinted, this);
  // A file the module asks the shell to open goes to the browser, when it lies where files may
  // be served from.
  OvSetShellExecuteHandler([this](HWND, const std::string&, const std::string& file,
                                  const std::string&, const std::string&, INT) {
    const fs::path path = OvNativePath(file);
    // Outside the servable folders the handler refuses; 42, above 32, reports success to the
    // caller, as ShellExecute's values do.
    if (!files_.MayServe(path)) return INT_PTR{5};  // SE_ERR_ACCESSDENIED
    Offer(path.filename().string(), "file", path);
    return INT_PTR{42};
  });
}

BrowserDesktop::~BrowserDesktop() {
  OvSetShellExecuteHandler(nullptr);
  host_.SetPrintObserver(nullptr, nullptr);
  SetDesktop(nullptr);
}

BrowserDesktop::Dialog& BrowserDesktop::Push(const std::string& kind) {
  // Each dialog lives behind its own pointer, so a reference returned here stays valid while
  // nested dialogs grow the vector.
  dialogs_.push_back(std::make_unique<Dialog>());
  Dialog& dialog = *dialogs_.back();
  // Ids only grow, so a stale answer from the page cannot match a newer dialog.
  dialog.id = next_dialog_++;
  dialog.kind = kind;
  return dialog;
}

BrowserDesktop::Dialog BrowserDesktop::Wait(Dialog& dialog) {
  // The handler that asked is still running: no form may be freed under it meanwhile.
  struct Nested {
    int& depth;
    explicit Nested(int& d) : depth(d) { ++depth; }
    ~Nested() { --depth; }
  } nested(waits_);
  // Refreshes first so the page sees the new dialog before the loop waits on it.
  Refresh();
  loop_.RunUntil(
      [&] { return dialog.answered || (dialog.form && dialog.form->ModalResult() != mrNone); });
  // The outcome outlives the dialog, which goes now: nested dialogs end innermost first, so this
  // one is on top again.
  Dialog done = dialog;
  if (!dialogs_.empty() && dialogs_.back().get() == &dialog) dialogs_.pop_back();
  Refresh();
  return done;
}

int BrowserDesktop::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  Dialog& dialog = Push("box");
  dialog.text = text;
  dialog.caption = caption;
  dialog.flags = flags;
  Dialog done = Wait(dialog);
  // When the loop stopped without an answer, the box answers as if dismissed (Dismissed).
  return done.answered ? done.answer : Dismissed(flags);
}

void BrowserDesktop::MessageSink(const char* /*command*/, const char* text, const char* title,
                                 int kind, void* self) {
  static const UINT kIcons[] = {MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONERROR, MB_ICONQUESTION};
  // Kinds 0 to 3 choose an icon, any other gives the information icon; null texts become "".
  UINT icon = kind >= 0 && kind < 4 ? kIcons[kind] : MB_ICONINFORMATION;
  static_cast<BrowserDesktop*>(self)->MessageBox(text ? text : "", title ? title : "",
                                                 MB_OK | icon);
}

int BrowserDesktop::ShowModal(TForm* form) {
  Dialog& dialog = Push("form");
  dialog.form = form;
  Wait(dialog);
  // A form still without a result when the loop stopped is cancelled.
  if (form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
  return form->ModalResult();
}

bool BrowserDesktop::FileDialog(const TFileDialogRequest& request,
                                std::vector<std::string>* files) {
  // Each round opens a fresh dialog; a No to the replace question starts the choice again, a
  // cancel or an empty choice gives false.
  for (;;) {
    Dialog& dialog = Push("file");
    dialog.request = request;
    Dialog done = Wait(dialog);
    if (!done.answered || done.files.empty()) return false;
    // A save over an existing file asks first, as the system's dialog does; no chooses again.
    if (MustAskToReplace(request, done.files.front()) &&
        MessageBox(ReplaceFileQuestion(done.files.front()), request.title,
                   MB_YESNO | MB_ICONWARNING) != IDYES) {
      continue;
    }
    *files = done.files;
    return true;
  }
}

bool BrowserDesktop::PickDate(std::string* date) {
  Dialog& dialog = Push("date");
  // The current date is shown as the start; a cancel clears the answer, so false returns and *date
  // stays as it was.
  dialog.date = *date;
  Dialog done = Wait(dialog);
  if (!done.answered || done.date.empty()) return false;
  *date = done.date;
  return true;
}

bool BrowserDesktop::Print(const std::string& title, const std::string& html, bool preview) {
  std::string error;
  // The busy mark is shown only while the page becomes a PDF and is cleared before the error box
  // or the offer.
  SetBusy("print");
  // The page names its own character set; it is printed as it was shown, with the page setup
  // the module wrote for the browser (header, page footer, margins).
  const std::string pdf = ovpdf::PageToPdf(html, ovpdf::PrintFolder(), "page",
                                           ovpdf::BrowserPageSetup(), &error);
  SetBusy("");
  // An empty path means the conversion failed, with its reason in error.
  if (pdf.empty()) {
    MessageBox(error, ovhost::Typed("Print"), MB_OK | MB_ICONERROR);
    return false;
  }
  Offer(ovhost::Printable(title), preview ? "preview" : "pdf", pdf);
  return true;
}

void BrowserDesktop::SetBusy(const std::string& what) {
  busy_ = what;
  Refresh();
}

void BrowserDesktop::OnPrinted(const char* pdf_path, void* self) {
  const fs::path path = pdf_path ? pdf_path : "";
  static_cast<BrowserDesktop*>(self)->Offer(path.filename().string(), "pdf", path);
}

std::string BrowserDesktop::Answer(const json& request) {
  if (dialogs_.empty()) return "no dialog is open";
  Dialog& dialog = *dialogs_.back();
  // Only the topmost dialog takes answers: the request must carry its id.
  if (!request.contains("dialog") || request["dialog"] != dialog.id) {
    return "only the dialog in front can be answered";
  }
  // Only a JSON true cancels; "true" as a text or 1 does not.
  const bool cancel = request.contains("cancel") && request["cancel"] == true;
  if (dialog.kind == "box") {
    const int answer = request.contains("answer") && request["answer"].is_string()
                           ? AnswerCode(request["answer"].get<std::string>())
                           : 0;
    // The word must be one the box offers: "yes" to an OK box is refused and the box stays open.
    for (int offered : BoxAnswers(dialog.flags)) {
      if (offered == answer) {
        dialog.answer = answer;
        dialog.answered = true;
        return std::string();
      }
    }
    return "the box offers no such answer";
  }
  if (dialog.kind == "date") {
    if (cancel) {
      dialog.date.clear();
    } else {
      const std::string date = request.contains("date") && request["date"].is_string()
                                   ? request["date"].get<std::string>()
                                   : "";
      // Only eight digits pass: "20240101" does, "2024-1-1" does not; the calendar is not checked.
      if (date.size() != 8 || date.find_first_not_of("0123456789") != std::string::npos) {
        return "a date is yyyymmdd";
      }
      dialog.date = date;
    }
    dialog.answered = true;
    return std::string();
  }
  if (dialog.kind == "file") {
    if (cancel) {
      dialog.files.clear();
      dialog.answered = true;
      return std::string();
    }
    return AnswerFile(dialog, request);
  }
  // A form dialog ends when its modal result is set, which Wait watches.
  return "a modal form is closed by its own buttons";
}

std::string BrowserDesktop::AnswerFile(Dialog& dialog, const json& request) {
  // folder is an index into the client folders; path, optional, is a folder below it; names holds
  // at least one name.
  if (!request.contains("folder") || !request["folder"].is_number_unsigned() ||
      !request.contains("names") || !request["names"].is_array() || request["names"].empty()) {
    return "choose a folder and a file";
  }
  const std::string dir = request.contains("path") && request["path"].is_string()
                              ? request["path"].get<std::string>()
                              : "";
  const size_t folder = request["folder"].get<size_t>();
  if (request["names"].size() > 1 && !dialog.request.multi_select) return "choose one file";
  std::vector<std::string> chosen;
  for (const json& entry : request["names"]) {
    if (!entry.is_string()) return "a file name is a text";
    std::string name = entry.get<std::string>();
    // A name must survive SafeName unchanged, so anything it would alter is refused.
    if (name.empty() || ClientFiles::SafeName(name) != name) return "not a file name: " + name;
    // A saved name without an extension takes the default one: "report" with default_ext "pdf"
    // becomes "report.pdf".
    if (dialog.request.save && !dialog.request.default_ext.empty() &&
        fs::path(name).extension().empty()) {
      name += "." + ovhost::Printable(dialog.request.default_ext);
    }
    fs::path path;
    if (!files_.Resolve(folder, dir.empty() ? name : dir + "/" + name, &path)) {
      // Any bad name refuses the whole answer before answered is set, so the dialog stays open for
      // another try.
      return "not a file in the client folders: " + name;
    }
    std::error_code error;
    if (dialog.request.save) {
      if (fs::is_directory(path, error)) return name + " is a folder";
      // Records whether the file existed and, if so, its time before the save, so a later write
      // can be told apart.
      PendingSave save{path, fs::file_time_type(), fs::exists(path, error)};
      if (save.existed) save.before = fs::last_write_time(path, error);
      pending_saves_.push_back(save);
      // Keeps only the ten newest pending saves by dropping the oldest.
      if (pending_saves_.size() > 10) pending_saves_.erase(pending_saves_.begin());
    } else if (!fs::is_regular_file(path, error)) {
      return "no file " + name;
    }
    chosen.push_back(ovhost::PathFromUtf8(path.string()));
  }
  dialog.files = chosen;
  dialog.answered = true;
  return std::string();
}

std::string BrowserDesktop::AnswerUpload(int id, const std::string& name,
                                         const std::string& content) {
  // Only the topmost dialog, with this id, and an open-file one at that, takes an upload; its
  // answer is then the one saved path.
  if (dialogs_.empty() || dialogs_.back()->id != id || dialogs_.back()->kind != "file" ||
      dialogs_.back()->request.save) {
    return "no open file dialog takes the file";
  }
  std::string error;
  const fs::path path = files_.SaveUpload(name, content, &error);
  if (path.empty()) return error;
  Dialog& dialog = *dialogs_.back();
  dialog.files = {ovhost::PathFromUtf8(path.string())};
  dialog.answered = true;
  return std::string();
}

json BrowserDesktop::ListFolder(int id, size_t folder, const std::string& path,
                                std::string* error) {
  if (dialogs_.empty() || dialogs_.back()->id != id || dialogs_.back()->kind != "file") {
    *error = "no such file dialog";
    // A null JSON value with *error set tells the caller the listing failed.
    return nullptr;
  }
  fs::path dir;
  if (!files_.Resolve(folder, path, &dir)) {
    *error = "not a folder of the client folders";
    return nullptr;
  }
  json entries = json::array();
  for (const FolderEntry& entry : ClientFiles::List(dir)) {
    // Each entry gives its name, whether it is a folder, and its size.
    entries.push_back({{"name", entry.name}, {"dir", entry.directory}, {"size", entry.size}});
  }
  return entries;
}

}  // namespace ovdesk
