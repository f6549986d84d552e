/*
 * Moves text across the boundary between GBK and the session's code page. Only a resource service
 * that starts with character set 950 converts, through GbToBig5 and Big5ToGb; anything else
 * returns the text unchanged. MustConvert checks the tables before it looks at the text, so a
 * Traditional Chinese session without readable tables raises even on pure ASCII.
 */
#include "resources/data_text.h"

#include "base/ov_exception.h"
#include "resources/charset_convert.h"
#include "resources/localize.h"
#include "resources/resource_service.h"

const char kMsgNoConversionTables[] = "OVCD350";

namespace {

const int kBig5Charset = 950;

bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Whether `text` must be converted; raises when it must and cannot be.
bool MustConvert(const std::string& text) {
  if (!ConvertsDataText()) return false;
  if (!ConversionTablesReadable()) throw EOvException(kMsgNoConversionTables);
  return !IsAscii(text);
}

}  // namespace

bool ConvertsDataText() {
  try {
    EnsureResourceService();
  } catch (const std::exception&) {
    return false;
  }
  return CurrentResourceCharset() == kBig5Charset;
}

std::string GbkToUserText(const std::string& gbk) { return MustConvert(gbk) ? GbToBig5(gbk) : gbk; }

std::string UserTextToGbk(const std::string& text) {
  return MustConvert(text) ? Big5ToGb(text) : text;
}

std::string TranslateGbkText(const std::string& gbk) {
  // An empty text returns before GetCurrentCharset is called, so it never starts the resource
  // service.
  if (gbk.empty()) return gbk;
  try {
    return TranslateText(gbk, GetCurrentCharset());
  } catch (const std::exception&) {
    return gbk;
  }
}

std::string TranslateBankText(const std::string& text) {
  if (!ConvertsDataText()) return TranslateGbkText(text);
  try {
    return TranslateGbkText(UserTextToGbk(text));
  } catch (const std::exception&) {
    return text;
  }
}
