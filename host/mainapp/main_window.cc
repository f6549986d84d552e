// The host main window: receives the module's window messages and records them.
#include <deque>
#include <mutex>
#include <string>

#include "main_window_api.h"

// Exports the functions under C names with default visibility, so callers can resolve them by
// name.
#define OV_HOST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const char kMainFormClass[] = "TOvHostMainForm";
const char kApplicationClass[] = "TOvHostApplication";

// Owns copies of the wParam text and the docked window's caption; OvMainAppMessage points the
// caller's record at these strings.
struct Recorded {
  OvHostWindowMessage message{};
  std::string text;
  std::string caption;
};

struct WindowState;
void DestroyWindows(WindowState& state);

// Destroyed when the library is unloaded (or at exit): the windows and classes go with it.
struct WindowState {
  ~WindowState() { DestroyWindows(*this); }
  std::mutex mutex;
  HWND application = nullptr;
  HWND main_form = nullptr;
  std::deque<Recorded> messages;
  std::string status;
};

// Function-local static: made on first use; its destructor runs at unload or exit and destroys the
// windows.
WindowState& State() {
  static WindowState state;
  return state;
}

bool IsHostMessage(UINT message) {
  switch (message) {
    case kOvHostCloseForm: case kOvHostBeforeCommand: case kOvHostHelp: case kOvHostDockForm:
    case kOvHostFormResized: case kOvHostStatusLine: case kOvHostCommandDone:
    case kOvHostBankExchange:
      return true;
    default:
      return false;
  }
}

LRESULT MainFormProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  // Messages outside the host's list get default handling and are not recorded.
  if (!IsHostMessage(message)) return DefWindowProcA(window, message, w, l);
  Recorded record;
  record.message.message = message;
  record.message.wparam = w;
  record.message.lparam = l;
  // For 1227, 1234 and 1235 a non-zero wParam is read as a NUL-terminated string and copied.
  if ((message == kOvHostBeforeCommand || message == kOvHostStatusLine ||
       message == kOvHostCommandDone) &&
      w) {
    record.text = reinterpret_cast<const char*>(w);
  }
  if (message == kOvHostDockForm && l) {
    // The record behind lParam is copied by value; the docked window's caption is read at once,
    // cut to at most 511 bytes.
    record.message.form = *reinterpret_cast<const OvHostFormInfo*>(l);
    if (record.message.form.window) {
      char caption[512] = {};
      GetWindowTextA(record.message.form.window, caption, sizeof(caption));
      record.caption = caption;
    }
  }
  // Recording takes the mutex because every reading function takes it too; the status keeps the
  // text of the last 1234 message.
  std::lock_guard<std::mutex> lock(State().mutex);
  if (message == kOvHostStatusLine) State().status = record.text;
  State().messages.push_back(record);
  return 0;
}

LRESULT ApplicationProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(window, message, w, l);
}

void RegisterClassOnce(const char* name, WNDPROC proc) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = proc;
  window_class.lpszClassName = name;
  // A failed registration, such as a class already registered, is not reported.
  RegisterClassA(&window_class);
}

// Destroys both windows and removes the classes: their procedures live in this library, so no
// class may outlive it (a later load registers them afresh).
void DestroyWindows(WindowState& state) {
  if (state.main_form) DestroyWindow(state.main_form);
  if (state.application) DestroyWindow(state.application);
  state.main_form = nullptr;
  state.application = nullptr;
  UnregisterClassA(kMainFormClass, nullptr);
  UnregisterClassA(kApplicationClass, nullptr);
}

}  // namespace

OV_HOST_EXPORT HWND OvMainAppCreate() {
  WindowState& state = State();
  // While the main form is still a window it is returned as is; otherwise both classes are
  // registered and both windows created again, the main form 1024 by 768 with the application
  // window as its parent.
  if (state.main_form && IsWindow(state.main_form)) return state.main_form;
  RegisterClassOnce(kApplicationClass, &ApplicationProc);
  RegisterClassOnce(kMainFormClass, &MainFormProc);
  state.application = CreateWindowExA(0, kApplicationClass, "OvHost", 0, 0, 0, 0, 0, nullptr,
                                      nullptr, nullptr, nullptr);
  state.main_form = CreateWindowExA(0, kMainFormClass, "OvHost", 0, 0, 0, 1024, 768,
                                    state.application, nullptr, nullptr, nullptr);
  return state.main_form;
}

OV_HOST_EXPORT HWND OvMainAppApplicationWindow() { return State().application; }

OV_HOST_EXPORT void OvMainAppDestroy() {
  WindowState& state = State();
  // The windows go first, outside the lock; the recorded messages and the status are then
  // forgotten under it.
  DestroyWindows(state);
  std::lock_guard<std::mutex> lock(state.mutex);
  state.messages.clear();
  state.status.clear();
}

OV_HOST_EXPORT int OvMainAppMessageCount() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return static_cast<int>(State().messages.size());
}

OV_HOST_EXPORT bool OvMainAppMessage(int index, OvHostWindowMessage* message) {
  std::lock_guard<std::mutex> lock(State().mutex);
  auto& messages = State().messages;
  // A null `message` also gives false.
  if (index < 0 || static_cast<size_t>(index) >= messages.size() || !message) return false;
  Recorded& record = messages[static_cast<size_t>(index)];
  *message = record.message;
  // The texts point into the stored record, so they last only until the records are cleared or
  // destroyed.
  message->text = record.text.c_str();
  message->caption = record.caption.c_str();
  return true;
}

OV_HOST_EXPORT void OvMainAppClearMessages() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().messages.clear();
}

OV_HOST_EXPORT const char* OvMainAppStatusText() {
  std::lock_guard<std::mutex> lock(State().mutex);
  // The pointer refers to the shared status string; a later status message or destroy changes it.
  return State().status.c_str();
}
