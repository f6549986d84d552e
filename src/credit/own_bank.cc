#include "credit/own_bank.h"

#include "base/ov_exception.h"
#include "refdata/sys_property.h"
#include "resources/data_text.h"

const char kOwnBankSection[] = "OWNBANK";

namespace {

// Upper-cases ASCII letters only: the bytes of a double-byte GBK character are never touched
// as letters, since their lead byte is above 0x7F and their trail byte follows it.
std::string UpperAscii(const std::string& text) {
  std::string upper;
  upper.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80 && i + 1 < text.size()) {
      upper += text.substr(i, 2);
      ++i;
      continue;
    }
    upper += static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
  }
  return upper;
}

// Finds `needle` in `haystack` at a character boundary (never inside a double-byte character).
bool ContainsAtBoundary(const std::string& haystack, const std::string& needle) {
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    if (haystack.compare(i, needle.size(), needle) == 0) return true;
    if (static_cast<unsigned char>(haystack[i]) >= 0x80) ++i;
  }
  return false;
}

}  // namespace

std::vector<std::string> OwnBankNames() {
  if (g_SysProperty == nullptr) throw EOvException("OVFR036");
  std::vector<std::string> names;
  for (const auto& [key, value] : g_SysProperty->GetSysParam(kOwnBankSection)) {
    if (value.empty()) continue;
    names.push_back(value);
    // The parameters are GBK; what the person typed or a file held is in the user's code page.
    const std::string shown = GbkToUserText(value);
    if (shown != value) names.push_back(shown);
  }
  return names;
}

bool NamesOwnBank(const std::string& bank_text, const std::vector<std::string>& names) {
  std::string text = UpperAscii(bank_text);
  for (const std::string& name : names) {
    if (!name.empty() && ContainsAtBoundary(text, UpperAscii(name))) return true;
  }
  return false;
}
