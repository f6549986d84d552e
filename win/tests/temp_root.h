// A fresh directory per test, made the platform root for the test's duration.
#ifndef OV_WIN_TESTS_TEMP_ROOT_H_
#define OV_WIN_TESTS_TEMP_ROOT_H_

#include <gtest/gtest.h>
#include <ovwin.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

class TempRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "ovwin-XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    root_ = pattern;
    OvSetPlatformRoot(root_);
  }
  void TearDown() override {
    OvSetPlatformRoot("");
    std::filesystem::remove_all(root_);
  }

  // Path of a file under the root, in the ANSI form the *A functions take.
  std::string AnsiPath(const std::string& utf8_relative) const {
    return OvUtf8ToAnsi(root_ + "/" + utf8_relative);
  }

  std::string root_;
};

#endif  // OV_WIN_TESTS_TEMP_ROOT_H_
