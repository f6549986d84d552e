/*
 * Turns the platform's GBK base texts into the session's code page. Translate and Message read
 * rows from resource.cli through Lookup, which opens the database read-only for each query. Under
 * 950 both go through GbToBig5, which indexes the table read once by the constructor. SessionTexts
 * keeps one shared instance.
 */
#include "host_texts.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host_language.h"

namespace ovhost {

namespace {

constexpr int kBaseCharset = 936;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The cell of a GBK pair in the GB to Big5 table, or -1 for a pair the table does not cover.
long GbCell(unsigned char lead, unsigned char trail) {
  if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE || trail == 0x7F) return -1;
  // There are 190 trail bytes per lead (0x40 to 0xFE without 0x7F), and each cell holds two bytes:
  // lead 0x82 with trail 0x80 gives (190 + 63) * 2 = 506.
  return ((lead - 0x81) * 190L + (trail < 0x80 ? trail - 0x40 : trail - 0x41)) * 2;
}

// "名称(&N)" -> "名称" and "(&N)"; false without a trailing access key.
bool SplitAccessKey(const std::string& text, std::string* base, std::string* key) {
  // At least one byte must precede the four-byte key: "Abc(&N)" splits into "Abc" and "(&N)",
  // while a bare "(&N)" is refused.
  if (text.size() < 5 || text.compare(text.size() - 4, 2, "(&") != 0 || text.back() != ')') {
    return false;
  }
  *base = text.substr(0, text.size() - 4);
  *key = text.substr(text.size() - 4);
  return true;
}

}  // namespace

HostTexts::HostTexts(std::string sysdata_dir, UINT code_page)
    : database_(sysdata_dir + "/resource.cli"), code_page_(code_page) {
  // Only 950 reads the table; other code pages leave it empty.
  if (code_page_ == 950) gb_to_big5_ = ReadFile(sysdata_dir + "/GBToBig5.dat");
}

std::string HostTexts::Lookup(const std::string& sql, const std::string& key, int charset) const {
  sqlite3* db = nullptr;
  std::string found;
  if (sqlite3_open_v2(database_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(query, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) ==
            SQLITE_OK &&
        sqlite3_bind_int(query, 2, charset) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(query, 0);
      if (text) found.assign(reinterpret_cast<const char*>(text));
    }
    sqlite3_finalize(query);
  }
  // The connection is closed even after a failed open; an empty result also covers no row or NULL
  // content.
  sqlite3_close(db);
  return found;
}

std::string HostTexts::Translate(const std::string& gbk) const {
  // Under 936 the base text already is the session's text.
  if (gbk.empty() || code_page_ == kBaseCharset) return gbk;
  if (code_page_ == 950) return GbToBig5(gbk);
  const std::string translated = Lookup(
      "select b.content from stringmap a join stringmap b on b.stringid = a.stringid "
      "where a.content = ? and a.charset = 936 and b.charset = ?",
      gbk, static_cast<int>(code_page_));
  if (!translated.empty()) return translated;
  std::string base, key;
  if (SplitAccessKey(gbk, &base, &key)) {
    const std::string without = Translate(base);
    // The key is appended only when the base changed; otherwise the whole original comes back.
    if (without != base) return without + key;
  }
  return gbk;
}

std::string HostTexts::Message(const std::string& code,
                               const std::vector<std::string>& parameters) const {
  const char* const kSql = "select content from msgstrings where msgid = ? and charset = ?";
  // Under 950 there is no lookup of its own: the 936 row is converted instead.
  std::string text = code_page_ == 950 ? "" : Lookup(kSql, code, static_cast<int>(code_page_));
  if (text.empty()) {
    text = Lookup(kSql, code, kBaseCharset);
    if (code_page_ == 950) text = GbToBig5(text);
  }
  if (text.empty()) {
    // Without the databases the code and its parameters still say what happened.
    text = code;
    for (const std::string& parameter : parameters) text += " ;" + parameter;
    return text;
  }
  // Only %0 to %9 are filled. The search resumes past the inserted text, so a parameter containing
  // its own mark is not replaced again.
  for (size_t i = 0; i < parameters.size() && i < 10; ++i) {
    const std::string mark = "%" + std::to_string(i);
    for (size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + parameters[i].size())) {
      text.replace(at, mark.size(), parameters[i]);
    }
  }
  return text;
}

std::string HostTexts::GbToBig5(const std::string& gbk) const {
  std::string out;
  for (size_t i = 0; i < gbk.size(); ++i) {
    const auto lead = static_cast<unsigned char>(gbk[i]);
    const long cell =
        i + 1 < gbk.size() ? GbCell(lead, static_cast<unsigned char>(gbk[i + 1])) : -1;
    // The last byte, or a pair outside the table's range, is copied as a single byte.
    if (cell < 0) {
      out += gbk[i];
      continue;
    }
    const auto at = static_cast<size_t>(cell);
    // A cell beyond the table, or one that is all zero, keeps the GBK pair.
    if (at + 1 < gb_to_big5_.size() && (gb_to_big5_[at] != 0 || gb_to_big5_[at + 1] != 0)) {
      out.append(gb_to_big5_, at, 2);
    } else {
      out.append(gbk, i, 2);
    }
    ++i;
  }
  return out;
}

const HostTexts& SessionTexts() {
  // The instance is built on the first call only, so later code page changes do not reach it.
  static const HostTexts texts(std::filesystem::path(ResourceDatabasePath()).parent_path().string(),
                               GetACP());
  return texts;
}

}  // namespace ovhost
