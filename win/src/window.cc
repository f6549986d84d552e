// Windows without a screen: classes, a tree of windows with text and properties, synchronous and
// posted messages, enumeration of top-level windows.
//
// Handles are numbers counted up from a start value and never given out twice, so a handle of a
// destroyed window is simply unknown. No lock is held while a window procedure runs: procedures
// call back into this layer freely. SendMessageA calls the procedure on the calling thread;
// posted messages wait in the queue of the thread that created the window.
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "internal.h"
#include "ovwin.h"

namespace {

// Windows are shared so that a caller running a window procedure without the lock keeps a valid
// object, even if the window is removed from the table meanwhile.
struct Window {
  ULONG_PTR id = 0;
  WNDPROC proc = nullptr;
  std::string class_name;  // folded
  ULONG_PTR parent = 0;  // 0 for a top-level window
  // This is the id of the creating thread; PostMessageA queues the window's messages there.
  DWORD thread = 0;
  // The flag is set once DestroyWindow starts, so a second DestroyWindow on the same window fails
  // and EnumWindows skips it.
  bool destroying = false;
  std::string text;
  std::vector<std::pair<std::string, HANDLE>> props;  // (folded name, data)
};

std::mutex g_mutex;
std::map<std::string, WNDPROC> g_classes;                // by folded class name
// Ids only grow, so the map's key order is the order of creation.
std::map<ULONG_PTR, std::shared_ptr<Window>> g_windows;  // by handle; creation order
// A queue is made on the first post to a thread and then stays in the map, even once it is empty.
std::map<DWORD, std::deque<MSG>> g_queues;               // posted messages by thread
// Handles step by 0x10, so the first window is 0x10010 and the second 0x10020.
ULONG_PTR g_next_id = 0x10010;
// Atoms go up by one for each class registered; a number freed by UnregisterClassA is not handed
// out again.
WORD g_next_atom = 0xC000;

ULONG_PTR IdOf(HWND window) { return reinterpret_cast<ULONG_PTR>(window); }
HWND HandleOf(ULONG_PTR id) { return reinterpret_cast<HWND>(id); }

// The live window behind `window`, or null (g_mutex held).
std::shared_ptr<Window> Find(HWND window) {
  auto it = g_windows.find(IdOf(window));
  return it == g_windows.end() ? nullptr : it->second;
}

std::shared_ptr<Window> FindLocked(HWND window) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return Find(window);
}

std::string PropName(LPCSTR name) {
  // An integer atom becomes "#" followed by its decimal value, so 5 becomes "#5" and can sit in
  // the same list as folded text names.
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return ovwin::FoldName(name);
}

// Removes the window from the tables (g_mutex held); its queued messages go with it.
void Forget(ULONG_PTR id) {
  // Erasing drops only the table's reference; the Window stays alive while any caller still holds
  // it.
  g_windows.erase(id);
  for (auto& [thread, queue] : g_queues) {
    for (auto it = queue.begin(); it != queue.end();) {
      // erase returns the next element, so the iterator is advanced only when nothing was removed.
      it = IdOf(it->hwnd) == id ? queue.erase(it) : it + 1;
    }
  }
}

// It returns only direct children, in creation order; the caller holds g_mutex.
std::vector<ULONG_PTR> ChildrenOf(ULONG_PTR id) {
  std::vector<ULONG_PTR> children;
  for (const auto& [child_id, child] : g_windows) {
    if (child->parent == id) children.push_back(child_id);
  }
  return children;
}

bool Matches(const MSG& msg, HWND window, UINT filter_min, UINT filter_max) {
  // A window of -1 selects only messages with no window. Null selects every message; any other
  // handle must match exactly, and its children's messages do not match.
  if (window == reinterpret_cast<HWND>(-1)) {
    if (msg.hwnd != nullptr) return false;
  } else if (window != nullptr && msg.hwnd != window) {
    return false;
  }
  // Two zero bounds turn off the message filter. Otherwise the range is inclusive at both ends, so
  // bounds of 0x100 and 0x108 let both 0x100 and 0x108 through.
  if (filter_min == 0 && filter_max == 0) return true;
  return msg.message >= filter_min && msg.message <= filter_max;
}

}  // namespace

