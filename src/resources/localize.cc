#include "resources/localize.h"

#include "resources/message_format.h"
#include "resources/resource_service.h"
#include "resources/sqlite_api.h"

namespace {

const int kBaseCharset = 936;
const int kBig5Charset = 950;

std::string LookupMessage(const std::string& code, int charset) {
  sqlite3* db = ResourceConnection("resource.cli");
  if (db == nullptr) return "";
  OvSqlite::Statement query(db, "select content from msgstrings where msgid = ? and charset = ?");
  query.BindText(1, code);
  query.BindInt(2, charset);
  return query.Step() ? query.ColumnText(0) : "";
}

// The text of `text` (a 936 text) in `charset` from `stringmap`; found false when there is none.
std::string LookupTranslation(const std::string& text, int charset, bool* found) {
  *found = false;
  sqlite3* db = ResourceConnection("resource.cli");
  if (db == nullptr) return "";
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

}  // namespace

std::string TranslateMessage(const std::string& key, int charset, bool with_code) {
  if (key.empty()) return "";
  EnsureResourceService();
  MessageKey parts = SplitMessageKey(key);
  std::string content = LookupMessage(parts.code, charset);
  // Whether a text exists decides the fallback, not the formatted result, so that a message
  // with parameters falls back as well.
  bool convert_to_big5 = false;
  if (content.empty() && charset != kBaseCharset) {
    content = LookupMessage(parts.code, kBaseCharset);
    convert_to_big5 = charset == kBig5Charset;
  }
  if (content.empty()) {
    // No text in any character set: show the code itself rather than nothing.
    return FormatMessageText(parts.code, parts);
  }
  std::string text = FormatMessageText(content, parts);
  if (with_code) text = parts.code + ": " + text;
  return convert_to_big5 ? GbToBig5(text) : text;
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

std::string Localize(const std::string& text, int charset, bool hide_code) {
  if (charset <= 0) {
    EnsureResourceService();
    charset = CurrentResourceCharset();
  }
  if (IsMessageKey(text)) return TranslateMessage(text, charset, !hide_code);
  return TranslateText(text, charset);
}
