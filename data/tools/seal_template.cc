// Builds a page template for the host's "formats\" folder: the UTF-8 source converted to GBK and
// encrypted as the module's encrypted text files are (the length-preserving cipher of the host
// cryptography library under the module's file key).
//
//   ov_seal_template KEY SOURCE.html OUTPUT
#include <ovwin.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "primitives.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: ov_seal_template KEY SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string gbk;
  if (!in.good() && !in.eof()) {
    std::cerr << argv[2] << ": cannot read\n";
    return 1;
  }
  if (!OvTryUtf8ToCodePage(936, utf8, &gbk)) {
    std::cerr << argv[2] << ": a character has no GBK form\n";
    return 1;
  }
  std::string sealed;
  std::string error;
  if (!ovcrypt::SymkeyCipher(argv[1], gbk, &sealed, &error)) {
    std::cerr << argv[2] << ": " << error << "\n";
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(sealed.data(), static_cast<std::streamsize>(sealed.size()));
  if (!out) {
    std::cerr << argv[3] << ": cannot write\n";
    return 1;
  }
  return 0;
}
