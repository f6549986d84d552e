/*
 * Drives the browser desktop without a network server. StandInHost answers the desktop's menu and
 * commands by building a work form full of controls whose events bump a shared counter. DeskRig
 * wires that host, a UiLoop, a BrowserDesktop and a DeskService together and hands requests
 * straight to the service's Handle. Answers and stream texts come back through a Channel that
 * writes into a RigAnswer and the RigBoard, both guarded by the board's mutex and signalled
 * through its condition variable; event-side tasks queued on the board run on the caller's thread
 * in WaitFor or Settle. LoopbackClient is a blocking socket client that reads HTTP/1.1 answers by
 * Content-Length over one kept connection.
 */
#include "desk/desk_rig.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <ovwin.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "main_window_api.h"
#include "toolkit/button_control.h"
#include "toolkit/desktop.h"
#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"
#include "toolkit/page_control.h"
#include "toolkit/std_controls.h"
#include "toolkit/tree_view.h"

namespace ovdesk {

namespace fs = std::filesystem;

namespace {

// Creates a control of type T, sets its name, parent and bounds in that order, and returns it.
template <class T>
T* Place(TWinControl* parent, const char* name, int x, int y, int w, int h) {
  // The owner is the parent's form when it has one, else the parent itself, so a control placed on
  // a tab sheet is still owned by the sheet's form.
  auto* control = new T(parent->ParentForm() ? parent->ParentForm() : parent);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(x, y, w, h);
  return control;
}

TOvButton* Button(TForm* form, const char* name, int x, int y) {
  // Every button is 80 by 24 and shows its own name as its caption.
  auto* button = Place<TOvButton>(form, name, x, y, 80, 24);
  button->SetCaption(name);
  return button;
}

// A modal form with an edit, its own question and OK and Cancel buttons.
int AskInModalForm(const std::function<void()>& count) {
  // The form lives on the stack, so it and its controls go away when ShowModal returns the chosen
  // result.
  TForm form(nullptr);
  form.SetName("AskFrm");
  form.SetCaption("Ask");
  form.SetBounds(0, 0, 300, 200);
  Place<TOvEdit>(&form, "AskEd", 10, 10, 200, 22)->OnChange = [count](TObject*) { count(); };
  TOvButton* box = Button(&form, "AskBoxBtn", 10, 40);
  box->OnClick = [count](TObject*) {
    count();
    MessageDlg("Sure?", "Ask", MB_OKCANCEL | MB_ICONQUESTION);
  };
  TOvButton* ok = Button(&form, "OkBtn", 10, 80);
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  TOvButton* cancel = Button(&form, "CancelBtn", 100, 80);
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  return form.ShowModal();
}

}  // namespace

// Only forms still listed are deleted; CloseDocked already removed and deleted the ones that were
// closed, so none is freed twice.
StandInHost::~StandInHost() {
  for (TForm* form : forms_) delete form;
}

// CRLF-separated sections; the COMMAND values 1 and 2 are the only ones Call acts on, and the
// entry with COMMAND=NONE runs nothing.
std::string StandInHost::Menu() const {
  return "[INFO]\r\nMODULE_NAME=StandIn\r\n[ONLINE-MENU]\r\n"
         "MENU=Work(&W) ;COMMAND=NONE ;STATUS=ENABLED\r\n"
         "MENU=/Open a form(&O) ;COMMAND=1 ;STATUS=ENABLED\r\n"
         "MENU=/Ask now(&A) ;COMMAND=2 ;STATUS=ENABLED\r\n";
}

int32_t StandInHost::Call(const std::string& command, const std::string& /*parameter*/) const {
  // Counted before the command is matched, so even an unknown command raises Actions.
  Count();
  if (command == "1") {
    TForm* form = MakeWorkForm();
    forms_.push_back(form);
    ovhost::WindowRecord record;
    // The dock record carries the new form's pointer, window handle and caption; WindowRecordsFrom
    // hands it out to the desktop.
    record.message = kOvHostDockForm;
    record.form = form;
    record.window = form->Handle();
    record.caption = form->Caption();
    records_.push_back(record);
    return 0;
  }
  if (command == "2") {
    MessageDlg("Go on?", "Work", MB_YESNO | MB_ICONQUESTION);
    return 0;
  }
  // Any command other than "1" or "2" answers -1.
  return -1;
}

bool StandInHost::CloseDocked(void* form) const {
  // A pointer this host never made is refused without being touched.
  auto found = std::find(forms_.begin(), forms_.end(), static_cast<TForm*>(form));
  // CloseQuery runs the form's OnCloseQuery, so answering No to its question keeps the form docked
  // and yields false.
  if (found == forms_.end() || !(*found)->CloseQuery()) return false;
  forms_.erase(found);
  delete static_cast<TForm*>(form);
  return true;
}

// The caller passes how many records it has already seen and gets only the newer ones; a count at
// or past the end gives an empty vector.
std::vector<ovhost::WindowRecord> StandInHost::WindowRecordsFrom(size_t from) const {
  if (from >= records_.size()) return {};
  return std::vector<ovhost::WindowRecord>(records_.begin() + static_cast<long>(from),
                                           records_.end());
}

void StandInHost::NoteTyped(const std::string& text) const {
  // Only texts shaped "PAGE:N." count; one lacking a colon or the final dot is ignored, as the
  // edit passes through every partial text while it is typed.
  const size_t colon = text.find(':');
  if (colon == std::string::npos || text.empty() || text.back() != '.') return;
  // A page seen for the first time starts at 0, so its first text must carry 1 to be in order.
  long& last = last_typed_[text.substr(0, colon)];
  // atol stops at the dot: "p:3." gives 3, which is in order only if the last for "p" was 2.
  const long number = std::atol(text.c_str() + colon + 1);
  if (number != last + 1) ++typed_out_of_order_;
  last = number;
}

TForm* StandInHost::MakeWorkForm() const {
  // Shared handler for every control whose event only needs counting.
  auto count = [this](TObject*) { Count(); };
  auto* form = new TForm(nullptr);
  form->SetName("WorkFrm");
  form->SetCaption("Work");
  form->SetBounds(0, 0, 640, 480);
  // The question's answer decides whether CloseDocked may remove the form.
  form->OnCloseQuery = [this](TObject*, bool& can_close) {
    Count();
    can_close = MessageDlg("Close the form?", "Work", MB_YESNO | MB_ICONQUESTION) == IDYES;
  };

  auto* name_edit = Place<TOvEdit>(form, "NameEd", 10, 10, 160, 22);
  name_edit->OnChange = [this, name_edit](TObject*) {
    Count();
    NoteTyped(name_edit->Text());
  };
  // A field check: a code is digits, else the person is told and the focus stays.
  auto* code = Place<TOvEdit>(form, "CodeEd", 180, 10, 100, 22);
  code->SetMaxLength(8);
  code->OnExit = [this, code](TObject*) {
    Count();
    // An empty text passes as well, since it holds no non-digit; "12a" fails, shows the error and
    // puts the focus back on the edit.
    if (code->Text().find_first_not_of("0123456789") == std::string::npos) return;
    MessageDlg("A code is digits", "Work", MB_OK | MB_ICONERROR);
    code->SetFocus();
  };
  code->OnDblClick = count;
  auto* kind = Place<TOvComboBox>(form, "KindCb", 290, 10, 100, 22);
  kind->SetItems({"A", "B", "C"});
  kind->OnChange = count;
  auto* flag = Place<TOvCheckBox>(form, "FlagCk", 400, 10, 80, 22);
  flag->SetCaption("Flag");
  flag->OnClick = count;

  auto* rows = Place<TOvListView>(form, "RowsLv", 10, 40, 300, 150);
  rows->AddColumn("No", 40);
  rows->AddColumn("Name", 120);
  // A column of width 0, so it exists but shows nothing.
  rows->AddColumn("Hidden", 0);
  rows->SetCheckboxes(true);
  rows->SetMultiSelect(true);
  rows->SetRowSelect(true);
  // Thirty rows numbered 0 to 29, each with a name and an empty hidden cell.
  for (int i = 0; i < 30; ++i) rows->AddItem(std::to_string(i), {"row " + std::to_string(i), ""});
  rows->OnClick = count;
  rows->OnDblClick = count;
  auto* menu = new TOvPopupMenu(form);
  // Menu items are added in this order, so indices 0, 1 and 2 below are Add, Delete and Hidden.
  const char* entries[] = {"AddMnit", "DeleteMnit", "HiddenMnit"};
  for (const char* name : entries) {
    auto* item = new TMenuItem(form);
    item->SetName(name);
    item->SetCaption(name);
    menu->Items()->Add(item);
  }
  menu->Items()->Items()[0]->OnClick = [this, rows](TObject*) {
    Count();
    // The new row's number is the count before adding, e.g. "30" after the first thirty rows.
    rows->AddItem(std::to_string(rows->ItemCount()), {"added", ""});
  };
  menu->Items()->Items()[1]->OnClick = [this, rows](TObject*) {
    Count();
    // Walks from the end so that deleting a row does not shift rows not yet checked.
    for (int i = rows->ItemCount() - 1; i >= 0; --i) {
      if (rows->Item(i)->Selected()) rows->DeleteItem(i);
    }
  };
  // The third item stays in the menu but hidden.
  menu->Items()->Items()[2]->SetVisible(false);
  rows->SetPopupMenu(menu);

  auto* tree = Place<TOvTreeView>(form, "TreeTv", 320, 40, 150, 150);
  for (int i = 0; i < 3; ++i) {
    TTreeNode* root = tree->AddRoot("root " + std::to_string(i));
    // Three roots, each with three leaves holding one twig: 21 nodes in all.
    for (int j = 0; j < 3; ++j) root->AddChild("leaf " + std::to_string(j))->AddChild("twig");
  }
  tree->OnClick = count;
  auto* up_down = Place<TOvUpDown>(form, "CountUd", 480, 40, 20, 22);
  up_down->SetRange(0, 5);
  up_down->OnClick = [this](TObject*, TUDBtnType) { Count(); };
  auto* date = Place<TOvDateTimePicker>(form, "DateDtp", 480, 70, 120, 22);
  date->SetShowCheckbox(true);
  date->SetDate("20240102");
  date->OnChange = count;
  auto* web = Place<TOvWebBrowser>(form, "PageWeb", 10, 200, 300, 100);
  web->LoadHtml("<html><body><p>A page</p></body></html>");

  auto* pages = Place<TOvPageControl>(form, "WorkPc", 320, 200, 300, 120);
  for (const char* name : {"FirstTs", "SecondTs"}) {
    // Sheets are owned by the form and joined to the page control by SetPageControl; the memo
    // below goes on the second one.
    auto* sheet = new TTabSheet(form);
    sheet->SetName(name);
    sheet->SetCaption(name);
    sheet->SetPageControl(pages);
  }
  pages->SetActivePageIndex(0);
  Place<TOvMemo>(pages->Page(1), "NoteMm", 5, 5, 200, 60)->OnChange = count;
  pages->OnChange = count;

  Button(form, "BoxBtn", 10, 330)->OnClick = [this](TObject*) {
    Count();
    MessageDlg("Save the changes?", "Work", MB_YESNOCANCEL | MB_ICONQUESTION);
  };
  Button(form, "ModalBtn", 100, 330)->OnClick = [this](TObject*) {
    Count();
    AskInModalForm([this] { Count(); });
  };
  auto* open = new TOvOpenDialog(form);
  open->SetFilter("Text files (*.txt)|*.txt|All files|*.*");
  open->SetMultiSelect(true);
  Button(form, "OpenBtn", 190, 330)->OnClick = [this, open](TObject*) {
    Count();
    open->Execute();
  };
  auto* save = new TOvSaveDialog(form);
  save->SetDefaultExt("txt");
  save->SetOverwritePrompt(true);
  Button(form, "SaveBtn", 280, 330)->OnClick = [this, save](TObject*) {
    Count();
    // A cancelled dialog writes nothing; otherwise the chosen name, turned into a native path,
    // gets the bytes "saved".
    if (!save->Execute()) return;
    std::ofstream(OvNativePath(save->FileName()), std::ios::binary) << "saved";
  };
  Button(form, "DateBtn", 370, 330)->OnClick = [this, date](TObject*) {
    Count();
    // The calendar opens on the picker's current date, and the picker changes only when a date was
    // picked.
    std::string picked = date->Date();
    if (Desktop().PickDate(&picked)) date->SetDate(picked);
  };
  Button(form, "CloseBtn", 460, 330)->OnClick = [this](TObject*) {
    Count();
    ovhost::WindowRecord record;
    // A record with only the close message set: no form, window or caption.
    record.message = kOvHostCloseForm;
    records_.push_back(record);
  };
  // Shown before it is returned so it has a window handle for the dock record.
  form->Show();
  return form;
}

// The event side of the rig: tasks queued for it and the texts of its streams, shared with the
// replies' channels, which may outlive the rig's parts.
struct RigBoard {
  // Guards tasks, streams and next_stream, and every RigAnswer a Channel fills.
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> tasks;
  // Text written so far to each open stream, by stream id.
  std::map<uint64_t, std::string> streams;
  // Starts at 1 so that a stream id of 0 in RigAnswer means no stream.
  uint64_t next_stream = 1;

