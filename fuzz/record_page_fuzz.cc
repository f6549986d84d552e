// Template substitution of record pages (FillPlaceholders). The input is cut at its first zero
// byte into a template body and tricky record values. Any body fills without failing; a body
// without "<" comes back unchanged; a lone placeholder "<@KEY>" of an ordinary key becomes the
// escaped value, which holds no markup character.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "print/display_keys.h"
#include "print/record_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = ovfuzz::AsText(data, size);
  const std::string::size_type cut = input.find('\0');
  const std::string body = input.substr(0, cut);
  FuzzedDataProvider values(data + (cut == std::string::npos ? size : cut + 1),
                            cut == std::string::npos ? 0 : size - cut - 1);
  Record record = {{"NOTE", ovfuzz::TrickyText(values, 6)},
                   {"C_BIL", ovfuzz::TrickyText(values, 4)}};
  record[ovfuzz::TrickyText(values, 2)] = ovfuzz::TrickyText(values, 4);

  const std::string filled = FillPlaceholders(body, record);
  if (body.find('<') == std::string::npos && filled != body) {
    ovfuzz::Fail("a body without placeholders changed", body, filled);
  }
  const std::string escaped = FillPlaceholders("<@NOTE>", record);
  if (escaped != HtmlEscape(record["NOTE"]) ||
      escaped.find_first_of("<>\"'") != std::string::npos) {
    ovfuzz::Fail("a placeholder did not become the escaped value", record["NOTE"], escaped);
  }
  DefaultRecordTable(record);
  return 0;
}
