// The stand-in's root directory, shell folders, temporary paths and file operations.
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "internal.h"
#include "ovwin.h"

namespace {

std::mutex g_root_mutex;
std::string g_root;  // guarded by g_root_mutex; empty until set or first asked

std::string DirName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string StripTrailingSlashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// ANSI form of a directory under the root, created on demand. False when it cannot be created or
// its name does not fit the code page.
bool RootFolder(const char* name, bool create, std::string* ansi) {
  std::string dir = OvPlatformRoot() + "/" + name;
  if (create && !ovwin::MakeDirectories(dir)) {
    SetLastError(ovwin::ErrorFromErrno(errno));
    return false;
  }
  if (!OvTryPathFromUtf8(dir, ansi)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return true;
}

// The name of a copy's temporary file beside `target`: the target's name, this marker and six
// characters of mkstemp.
const char kCopyMarker[] = ".ovtmp-";

// Removes the temporary files of earlier copies to `target` that no copy holds any more (a
// process killed while copying leaves its file behind).
void RemoveStaleCopies(const std::string& target) {
  const std::string dir = DirName(target);
  const std::string stem = target.substr(target.find_last_of('/') + 1) + kCopyMarker;
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return;
  const int saved = errno;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() == stem.size() + 6 && name.compare(0, stem.size(), stem) == 0) {
      ovwin::RemoveUnheldFile(dir + "/" + name);
    }
  }
  closedir(listing);
  errno = saved;
}

// Copies the open file `in` to a new file beside `target` and puts it in place: with `replace`
// by rename, without it by link, which fails when the target exists. The target is never seen
// half written; the temporary file is held while it is written.
bool CopyInto(int in, mode_t mode, const std::string& target, bool replace) {
  RemoveStaleCopies(target);
  std::string temp = target + kCopyMarker + "XXXXXX";
  int out = mkstemp(&temp[0]);
  if (out < 0) return false;
  ovwin::HoldFile(out);
  bool ok = true;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0)
        ok = false;
      else
        done += w;
    }
    if (!ok) break;
  }
  if (ok) ok = fchmod(out, mode & 07777) == 0;
  if (close(out) != 0) ok = false;
  if (ok)
    ok = replace ? rename(temp.c_str(), target.c_str()) == 0
                 : link(temp.c_str(), target.c_str()) == 0;
  int saved = errno;
  unlink(temp.c_str());  // after link the temporary name is left over; after rename it is gone
  errno = saved;
  return ok;
}

bool CopyNative(const std::string& from, const std::string& to, bool fail_if_exists) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info;
  bool ok = fstat(in, &info) == 0;
  if (ok && S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    ok = false;
  }
  if (ok) ok = CopyInto(in, info.st_mode, to, !fail_if_exists);
  int saved = errno;
  close(in);
  errno = saved;
  return ok;
}

BOOL Fail(int err) {
  SetLastError(ovwin::ErrorFromErrno(err));
  return FALSE;
}

BOOL FailWithError(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool ReadOnly(const std::string& path) {
  return ovwin::FaultFor(path) == OvFileFault::kReadOnlyFolder;
}

// The error an injected fault gives a rename from `from` to `to`; ERROR_SUCCESS when none.
DWORD RenameFault(const std::string& from, const std::string& to) {
  for (const std::string* path : {&from, &to}) {
    switch (ovwin::FaultFor(*path)) {
      case OvFileFault::kRenameFails:
        return ERROR_SHARING_VIOLATION;
      case OvFileFault::kReadOnlyFolder:
        return ERROR_ACCESS_DENIED;
      default:
        break;
    }
  }
  return ERROR_SUCCESS;
}

// Makes a finished rename durable: the directory that holds `path` is flushed.
bool SyncDirectoryOf(const std::string& path) {
  int dir = open(DirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  bool ok = ovwin::SyncToDisk(dir) == 0;
  int saved = errno;
  close(dir);
  errno = saved;
  return ok;
}

}  // namespace

namespace ovwin {

int SyncToDisk(int fd) {
#ifdef OV_NO_DISK_FLUSH
  (void)fd;
  return 0;
#else
  return fsync(fd);
#endif
}

void HoldFile(int fd) {
  while (flock(fd, LOCK_SH) != 0 && errno == EINTR) {
  }
}

bool RemoveUnheldFile(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) return unlink(path.c_str()) == 0;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return unlink(path.c_str()) == 0;
  // Held exclusively while it goes, so that nobody takes hold of it in between.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return false;
  }
  const bool removed = unlink(path.c_str()) == 0;
  const int saved = errno;
  close(fd);
  errno = saved;
  return removed;
}

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_INVALID_NAME;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_GEN_FAILURE;
  }
}