WORD RegisterClassA(const WNDCLASSA* window_class) {
  // Classes are looked up by folded text, so integer atoms and empty names are refused.
  if (window_class == nullptr || window_class->lpszClassName == nullptr ||
      IS_INTRESOURCE(window_class->lpszClassName) || *window_class->lpszClassName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string name = ovwin::FoldName(window_class->lpszClassName);
  if (g_classes.count(name) != 0) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // A class registered with no procedure gets DefWindowProcA.
  g_classes[name] =
      window_class->lpfnWndProc != nullptr ? window_class->lpfnWndProc : &DefWindowProcA;
  return g_next_atom++;
}

BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE /*instance*/) {
  if (class_name == nullptr || IS_INTRESOURCE(class_name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  auto cls = g_classes.find(ovwin::FoldName(class_name));
  if (cls == g_classes.end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Every window is scanned and its folded class name compared.
  for (const auto& [id, window] : g_windows) {
    if (window->class_name == cls->first) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  }
  g_classes.erase(cls);
  return TRUE;
}

HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x,
                     int y, int width, int height, HWND parent, HANDLE menu, HINSTANCE instance,
                     LPVOID param) {
  auto window = std::make_shared<Window>();
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto cls = class_name != nullptr && !IS_INTRESOURCE(class_name)
                   ? g_classes.find(ovwin::FoldName(class_name))
                   : g_classes.end();
    if (cls == g_classes.end()) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // The parent must be live. A destroyed parent's handle is no longer known and fails here.
    if (parent != nullptr && Find(parent) == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    window->id = g_next_id;
    g_next_id += 0x10;
    window->proc = cls->second;
    window->class_name = cls->first;
    window->parent = IdOf(parent);
    window->thread = GetCurrentThreadId();
    window->text = window_name != nullptr ? window_name : "";
    // The window enters the table before WM_CREATE, so the procedure can already call
    // SetWindowTextA or SetPropA on its own handle.
    g_windows[window->id] = window;
  }
  HWND handle = HandleOf(window->id);
  // The initialiser follows CREATESTRUCTA's member order, which runs opposite to CreateWindowExA's
  // parameters: lpCreateParams comes first and dwExStyle last.
  CREATESTRUCTA create = {
      param,       instance,   menu,    parent, height, width, y, x, static_cast<LONG>(style),
      window_name, class_name, ex_style};
  // A result of -1 vetoes creation. The window is then destroyed, and so hears WM_DESTROY, before
  // null is returned.
  if (window->proc(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(handle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return handle;
}

BOOL DestroyWindow(HWND window) {
  std::shared_ptr<Window> target;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    target = Find(window);
    // Refusing a window already being destroyed keeps a DestroyWindow call made from WM_DESTROY
    // from running the teardown twice.
    if (target == nullptr || target->destroying) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    target->destroying = true;
  }
  // The window hears WM_DESTROY first, then its children go, then it leaves the tables.
  target->proc(window, WM_DESTROY, 0, 0);
  // Children are gathered after WM_DESTROY, so children created by the handler are destroyed too.
  std::vector<ULONG_PTR> children;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    children = ChildrenOf(target->id);
  }
  // The recursion is depth first: each child hears WM_DESTROY after its parent, and each child
  // leaves the tables before its parent does.
  for (ULONG_PTR child : children) DestroyWindow(HandleOf(child));
  std::lock_guard<std::mutex> lock(g_mutex);
  // Forget also drops any messages still queued for the window.
  Forget(target->id);
  return TRUE;
}

BOOL IsWindow(HWND window) { return FindLocked(window) != nullptr ? TRUE : FALSE; }

HWND GetParent(HWND window) {
  std::shared_ptr<Window> found = FindLocked(window);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A top-level window has parent 0, which maps to a null handle.
  return HandleOf(found->parent);
}

HWND SetParent(HWND child, HWND new_parent) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::shared_ptr<Window> found = Find(child);
  if (found == nullptr || (new_parent != nullptr && Find(new_parent) == nullptr)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A window cannot become its own ancestor.
  for (ULONG_PTR up = IdOf(new_parent); up != 0;) {
    auto it = g_windows.find(up);
    // The walk stops at an id missing from the table.
    if (it == g_windows.end()) break;
    up = it->second->parent;
    if (it->first == found->id) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  HWND old_parent = HandleOf(found->parent);
  // Only the parent changes; the window's thread and its queued messages stay as they were.
  found->parent = IdOf(new_parent);
  return old_parent;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SETTEXT: {
      std::lock_guard<std::mutex> lock(g_mutex);
      std::shared_ptr<Window> found = Find(window);
      if (found == nullptr) return FALSE;
      // The bytes are stored as given, and a null lParam clears the text.
      found->text = l != 0 ? reinterpret_cast<LPCSTR>(l) : "";
      return TRUE;
    }
    case WM_GETTEXT: {
      std::lock_guard<std::mutex> lock(g_mutex);
      std::shared_ptr<Window> found = Find(window);
      LPSTR buffer = reinterpret_cast<LPSTR>(l);
      if (found == nullptr || buffer == nullptr || w == 0) return 0;
      // w is the buffer size including the terminator. For the text "Hello" and w 3, "He" is
      // copied and 2 is returned.
      size_t count = std::min<size_t>(found->text.size(), w - 1);
      found->text.copy(buffer, count);
      buffer[count] = '\0';
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> lock(g_mutex);
      std::shared_ptr<Window> found = Find(window);
      // The length is counted in bytes without the terminator, and an unknown window gives 0.
      return found != nullptr ? static_cast<LRESULT>(found->text.size()) : 0;
    }
    default:
      return 0;
  }
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM w, LPARAM l) {
  // The lock is released before the procedure runs, and the shared_ptr keeps the Window alive even
  // if the procedure destroys it.
  std::shared_ptr<Window> found = FindLocked(window);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The procedure runs on the calling thread, whichever thread created the window.
  return found->proc(window, message, w, l);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM w, LPARAM l) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // A null window posts a thread message to the caller's own queue.
  DWORD thread = GetCurrentThreadId();
  if (window != nullptr) {
    std::shared_ptr<Window> found = Find(window);
    if (found == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    thread = found->thread;
  }
  // The time comes from GetTickCount, so it follows the installed clock; the cursor position is
  // left zero.
  g_queues[thread].push_back(MSG{window, message, w, l, GetTickCount()});
  return TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filter_min, UINT filter_max, UINT remove) {
  if (msg == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  // Only the calling thread's queue is searched, and the call never waits: with nothing found it
  // returns FALSE.
  auto queue = g_queues.find(GetCurrentThreadId());
  if (queue == g_queues.end()) return FALSE;
  // The first matching message in FIFO order is taken, even if earlier non-matching ones stay
  // queued.
  for (auto it = queue->second.begin(); it != queue->second.end(); ++it) {
    if (!Matches(*it, window, filter_min, filter_max)) continue;
    *msg = *it;
    // Without PM_REMOVE the message stays queued for a later call.
    if (remove & PM_REMOVE) queue->second.erase(it);
    return TRUE;
  }
  return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  // Thread messages have no procedure, so they are not dispatched and give 0.
  if (msg == nullptr || msg->hwnd == nullptr) return 0;
  // Dispatch goes through SendMessageA, so a message for a window destroyed meanwhile gives 0 and
  // ERROR_INVALID_WINDOW_HANDLE.
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM l) {
  if (callback == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The ids are copied under the lock and the callbacks run without it, so a callback may create
  // or destroy windows. Windows created during the enumeration are not visited.
  std::vector<ULONG_PTR> top_level;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& [id, window] : g_windows) {
      if (window->parent == 0 && !window->destroying) top_level.push_back(id);
    }
  }
  for (ULONG_PTR id : top_level) {
    if (!IsWindow(HandleOf(id))) continue;  // destroyed by an earlier callback
    // A callback that returns FALSE stops the enumeration, and EnumWindows then returns FALSE.
    if (!callback(HandleOf(id), l)) return FALSE;
  }
  return TRUE;
}

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The key is worked out before the lock is taken.
  std::string key = PropName(name);
  std::lock_guard<std::mutex> lock(g_mutex);
  std::shared_ptr<Window> found = Find(window);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // An existing name has its value replaced in place, so each name appears at most once. New names
  // are appended in insertion order.
  for (auto& prop : found->props) {
    if (prop.first == key) {
      prop.second = data;
      return TRUE;
    }
  }
  found->props.emplace_back(key, data);
  return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name) {
  // A null name gives null, exactly as a missing property does, and sets no last error.
  if (name == nullptr) return nullptr;
  std::string key = PropName(name);
  std::lock_guard<std::mutex> lock(g_mutex);
  std::shared_ptr<Window> found = Find(window);
  if (found == nullptr) return nullptr;
  for (const auto& prop : found->props) {
    if (prop.first == key) return prop.second;
  }
  return nullptr;
}

HANDLE RemovePropA(HWND window, LPCSTR name) {
  if (name == nullptr) return nullptr;
  std::string key = PropName(name);
  std::lock_guard<std::mutex> lock(g_mutex);
  std::shared_ptr<Window> found = Find(window);
  if (found == nullptr) return nullptr;
  for (auto it = found->props.begin(); it != found->props.end(); ++it) {
    if (it->first == key) {
      // The value is read before erase invalidates the iterator.
      HANDLE data = it->second;
      found->props.erase(it);
      return data;
    }
  }
  return nullptr;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The text goes through the window's procedure, so a procedure that answers WM_SETTEXT with 0
  // makes the call return FALSE.
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int max_count) {
  if (text == nullptr || max_count <= 0) return 0;
  // The buffer is emptied first, so it holds an empty string whenever a later step fails.
  text[0] = '\0';
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // max_count becomes WM_GETTEXT's buffer size, terminator included.
  return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(max_count),
                                       reinterpret_cast<LPARAM>(text)));
}
