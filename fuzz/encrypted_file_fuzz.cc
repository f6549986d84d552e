// The module's encrypted text files (ReadOvEncryptedFile, WriteOvEncryptedFile) over the host
// cryptography library stand-in. First byte even: the rest is a file's bytes; reading answers
// plausible text or raises EOvException. First byte odd: the rest is content; the writer either
// refuses it with EOvException or the reader gives it back unchanged.
#include <ovwin.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "crypto/ov_crypt.h"
#include "fuzz_support.h"

namespace {

struct Host {
  std::string path;
  std::unique_ptr<TOvCrypt> crypt;
};

// A platform root of this process and the module's cryptography instance, made once.
Host& TheHost() {
  static Host* host = [] {
    // In memory where the system offers it: every save is flushed to its disk.
    const std::string& root = ovfuzz::ProcessFolder("crypt");
    OvSetPlatformRoot(root);
    HMODULE library = ovfuzz::LoadLibraryOrAbort(OV_FUZZ_CRYPT_LIBRARY);
    Host* made = new Host{root + "/file.dat", std::make_unique<TOvCrypt>(library, "OvFuzz")};
    g_OvCrypt = made->crypt.get();
    return made;
  }();
  return *host;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Host& host = TheHost();
  const std::string rest = ovfuzz::AsText(data + 1, size - 1);
  std::string content;
  if ((data[0] & 1) == 0) {
    WriteBytes(host.path, rest);
    try {
      ReadOvEncryptedFile(host.path, content);
    } catch (const EOvException&) {
      return 0;
    }
    if (!IsPlausibleText(content)) ovfuzz::Fail("an implausible file was read", rest, content);
    return 0;
  }
  try {
    WriteOvEncryptedFile(host.path, rest);
  } catch (const EOvException&) {
    return 0;
  }
  try {
    ReadOvEncryptedFile(host.path, content);
  } catch (const EOvException& error) {
    ovfuzz::Fail("the reader refused what the writer accepted", rest, error.Message());
  }
  if (content != rest) ovfuzz::Fail("the content read back differs", rest, content);
  return 0;
}
