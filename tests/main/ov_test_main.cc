// Entry point of every test binary: points OV_STAGE_DIR and OV_SOURCE_DIR at this build's staged
// installation and source tree unless the caller set them, so a suite runs the same under CTest and
// when started by hand.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("OV_STAGE_DIR", OV_DEFAULT_STAGE_DIR, /*overwrite=*/0);
  setenv("OV_SOURCE_DIR", OV_DEFAULT_SOURCE_DIR, /*overwrite=*/0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