  // Runs the queued tasks on the calling thread; answers whether there were any.
  bool RunTasks() {
    // The queue is swapped out under the lock and run without it, so a task may post more tasks;
    // those wait for the next call.
    std::deque<std::function<void()>> now;
    {
      std::lock_guard<std::mutex> lock(mutex);
      now.swap(tasks);
    }
    for (auto& task : now) task();
    return !now.empty();
  }
};

// The reply side of one request: it fills that request's RigAnswer and wakes whoever waits on the
// board.
class DeskRig::Channel : public HttpReply::Channel {
 public:
  Channel(std::shared_ptr<RigBoard> board, std::shared_ptr<RigAnswer> answer)
      : board_(std::move(board)), answer_(std::move(answer)) {}

  void Send(const HttpResponse& response) override {
    // Written under the board's lock so that Wait, reading Given under the same lock, never sees a
    // half-filled answer.
    std::lock_guard<std::mutex> lock(board_->mutex);
    answer_->status = response.status;
    answer_->type = response.type;
    answer_->body = response.body;
    answer_->headers = response.headers;
    board_->changed.notify_all();
  }

  uint64_t OpenStream(const std::string& type, const HttpHeaders& headers) override {
    std::lock_guard<std::mutex> lock(board_->mutex);
    const uint64_t id = board_->next_stream++;
    // Creates an empty text for the id, since Events::Write refuses ids not in the map.
    board_->streams[id];
    answer_->type = type;
    answer_->headers = headers;
    answer_->stream = id;
    board_->changed.notify_all();
    return id;
  }

