#include "message/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextBufferTest, GrowsGeometricallyAndKeepsEveryByte) {
  TextBuffer buffer;
  EXPECT_GE(buffer.Capacity(), TextBuffer::kInitialCapacity);
  std::string expected;
  int reallocations = 0;
  std::size_t capacity = buffer.Capacity();
  for (int i = 0; i < 100000; ++i) {
    const std::string piece = std::to_string(i) + std::string(1, '\0') + ";";
    buffer.Append(piece);
    expected += piece;
    if (buffer.Capacity() != capacity) {
      ++reallocations;
      capacity = buffer.Capacity();
    }
  }
  // Doubling from 5 KB reaches the ~790 KB text in a handful of steps; fixed 3 KB steps would
  // need hundreds.
  EXPECT_LT(reallocations, 20);
  EXPECT_EQ(buffer.Take(), expected);
  EXPECT_EQ(buffer.Size(), 0u);
}

}  // namespace
