#include "table_reads.h"

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "message/ini.h"
#include "message/ini_plus.h"

namespace ovhost {
namespace {

// How many parsed tables are kept: the code tables a list reads for every row (currencies,
// banks, states) and a few more.
constexpr size_t kParsedTablesKept = 8;

// `table` parsed, kept by its text: a list of a thousand rows looks up a few codes per row, and
// parsing the table each time cost more than the rest of the list. A table written anew has a
// new text and is parsed again. Any thread.
std::shared_ptr<const TIni> LoadTable(const std::string& table) {
  static std::mutex mutex;
  static std::deque<std::pair<std::string, std::shared_ptr<const TIni>>> kept;  // newest first
  std::lock_guard<std::mutex> lock(mutex);
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->first != table) continue;
    auto hit = *it;
    kept.erase(it);
    kept.push_front(hit);
    return hit.second;
  }
  auto ini = std::make_shared<TIni>();
  ini->LoadFromStream(table);
  kept.emplace_front(table, ini);
  if (kept.size() > kParsedTablesKept) kept.pop_back();
  return ini;
}

}  // namespace

std::string TableSection(const std::string& table, const std::string& section) {
  TIni ini = *LoadTable(table);
  if (!ini.HasSection(section)) return "";
  std::string lines;
  for (const TIni::Pair& pair : ini.GetSection(section)) {
    lines += pair.first + "=" + pair.second + "\r\n";
  }
  return lines;
}

std::string TableValue(const std::string& table, const std::string& section,
                       const std::string& name) {
  return LoadTable(table)->GetProperty(section, name);
}

std::string TableKey(const std::string& table, const std::string& section,
                     const std::string& value) {
  return LoadTable(table)->GetKey(section, value);
}

std::string CityLookup(const std::string& table, const std::string& section,
                       const std::string& text) {
  std::shared_ptr<const TIni> ini = LoadTable(table);
  if (ini->ContainsKey(section, text)) return ini->GetProperty(section, text);
  return ini->GetKey(section, text).empty() ? "" : text;
}

std::string RecordSetSection(const std::string& record_set, const std::string& section) {
  TIniPlus set;
  set.LoadStream(record_set, false);
  if (!set.IsSectionExist(section)) return "";
  std::string lines;
  int size = set.GetSectionSize(section);
  for (int i = 0; i < size; ++i) {
    TIniPlus::Record record;
    set.GetProperty(record, section, i);
    lines += set.ToString(record, " ;", true) + "\r\n";
  }
  return lines;
}

}  // namespace ovhost
