#include "message/text_buffer.h"

#include <algorithm>
#include <utility>

TextBuffer::TextBuffer() { text_.reserve(kInitialCapacity); }

void TextBuffer::Append(const char* bytes, std::size_t size) {
  const std::size_t needed = text_.size() + size;
  if (needed > text_.capacity()) {
    // Geometric growth: a fixed step would copy the whole text again every few kilobytes.
    text_.reserve(std::max(needed, text_.capacity() * 2));
  }
  text_.append(bytes, size);
}

std::string TextBuffer::Take() {
  std::string result = std::move(text_);
  text_.clear();
  return result;
}