 private:
  std::shared_ptr<RigBoard> board_;
  std::shared_ptr<RigAnswer> answer_;
};

// The service's event side in the rig: it places tasks and collects stream writes into the shared
// board.
class DeskRig::Events : public EventSide {
 public:
  Events(UiLoop& loop, bool threaded) : loop_(loop), threaded_(threaded) {}

  // Threaded, tasks wait for the caller's thread; else they join the loop's queue while it runs.
  void Post(std::function<void()> task) override {
    // With the loop stopped, tasks land on the board, where Settle or WaitFor runs them.
    if (!threaded_ && !loop_.Stopped()) return loop_.Post(std::move(task));
    std::lock_guard<std::mutex> lock(board->mutex);
    board->tasks.push_back(std::move(task));
    board->changed.notify_all();
  }

  // Appends to a stream's text; false for an id OpenStream never created.
  bool Write(uint64_t id, const std::string& text) override {
    std::lock_guard<std::mutex> lock(board->mutex);
    auto found = board->streams.find(id);
    if (found == board->streams.end()) return false;
    found->second += text;
    return true;
  }

  // Shared with every Channel, so replies held past the rig still reach a live board.
  std::shared_ptr<RigBoard> board = std::make_shared<RigBoard>();

 private:
  UiLoop& loop_;
  bool threaded_;
};

DeskRig::DeskRig(const std::string& folder, bool threaded)
    : folder_(folder), threaded_(threaded), token_(64, '5') {
  // The client folders are made before ClientFiles and the desktop are given them.
  for (const char* dir : {"/Client/Data", "/Client/Temp", "/Print"}) {
    fs::create_directories(folder_ + dir);
  }
  ClientFiles files({folder_ + "/Client/Data", folder_ + "/Client/Temp"}, {DataFolder()},
                    OvPlatformRoot(), folder_ + "/Client/Temp/Uploads", folder_ + "/Print");
  desktop_ = std::make_unique<BrowserDesktop>(loop_, host_, std::move(files));
  events_ = std::make_unique<Events>(loop_, threaded_);
  service_ = std::make_unique<DeskService>(
      loop_, *desktop_, *events_, token_,
      std::map<std::string, std::string>{{"/", "<!doctype html><title>desk</title>"},
                                         {"/desk.js", "export {};"}});
  service_->SetPort(kPort);
  // The first refresh is queued, so it runs before any request sent afterwards when unthreaded.
  loop_.Post([this] { desktop_->Refresh(); });
  // The predicate never holds, so the thread runs the loop until Stop.
  if (threaded_) ui_thread_ = std::thread([this] { loop_.RunUntil([] { return false; }); });
}

DeskRig::~DeskRig() {
  // The loop thread is stopped and joined first, since its tasks use the service and desktop reset
  // next.
  loop_.Stop();
  if (ui_thread_.joinable()) ui_thread_.join();
  // The service refers to the desktop, so it goes first.
  service_.reset();
  desktop_.reset();
  std::error_code error;
  // Removal failures land in `error` instead of throwing from the destructor.
  fs::remove_all(folder_, error);
}

HttpRequest DeskRig::PageRequest(const std::string& method, const std::string& target,
                                 const std::string& body) const {
  HttpRequest request;
  request.method = method;
  ReadTarget(target, &request);
  // The Host header names the loopback address and kPort, matching the port given to the service.
  const std::string host = "127.0.0.1:" + std::to_string(kPort);
  request.AddHeader("Host", host);
  request.AddHeader("X-Ov-Token", token_);
  if (method == "POST") request.AddHeader("Origin", "http://" + host);
  request.body = body;
  return request;
}

std::shared_ptr<RigAnswer> DeskRig::Send(const HttpRequest& request) {
  // Shared with the Channel, so the caller reads the answer whenever it arrives.
  auto answer = std::make_shared<RigAnswer>();
  HttpReply reply(std::make_shared<Channel>(events_->board, answer));
  if (threaded_ || loop_.Stopped()) {
    // Threaded, the caller is itself the event side; with the loop stopped, nothing would run a
    // posted task, so the request is handled at once.
    service_->Handle(request, reply);
  } else {
    // Unthreaded, the request joins the loop's queue behind what is already there, keeping the
    // order of inputs.
    loop_.Post([this, request, reply] { service_->Handle(request, reply); });
  }
  return answer;
}

bool DeskRig::Wait(const std::shared_ptr<RigAnswer>& answer, double seconds) {
  RigBoard& board = *events_->board;
  return WaitFor(
      [&] {
        std::lock_guard<std::mutex> lock(board.mutex);
        return answer->Given();
      },
      seconds);
}

// Converts `seconds` to a steady-clock deadline: 0.5 becomes half a second from now.
bool DeskRig::WaitFor(const std::function<bool()>& done, double seconds) {
  RigBoard& board = *events_->board;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
  for (;;) {
    // Tasks are drained before `done` is asked, so the answer they produce counts in this round.
    if (board.RunTasks()) continue;
    if (done()) return true;
    // The deadline is checked after `done`, so a condition already true returns true even with
    // zero seconds.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // `done` may look at the board itself: it is asked outside the lock, and a change between
    // the question and the wait is seen at the next short wake.
    std::unique_lock<std::mutex> lock(board.mutex);
    // Waits only when nothing is queued; a Post or answer notifies, and the 5 ms bound catches a
    // change that came before the lock.
    if (board.tasks.empty()) board.changed.wait_for(lock, std::chrono::milliseconds(5));
  }
}

bool DeskRig::Refreshed(double seconds) {
  // Used only as a flag: status 200 makes Given true.
  auto done = std::make_shared<RigAnswer>();
  std::shared_ptr<RigBoard> board = events_->board;
  loop_.Post([this] { desktop_->Refresh(); },
             [board, done](UiLoop::Outcome) {
               std::lock_guard<std::mutex> lock(board->mutex);
               done->status = 200;
               board->changed.notify_all();
             });
  return Wait(done, seconds);
}

void DeskRig::Settle() {
  // Threaded, another thread runs the loop; with it stopped, there is nothing to settle.
  if (threaded_ || loop_.Stopped()) return;
  // Whatever the loop was handed, and whatever that handed it, runs before the loop stops; a
  // question still open then is dismissed.
  std::function<void()> last;
  // Re-posts itself while anything is pending, so tasks that queue more tasks still run before
  // Stop.
  last = [this, &last] {
    if (loop_.Pending() > 0) return loop_.Post(last);
    loop_.Stop();
  };
  loop_.Post(last);
  // Runs the loop on this thread until the Stop above.
  loop_.RunUntil([] { return false; });
  // What the event side was handed once the loop stopped (the view of the last round).
  while (events_->board->RunTasks()) {
  }
}

std::string DeskRig::StreamText(uint64_t id) const {
  std::lock_guard<std::mutex> lock(events_->board->mutex);
  auto found = events_->board->streams.find(id);
  // An unknown id gives an empty string.
  return found == events_->board->streams.end() ? std::string() : found->second;
}

bool LoopbackClient::Connect() {
  // An open socket is reused as it is.
  if (socket_ >= 0) return true;
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int on = 1;
  // Turns off send coalescing so each small request leaves at once.
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // A failed connect closes the socket and resets socket_ to -1, so the next call tries afresh.
    Close();
    return false;
  }
  // Bytes left from a previous connection must not be read as this one's.
  buffer_.clear();
  return true;
}

