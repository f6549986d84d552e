// Growable byte buffer in which the message containers assemble their texts.
#ifndef OV_MESSAGE_TEXT_BUFFER_H_
#define OV_MESSAGE_TEXT_BUFFER_H_

#include <cstddef>
#include <string>

// Appends bytes to one contiguous block. The block starts at 5120 bytes and doubles whenever an
// append does not fit, so building a large answer costs linear time.
class TextBuffer {
 public:
  static constexpr std::size_t kInitialCapacity = 5120;

  TextBuffer();

  // Appends `size` bytes from `bytes` (which may hold zero bytes).
  void Append(const char* bytes, std::size_t size);
  void Append(const std::string& text) { Append(text.data(), text.size()); }
  void Append(char byte) { Append(&byte, 1); }

  std::size_t Size() const { return text_.size(); }
  std::size_t Capacity() const { return text_.capacity(); }

  // Moves the assembled text out; the buffer is empty afterwards.
  std::string Take();

 private:
  std::string text_;
};

#endif  // OV_MESSAGE_TEXT_BUFFER_H_
