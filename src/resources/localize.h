// Translation of every text the module shows (message codes and literal Chinese texts).
#ifndef OV_RESOURCES_LOCALIZE_H_
#define OV_RESOURCES_LOCALIZE_H_

#include <string>

// Current character set (936, 950 or 437); initialises the resource service on first use.
// Raises EOvException("Get current charset failed.") when no resource directory is known.
int GetCurrentCharset();

// A message key (7 characters, or an 8th character that is a blank) becomes its message text,
// prefixed "CODE: " unless hide_code; any other text is translated from its Chinese base text.
// charset 0 means the current character set. Raises EOvException when the resource service
// cannot start ("找不到数据库", "路径有错").
std::string Localize(const std::string& text, int charset = 0, bool hide_code = false);

// A message key or base text as the user reads it: Localize without the code, or `text` itself
// when the resource service cannot answer. Never raises. An exception's message becomes a
// parameter of another message through it, since parameters are never translated.
std::string LocalizedText(const std::string& text);

// Forgets the texts read from the databases, which Localize otherwise keeps for the rest of the
// run; the resource service calls it whenever it is reset.
void ForgetLocalizedTexts();

std::string TranslateMessage(const std::string& key, int charset, bool with_code);
std::string TranslateText(const std::string& text, int charset);
std::string GbToBig5(const std::string& text);
std::string Big5ToGb(const std::string& text);

#endif  // OV_RESOURCES_LOCALIZE_H_
