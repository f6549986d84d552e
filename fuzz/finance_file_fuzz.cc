// The finance stand-in's business-file layout, plain and sealed. First byte even: the rest is a
// file's content, read with no key, with a key and for a header field; every answer is a result
// code, and a file read successfully holds exactly the body its header announces. First byte
// odd: a body (any bytes) saved plain or sealed reads back unchanged, with the wrong key refused.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "finance_file.h"
#include "fuzz_support.h"

namespace {

// A file of this process in a fresh folder.
const std::string& FilePath() {
  static const std::string path = ovfuzz::ProcessFolder("finance") + "/file.elc";
  return path;
}

void WriteContent(const std::string& content) {
  FILE* file = std::fopen(FilePath().c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

// The header's digits may carry leading zeros: "049" announces 49 bytes.
std::string WithoutLeadingZeros(const std::string& digits) {
  const std::string::size_type first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest = ovfuzz::AsText(data + 1, size - 1);
  std::string body;
  std::string error;
  if ((data[0] & 1) == 0) {
    WriteContent(rest);
    for (const char* key : {"", "general-key"}) {
      const ovfin::Result result = ovfin::LoadFile(FilePath(), key, &body, &error);
      if (result != ovfin::Result::kOk && !body.empty()) {
        ovfuzz::Fail("a refused file left a body", rest, body);
      }
      std::string announced;
      if (result == ovfin::Result::kOk &&
          (ovfin::ReadHeaderField(FilePath(), "SIZE", &announced, &error) != ovfin::Result::kOk ||
           WithoutLeadingZeros(announced) != std::to_string(body.size()))) {
        ovfuzz::Fail("a file was read with another size than its header says", rest, announced);
      }
    }
    std::string value;
    ovfin::ReadHeaderField(FilePath(), "TYPE", &value, &error);
    return 0;
  }
  // Sealing derives its key with many rounds: a sealed save every few inputs keeps the run fast.
  const bool sealed = (data[0] & 0x0E) == 0;
  ovfin::SaveRequest request;
  request.kind = "CREDIT";
  request.version = "020";
  request.body = rest;
  request.key = sealed ? "general-key" : "";
  if (ovfin::SaveFile(FilePath(), request, &error) != ovfin::Result::kOk) {
    ovfuzz::Fail("a body could not be saved", rest, error);
  }
  if (ovfin::LoadFile(FilePath(), request.key, &body, &error) != ovfin::Result::kOk ||
      body != rest) {
    ovfuzz::Fail("a saved body reads back differently", rest, body);
  }
  if (sealed && ovfin::LoadFile(FilePath(), "other-key", &body, &error) == ovfin::Result::kOk) {
    ovfuzz::Fail("a sealed file opened with another key", rest);
  }
  return 0;
}
