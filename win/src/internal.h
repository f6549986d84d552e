// Helpers shared by the platform layer's sources; not part of its interface.
#ifndef OV_WIN_SRC_INTERNAL_H_
#define OV_WIN_SRC_INTERNAL_H_

#include <ovwin.h>
#include <windows.h>

#include <string>

namespace ovwin {

// Windows error code for an errno value of a failed file operation.
DWORD ErrorFromErrno(int err);

// Maps an ANSI path argument to its native form; false (last error ERROR_INVALID_NAME, or
// ERROR_INVALID_PARAMETER for null) when the name is missing or does not decode.
bool NativePathArg(LPCSTR ansi_path, std::string* native);

// Copies `text` with its terminating zero into `buffer` of `size` bytes. Returns the length
// without the zero; when the buffer is too small, returns the size needed including the zero and
// writes nothing (the GetTempPathA convention).
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size);

// Creates `dir` and any missing parents (mode 0777 less umask). False with errno on failure.
bool MakeDirectories(const std::string& dir);

// Directory (UTF-8) of the ovwin library itself.
std::string OwnLibraryDir();

// ASCII upper-case copy of UTF-8 text (multi-byte characters are left alone).
std::string UpperAscii(const std::string& text);

// Comparison key of a case-insensitive ANSI name (registry keys and values, window properties,
// window classes): folded on its UTF-8 form, because a GBK trail byte may be an ASCII letter.
std::string FoldName(const std::string& ansi);

// fsync of `fd`: what was written to it (or, for a directory, the names it holds) is on the disk.
// The fuzz build (OV_NO_DISK_FLUSH, fuzz/README.md) answers 0 without flushing: its files last one
// input, and a flush to a disk would cost more than the parsing fuzzed.
int SyncToDisk(int fd);

// Drops the cached registry contents (the root changed).
void ResetRegistryCache();

// The injected fault (OvSetFileFault) that applies to the native path `path`, kNone when none.
OvFileFault FaultFor(const std::string& path);
// Whether any fault is set (a cheap test before a path is looked up).
bool AnyFault();

// Marks the open file `fd` as held (a shared lock on it) until the descriptor is closed.
void HoldFile(int fd);
// Removes the regular file or link at the native `path` unless a descriptor holds it (HoldFile,
// in any process): false with errno set, EWOULDBLOCK when it is held.
bool RemoveUnheldFile(const std::string& path);

}  // namespace ovwin

#endif  // OV_WIN_SRC_INTERNAL_H_
