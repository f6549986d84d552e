// Message keys and the substitution of their parameters. The rest after a split byte is a key
// arriving from outside (an exception text, a bank answer); the first part is the message text
// with its placeholders. Splitting keeps every byte of the key, and formatting loses no
// non-empty parameter: each appears in the text, substituted or appended.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "resources/message_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = ovfuzz::AsText(data, size);
  const std::string::size_type cut = input.find('\x01');
  const std::string text = cut == std::string::npos ? std::string() : input.substr(0, cut);
  const std::string key_text = cut == std::string::npos ? input : input.substr(cut + 1);

  IsMessageKey(key_text);
  const MessageKey key = SplitMessageKey(key_text);
  std::string joined = key.code + key.padding;
  for (const std::string& param : key.params) joined += " ;" + param;
  if (joined != key_text) ovfuzz::Fail("splitting a key lost or changed bytes", key_text, joined);

  const std::string formatted = FormatMessageText(text, key);
  for (const std::string& param : key.params) {
    if (!param.empty() && formatted.find(param) == std::string::npos) {
      ovfuzz::Fail("a parameter is missing from the formatted text", param, formatted);
    }
  }
  return 0;
}
