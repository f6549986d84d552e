// The business-file layout of the finance library: a short text header followed by the body,
// plain or sealed with AES-256-GCM.
//
// Every operation takes a native (Linux, UTF-8) path and reports a Result plus a readable error
// text (GBK, the client's code page). A save never destroys the previous file: it writes a
// temporary file beside the target and renames it over the target only once it is complete.
#ifndef OV_HOST_FINANCE_FINANCE_FILE_H_
#define OV_HOST_FINANCE_FINANCE_FILE_H_

#include <map>
#include <string>

namespace ovfin {

enum class Result {
  kOk,             // "000"
  kBadArgument,    // "101"
  kOpenFailed,     // "102" the file cannot be opened or read
  kNotFinanceFile, // "103" no valid header
  kTruncated,      // "104" the body is shorter or longer than the header says
  kAuthFailed,     // "105" wrong key, or the file was altered
  kKeyRequired,    // "106" an encrypted file was read or written without a key
  kWriteFailed,    // "107" the new file could not be written; the old one is unchanged
};

// Three-digit result code as the module sees it ("000" is success).
const char* ResultCode(Result result);

// What a save writes.
struct SaveRequest {
  std::string kind;     // file kind, stored as TYPE
  std::string version;  // library header field "#VER"
  std::string body;     // the body text, any bytes
  std::string key;      // empty: plain file; otherwise the text the AES key is derived from
  // Further header fields of the caller (a name none of the library's own, names and values
  // without CR, LF or "="), readable with ReadHeaderField without the key and authenticated with
  // the rest of the header of a sealed file.
  std::map<std::string, std::string> fields;
};

// Writes `request` to `path` (temporary file + rename).
Result SaveFile(const std::string& path, const SaveRequest& request, std::string* error);

// Reads the body of `path`. An encrypted file needs the key it was written with; with a key
// given, a plain file is refused ("105"), so a sealed file cannot be swapped for a plain one.
// On failure `body` is left empty.
Result LoadFile(const std::string& path, const std::string& key, std::string* body,
                std::string* error);

// Writes `data` as the whole content of `path`: a temporary file beside it, flushed, then renamed
// over it. A failure leaves the previous file and no temporary file.
Result WriteFileAtomically(const std::string& path, const std::string& data, std::string* error);

// Reads the whole content of `path` into `data`; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* data);

// Reads one header field ("#VER", "TYPE", "MODE", ...) without the key.
Result ReadHeaderField(const std::string& path, const std::string& field, std::string* value,
                       std::string* error);

}  // namespace ovfin

#endif  // OV_HOST_FINANCE_FINANCE_FILE_H_
