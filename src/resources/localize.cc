#include "resources/localize.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "resources/message_format.h"
#include "resources/resource_service.h"
#include "resources/sqlite_api.h"

namespace {

const int kBaseCharset = 936;
const int kBig5Charset = 950;

// The texts of the resource databases do not change while the module runs, so each one is read
// once per character set and kept until the resource service is reset (ForgetLocalizedTexts),
// which is when the databases or the language may change. Keys: the character set, a zero byte,
// the code or base text.
struct TextCache {
  std::mutex mutex;
  std::unordered_map<std::string, std::string> messages;
  std::unordered_map<std::string, std::pair<bool, std::string>> translations;
};

// Literal texts come from the module's code, but a caller may also pass a text it received; the
// translations kept are bounded so that such texts cannot grow the cache without end.
const size_t kMaxKeptTranslations = 20000;

TextCache& Cache() {
  static TextCache cache;
  return cache;
}

std::string CacheKey(int charset, const std::string& text) {
  std::string key = std::to_string(charset);
  key += '\0';
  key += text;
  return key;
}

std::string ReadMessage(sqlite3* db, const std::string& code, int charset) {
  OvSqlite::Statement query(db, "select content from msgstrings where msgid = ? and charset = ?");
  query.BindText(1, code);
  query.BindInt(2, charset);
  return query.Step() ? query.ColumnText(0) : "";
}

std::string LookupMessage(const std::string& code, int charset) {
  TextCache& cache = Cache();
  const std::string key = CacheKey(charset, code);
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto found = cache.messages.find(key);
    if (found != cache.messages.end()) return found->second;
  }
  sqlite3* db = ResourceConnection("resource.cli");
  // A database that cannot be reached now is not remembered as having no text.
  if (db == nullptr) return "";
  std::string content = ReadMessage(db, code, charset);
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.messages.emplace(key, content);
  return content;
}

// The text of `text` (a 936 text) in `charset` from `stringmap`; found false when there is none.
std::string ReadTranslation(sqlite3* db, const std::string& text, int charset, bool* found) {
  *found = false;
  OvSqlite::Statement id_query(
      db, "select stringid from stringmap where       content= ? and charset = 936");
  id_query.BindText(1, text);
  if (!id_query.Step()) return "";
  std::string id = id_query.ColumnText(0);
  OvSqlite::Statement text_query(
      db, "select content from stringmap where       stringid = ? and charset = ?");
  text_query.BindText(1, id);
  text_query.BindInt(2, charset);
  if (!text_query.Step()) return "";
  *found = true;
  return text_query.ColumnText(0);
}

std::string LookupTranslation(const std::string& text, int charset, bool* found) {
  TextCache& cache = Cache();
  const std::string key = CacheKey(charset, text);
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto kept = cache.translations.find(key);
    if (kept != cache.translations.end()) {
      *found = kept->second.first;
      return kept->second.second;
    }
  }
  *found = false;
  sqlite3* db = ResourceConnection("resource.cli");
  if (db == nullptr) return "";
  std::string translated = ReadTranslation(db, text, charset, found);
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.translations.size() >= kMaxKeptTranslations) cache.translations.clear();
  cache.translations.emplace(key, std::make_pair(*found, translated));
  return translated;
}

}  // namespace

std::string TranslateMessage(const std::string& key, int charset, bool with_code) {
  if (key.empty()) return "";
  EnsureResourceService();
  MessageKey parts = SplitMessageKey(key);
  std::string content = LookupMessage(parts.code, charset);
  // Whether a text exists decides the fallback, not the formatted result, so that a message
  // with parameters falls back as well. The message text is converted before it is filled: the
  // parameters are already in the caller's character set and must not be converted again.
  if (content.empty() && charset != kBaseCharset) {
    content = LookupMessage(parts.code, kBaseCharset);
    if (charset == kBig5Charset) content = GbToBig5(content);
  }
  if (content.empty()) {
    // A code followed by a text rather than parameters is no message of ours but a text in the
    // shape of one, such as the bank's "CSLC002 该申请已不在待审批状态": translated as a text.
    if (parts.params.empty() && !parts.padding.empty()) return TranslateText(key, charset);
    // No text in any character set: show the code itself rather than nothing.
    return FormatMessageText(parts.code, parts);
  }
  std::string text = FormatMessageText(content, parts);
  if (with_code) text = parts.code + ": " + text;
  return text;
}

