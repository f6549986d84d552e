#include "text_codec.h"

#include <iconv.h>

namespace ovfin {

bool ConvertText(const std::string& text, const char* from, const char* to, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // UTF-8 takes at most three bytes for a GBK double-byte character, GBK at most two for three.
  std::string buffer(text.size() * 2 + 4, '\0');
  char* in_ptr = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* out_ptr = &buffer[0];
  size_t out_left = buffer.size();
  size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || in_left != 0) return false;
  buffer.resize(buffer.size() - out_left);
  *out = buffer;
  return true;
}

}  // namespace ovfin
