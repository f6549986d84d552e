// What the fuzz targets share: texts built from the fuzzer's bytes that lean on what the module's
// text notations cut at, and the failure of a checked property.
#ifndef OV_FUZZ_FUZZ_SUPPORT_H_
#define OV_FUZZ_FUZZ_SUPPORT_H_

#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/ov_exception.h"

namespace ovfuzz {

// Pieces every notation must either carry or refuse: separators, comment and header marks, line
// breaks and their escape tokens, a zero byte and GBK characters whose trail byte is "\" or "|".
extern const std::vector<std::string> kTrickyPieces;

// The fuzzer's bytes as a string.
inline std::string AsText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A text of up to `max_pieces` pieces, each a tricky piece or a short run of the fuzzer's bytes.
std::string TrickyText(FuzzedDataProvider& input, int max_pieces);

// A record of up to `max_fields` fields whose keys are upper-case names or tricky texts, with
// tricky values.
std::map<std::string, std::string> TrickyRecord(FuzzedDataProvider& input, int max_fields);

// A fresh folder of this process ("<memory or temp folder>/ovfuzz_<name>_XXXXXX"), in memory
// where the system offers it, so that a target's files cost no disk; the folder and what is in it
// go when the process ends normally. Made once per process for each name.
const std::string& ProcessFolder(const std::string& name);

// Loads the library at `path` (a stand-in of the host's), or reports why it cannot and aborts.
HMODULE LoadLibraryOrAbort(const char* path);

// Reports a broken property with the texts involved (printable, escaped) and aborts, which
// libFuzzer reports as a crash with the input that caused it.
[[noreturn]] void Fail(const char* what, const std::string& first, const std::string& second = "");

// Requires `error` to be the writers' refusal of a field ("OVMF150  ;<key>").
void RequireNotCarried(const EOvException& error);

// Readable form of `text` for a report: printable ASCII as is, every other byte as \xNN.
std::string Printable(const std::string& text);

// `value` as a record-set text gives it back: line breaks travel as two tokens only, so a lone CR
// comes back as CR LF (the writers escape it with the CR LF token on purpose).
std::string AsReadBack(const std::string& value);

// The same for every value of `records`.
std::vector<std::map<std::string, std::string>> AsReadBack(
    const std::vector<std::map<std::string, std::string>>& records);

// Readable form of records, one line each ("{KEY=value, ...}"), for a report.
std::string Dump(const std::vector<std::map<std::string, std::string>>& records);

}  // namespace ovfuzz

#endif  // OV_FUZZ_FUZZ_SUPPORT_H_
