// The browser desktop: the desktop of `ovhost serve`. Whatever needs a person (message boxes,
// modal forms, file dialogs, calendars, printing) becomes a dialog of the page; the task that
// asked waits in a nested loop of the user-interface thread until the page answers. It also keeps
// what the page draws: the menu, the docked forms, the status line, the dialogs and the files
// offered to the browser (print previews, files the module opened or saved), as one JSON view
// handed to a sink after every refresh.
//
// Everything but DocumentFile runs on the loop's thread.
#ifndef OV_HOST_MAIN_DESK_BROWSER_DESKTOP_H_
#define OV_HOST_MAIN_DESK_BROWSER_DESKTOP_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "desk/client_files.h"
#include "desk/desk_host.h"
#include "desk/form_view.h"
#include "desk/ui_loop.h"
#include "toolkit/desktop.h"

namespace ovdesk {

class BrowserDesktop : public TDesktop {
 public:
  // Installs itself as the toolkit's desktop and the shell's handler for `host`; the destructor
  // removes both. Neither `loop` nor `host` is owned.
  BrowserDesktop(UiLoop& loop, DeskHost& host, ClientFiles files);
  ~BrowserDesktop() override;
  BrowserDesktop(const BrowserDesktop&) = delete;
  BrowserDesktop& operator=(const BrowserDesktop&) = delete;

  int MessageBox(const std::string& text, const std::string& caption, UINT flags) override;
  int ShowModal(TForm* form) override;
  bool FileDialog(const TFileDialogRequest& request, std::vector<std::string>* files) override;
  bool PickDate(std::string* date) override;
  bool Print(const std::string& title, const std::string& html, bool preview) override;

  // Message sink of the host's message service: each message is a box the person closes.
  static void MessageSink(const char* command, const char* text, const char* title, int kind,
                          void* self);

  // --- What the page asks (loop thread); each answers "" when done, else why not. ---
  // A command of the menu (CallFunc), refused while a dialog is open.
  std::string OpenCommand(const std::string& command);
  // {form, control, op, ...}: an action on a control of the form in front (the innermost modal
  // form, else a docked form); {form, op: "activate"} brings a docked form to the front.
  std::string Act(const nlohmann::json& request);
  // {dialog, answer} for a box; {dialog, folder, path, names} or {dialog, cancel} for a file
  // dialog; {dialog, date} or {dialog, cancel} for a calendar. Only the innermost dialog.
  std::string Answer(const nlohmann::json& request);
  // A file the person sent from their machine answers the open file dialog `dialog`.
  std::string AnswerUpload(int dialog, const std::string& name, const std::string& content);
  // The entries of a folder of the file dialog `dialog`, or null with `error` set.
  nlohmann::json ListFolder(int dialog, size_t folder, const std::string& path, std::string* error);
  // The page of web view `control` on form `form`; false when there is none.
  bool WebPage(int form, int control, std::string* html);
  // Reads what changed (docked forms, status line, saved files) and hands the view to the sink.
  // Out of every dialog, it also closes the forms that asked the host to close them (message 1226).
  void Refresh();
  // Marks what the desktop is busy with for the page ("print"; "" for nothing) and refreshes,
  // so that the page shows it while the thread is held.
  void SetBusy(const std::string& what);
  // Where Refresh hands the view the page draws.
  void SetViewSink(std::function<void(nlohmann::json)> sink) { view_sink_ = std::move(sink); }

  // --- Any thread ---
  // The rows of the lists shown and the pages of the web views, by the key a record names.
  const KeyedTexts& ListRows() const { return ids_.Rows(); }
  // Loop thread, once a view: the row sets the view names anew (KeyedTexts::TakeNewlyNamed).
  KeyedTexts::Texts NewListRows() { return ids_.Rows().TakeNewlyNamed(); }
  // Loop thread, once a view: the web views' pages the view names anew.
  KeyedTexts::Texts NewWebPages() { return ids_.Pages().TakeNewlyNamed(); }
  const KeyedTexts& WebPages() const { return ids_.Pages(); }
  // The file offered as document `id`, if it may still be served.
  bool DocumentFile(int id, std::filesystem::path* path, std::string* name) const;

 private:
  struct Dialog {
    int id = 0;
    std::string kind;  // box, form, file, date
    std::string text;
    std::string caption;
    UINT flags = 0;
    TForm* form = nullptr;
    TFileDialogRequest request;
    std::string date;
    bool answered = false;
    int answer = 0;
    std::vector<std::string> files;
  };
  struct Docked {
    TForm* form;
    HWND window;
  };
  struct Document {
    int id;
    std::string title;
    std::string kind;  // pdf, file, saved
    std::filesystem::path path;
  };
  struct PendingSave {
    std::filesystem::path path;
    std::filesystem::file_time_type before;
    bool existed;
  };

  Dialog& Push(const std::string& kind);
  // Serves the page until `dialog` is answered (or its form has a result); answers its outcome,
  // the dialog itself being gone by then.
  Dialog Wait(Dialog& dialog);
  TForm* FormById(int id);
  void Offer(const std::string& title, const std::string& kind, const std::filesystem::path& path);
  std::string AnswerFile(Dialog& dialog, const nlohmann::json& request);
  nlohmann::json View();
  // Closes docked `form` through the host (its close query first); true when it is gone.
  bool CloseDocked(TForm* form);
  void CloseRequested();
  static void OnPrinted(const char* pdf_path, void* self);

  UiLoop& loop_;
  DeskHost& host_;
  ClientFiles files_;
  nlohmann::json menu_;
  ControlIds ids_;
  std::vector<std::unique_ptr<Dialog>> dialogs_;
  std::vector<Docked> docked_;
  TForm* active_ = nullptr;
  // The form the page's action in progress works on; a close request (1226) names no form, it
  // comes from that one (else from the form in front).
  TForm* acting_ = nullptr;
  std::vector<TForm*> close_requests_;
  int waits_ = 0;  // nested waits for the person: a close waits until none is running
  size_t records_seen_ = 0;
  std::string status_;
  std::vector<PendingSave> pending_saves_;
  int next_dialog_ = 1;
  std::function<void(nlohmann::json)> view_sink_;
  std::string busy_;

  mutable std::mutex mutex_;  // guards what other threads read: below
  std::vector<Document> documents_;
  int next_document_ = 1;
};

}  // namespace ovdesk

#endif  // OV_HOST_MAIN_DESK_BROWSER_DESKTOP_H_
