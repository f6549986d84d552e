// HostEnv one after another in one process: each loads the host libraries afresh, and the main
// window of the second works although the first one's library was unloaded.
#include "host_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr UINT kStatusLine = WM_USER + 210;

// Shows `text` in the host status line the way the module does.
void ShowStatus(HostEnv& host, const std::string& text) {
  SendMessageA(host.MainForm(), kStatusLine, reinterpret_cast<WPARAM>(text.c_str()), 0);
}

TEST(HostEnvTest, SecondHostGetsAWorkingMainWindow) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("host " + std::to_string(round));
    HostEnv host;
    ASSERT_TRUE(IsWindow(host.MainForm()));
    ShowStatus(host, "round " + std::to_string(round));
    EXPECT_EQ(host.StatusText(), "round " + std::to_string(round));
    EXPECT_EQ(host.WindowMessages(kStatusLine).size(), 1u) << "records start empty per host";
  }
}

TEST(HostEnvTest, UnloadedMainWindowLibraryLeavesNoClassBehind) {
  HWND first = nullptr;
  {
    HostEnv host;
    first = host.MainForm();
  }
  EXPECT_FALSE(IsWindow(first));
  // The classes went with the library: a window of the host's class cannot be created now.
  EXPECT_EQ(CreateWindowExA(0, "TOvHostMainForm", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
}

}  // namespace
