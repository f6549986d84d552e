// Text crossing the module's boundaries. The bank, the business files, the contents document,
// the page templates and the host context hold GBK whatever the user's language; the module holds
// and shows text in the user's code page: Big5 in a Traditional Chinese session (character set
// 950), GBK otherwise (an English session shows GBK as the platform's display code page does).
// Each boundary converts once, with the host's GB/Big5 tables (GbToBig5, Big5ToGb).
#ifndef OV_RESOURCES_DATA_TEXT_H_
#define OV_RESOURCES_DATA_TEXT_H_

#include <string>

// The message code raised when a Traditional Chinese session cannot read the conversion tables.
extern const char kMsgNoConversionTables[];  // "OVCD350"

// True when text crosses converted: the user's character set is 950. A resource service that
// cannot start converts nothing.
bool ConvertsDataText();

// GBK text in the user's code page, and the user's text in GBK. Unchanged unless
// ConvertsDataText(); then raise EOvException(kMsgNoConversionTables) when the tables cannot be
// read, rather than let Big5 bytes pass for GBK or the other way round.
std::string GbkToUserText(const std::string& gbk);
std::string UserTextToGbk(const std::string& text);

// A GBK text of the host or the bank that names something (a code-table name, a business mode's
// alias) as the user reads it: translated when the databases hold a row for it (or for its known
// part, see TranslateText), else in the user's code page. Never raises; the text as it stands
// when the resource service cannot answer.
std::string TranslateGbkText(const std::string& gbk);
// The same for such a text that already crossed into the user's code page (the bank's error
// texts and step names in an answer).
std::string TranslateBankText(const std::string& text);

#endif  // OV_RESOURCES_DATA_TEXT_H_
