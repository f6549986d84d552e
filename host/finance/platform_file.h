// Whole-file writes of the finance library through the platform's file API (CreateFileA,
// WriteFile, FlushFileBuffers, MoveFileExA), as the library does on the client's system.
#ifndef OV_HOST_FINANCE_PLATFORM_FILE_H_
#define OV_HOST_FINANCE_PLATFORM_FILE_H_

#include <string>

namespace ovfin {

// Writes `data` as the whole content of the native (UTF-8) `path`: a new temporary file beside it
// ("<name>.ovfin-XXXXXX", held open while it is written), flushed, then renamed over it in one
// step. False with a readable text (GBK) in `error` when any step fails; the previous file is
// then as it was and no temporary file is left.
bool WritePlatformFile(const std::string& path, const std::string& data, std::string* error);

// Removes the temporary files that saves of the native `path` left beside it when their process
// was killed: only names of WritePlatformFile's pattern for `path`, and only those no save holds
// open (the platform refuses to delete a file held for writing), so a save running in another
// process keeps its file.
void RemoveStaleTemporaries(const std::string& path);

// A new, empty file of the platform's temporary folder for a writer that needs a file name of its
// own (native path); "" when none can be made.
std::string NewScratchFile();

}  // namespace ovfin

#endif  // OV_HOST_FINANCE_PLATFORM_FILE_H_
