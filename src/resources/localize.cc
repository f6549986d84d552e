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
    // No text in any character set: show the code itself rather than nothing.
    return FormatMessageText(parts.code, parts);
  }
  std::string text = FormatMessageText(content, parts);
  if (with_code) text = parts.code + ": " + text;
  return text;
}

std::string TranslateText(const std::string& text, int charset) {
  if (text.empty() || charset == kBaseCharset) return text;
  EnsureResourceService();
  bool found = false;
  std::string translated = LookupTranslation(text, charset, &found);
  if (found && !translated.empty()) return translated;
  // Traditional Chinese is served from the base text when the databases hold no 950 row.
  return charset == kBig5Charset ? GbToBig5(text) : text;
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
