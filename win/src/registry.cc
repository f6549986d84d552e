// The registry: keys and values kept in memory and persisted in one UTF-8 text file under the
// root (its text form is in registry_file.h).
//
// Key paths and value names are compared without regard to ASCII case. The file is re-read when
// another process replaces it; every change rewrites it whole through a temporary file and a
// rename, under an advisory lock so that processes sharing the root do not lose each other's
// changes.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "internal.h"
#include "ovwin.h"
#include "registry_file.h"

namespace {

using Value = ovwin::RegistryValue;
using Key = ovwin::RegistryKey;
using Store = ovwin::RegistryStore;

// An open key: its folded path, used to find it in g_store, and the access mask given when it was
// opened, which Lookup checks.
struct Handle {
  std::string folded_path;
  DWORD sam = 0;
};

// Identity and version of the registry file as stat sees it: a replacement by rename brings a new
// inode and an in-place write changes size or modification time, so either makes LoadIfChanged
// reread.
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtime_ns = 0;
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
           mtime_ns == o.mtime_ns;
  }
};

// Guards the store, stamp, loaded flag and handles within this process; FileLock orders changes
// across processes.
std::mutex g_mutex;
Store g_store;
bool g_loaded = false;
FileStamp g_stamp;
std::map<ULONG_PTR, Handle> g_handles;
// Handle numbers count up from here and are never reused in the process, so a closed handle stays
// invalid.
ULONG_PTR g_next_handle = 0x1000;

const char* HiveName(HKEY key) {
  // The predefined hive keys are these fixed values; any other HKEY is looked up in g_handles.
  switch (reinterpret_cast<ULONG_PTR>(key)) {
    case 0x80000000u:
      return "HKEY_CLASSES_ROOT";
    case 0x80000001u:
      return "HKEY_CURRENT_USER";
    case 0x80000002u:
      return "HKEY_LOCAL_MACHINE";
    case 0x80000003u:
      return "HKEY_USERS";
    default:
      return nullptr;
  }
}

