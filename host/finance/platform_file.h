// Whole-file writes of the finance library through the platform's file API (CreateFileA,
// WriteFile, FlushFileBuffers, MoveFileExA), as the library does on the client's system.
#ifndef OV_HOST_FINANCE_PLATFORM_FILE_H_
#define OV_HOST_FINANCE_PLATFORM_FILE_H_

#include <string>

namespace ovfin {

// Writes `data` as the whole content of the native (UTF-8) `path`: a new temporary file beside it
// ("<name>.XXXXXX"), flushed, then renamed over it in one step. False with a readable text (GBK)
// in `error` when any step fails; the previous file is then as it was and no temporary file is
// left.
bool WritePlatformFile(const std::string& path, const std::string& data, std::string* error);

// A new, empty file of the platform's temporary folder for a writer that needs a file name of its
// own (native path); "" when none can be made.
std::string NewScratchFile();

}  // namespace ovfin

#endif  // OV_HOST_FINANCE_PLATFORM_FILE_H_
