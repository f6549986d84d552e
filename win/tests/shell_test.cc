/*
 * Tests the hooks a host installs for file dialogs, message boxes, ShellExecute and the clock.
 * Without a handler, dialogs report no choice, ShellExecuteA returns a failure value, and
 * MessageBoxA answers IDOK. A file dialog handler receives the request and supplies the chosen
 * names, which the layer writes back into the caller's OPENFILENAMEA. A manual clock makes Sleep,
 * GetLocalTime and GetTickCount run on it.
 */
#include <gtest/gtest.h>
#include <ovwin.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Removes the installed handlers when a test ends.
class ShellTest : public ::testing::Test {
 protected:
  // The handlers are global, so each is cleared here to keep it from affecting later tests.
  void TearDown() override {
    OvSetFileDialogHandler(nullptr);
    OvSetMessageBoxHandler(nullptr);
    OvSetShellExecuteHandler(nullptr);
    OvSetClock(nullptr);
  }
};

TEST_F(ShellTest, WithoutHandlersNothingHappens) {
  char file[MAX_PATH] = "";
  OPENFILENAMEA ofn = {};
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof(file);
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  // By Win32 convention, a ShellExecuteA result of 32 or less means failure.
  EXPECT_LE(reinterpret_cast<INT_PTR>(
                ShellExecuteA(nullptr, "open", "a.pdf", nullptr, nullptr, SW_SHOWNORMAL)),
            32);
  EXPECT_EQ(MessageBoxA(nullptr, "提示", "标题", MB_YESNO), IDOK);
}

TEST_F(ShellTest, SaveDialogFillsTheCallersBuffer) {
  OvFileDialogRequest asked;
  OvSetFileDialogHandler([&](const OvFileDialogRequest& request, std::vector<std::string>* chosen) {
    asked = request;
    chosen->push_back("D:\\data\\乗单");  // trail byte 0x5C inside the name
    return true;
  });
  char file[MAX_PATH] = "proposal.elc";
  OPENFILENAMEA ofn = {};
  ofn.lpstrFilter = "Encrypted (*.elc)\0*.elc\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof(file);
  ofn.lpstrDefExt = "elc";
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  EXPECT_TRUE(asked.save);
  EXPECT_EQ(asked.proposed_file, "proposal.elc");
  // 24 bytes cover "Encrypted (*.elc)" (17), a NUL, "*.elc" (5) and the explicit NUL, so the
  // embedded separators reach the handler intact.
  EXPECT_EQ(asked.filter, std::string("Encrypted (*.elc)\0*.elc\0", 24));
  // The default extension is appended because the chosen name has none.
  EXPECT_STREQ(file, "D:\\data\\乗单.elc");
  // nFileOffset lands after the last real separator, not at the 0x5C trail byte inside the name.
  EXPECT_STREQ(file + ofn.nFileOffset, "乗单.elc");
  EXPECT_STREQ(file + ofn.nFileExtension, "elc");

  // The answer with its extension needs more than 5 bytes, so the call fails instead of
  // truncating.
  ofn.nMaxFile = 5;  // too small for the answer: refused, not cut
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
}

TEST_F(ShellTest, ManualClockDrivesTimeAndSleep) {
  SYSTEMTIME start = {};
  start.wYear = 2024;
  start.wMonth = 2;
  start.wDay = 29;
  start.wHour = 23;
  start.wMinute = 59;
  start.wSecond = 59;
  start.wMilliseconds = 500;
  OvManualClock clock(start, 1000);
  OvSetClock(&clock);
  // Sleep advances the manual clock by 600 ms: 500 + 600 = 1100 ms carries into the next second at
  // 100 ms, and that rolls over the day and the month. The tick count goes from 1000 to 1600.
  Sleep(600);
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2024);
  EXPECT_EQ(now.wMonth, 3);
  EXPECT_EQ(now.wDay, 1);
  EXPECT_EQ(now.wDayOfWeek, 5);  // a Friday
  EXPECT_EQ(now.wHour, 0);
  EXPECT_EQ(now.wMilliseconds, 100);
  EXPECT_EQ(GetTickCount(), 1600u);
}

}  // namespace
