#include "table_reads.h"

#include "message/ini.h"
#include "message/ini_plus.h"

namespace ovhost {
namespace {

TIni LoadTable(const std::string& table) {
  TIni ini;
  ini.LoadFromStream(table);
  return ini;
}

}  // namespace

std::string TableSection(const std::string& table, const std::string& section) {
  TIni ini = LoadTable(table);
  if (!ini.HasSection(section)) return "";
  std::string lines;
  for (const TIni::Pair& pair : ini.GetSection(section)) {
    lines += pair.first + "=" + pair.second + "\r\n";
  }
  return lines;
}

std::string TableValue(const std::string& table, const std::string& section,
                       const std::string& name) {
  return LoadTable(table).GetProperty(section, name);
}

std::string TableKey(const std::string& table, const std::string& section,
                     const std::string& value) {
  return LoadTable(table).GetKey(section, value);
}

std::string CityLookup(const std::string& table, const std::string& section,
                       const std::string& text) {
  TIni ini = LoadTable(table);
  if (ini.ContainsKey(section, text)) return ini.GetProperty(section, text);
  return ini.GetKey(section, text).empty() ? "" : text;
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
