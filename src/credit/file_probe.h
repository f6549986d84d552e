// What a file offered for reading looks like before it is read: whether it can be opened, its
// size and its first bytes. Files from outside are refused for their size or kind before a
// library reads them whole.
#ifndef OV_CREDIT_FILE_PROBE_H_
#define OV_CREDIT_FILE_PROBE_H_

#include <cstdint>
#include <string>

struct FileProbe {
  bool opened = false;  // the file exists and can be read
  uint64_t size = 0;    // its length in bytes
  std::string head;     // its first bytes, at most as many as asked for
};

// Opens the file at the client path `path` through the platform's file API and reads at most
// `head_bytes` of it. A file that cannot be opened answers `opened` false. Never raises.
FileProbe ProbeFile(const std::string& path, size_t head_bytes);

// True when a file exists at the client path `path` (a folder does not count).
bool FileExistsAt(const std::string& path);

#endif  // OV_CREDIT_FILE_PROBE_H_