void LoopbackClient::Close() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  buffer_.clear();
}

// Loops because send may take only part of the bytes; MSG_NOSIGNAL makes a closed peer an error
// instead of a SIGPIPE.
bool LoopbackClient::SendRaw(const std::string& bytes) {
  if (!Connect()) return false;
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool LoopbackClient::Fill(double seconds) {
  if (socket_ < 0) return false;
  pollfd wanted{socket_, POLLIN, 0};
  // Seconds are turned into whole milliseconds, truncating: 0.0005 waits 0 ms.
  if (::poll(&wanted, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
  char chunk[16384];
  // At most 16 KiB per call; a return of 0 means the peer closed.
  const ssize_t n = ::recv(socket_, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  buffer_.append(chunk, static_cast<size_t>(n));
  return true;
}

LoopbackClient::Answer LoopbackClient::ReadAnswer(double seconds) {
  Answer answer;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
  auto left = [&] {
    return std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
  };
  size_t end;
  // First phase: read until the blank line that ends the head.
  while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
    if (left() <= 0 || !Fill(left())) {
      // A head cut short is kept as far as it came, with status 0, and the connection is dropped.
      answer.head = buffer_;
      Close();
      return answer;
    }
  }
  answer.head = buffer_.substr(0, end);
  size_t length = 0;
  std::string lower = answer.head;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The search starts with CRLF, so the status line cannot match, and runs on a lower-cased copy,
  // so any spelling of the name matches; 17 is the length of that search text.
  const size_t at = lower.find("\r\ncontent-length:");
  // Without the header the body is taken as empty.
  if (at != std::string::npos) length = std::strtoul(lower.c_str() + at + 17, nullptr, 10);
  // Second phase: read until the whole body of `length` bytes is in the buffer.
  while (buffer_.size() < end + 4 + length) {
    if (left() <= 0 || !Fill(left())) {
      Close();
      // A body cut short returns the head with status 0.
      return answer;
    }
  }
  answer.body = buffer_.substr(end + 4, length);
  // Only this answer is removed; bytes already read of the next one stay for the next call.
  buffer_.erase(0, end + 4 + length);
  if (answer.head.size() > 12 && answer.head.compare(0, 5, "HTTP/") == 0) {
    // The code begins after "HTTP/1.1 ", nine characters: "HTTP/1.1 204 No Content" gives 204.
    answer.status = std::atoi(answer.head.c_str() + 9);
  }
  // The server will close, so the next request starts a new connection.
  if (lower.find("\r\nconnection: close") != std::string::npos) Close();
  return answer;
}

LoopbackClient::Answer LoopbackClient::Request(const std::string& method,
                                               const std::string& target,
                                               const std::vector<std::string>& headers,
                                               const std::string& body) {
  std::string text = method + " " + target + " HTTP/1.1\r\n";
  for (const std::string& header : headers) text += header + "\r\n";
  // Only POST gets a Content-Length; a body given with another method is still sent after the
  // head.
  if (method == "POST") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  text += "\r\n" + body;
  // A kept connection the server closed meanwhile is opened again once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Taken before sending, since SendRaw connects when needed.
    const bool fresh = socket_ < 0;
    if (!SendRaw(text)) {
      Close();
      continue;
    }
    Answer answer = ReadAnswer(30);
    // A failed answer on a reused connection tries once more; ReadAnswer closed it, so the second
    // attempt is fresh.
    if (answer.status != 0 || fresh) return answer;
  }
  return Answer();
}

bool LoopbackClient::OpenStream(const std::string& target,
                                const std::vector<std::string>& headers) {
  std::string text = "GET " + target + " HTTP/1.1\r\n";
  for (const std::string& header : headers) text += header + "\r\n";
  // No Content-Length is added: the request has no body.
  if (!SendRaw(text + "\r\n")) return false;
  while (buffer_.find("\r\n\r\n") == std::string::npos) {
    if (!Fill(10)) return false;
  }
  // True only for a 200 answer. The head stays in the buffer, so the first ReadStream passes it on
  // along with the stream's text.
  return buffer_.compare(0, 12, "HTTP/1.1 200") == 0;
}

bool LoopbackClient::ReadStream(std::string* text, double seconds) {
  // Fill fails both on a time-out and on a close; a zero-wait poll tells them apart, as a closed
  // peer leaves the socket readable.
  if (!Fill(seconds)) {
    pollfd wanted{socket_, POLLIN, 0};
    // Nothing within the time is not a close.
    if (socket_ >= 0 && ::poll(&wanted, 1, 0) == 0) return true;
    return false;
  }
  // Everything buffered goes out at once, including what OpenStream left there.
  text->append(buffer_);
  buffer_.clear();
  return true;
}

}  // namespace ovdesk
