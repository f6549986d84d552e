// The browser desktop's view: the docked forms, the page's actions on them, the snapshot the
// page draws and the files offered to the browser.
#include <ovwin.h>

#include <algorithm>
#include <utility>

#include "desk/browser_desktop.h"
#include "desk/form_actions.h"
#include "desk/menu_text.h"
#include "main_window_api.h"
#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "transcript.h"

namespace ovdesk {

namespace fs = std::filesystem;
using nlohmann::json;
using ovhost::PathToUtf8;
using ovhost::Printable;

namespace {

// The file types of a dialog's filter "Name|*.a;*.b|Name|*.*" for the page.
json Filters(const std::string& filter) {
  // Splits at every "|" into alternating name and pattern parts. "Text|*.txt|All|*.*" gives two
  // types, while a dangling odd part, as the empty one after "Text|*.txt|", is dropped because
  // only whole pairs are emitted; an empty filter yields one empty part and so no types.
  json filters = json::array();
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= filter.size()) {
    size_t end = filter.find('|', at);
    if (end == std::string::npos) end = filter.size();
    parts.push_back(filter.substr(at, end - at));
    at = end + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    filters.push_back({{"name", Printable(parts[i])}, {"patterns", Printable(parts[i + 1])}});
  }
  return filters;
}

// Only the bits under mask 0xF0 choose the icon; flags with none of the listed icons give "", so
// the box has no icon.
const char* IconOf(UINT flags) {
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      return "error";
    case MB_ICONQUESTION:
      return "question";
    case MB_ICONWARNING:
      return "warning";
    case MB_ICONINFORMATION:
      return "information";
    default:
      return "";
  }
}

// The low four bits choose the buttons; every value not listed, zero included, gives a single
// "ok".
json ButtonsOf(UINT flags) {
  switch (flags & 0xF) {
    case MB_OKCANCEL:
      return {"ok", "cancel"};
    case 0x3:
      return {"yes", "no", "cancel"};
    case MB_YESNO:
      return {"yes", "no"};
    default:
      return {"ok"};
  }
}

}  // namespace

// Commands run only with no dialog open, since a modal box or form takes every input; a command
// must be one to eight decimal digits, so "" or "12a" is refused before it reaches the host.
std::string BrowserDesktop::OpenCommand(const std::string& command) {
  if (!dialogs_.empty()) return "a dialog is open";
  if (command.empty() || command.size() > 8 ||
      command.find_first_not_of("0123456789") != std::string::npos) {
    return "not a command";
  }
  const size_t before = docked_.size();
  host_.Call(ovhost::Typed(command), "");
  // Refresh reads the records the command left, so a form it docked is already in docked_ when the
  // count is compared.
  Refresh();
  if (docked_.size() > before) active_ = docked_.back().form;
  return std::string();
}

// Answers the form `id` names only when that form can take input: the innermost dialog's form
// while any dialog is open (none when that dialog is a box, file dialog or calendar), else a
// docked form whose window still exists.
TForm* BrowserDesktop::FormById(int id) {
  auto matches = [&](TForm* form) {
    // Find answering the form itself means `id` is the form's own id, not one of its controls.
    TControl* found = ids_.Find(*form, id);
    return found == form;
  };
  if (!dialogs_.empty()) {
    // A modal dialog takes every input: only the innermost modal form can be worked.
    TForm* modal = dialogs_.back()->form;
    return modal && matches(modal) ? modal : nullptr;
  }
  for (const Docked& docked : docked_) {
    if (IsWindow(docked.window) && matches(docked.form)) return docked.form;
  }
  return nullptr;
}

// Answers "" on success, else a refusal for the page; activate and a tab's close need no control,
// every other op goes to ApplyAction.
std::string BrowserDesktop::Act(const json& request) {
  if (!request.contains("form") || !request["form"].is_number_integer()) return "no form";
  TForm* form = FormById(request["form"].get<int>());
  if (!form) return "that form is not in front";
  if (request.contains("op") && request["op"] == "activate") {
    active_ = form;
    return std::string();
  }
  // The × of a docked form's tab: the host closes it as it does when the form asks.
  if (request.contains("op") && request["op"] == "close" && !form->Modal()) {
    CloseDocked(form);
    return std::string();
  }
  TControl* control = nullptr;
  // Control 0 names none: a key goes to the form, which hands it to its focused control.
  if (request.contains("control") && request["control"].is_number_integer() &&
      request["control"].get<int>() != 0) {
    control = ids_.Find(*form, request["control"].get<int>());
    if (!control) return "that control is gone";
  }
  // acting_ is saved and restored, not cleared, because ApplyAction may run module code that waits
  // for the person, and an Act served inside that wait must hand back the outer form so a close
  // request Refresh records afterwards is charged to it.
  TForm* outer = acting_;
  acting_ = form;
  const std::string refusal = ApplyAction(*form, control, request);
  acting_ = outer;
  return refusal;
}