namespace {

// The base text in `charset` from its own row; found false when the databases hold none.
std::string TranslatedRow(const std::string& text, int charset, bool* found) {
  std::string translated = LookupTranslation(text, charset, found);
  *found = *found && !translated.empty();
  return translated;
}

// Traditional Chinese is served from the base text when the databases hold no 950 row.
std::string Converted(const std::string& text, int charset) {
  return charset == kBig5Charset ? GbToBig5(text) : text;
}

// Length of a leading result code such as the bank's "CSLC001 " (letters, digits, one blank);
// 0 when the text does not start with one.
size_t CodePrefixLength(const std::string& text) {
  size_t letters = 0;
  while (letters < text.size() && text[letters] >= 'A' && text[letters] <= 'Z') ++letters;
  size_t end = letters;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (letters < 2 || end == letters || end >= text.size() || text[end] != ' ') return 0;
  return end + 1;
}

// True when [begin, end) of `text` starts and ends at character boundaries (a GBK double-byte
// character's trail byte can look like ASCII).
bool IsWholeCharacters(const std::string& text, size_t begin, size_t end) {
  size_t i = begin;
  while (i < end) i += static_cast<unsigned char>(text[i]) >= 0x81 ? 2 : 1;
  return i == end;
}

// A text with no row of its own that is a known text followed by data ("非法文件：" and a path,
// the bank's "CSLC001 申请不存在：" and a number): the code is kept, the known part translated and
// the data after its "：" converted, or a trailing ASCII number or reference kept. Empty when no
// such split has a row.
std::string TranslatedParts(const std::string& text, int charset) {
  const std::string kColon = "\xA3\xBA";  // "：" in GBK
  const size_t code = CodePrefixLength(text);
  for (size_t i = code; i + 1 < text.size();) {
    if (text.compare(i, kColon.size(), kColon) == 0) {
      const size_t head = i + kColon.size();
      bool found = false;
      std::string translated = TranslatedRow(text.substr(code, head - code), charset, &found);
      if (found) return text.substr(0, code) + translated + Converted(text.substr(head), charset);
    }
    i += static_cast<unsigned char>(text[i]) >= 0x81 ? 2 : 1;
  }
  // A known text followed by a number or reference ("...申请KVRLC0001").
  size_t data = text.size();
  while (data > code && text[data - 1] > ' ' && static_cast<unsigned char>(text[data - 1]) < 0x80) {
    --data;
  }
  if (data < text.size() && data > code && IsWholeCharacters(text, code, data)) {
    bool found = false;
    std::string translated = TranslatedRow(text.substr(code, data - code), charset, &found);
    if (found) return text.substr(0, code) + translated + text.substr(data);
  }
  if (code == 0) return "";
  bool found = false;
  std::string translated = TranslatedRow(text.substr(code), charset, &found);
  return found ? text.substr(0, code) + translated : "";
}

}  // namespace

std::string TranslateText(const std::string& text, int charset) {
  if (text.empty() || charset == kBaseCharset) return text;
  EnsureResourceService();
  bool found = false;
  std::string translated = TranslatedRow(text, charset, &found);
  if (found) return translated;
  translated = TranslatedParts(text, charset);
  if (!translated.empty()) return translated;
  return Converted(text, charset);
}

void ForgetLocalizedTexts() {
  TextCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.messages.clear();
  cache.translations.clear();
}

std::string Localize(const std::string& text, int charset, bool hide_code) {
  if (charset <= 0) {
    EnsureResourceService();
    charset = CurrentResourceCharset();
  }
  if (IsMessageKey(text)) return TranslateMessage(text, charset, !hide_code);
  return TranslateText(text, charset);
}

std::string LocalizedText(const std::string& text) {
  try {
    return Localize(text, 0, true);
  } catch (const std::exception&) {
    return text;
  }
}
