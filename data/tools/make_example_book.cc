// Writes an example business file: the body lines of a UTF-8 source (lines starting with "# "
// are comments, the "#" line the header) converted to GBK and saved through the finance
// library's own writer, as a beneficiary file by default, or of KIND (the L/C drafts: "CREDIT"),
// sealed with KEY when one is given (the host's general file key of an encrypted kind).
//   make_example_book SOURCE.txt TARGET [KIND [KEY]]
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "finance_file.h"
#include "text_codec.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::cerr << "usage: make_example_book SOURCE TARGET [KIND [KEY]]\n";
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
  std::string kind = argc > 3 ? argv[3] : "BENEF";
  std::string key = argc > 4 ? argv[4] : "";
  ovfin::SaveRequest request{kind, "020", gbk, key, {}};
  if (ovfin::SaveFile(argv[2], request, &error) != ovfin::Result::kOk) {
    std::cerr << argv[2] << ": " << error << "\n";
    return 1;
  }
  return 0;
}
