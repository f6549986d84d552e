#include <cstddef>
#include <cstdint>
#include <string>
#include "message/ini_plus.h"
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TIniPlus a;
  a.LoadStream(std::string(reinterpret_cast<const char*>(data), size), false);
  return 0;
}
