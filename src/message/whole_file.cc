/*
 * Saves whole files through the Windows file API. ReplaceWholeFile writes a fresh sibling file
 * under a random name and renames it over the target, while WriteNewWholeFile creates a name that
 * must not exist yet. Both share WriteAndClose. On failure, each removes the file it created and
 * keeps GetLastError at the reason of the first failing step.
 */
#include "message/whole_file.h"

#include <windows.h>

#include <algorithm>
#include <random>

namespace {

std::string RandomTail() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::random_device device;
  std::string tail(6, '0');
  // Each of the six characters is picked from the 36 letters and digits.
  for (char& c : tail) c = kLetters[device() % (sizeof kLetters - 1)];
  return tail;
}

// Writes and flushes all of `data` to `file` and closes it; false with the first failure's
// reason kept as the last error.
bool WriteAndClose(HANDLE file, const std::string& data) {
  bool ok = true;
  for (size_t done = 0; ok && done < data.size();) {
    // Chunks are at most 2^30 bytes, so every count fits in a DWORD.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
    DWORD written = 0;
    // A short write counts as a failure too, and it ends the loop.
    ok = WriteFile(file, data.data() + done, chunk, &written, nullptr) && written == chunk;
    done += written;
  }
  ok = ok && FlushFileBuffers(file);
  // Taken before CloseHandle so that a successful close cannot replace it; if the close itself
  // fails, false is returned with the close's own reason.
  const DWORD reason = GetLastError();
  if (!CloseHandle(file)) return false;
  SetLastError(reason);
  return ok;
}

// Removes `path` without losing the reason of the failure that made it go.
void RemoveKeepingReason(const std::string& path) {
  const DWORD reason = GetLastError();
  DeleteFileA(path.c_str());
  SetLastError(reason);
}

}  // namespace

bool ReplaceWholeFile(const std::string& path, const std::string& data) {
  if (path.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  std::string temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Up to 100 names are tried. Only a name clash leads to another try; any other CreateFileA
  // failure returns at once with its reason.
  for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    temp = path + "." + RandomTail();
    file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  // Every name was taken, so the last error is still ERROR_FILE_EXISTS.
  if (file == INVALID_HANDLE_VALUE) return false;
  if (WriteAndClose(file, data) &&
      MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  // The write or the rename failed, so the target keeps its old content and the temporary file
  // goes.
  RemoveKeepingReason(temp);
  return false;
}

bool WriteNewWholeFile(const std::string& path, const std::string& data) {
  // CREATE_NEW refuses an existing name instead of opening it.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  if (WriteAndClose(file, data)) return true;
  RemoveKeepingReason(path);
  return false;
}