FileStamp StampOf(const std::string& file) {
  FileStamp stamp;
  struct stat info;
  // A missing file gives a stamp with exists false, equal to that of any other missing file, so an
  // absent registry is not reread on every call.
  if (stat(file.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.dev = info.st_dev;
  stamp.ino = info.st_ino;
  stamp.size = info.st_size;
  stamp.mtime_ns =
      static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  return stamp;
}

// --- Loading and saving (g_mutex held) ---

void LoadIfChanged() {
  std::string file = OvRegistryFile();
  FileStamp stamp = StampOf(file);
  // The first call always loads; later ones reload only when the stamp differs.
  if (g_loaded && stamp == g_stamp) return;
  // Cleared first, so a registry file that has vanished leaves an empty registry.
  g_store.clear();
  g_stamp = stamp;
  g_loaded = true;
  if (!stamp.exists) return;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> errors;
  g_store = ovwin::ParseRegistry(text.str(), &errors);
  if (errors.empty()) return;
  // Keep the damaged file: the next change rewrites the registry file from what was understood.
  std::string kept = file + ".bad";
  // The ".bad" copy is overwritten each time a damaged file is read.
  std::ofstream(kept, std::ios::binary | std::ios::trunc) << text.str();
  fprintf(stderr, "ovwin: registry file %s has %zu unreadable line(s), copy kept in %s\n",
          file.c_str(), errors.size(), kept.c_str());
  for (const std::string& error : errors) fprintf(stderr, "ovwin:   %s\n", error.c_str());
}

bool WriteStore(const Store& store) {
  std::string file = OvRegistryFile();
  // The root may not exist yet at the first write.
  if (!ovwin::MakeDirectories(OvPlatformRoot())) return false;
  std::string temp = file + ".tmp-XXXXXX";
  // The temporary file sits beside the registry file, so the rename below replaces it in one step
  // and readers see either the old text or the new.
  int fd = mkstemp(&temp[0]);
  if (fd < 0) return false;
  std::string text = ovwin::SerializeRegistry(store);
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    // Interrupted writes are retried, and a short write continues from `done`.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  // Flushed before the rename, so the registry name never points at text not yet on disk; fchmod
  // widens the owner-only mode that mkstemp gives.
  if (ok) ok = ovwin::SyncToDisk(fd) == 0 && fchmod(fd, 0644) == 0;
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(temp.c_str(), file.c_str()) == 0;
  // On any failure the temporary file is removed and the registry file is left as it was.
  if (!ok) unlink(temp.c_str());
  return ok;
}

// Holds the advisory lock on the registry file while a change is read, applied and written.
class FileLock {
 public:
  FileLock() {
    ovwin::MakeDirectories(OvPlatformRoot());
    // The lock lives in a separate ".lock" file because every change replaces the registry file by
    // rename, and a lock on it would stay with the old inode.
    fd_ = open((OvRegistryFile() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Blocks until no other process holds the lock; closing the descriptor in the destructor
    // releases it.
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

// Applies `change` to a copy of the store and persists it; the store changes only when the file
// was written. Returns the registry status.
template <typename Change>
LSTATUS Modify(Change change) {
  // Taking the lock before LoadIfChanged makes the change start from every change another process
  // has finished; otherwise two writers could each rewrite the file from a stale copy.
  FileLock lock;
  LoadIfChanged();
  Store updated = g_store;
  // A failing change leaves both the store and the file untouched.
  LSTATUS status = change(&updated);
  if (status != ERROR_SUCCESS) return status;
  // errno from the failed step (directory creation, mkstemp, write, flush, fchmod or rename) is
  // mapped to a Windows code.
  if (!WriteStore(updated)) return static_cast<LSTATUS>(ovwin::ErrorFromErrno(errno));
  g_store = std::move(updated);
  // Recording the stamp of the file just written keeps the next LoadIfChanged from rereading it.
  g_stamp = StampOf(OvRegistryFile());
  return ERROR_SUCCESS;
}

// --- Key paths ---

// UTF-8 path of the key `key` (a hive or an open handle) followed by `sub_key`; separators
// collapsed, leading and trailing ones ignored. False with a status when it cannot be formed.
LSTATUS ResolvePath(HKEY key, LPCSTR sub_key, std::string* path, std::string* folded) {
  std::string base;
  if (const char* hive = HiveName(key)) {
    base = hive;
  } else {
    auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(key));
    if (it == g_handles.end()) return ERROR_INVALID_HANDLE;
    // The base is the key's path in its original case when the key is in the store, otherwise the
    // folded path recorded at open.
    base = g_store.count(it->second.folded_path) ? g_store[it->second.folded_path].path
                                                 : it->second.folded_path;
  }
  std::string utf8;
  // A null sub_key means the key itself.
  if (sub_key != nullptr && !OvTryAnsiToUtf8(sub_key, &utf8)) return ERROR_INVALID_NAME;
  // Brackets and line breaks are refused because they would break the "[path]" header lines of the
  // registry file.
  if (utf8.find_first_of("\r\n[]") != std::string::npos) return ERROR_INVALID_NAME;
  *path = base;
  std::istringstream parts(utf8);
  std::string part;
  // Base "HKEY_CURRENT_USER" with sub_key "\Soft\\Ov\" gives "HKEY_CURRENT_USER\Soft\Ov": empty
  // pieces from doubled, leading or trailing separators are dropped.
  while (std::getline(parts, part, '\\')) {
    if (!part.empty()) *path += "\\" + part;
  }
  *folded = ovwin::UpperAscii(*path);
  return ERROR_SUCCESS;
}

HKEY NewHandle(const std::string& folded, DWORD sam) {
  ULONG_PTR id = g_next_handle++;
  g_handles[id] = Handle{folded, sam};
  return reinterpret_cast<HKEY>(id);
}

bool KeyExists(const std::string& folded) {
  // A path without a separator is a bare hive, which exists even when the store has no entry for
  // it.
  return folded.find('\\') == std::string::npos || g_store.count(folded) != 0;
}

// The open key behind `key` and whether `right` was asked for when it was opened.
LSTATUS Lookup(HKEY key, DWORD right, std::string* folded) {
  if (const char* hive = HiveName(key)) {
    *folded = hive;
    return ERROR_SUCCESS;
  }
  auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(key));
  if (it == g_handles.end()) return ERROR_INVALID_HANDLE;
  // Hives skip this check; a handle opened with KEY_QUERY_VALUE only, for example, is refused by
  // RegSetValueExA, which asks for KEY_SET_VALUE.
  if ((it->second.sam & right) == 0) return ERROR_ACCESS_DENIED;
  *folded = it->second.folded_path;
  return ERROR_SUCCESS;
}

LSTATUS ValueName(LPCSTR value_name, std::string* utf8) {
  // A null name selects the default value, kept under the empty name and written as "@" in the
  // file.
  if (value_name == nullptr) {
    utf8->clear();
    return ERROR_SUCCESS;
  }
  // Line breaks are refused because each value is one line of the file.
  if (!OvTryAnsiToUtf8(value_name, utf8) || utf8->find_first_of("\r\n") != std::string::npos) {
    return ERROR_INVALID_NAME;
  }
  return ERROR_SUCCESS;
}

}  // namespace

namespace ovwin {

void ResetRegistryCache() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Clearing g_loaded makes the next LoadIfChanged reread even when the stamp still matches.
  g_loaded = false;
  g_store.clear();
}

}  // namespace ovwin

std::string OvRegistryFile() { return OvPlatformRoot() + "/registry.reg"; }

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, DWORD sam, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  LoadIfChanged();
  std::string path, folded;
  LSTATUS status = ResolvePath(key, sub_key, &path, &folded);
  if (status != ERROR_SUCCESS) return status;
  // Existence is judged against the freshly reloaded store; the handle keeps `sam` for later
  // Lookup checks.
  if (!KeyExists(folded)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(folded, sam);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPSTR, DWORD, DWORD sam, LPVOID,
                        PHKEY result, LPDWORD disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  LoadIfChanged();
  std::string path, folded;
  LSTATUS status = ResolvePath(key, sub_key, &path, &folded);
  if (status != ERROR_SUCCESS) return status;
  bool existed = KeyExists(folded);
  if (!existed) {
    // Every missing key along the path is created, as on Windows.
    status = Modify([&path](Store* store) {
      // For path "HKEY_CURRENT_USER\A\B" this creates "HKEY_CURRENT_USER\A" and then the whole
      // path; the bare hive gets no entry, and keys that already exist keep their first-created
      // case.
      for (size_t sep = path.find('\\'); sep != std::string::npos;) {
        sep = path.find('\\', sep + 1);
        std::string prefix = path.substr(0, sep);
        Key& created = (*store)[ovwin::UpperAscii(prefix)];
        if (created.path.empty()) created.path = prefix;
      }
      return static_cast<LSTATUS>(ERROR_SUCCESS);
    });
    if (status != ERROR_SUCCESS) return status;
  }
  if (disposition != nullptr)
    *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = NewHandle(folded, sam);
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD, LPDWORD type, LPBYTE data,
                         LPDWORD data_size) {
  if (data != nullptr && data_size == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(g_mutex);
  LoadIfChanged();
  std::string folded, name;
  LSTATUS status = Lookup(key, KEY_QUERY_VALUE, &folded);
  if (status == ERROR_SUCCESS) status = ValueName(value_name, &name);
  if (status != ERROR_SUCCESS) return status;
  auto key_it = g_store.find(folded);
  if (key_it == g_store.end()) return ERROR_FILE_NOT_FOUND;
  auto it = key_it->second.values.find(ovwin::UpperAscii(name));
  if (it == key_it->second.values.end()) return ERROR_FILE_NOT_FOUND;
  const Value& value = it->second;
  // Text is always handed back with its terminating zero.
  std::string bytes = value.type == REG_SZ ? value.data + '\0' : value.data;
  if (type != nullptr) *type = value.type;
  if (data_size == nullptr) return ERROR_SUCCESS;
  DWORD available = *data_size;
  *data_size = static_cast<DWORD>(bytes.size());
  if (data == nullptr) return ERROR_SUCCESS;
  if (available < bytes.size()) return ERROR_MORE_DATA;
  memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR value_name, DWORD, DWORD type, const BYTE* data,
                       DWORD data_size) {
  if (data == nullptr && data_size != 0) return ERROR_INVALID_PARAMETER;
  // Requiring exactly 4 bytes lets ValueText always write a REG_DWORD in its dword form.
  if (type == REG_DWORD && data_size != 4) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(g_mutex);
  LoadIfChanged();
  std::string folded, name;
  LSTATUS status = Lookup(key, KEY_SET_VALUE, &folded);
  if (status == ERROR_SUCCESS) status = ValueName(value_name, &name);
  if (status != ERROR_SUCCESS) return status;
  Value value;
  value.name = name;
  value.type = type;
  value.data.assign(reinterpret_cast<const char*>(data), data_size);
  // Text ends at its first zero byte, so stored data never holds the terminator: "ab" followed by
  // two zeros, size 4, stores "ab".
  if (type == REG_SZ) value.data = value.data.substr(0, value.data.find('\0'));
  return Modify([&](Store* store) {
    auto it = store->find(folded);
    if (it == store->end()) {
      // A key missing from the store is accepted only when it is a bare hive; an entry for the
      // hive itself is then created to hold the value.
      if (folded.find('\\') != std::string::npos) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
      it = store->emplace(folded, Key{folded, {}}).first;  // a value directly under a hive
    }
    // Any ASCII case of the same name replaces the old value, and the stored name takes the case
    // given in this call.
    it->second.values[ovwin::UpperAscii(name)] = value;
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  });
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR value_name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  LoadIfChanged();
  std::string folded, name;
  LSTATUS status = Lookup(key, KEY_SET_VALUE, &folded);
  if (status == ERROR_SUCCESS) status = ValueName(value_name, &name);
  if (status != ERROR_SUCCESS) return status;
  return Modify([&](Store* store) {
    auto it = store->find(folded);
    // A missing key and a missing value both give ERROR_FILE_NOT_FOUND, and then nothing is
    // written.
    if (it == store->end() || it->second.values.erase(ovwin::UpperAscii(name)) == 0) {
      return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    }
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  });
}

LSTATUS RegCloseKey(HKEY key) {
  // Predefined hive keys are not in g_handles; closing one succeeds without touching the handle
  // table.
  if (HiveName(key) != nullptr) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_handles.erase(reinterpret_cast<ULONG_PTR>(key)) != 0 ? ERROR_SUCCESS
                                                                : ERROR_INVALID_HANDLE;
}