// When the host refuses, for instance because the close query says no, docked_ and active_ stay as
// they were and false is answered.
bool BrowserDesktop::CloseDocked(TForm* form) {
  if (!host_.CloseDocked(form)) return false;
  docked_.erase(std::remove_if(docked_.begin(), docked_.end(),
                               [form](const Docked& docked) { return docked.form == form; }),
                docked_.end());
  // The tab opened last before comes to the front.
  if (active_ == form) active_ = docked_.empty() ? nullptr : docked_.back().form;
  return true;
}

// Requests are taken in arrival order and only while no wait for the person runs; waits_ is
// checked again before each one. A request for a form no longer docked, or whose window is gone,
// is dropped.
void BrowserDesktop::CloseRequested() {
  while (waits_ == 0 && !close_requests_.empty()) {
    TForm* form = close_requests_.front();
    close_requests_.erase(close_requests_.begin());
    for (const Docked& docked : docked_) {
      if (docked.form == form && IsWindow(docked.window)) {
        CloseDocked(form);
        break;
      }
    }
  }
}

// Docked forms are searched before dialog forms; the control must be a web browser and `form_id`
// must name the form that holds it, so a control id matching on another form is skipped.
bool BrowserDesktop::WebPage(int form_id, int control_id, std::string* html) {
  for (const Docked& docked : docked_) {
    if (!IsWindow(docked.window)) continue;
    if (auto* view = dynamic_cast<TOvWebBrowser*>(ids_.Find(*docked.form, control_id))) {
      if (ids_.Find(*docked.form, form_id) != docked.form) continue;
      *html = WebPageOf(*view);
      return true;
    }
  }
  for (const auto& dialog : dialogs_) {
    if (!dialog->form || ids_.Find(*dialog->form, form_id) != dialog->form) continue;
    if (auto* view = dynamic_cast<TOvWebBrowser*>(ids_.Find(*dialog->form, control_id))) {
      *html = WebPageOf(*view);
      return true;
    }
  }
  return false;
}

// Ids come from a counter that only grows, so the id of a dropped document finds nothing. When a
// 21st is offered, the oldest is removed and DocumentFile refuses its id.
void BrowserDesktop::Offer(const std::string& title, const std::string& kind,
                           const fs::path& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  documents_.push_back(Document{next_document_++, title, kind, path});
  // The page lists the newest files; older ones are no longer served.
  if (documents_.size() > 20) documents_.erase(documents_.begin());
}

// Called from other threads, hence the lock; MayServe is checked at each request, not when
// offered, so a file that has since gone, or whose path now resolves outside the served folders,
// is refused.
bool BrowserDesktop::DocumentFile(int id, fs::path* path, std::string* name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Document& document : documents_) {
    if (document.id != id) continue;
    if (!files_.MayServe(document.path)) return false;
    *path = document.path;
    *name = document.path.filename().string();
    return true;
  }
  return false;
}

void BrowserDesktop::Refresh() {
  // records_seen_ counts every record already read, handled or not, so each record from the host
  // is handled once across refreshes.
  for (const ovhost::WindowRecord& record : host_.WindowRecordsFrom(records_seen_)) {
    ++records_seen_;
    if (record.message == kOvHostDockForm && record.form && record.window &&
        IsWindow(record.window)) {
      // The host and the module share the toolkit: the docked form is a toolkit form.
      docked_.push_back(Docked{static_cast<TForm*>(record.form), record.window});
      active_ = docked_.back().form;
    } else if (record.message == kOvHostStatusLine) {
      status_ = record.text;
    } else if (record.message == kOvHostCloseForm) {
      // The close record names no form: it is charged to the form of the action in progress when
      // that one is docked, else to the form in front; with neither, it is dropped.
      const bool docked_acting =
          std::any_of(docked_.begin(), docked_.end(),
                      [this](const Docked& docked) { return docked.form == acting_; });
      TForm* asking = docked_acting ? acting_ : active_;
      if (asking) close_requests_.push_back(asking);
    }
  }
  // Forms whose windows were destroyed leave the list here, whatever closed them.
  docked_.erase(std::remove_if(docked_.begin(), docked_.end(),
                               [](const Docked& d) { return !IsWindow(d.window); }),
                docked_.end());
  // Out of every wait for the person, no handler of the module runs: a form may go.
  if (waits_ == 0 && !close_requests_.empty()) CloseRequested();
  // A pending save is offered once the file exists and is either new or has a changed write time;
  // a file-system error counts as not yet written, so the entry stays for a later refresh.
  for (auto it = pending_saves_.begin(); it != pending_saves_.end();) {
    std::error_code error;
    bool written = fs::exists(it->path, error) &&
                   (!it->existed || fs::last_write_time(it->path, error) != it->before);
    if (written) {
      Offer(it->path.filename().string(), "saved", it->path);
      it = pending_saves_.erase(it);
    } else {
      ++it;
    }
  }
  json view = View();
  ids_.ForgetUnseen();
  // Without a sink the view is built and dropped.
  if (view_sink_) view_sink_(std::move(view));
}

