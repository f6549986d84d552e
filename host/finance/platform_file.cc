/*
 * Writes whole files through the Windows ANSI file API and clears what interrupted writes left
 * behind. WritePlatformFile converts the UTF-8 path to the code page and creates a fresh temporary
 * beside the target. It writes and flushes that temporary, then renames it over the target. On any
 * failure it deletes the temporary and turns the last platform error into a message through
 * Failed. RemoveStaleTemporaries finds temporaries by the same name shape, kTempMarker followed by
 * kTailSize characters, so the two must change together. NewScratchFile asks the platform for a
 * new file in the temp folder.
 */
#include "platform_file.h"

#include <ovwin.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "session_language.h"

namespace ovfin {
namespace {

// The reason of the last failed platform call, as the user reads it.
std::string ReasonOfLastError() {
  const DWORD code = GetLastError();
  switch (code) {
    case ERROR_DISK_FULL:
      return ovhostlang::Say("磁盘空间不足", "The disk is full");
    case ERROR_ACCESS_DENIED:
      return ovhostlang::Say("没有写入权限（文件夹只读或文件被保护）",
                             "No right to write (read-only folder or protected file)");
    case ERROR_SHARING_VIOLATION:
      return ovhostlang::Say("文件正被其他程序使用", "Another program is using the file");
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
      return ovhostlang::Say("文件夹不存在", "The folder does not exist");
    default:
      return ovhostlang::Say("错误码 ", "Error code ") + std::to_string(code);
  }
}

// Reads GetLastError, so it must run before any other platform call can replace the code. It
// always answers false, so callers can return it directly.
bool Failed(std::string* error) {
  *error = ovhostlang::Say("写文件失败：", "Writing the file failed: ") + ReasonOfLastError();
  return false;
}

// Between the target's name and the six random characters of a temporary file.
const char kTempMarker[] = ".ovfin-";
constexpr size_t kTailSize = 6;

std::string RandomTail() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::random_device device;
  std::string tail(kTailSize, '0');
  // sizeof counts the terminating NUL, hence the minus one, which leaves 62 characters to pick
  // from.
  for (char& c : tail) c = kLetters[device() % (sizeof kLetters - 1)];
  return tail;
}

}  // namespace

bool WritePlatformFile(const std::string& path, const std::string& data, std::string* error) {
  std::string target;
  if (!OvTryPathFromUtf8(path, &target)) {
    *error = ovhostlang::Say(
        "写文件失败：文件名含有无法转换的字符",
        "Writing the file failed: its name holds characters the code page cannot write");
    return false;
  }
  std::string temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  // CREATE_NEW with no sharing fails on a name that already exists. Only ERROR_FILE_EXISTS tries
  // another tail, up to 100 times, and any other error leaves the loop at once.
  for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    temp = target + kTempMarker + RandomTail();
    file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return Failed(error);
  bool ok = true;
  for (size_t done = 0; ok && done < data.size();) {
    // WriteFile takes a DWORD count, so data goes in chunks of at most 1 GiB; 3 GiB of data takes
    // three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
    DWORD written = 0;
    ok = WriteFile(file, data.data() + done, chunk, &written, nullptr) && written == chunk;
    done += written;
  }
  ok = ok && FlushFileBuffers(file);
  // Taken before CloseHandle can overwrite it, so a failed write or flush is what Failed reports.
  const DWORD write_error = GetLastError();
  ok = CloseHandle(file) && ok;
  if (!ok && write_error != ERROR_SUCCESS) SetLastError(write_error);
  ok = ok && MoveFileExA(temp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (ok) return true;
  const DWORD reason = GetLastError();
  // DeleteFileA may set its own error, so the reason of the failed step is saved and put back.
  DeleteFileA(temp.c_str());
  SetLastError(reason);
  return Failed(error);
}

void RemoveStaleTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const std::string stem = target.filename().string() + kTempMarker;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(target.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    // For "pay.txt" the stem "pay.txt.ovfin-" has 14 characters, so only 20-character names
    // starting with it match.
    if (name.size() != stem.size() + kTailSize || name.compare(0, stem.size(), stem) != 0) continue;
    std::string ansi;
    // Through the platform, which leaves a file a running save holds.
    if (OvTryUtf8ToAnsi(entry.path().string(), &ansi)) DeleteFileA(ansi.c_str());
  }
}

std::string NewScratchFile() {
  char dir[MAX_PATH + 1] = {}, name[MAX_PATH + 1] = {};
  // With a unique number of 0, GetTempFileNameA creates the empty file itself, so the name is
  // already taken when it is returned.
  if (GetTempPathA(sizeof dir, dir) == 0 || GetTempFileNameA(dir, "fin", 0, name) == 0) return "";
  return OvNativePath(name);
}

}  // namespace ovfin
