// Files by handle: CreateFileA, ReadFile, WriteFile, GetFileSize, FlushFileBuffers, CloseHandle. A handle is the
// file descriptor plus one, so that no valid handle is null or INVALID_HANDLE_VALUE.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>

#include "internal.h"

namespace {

// Owner read and write only: what a Windows user's own new file allows others (nothing).
constexpr mode_t kNewFileMode = 0600;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1); }

int FdOf(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
  return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1);
}

// The native path the descriptor was opened with (as the kernel knows it now); "" if unknown.
std::string PathOf(int fd) {
  char link[PATH_MAX];
  ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
  return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

BOOL FailWith(int err) {
  SetLastError(ovwin::ErrorFromErrno(err));
  return FALSE;
}

}  // namespace

HANDLE CreateFileA(LPCSTR file_name, DWORD access, DWORD, LPVOID, DWORD disposition, DWORD,
                   HANDLE) {
  std::string path;
  if (!ovwin::NativePathArg(file_name, &path)) return INVALID_HANDLE_VALUE;
  bool read = (access & GENERIC_READ) != 0;
  bool write = (access & GENERIC_WRITE) != 0;
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  switch (disposition) {
    case CREATE_NEW:
      // O_EXCL also refuses a symbolic link in the name's place, dangling or not.
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      flags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  if (write && ovwin::FaultFor(path) == OvFileFault::kReadOnlyFolder) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  int fd = open(path.c_str(), flags, kNewFileMode);
  if (fd < 0) {
    SetLastError(errno == EEXIST ? static_cast<DWORD>(ERROR_FILE_EXISTS)
                                 : ovwin::ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // A handle open for writing holds its file until it is closed: DeleteFileA refuses the file
  // meanwhile, as Windows does for a file opened without FILE_SHARE_DELETE.
  if (write) ovwin::HoldFile(fd);
  return HandleOf(fd);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, LPVOID) {
  int fd = FdOf(file);
  if (read != nullptr) *read = 0;
  if (fd < 0 || (buffer == nullptr && to_read > 0)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (ovwin::AnyFault() && ovwin::FaultFor(PathOf(fd)) == OvFileFault::kReadFails) {
    SetLastError(ERROR_READ_FAULT);
    return FALSE;
  }
  DWORD done = 0;
  while (done < to_read) {
    ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, to_read - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FailWith(errno);
    if (n == 0) break;  // end of file
    done += static_cast<DWORD>(n);
  }
  if (read != nullptr) *read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written, LPVOID) {
  int fd = FdOf(file);
  if (written != nullptr) *written = 0;
  if (fd < 0 || (buffer == nullptr && to_write > 0)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A full disk takes the first half of the bytes and no more.
  const bool disk_full = ovwin::FaultFor(PathOf(fd)) == OvFileFault::kDiskFull;
  const DWORD limit = disk_full ? to_write / 2 : to_write;
  DWORD done = 0;
  while (done < limit) {
    ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, limit - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (written != nullptr) *written = done;
      return FailWith(errno);
    }
    done += static_cast<DWORD>(n);
  }
  if (written != nullptr) *written = done;
  if (disk_full) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD high) {
  struct stat info;
  int fd = FdOf(file);
  if (fd < 0 || fstat(fd, &info) != 0) {
    SetLastError(fd < 0 ? static_cast<DWORD>(ERROR_INVALID_HANDLE) : ovwin::ErrorFromErrno(errno));
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(info.st_size);
  if (high != nullptr) *high = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE file) {
  int fd = FdOf(file);
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (ovwin::SyncToDisk(fd) != 0) return FailWith(errno);
  return TRUE;
}

BOOL CloseHandle(HANDLE object) {
  int fd = FdOf(object);
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (close(fd) != 0) return FailWith(errno);
  return TRUE;
}
