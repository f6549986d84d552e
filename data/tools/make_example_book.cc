// Writes the example beneficiary file: the body lines of a UTF-8 source (lines starting with "# "
// are comments, the "#" line the header) converted to GBK and saved as a plain beneficiary
// business file through the finance library's own writer.
//   make_example_book SOURCE.txt TARGET.bef
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "finance_file.h"
#include "text_codec.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_example_book SOURCE TARGET\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string body;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.rfind("# ", 0) == 0) continue;
    body += line + "\r\n";
  }
  std::string gbk, error;
  if (!in.eof() || !ovfin::ConvertText(body, "UTF-8", "GBK", &gbk)) {
    std::cerr << argv[1] << ": cannot be read or converted to GBK\n";
    return 1;
  }
  ovfin::SaveRequest request{"BENEF", "020", gbk, "", {}};
  if (ovfin::SaveFile(argv[2], request, &error) != ovfin::Result::kOk) {
    std::cerr << argv[2] << ": " << error << "\n";
    return 1;
  }
  return 0;
}
