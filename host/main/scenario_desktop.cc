// The scenario's desktop: every box, dialog and modal form is printed with the answer it got.
#include <ovwin.h>

#include "html_pdf.h"
#include "scenario.h"
#include "toolkit/form.h"

namespace ovhost {

namespace {

// Maps a dialog result to the word printed after "->"; any other value, 0 included, prints as
// "none".
const char* AnswerName(int answer) {
  switch (answer) {
    case IDOK: return "ok";
    case IDCANCEL: return "cancel";
    case IDYES: return "yes";
    case IDNO: return "no";
    default: return "none";
  }
}

// Only the low four bits of the flags choose the button set; any value there not listed prints as
// a plain "ok" box.
const char* ButtonsOf(UINT flags) {
  switch (flags & 0xF) {
    case MB_OKCANCEL: return "ok/cancel";
    case MB_YESNO: return "yes/no";
    case 0x3: return "yes/no/cancel";
    default: return "ok";
  }
}

// Modal results other than the four named ones print as "other".
const char* ModalResultName(int result) {
  switch (result) {
    case mrOk: return "ok";
    case mrCancel: return "cancel";
    case mrYes: return "yes";
    case mrNo: return "no";
    default: return "other";
  }
}

// Returns 0 for an unknown word, which MessageBox treats as a failed answer command.
int ParseAnswer(const std::string& word) {
  if (word == "ok") return IDOK;
  if (word == "cancel") return IDCANCEL;
  if (word == "yes") return IDYES;
  if (word == "no") return IDNO;
  return 0;
}

}  // namespace

// The answer goes to the base desktop's queue and is counted here, so the next box uses it instead
// of taking an "answer" command from the scenario.
void ScenarioDesktop::QueueMessageAnswer(int answer) {
  QueueAnswer(answer);
  ++queued_answers_;
}

void ScenarioDesktop::QueueFileAnswer(const std::string& path) {
  QueueFile(path);
  ++queued_files_;
}

void ScenarioDesktop::QueueDateAnswer(const std::string& date) {
  QueueDate(date);
  ++queued_dates_;
}

int ScenarioDesktop::MessageBox(const std::string& text, const std::string& caption,
                                UINT flags) {
  Command command;
  // An answer queued earlier is used first; only when none waits does the box look at the next
  // command. A bad answer queues nothing, so the base desktop decides the result alone.
  if (queued_answers_ > 0) {
    --queued_answers_;
  } else if (scenario_->TakeCommand("answer", "", &command)) {
    int answer = command.words.size() == 2 ? ParseAnswer(command.words[1]) : 0;
    if (answer == 0) {
      scenario_->Fail(command, "answer takes one of yes, no, ok, cancel");
    } else {
      QueueAnswer(answer);
    }
  }
  // The base desktop takes the queued answer; its result is printed, e.g. "box [yes/no] Title:
  // Save? -> yes".
  int answer = TScriptedDesktop::MessageBox(text, caption, flags);
  std::string line = std::string("box [") + ButtonsOf(flags) + "]";
  if (!caption.empty()) line += " " + Printable(caption) + ":";
  scenario_->Line(line + " " + Printable(text) + " -> " + AnswerName(answer));
  return answer;
}

int ScenarioDesktop::ShowModal(TForm* form) {
  const std::string name = std::string(form->ClassName()) + " \"" + Printable(form->Caption()) + "\"";
  scenario_->Line("modal: " + name);
  Command command;
  // Only a "modal begin" command right after the form appears makes the scenario work it;
  // otherwise the base desktop settles the form on its own.
  if (scenario_->TakeCommand("modal", "begin", &command)) {
    QueueModal([this](TForm* shown) { return scenario_->WorkModal(shown); });
  }
  int result = TScriptedDesktop::ShowModal(form);
  scenario_->Line("modal closed: " + name + " -> " + ModalResultName(result));
  return result;
}

bool ScenarioDesktop::FileDialog(const TFileDialogRequest& request,
                                 std::vector<std::string>* files) {
  Command command;
  // Same order as boxes: a queued file, else "answer-file PATH" with ${ROOT} expanded and
  // converted to the module's path encoding, else "answer cancel", which queues an empty path.
  if (queued_files_ > 0) {
    --queued_files_;
  } else if (scenario_->TakeCommand("answer-file", "", &command)) {
    QueueFile(PathFromUtf8(ScenarioPath(command.rest)));
  } else if (scenario_->TakeCommand("answer", "cancel", &command)) {
    QueueFile("");
  }
  bool chosen = TScriptedDesktop::FileDialog(request, files);
  std::string line = std::string("file dialog [") + (request.save ? "save" : "open") + "]";
  if (!request.title.empty()) line += " " + Printable(request.title);
  // When a file was chosen, the first one is printed back in UTF-8.
  scenario_->Line(line + " -> " + (chosen ? PathToUtf8(files->front()) : "cancel"));
  return chosen;
}

bool ScenarioDesktop::PickDate(std::string* date) {
  Command command;
  if (queued_dates_ > 0) {
    --queued_dates_;
  } else if (scenario_->TakeCommand("answer-date", "", &command)) {
    QueueDate(command.rest);
  } else if (scenario_->TakeCommand("answer", "cancel", &command)) {
    QueueDate("");
  }
  // Copied because PickDate overwrites *date, and the line shows the value before and after the
  // pick.
  std::string before = *date;
  bool chosen = TScriptedDesktop::PickDate(date);
  scenario_->Line("calendar " + before + " -> " + (chosen ? *date : "cancel"));
  return chosen;
}

bool ScenarioDesktop::Print(const std::string& title, const std::string& html, bool preview) {
  // The base desktop's result is ignored; whether the PDF was written decides the return value.
  TScriptedDesktop::Print(title, html, preview);
  scenario_->Line(std::string(preview ? "preview" : "print dialog") + ": " + Printable(title) +
                  " (" + std::to_string(html.size()) + " bytes)");
  // The page names its own character set; it is printed as it was shown, with the page setup
  // the module wrote for the browser (header, page footer, margins).
  std::string error;
  // An empty path back means the PDF was not written, and `error` says why.
  const std::string pdf = ovpdf::PageToPdf(html, ovpdf::PrintFolder(), "page",
                                           ovpdf::BrowserPageSetup(), &error);
  if (pdf.empty()) {
    scenario_->Line("print failed: " + error);
    return false;
  }
  scenario_->Line("print: " + pdf);
  return true;
}

}  // namespace ovhost
