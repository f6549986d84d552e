/*
 * Converts a GBK client path to UTF-8 through iconv, then turns each backslash into a slash. If
 * iconv_open or the conversion fails, the result is "".
 */
#include "native_path.h"

#include <iconv.h>

#include <cerrno>

namespace ovfin {

std::string NativePath(const std::string& client_path) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  // Each input byte needs at most three output bytes, so this buffer cannot run short.
  std::string out(client_path.size() * 3 + 4, '\0');
  char* in_ptr = const_cast<char*>(client_path.data());
  size_t in_left = client_path.size();
  char* out_ptr = &out[0];
  size_t out_left = out.size();
  size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return "";
  out.resize(out.size() - out_left);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

}  // namespace ovfin
