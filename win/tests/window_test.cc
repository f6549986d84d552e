/*
 * Registers one window class whose procedure records each message it receives in g_seen. The tests
 * check that SendMessageA calls the procedure at once while PostMessageA waits in the queue until
 * dispatch, that window text round-trips and truncates, that EnumWindows visits top-level windows
 * in order and stops early, that destroying a parent invalidates its children, their properties
 * and their queued messages, and that SetParent refuses cycles. SetUp points g_seen at the test's
 * own vector. TearDown destroys leftover windows and empties the queue, so nothing carries over
 * into the next test.
 */
#include <gtest/gtest.h>
#include <ovwin.h>

#include <string>
#include <vector>

namespace {

// What the test window procedure saw, in order: "message:wparam:lparam" per message.
std::vector<std::string>* g_seen = nullptr;

// WM_CREATE is not recorded, so creating a window leaves the seen lists empty.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (g_seen != nullptr && message != WM_CREATE) {
    g_seen->push_back(std::to_string(message) + ":" + std::to_string(w) + ":" + std::to_string(l));
  }
  // Answers w + 1 so that a send can check the return value: 41 gives 42. WM_USER + 1 is 1025, as
  // the expected strings show.
  if (message == WM_USER + 1) return static_cast<LRESULT>(w + 1);
  return DefWindowProcA(window, message, w, l);
}

class WindowTest : public ::testing::Test {
 protected:
  // Runs once per suite. Create asks for "ovtestwindow" in lower case, which works only because
  // class names ignore case.
  static void SetUpTestSuite() {
    WNDCLASSA cls = {};
    cls.lpfnWndProc = &RecordingProc;
    cls.lpszClassName = "OvTestWindow";
    RegisterClassA(&cls);
  }
  void SetUp() override { g_seen = &seen_; }
  // Windows are destroyed before g_seen is cleared, and the queue is drained so that posted
  // messages cannot reach a later test.
  void TearDown() override {
    for (HWND window : created_) {
      if (IsWindow(window)) DestroyWindow(window);
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_seen = nullptr;
  }
  HWND Create(const char* caption, HWND parent = nullptr) {
    HWND window = CreateWindowExA(0, "ovtestwindow", caption, 0, 0, 0, 10, 10, parent, nullptr,
                                  nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    created_.push_back(window);
    return window;
  }

  std::vector<std::string> seen_;
  std::vector<HWND> created_;
};

TEST_F(WindowTest, SendCallsTheProcedureAtOnce) {
  HWND window = Create("main");
  EXPECT_EQ(SendMessageA(window, WM_USER + 1, 41, 0), 42);
  EXPECT_EQ(seen_, std::vector<std::string>{"1025:41:0"});
  EXPECT_TRUE(SetWindowTextA(window, "新标题"));
  char text[32];
  // The caption is three characters of two bytes each in the session's double-byte code page, so
  // the length returned is 6.
  EXPECT_EQ(GetWindowTextA(window, text, sizeof(text)), 6);
  EXPECT_STREQ(text, "新标题");
  // A 3-byte buffer keeps 2 bytes plus the terminating zero.
  EXPECT_EQ(GetWindowTextA(window, text, 3), 2);  // truncated to the buffer
}

TEST_F(WindowTest, PostedMessagesWaitForDispatch) {
  HWND window = Create("main");
  ASSERT_TRUE(PostMessageA(window, WM_USER + 2, 1, 2));
  ASSERT_TRUE(PostMessageA(window, WM_USER + 3, 3, 4));
  EXPECT_TRUE(seen_.empty());
  MSG msg;
  // The message filter skips the first posted message, and PM_NOREMOVE leaves both in the queue
  // for the loop below.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3));
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(seen_, (std::vector<std::string>{"1026:1:2", "1027:3:4"}));
}

BOOL CALLBACK CollectUntilMarked(HWND window, LPARAM l) {
  auto* found = reinterpret_cast<std::vector<HWND>*>(l);
  found->push_back(window);
  // Returns FALSE, which stops enumeration, once a window carries "STOP". The marked window has
  // already been added.
  return GetPropA(window, "STOP") == nullptr;
}

TEST_F(WindowTest, EnumWindowsVisitsTopLevelInCreationOrderAndStops) {
  HWND first = Create("first");
  Create("child", first);
  HWND second = Create("second");
  HWND third = Create("third");
  Create("fourth");
  ASSERT_TRUE(SetPropA(third, "Stop", reinterpret_cast<HANDLE>(1)));  // names ignore case

  std::vector<HWND> found;
  EXPECT_FALSE(EnumWindows(&CollectUntilMarked, reinterpret_cast<LPARAM>(&found)));
  // The child is skipped as not top-level, and the fourth window is never reached. EnumWindows
  // returns FALSE because the callback stopped it.
  EXPECT_EQ(found, (std::vector<HWND>{first, second, third}));
  EXPECT_EQ(RemovePropA(third, "stop"), reinterpret_cast<HANDLE>(1));
  EXPECT_EQ(GetPropA(third, "STOP"), nullptr);
}

TEST_F(WindowTest, DestroyedWindowsAndTheirChildrenBecomeInvalid) {
  HWND parent = Create("parent");
  HWND child = Create("child", parent);
  EXPECT_EQ(GetParent(child), parent);
  ASSERT_TRUE(SetPropA(child, "data", reinterpret_cast<HANDLE>(7)));
  ASSERT_TRUE(PostMessageA(child, WM_USER, 0, 0));
  seen_.clear();

  EXPECT_TRUE(DestroyWindow(parent));
  // WM_DESTROY is 2; one entry each for the parent and its child.
  EXPECT_EQ(seen_, (std::vector<std::string>{"2:0:0", "2:0:0"}));  // WM_DESTROY to both
  for (HWND stale : {parent, child}) {
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_EQ(SendMessageA(stale, WM_USER + 1, 1, 0), 0);
    EXPECT_FALSE(PostMessageA(stale, WM_USER, 0, 0));
    EXPECT_EQ(GetPropA(stale, "data"), nullptr);
    EXPECT_FALSE(DestroyWindow(stale));
  }
  MSG msg;
  // Destroying the window also removed the message posted to the child.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // queued message went too
  HWND next = Create("next");
  // The handles of destroyed windows are not reused for new ones.
  EXPECT_NE(next, parent);
  EXPECT_NE(next, child);
}

TEST_F(WindowTest, SetParentRefusesCycles) {
  HWND top = Create("top");
  HWND middle = Create("middle", top);
  HWND leaf = Create("leaf", middle);
  // Making top a child of its own descendant would form a cycle, so the call returns null and
  // leaves top without a parent.
  EXPECT_EQ(SetParent(top, leaf), nullptr);
  EXPECT_EQ(GetParent(top), nullptr);
  // Detaching returns the previous parent.
  EXPECT_EQ(SetParent(leaf, nullptr), middle);
  EXPECT_EQ(GetParent(leaf), nullptr);
}

}  // namespace
