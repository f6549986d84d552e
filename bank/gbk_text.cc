/*
 * Converts text between encodings with iconv, offered only as UTF-8 to GBK; the input passes
 * through a fixed 4096-byte buffer in rounds, and each round's output is appended before the next.
 */
#include "bank/gbk_text.h"

#include <iconv.h>

#include <cerrno>

#include "bank/sqlite_db.h"

namespace ovbank {
namespace {

std::string Convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw BankError(std::string("no converter ") + from);
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  while (in_left > 0) {
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
    out.append(buffer, sizeof buffer - dst_left);
    // E2BIG only means the buffer filled, so the loop appends it and calls again; any other error
    // reports the offset of the first input byte not yet converted.
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      size_t offset = text.size() - in_left;
      iconv_close(cd);
      throw BankError(std::string("text is not convertible from ") + from + " at byte " +
                      std::to_string(offset));
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Utf8ToGbk(const std::string& utf8) { return Convert(utf8, "GBK", "UTF-8"); }

}  // namespace ovbank
