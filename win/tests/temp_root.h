// A fresh directory per test, made the platform root for the test's duration.
#ifndef OV_WIN_TESTS_TEMP_ROOT_H_
#define OV_WIN_TESTS_TEMP_ROOT_H_

#include <gtest/gtest.h>
#include <ovwin.h>

#include <string>

#include "test_files.h"

class TempRootTest : public ::testing::Test {
 protected:
  void SetUp() override { OvSetPlatformRoot(root_); }
  void TearDown() override { OvSetPlatformRoot(""); }

  // Path of a file under the root, in the form the *A functions take (the session's code page).
  std::string AnsiPath(const std::string& utf8_relative) const {
    return OvPathFromUtf8(root_ + "/" + utf8_relative);
  }

  TempDir dir_{"ovwin"};
  std::string root_ = dir_.path();
};

#endif  // OV_WIN_TESTS_TEMP_ROOT_H_