bool MakeDirectories(const std::string& dir) {
  struct stat info;
  if (stat(dir.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  std::string parent = DirName(dir);
  if (parent != dir && !MakeDirectories(parent)) return false;
  return mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

std::string OwnLibraryDir() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&OwnLibraryDir), &info) == 0 || info.dli_fname == nullptr) {
    return ".";
  }
  char* real = realpath(info.dli_fname, nullptr);
  std::string path = real != nullptr ? real : info.dli_fname;
  free(real);
  return DirName(path);
}

}  // namespace ovwin

void OvSetPlatformRoot(const std::string& utf8_dir) {
  {
    std::lock_guard<std::mutex> lock(g_root_mutex);
    g_root = utf8_dir.empty() ? std::string() : StripTrailingSlashes(utf8_dir);
  }
  ovwin::ResetRegistryCache();
}

std::string OvPlatformRoot() {
  std::lock_guard<std::mutex> lock(g_root_mutex);
  if (g_root.empty()) {
    const char* env = std::getenv("OV_PLATFORM_ROOT");
    g_root = StripTrailingSlashes(env != nullptr && *env != '\0' ? env
                                                                 : DirName(ovwin::OwnLibraryDir()));
  }
  return g_root;
}

BOOL SHGetSpecialFolderPathA(HWND, LPSTR path, int csidl, BOOL create) {
  const char* folder = nullptr;
  switch (csidl) {
    case CSIDL_COMMON_APPDATA:
      folder = "AppData";
      break;
    case CSIDL_APPDATA:
      folder = "UserAppData";
      break;
    case CSIDL_PERSONAL:
      folder = "Documents";
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  std::string ansi;
  if (path == nullptr || !RootFolder(folder, create != FALSE, &ansi)) return FALSE;
  if (ansi.size() >= MAX_PATH) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  ovwin::CopyOut(ansi, path, MAX_PATH);
  return TRUE;
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
  std::string ansi;
  if (!RootFolder("Temp", true, &ansi)) return 0;
  return ovwin::CopyOut(ansi + "\\", buffer, size);
}

UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR temp_file) {
  std::string dir;
  if (!ovwin::NativePathArg(path, &dir) || temp_file == nullptr) {
    if (temp_file == nullptr) SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string ansi_dir = path;
  if (ansi_dir.back() != '\\' && ansi_dir.back() != '/') ansi_dir += '\\';
  if (dir.back() != '/') dir += '/';
  std::string pre = prefix != nullptr ? std::string(prefix).substr(0, 3) : std::string();
  std::string ansi_pre = pre;
  if (!OvTryPathToUtf8(ansi_pre, &pre)) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  auto name_for = [](UINT number) {
    char hex[8];
    snprintf(hex, sizeof(hex), "%X", number & 0xFFFF);
    return std::string(hex) + ".TMP";
  };
  if (unique != 0) {
    std::string result = ansi_dir + ansi_pre + name_for(unique);
    if (result.size() >= MAX_PATH) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    ovwin::CopyOut(result, temp_file, MAX_PATH);
    return unique & 0xFFFF;
  }
  if (ReadOnly(dir)) return FailWithError(ERROR_ACCESS_DENIED);
  // Windows starts from the tick count and creates the first free name.
  UINT start = (GetTickCount() ^ GetCurrentProcessId()) & 0xFFFF;
  for (UINT i = 0; i < 0xFFFF; ++i) {
    UINT number = (start + i) % 0xFFFF + 1;
    std::string native = dir + pre + name_for(number);
    int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      Fail(errno);
      return 0;
    }
    close(fd);
    std::string result = ansi_dir + ansi_pre + name_for(number);
    if (result.size() >= MAX_PATH) {
      unlink(native.c_str());
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    ovwin::CopyOut(result, temp_file, MAX_PATH);
    return number;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

BOOL CopyFileA(LPCSTR existing, LPCSTR new_file, BOOL fail_if_exists) {
  std::string from, to;
  if (!ovwin::NativePathArg(existing, &from) || !ovwin::NativePathArg(new_file, &to)) return FALSE;
  switch (ovwin::FaultFor(to)) {
    case OvFileFault::kReadOnlyFolder:
      return FailWithError(ERROR_ACCESS_DENIED);
    case OvFileFault::kDiskFull:
      // The copy runs out of room before it is complete, so the target is never touched.
      return FailWithError(access(from.c_str(), R_OK) == 0 ? ERROR_DISK_FULL
                                                           : ovwin::ErrorFromErrno(errno));
    default:
      break;
  }
  if (!CopyNative(from, to, fail_if_exists != FALSE)) return Fail(errno);
  return TRUE;
}

BOOL MoveFileA(LPCSTR existing, LPCSTR new_file) { return MoveFileExA(existing, new_file, 0); }

BOOL MoveFileExA(LPCSTR existing, LPCSTR new_file, DWORD flags) {
  std::string from, to;
  if (!ovwin::NativePathArg(existing, &from) || !ovwin::NativePathArg(new_file, &to)) return FALSE;
  struct stat info;
  if (lstat(from.c_str(), &info) != 0) return Fail(errno);
  if (DWORD fault = RenameFault(from, to)) return FailWithError(fault);
  if (flags & MOVEFILE_REPLACE_EXISTING) {
    // rename() replaces the target in one step. Across file systems the copy is put in place
    // the same way, then the source removed.
    bool moved = rename(from.c_str(), to.c_str()) == 0;
    if (!moved && (errno != EXDEV || S_ISDIR(info.st_mode) || !CopyNative(from, to, false))) {
      return Fail(errno);
    }
    if (!moved && unlink(from.c_str()) != 0) return Fail(errno);
    if ((flags & MOVEFILE_WRITE_THROUGH) && !SyncDirectoryOf(to)) return Fail(errno);
    return TRUE;
  }
  // MoveFile never replaces an existing target.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    if ((flags & MOVEFILE_WRITE_THROUGH) && !SyncDirectoryOf(to)) return Fail(errno);
    return TRUE;
  }
  if (errno == EEXIST) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (errno != EXDEV || S_ISDIR(info.st_mode)) return Fail(errno);
  // Across file systems: copy, then remove the source.
  if (!CopyNative(from, to, true)) {
    if (errno == EEXIST) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    return Fail(errno);
  }
  if (unlink(from.c_str()) != 0) return Fail(errno);
  if ((flags & MOVEFILE_WRITE_THROUGH) && !SyncDirectoryOf(to)) return Fail(errno);
  return TRUE;
}

BOOL DeleteFileA(LPCSTR file_name) {
  std::string path;
  if (!ovwin::NativePathArg(file_name, &path)) return FALSE;
  if (ReadOnly(path)) return FailWithError(ERROR_ACCESS_DENIED);
  struct stat info;
  if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Fail(EACCES);
  // A file a handle holds open for writing (a save in progress, in this process or another)
  // stays, as on Windows.
  if (!ovwin::RemoveUnheldFile(path)) {
    return errno == EWOULDBLOCK ? FailWithError(ERROR_SHARING_VIOLATION) : Fail(errno);
  }
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, LPVOID) {
  std::string dir;
  if (!ovwin::NativePathArg(path, &dir)) return FALSE;
  if (ReadOnly(dir)) return FailWithError(ERROR_ACCESS_DENIED);
  if (mkdir(dir.c_str(), 0777) == 0) return TRUE;
  if (errno == EEXIST) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (errno == ENOENT) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  return Fail(errno);
}

DWORD GetFileAttributesA(LPCSTR file_name) {
  std::string path;
  if (!ovwin::NativePathArg(file_name, &path)) return INVALID_FILE_ATTRIBUTES;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    Fail(errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (access(path.c_str(), W_OK) != 0 && errno == EACCES) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}
