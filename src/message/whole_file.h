// Whole-file writes through the platform's file API (CreateFileA, WriteFile, FlushFileBuffers,
// MoveFileExA), for every file the module saves, so that no save goes around the platform.
#ifndef OV_MESSAGE_WHOLE_FILE_H_
#define OV_MESSAGE_WHOLE_FILE_H_

#include <string>

// Writes `data` as the whole content of the file at `path` (a client path): a new file beside it
// ("<path>.<six random characters>"), flushed, then renamed over `path` in one step, so a reader
// finds the old content or the new, never a mixture. Answers false when any step fails, with
// GetLastError saying why (ERROR_DISK_FULL, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ...);
// the previous file is then as it was and no new file is left.
bool ReplaceWholeFile(const std::string& path, const std::string& data);

// Writes `data` to `path`, which must not exist yet (an existing name, or a link in its place, is
// never followed). Answers false when any step fails, with GetLastError saying why
// (ERROR_FILE_EXISTS when the name is taken); a partly written file is removed.
bool WriteNewWholeFile(const std::string& path, const std::string& data);

#endif  // OV_MESSAGE_WHOLE_FILE_H_
