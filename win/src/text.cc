// Code-page conversion (glibc iconv) and the mapping of Windows paths to POSIX paths.
#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "internal.h"
#include "ovwin.h"

namespace {

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD

// iconv names for a Windows code page; the first one glibc knows is used.
const char* const* CharsetNames(UINT code_page) {
  static const char* const k936[] = {"GBK", "CP936", nullptr};
  static const char* const k950[] = {"BIG5", "CP950", nullptr};
  static const char* const k437[] = {"CP437", "IBM437", nullptr};
  static const char* const k1252[] = {"CP1252", nullptr};
  static const char* const k65001[] = {"UTF-8", nullptr};
  switch (code_page) {
    case 950:
      return k950;
    case 437:
      return k437;
    case 1252:
      return k1252;
    case 65001:
      return k65001;
    default:
      return k936;
  }
}

// Opens a converter; (iconv_t)-1 when neither charset name is known.
iconv_t OpenConverter(UINT code_page, bool to_utf8) {
  for (const char* const* name = CharsetNames(code_page); *name != nullptr; ++name) {
    iconv_t cd = to_utf8 ? iconv_open("UTF-8", *name) : iconv_open(*name, "UTF-8");
    if (cd != reinterpret_cast<iconv_t>(-1)) return cd;
  }
  return reinterpret_cast<iconv_t>(-1);
}

// The converters of one thread, one per code page and direction, opened on first use. The host
// converts between the ANSI code page and GBK in turn, so more than one stays open.
class Converters {
 public:
  ~Converters() {
    for (auto& entry : cd_) iconv_close(entry.second);
  }
  iconv_t Get(UINT code_page, bool to_utf8) {
    const auto key = std::make_pair(code_page, to_utf8);
    auto found = cd_.find(key);
    if (found == cd_.end()) {
      iconv_t cd = OpenConverter(code_page, to_utf8);
      if (cd == kNone) return kNone;
      found = cd_.emplace(key, cd).first;
    }
    iconv(found->second, nullptr, nullptr, nullptr, nullptr);  // initial shift state
    return found->second;
  }

 private:
  const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  std::map<std::pair<UINT, bool>, iconv_t> cd_;
};

thread_local Converters t_converters;

// Bytes of the UTF-8 character at `p` (1 for a stray byte), so that one unmappable character
// gives one replacement.
size_t Utf8SequenceLength(const char* p, size_t left) {
  unsigned char lead = static_cast<unsigned char>(p[0]);
  size_t length = lead >= 0xF0 && lead <= 0xF7 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (lead >= 0xF8 || length > left) return 1;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// Converts `in`; an undecodable byte or unmappable character is replaced by `replacement` (one
// input byte skipped) or, with `replacement` null, fails the whole conversion.
bool Convert(UINT code_page, bool to_utf8, const std::string& in, const char* replacement,
             std::string* out) {
  // Every code page here writes ASCII as UTF-8 does: most texts (numbers, dates, codes) pass as
  // they are, without the converter.
  if (std::all_of(in.begin(), in.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    *out = in;
    return true;
  }
  iconv_t cd = t_converters.Get(code_page, to_utf8);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result;
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char buffer[1024];
  bool ok = true;
  while (src_left > 0) {
    char* dst = buffer;
    size_t dst_left = sizeof(buffer);
    size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
    result.append(buffer, dst - buffer);
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ (invalid or unmappable) or EINVAL (truncated sequence at the end): replace one
    // character and go on.
    if (replacement == nullptr) {
      ok = false;
      break;
    }
    result += replacement;
    size_t skip = to_utf8 ? 1 : Utf8SequenceLength(src, src_left);
    src += skip;
    src_left -= skip;
  }
  if (ok) *out = std::move(result);
  return ok;
}

// Drops a leading drive ("C:") and turns every "\" into "/". Works on UTF-8, where 0x5C is never
// part of a multi-byte character.
std::string PosixFromUtf8(std::string path) {
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    path.erase(0, 2);
  }
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// Set by the host from the user's language; 0 leaves the choice to OV_ACP.
std::atomic<UINT> g_ansi_code_page{0};

}  // namespace

void OvSetAnsiCodePage(UINT code_page) { g_ansi_code_page.store(code_page); }

UINT GetACP() {
  UINT chosen = g_ansi_code_page.load();
  if (chosen != 0) return chosen;
  const char* env = std::getenv("OV_ACP");
  if (env != nullptr && *env != '\0') {
    char* end = nullptr;
    long value = std::strtol(env, &end, 10);
    if (*end == '\0' && value > 0 && value < 65536) return static_cast<UINT>(value);
  }
  return 936;
}

std::string OvAnsiToUtf8(const std::string& ansi) { return OvCodePageToUtf8(GetACP(), ansi); }

std::string OvUtf8ToAnsi(const std::string& utf8) { return OvUtf8ToCodePage(GetACP(), utf8); }

bool OvTryAnsiToUtf8(const std::string& ansi, std::string* out) {
  return Convert(GetACP(), true, ansi, nullptr, out);
}

bool OvTryUtf8ToAnsi(const std::string& utf8, std::string* out) {
  return Convert(GetACP(), false, utf8, nullptr, out);
}

UINT OvDisplayCodePage() {
  const UINT code_page = GetACP();
  return code_page == 437 ? 936 : code_page;
}

std::string OvCodePageToUtf8(UINT code_page, const std::string& text) {
  std::string out;
  if (!Convert(code_page, true, text, kReplacementUtf8, &out)) return text;
  return out;
}

std::string OvUtf8ToCodePage(UINT code_page, const std::string& utf8) {
  std::string out;
  if (!Convert(code_page, false, utf8, "?", &out)) return utf8;
  return out;
}

bool OvTryCodePageToUtf8(UINT code_page, const std::string& text, std::string* out) {
  return Convert(code_page, true, text, nullptr, out);
}

bool OvTryUtf8ToCodePage(UINT code_page, const std::string& utf8, std::string* out) {
  return Convert(code_page, false, utf8, nullptr, out);
}

std::string OvPathToUtf8(const std::string& ansi_path) {
  return OvCodePageToUtf8(OvDisplayCodePage(), ansi_path);
}

std::string OvPathFromUtf8(const std::string& utf8_path) {
  return OvUtf8ToCodePage(OvDisplayCodePage(), utf8_path);
}

bool OvTryPathToUtf8(const std::string& ansi_path, std::string* out) {
  return Convert(OvDisplayCodePage(), true, ansi_path, nullptr, out);
}

bool OvTryPathFromUtf8(const std::string& utf8_path, std::string* out) {
  return Convert(OvDisplayCodePage(), false, utf8_path, nullptr, out);
}

std::string OvNativePath(const std::string& ansi_path) {
  return PosixFromUtf8(OvPathToUtf8(ansi_path));
}

bool OvTryNativePath(const std::string& ansi_path, std::string* out) {
  std::string utf8;
  if (!OvTryPathToUtf8(ansi_path, &utf8)) return false;
  *out = PosixFromUtf8(std::move(utf8));
  return true;
}

namespace ovwin {

bool NativePathArg(LPCSTR ansi_path, std::string* native) {
  if (ansi_path == nullptr || *ansi_path == '\0') {
    SetLastError(ansi_path == nullptr ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND);
    return false;
  }
  if (!OvTryNativePath(ansi_path, native)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return true;
}

DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (buffer == nullptr || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return needed;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  return static_cast<DWORD>(text.size());
}

std::string UpperAscii(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace ovwin

namespace ovwin {

std::string FoldName(const std::string& ansi) { return UpperAscii(OvAnsiToUtf8(ansi)); }

}  // namespace ovwin
