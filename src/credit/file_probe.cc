/*
 * Inspects a file through the Win32 API before anything reads it: it opens the file without
 * sharing and reports its 64-bit size and up to head_bytes of its start.
 */
#include "credit/file_probe.h"

#include <windows.h>

#include <vector>

FileProbe ProbeFile(const std::string& path, size_t head_bytes) {
  FileProbe probe;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return probe;
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  // GetFileSize returns the low 32 bits and stores the high 32 bits in high; the two are joined
  // into one 64-bit size.
  probe.size = (static_cast<uint64_t>(high) << 32) | low;
  std::vector<char> buffer(head_bytes);
  DWORD read = 0;
  // With head_bytes 0 no read is made and head stays empty, but the probe still counts as opened.
  bool ok = head_bytes == 0 ||
            ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr);
  CloseHandle(file);
  if (!ok) return probe;
  probe.head.assign(buffer.data(), read);
  probe.opened = true;
  return probe;
}

bool FileExistsAt(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