json BrowserDesktop::View() {
  // The menu is parsed from the host on the first view and kept in menu_ for the views after it.
  if (menu_.is_null()) {
    menu_ = json::array();
    for (const MenuEntry& entry : ParseMenu(host_.Menu())) {
      menu_.push_back({{"depth", entry.depth},
                       {"caption", MenuCaption(entry.caption, ovhost::SessionTexts())},
                       {"separator", entry.separator},
                       {"command", entry.command},
                       {"enabled", entry.enabled}});
    }
  }
  // Every shown control is a record of its own, so that the page is sent the ones that changed.
  json controls = json::object();
  json forms = json::array();
  // active holds what FormView answered for the form in front; when active_ names no docked form
  // the last docked one is used, and with no docked forms it stays 0.
  int active = 0;
  for (const Docked& docked : docked_) {
    forms.push_back(FormView(*docked.form, ids_, &controls));
    if (docked.form == active_) active = forms.back();
  }
  if (active == 0 && !forms.empty()) active = forms.back();
  json dialogs = json::array();
  // Every open dialog is listed, outermost first, though only the last one accepts answers.
  for (const auto& dialog : dialogs_) {
    json view = {{"id", dialog->id}, {"kind", dialog->kind}};
    if (dialog->kind == "box") {
      view["text"] = Printable(dialog->text);
      view["caption"] = Printable(dialog->caption);
      view["buttons"] = ButtonsOf(dialog->flags);
      view["icon"] = IconOf(dialog->flags);
    } else if (dialog->kind == "form") {
      // The dialog form's controls go into the same `controls` object as those of the docked
      // forms.
      view["form"] = FormView(*dialog->form, ids_, &controls);
    } else if (dialog->kind == "file") {
      const TFileDialogRequest& request = dialog->request;
      view["save"] = request.save;
      view["title"] = Printable(request.title);
      view["filters"] = Filters(request.filter);
      view["name"] = PathToUtf8(fs::path(request.file_name).filename().string());
      view["multi"] = request.multi_select;
      json folders = json::array();
      for (const ClientFolder& folder : files_.Folders()) folders.push_back(folder.name);
      view["folders"] = folders;
      // The dialog opens where the module asked, else beside the file name it gave.
      fs::path start = PathToUtf8(request.initial_dir);
      // Example: with no initial_dir and a file name "/data/x/a.txt", the dialog starts at
      // "/data/x"; when Locate finds no client folder holding it, the view has no "start".
      if (start.empty()) start = fs::path(PathToUtf8(request.file_name)).parent_path();
      size_t folder = 0;
      std::string relative;
      if (!start.empty() && files_.Locate(start, &folder, &relative)) {
        view["start"] = {{"folder", folder}, {"path", relative}};
      }
    } else {
      view["date"] = dialog->date;
    }
    dialogs.push_back(std::move(view));
  }
  json documents = json::array();
  {
    // Copied under the lock because DocumentFile reads documents_ from other threads.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Document& document : documents_) {
      documents.push_back({{"id", document.id},
                           {"title", document.title},
                           {"kind", document.kind},
                           {"name", document.path.filename().string()}});
    }
  }
  // The language of what the host draws itself (box buttons, file dialogs, the calendar).
  const UINT code_page = GetACP();
  const char* lang = code_page == 437 ? "en" : code_page == 950 ? "zh-TW" : "zh-CN";
  json view = {{"menu", menu_}, {"status", Printable(status_)}, {"active", active}, {"lang", lang}};
  view["forms"] = std::move(forms);
  view["dialogs"] = std::move(dialogs);
  view["documents"] = std::move(documents);
  view["c"] = std::move(controls);
  // "busy" is left out entirely while nothing is busy.
  if (!busy_.empty()) view["busy"] = busy_;
  return view;
}

}  // namespace ovdesk
