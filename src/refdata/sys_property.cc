/*
 * Answers the module's lookups in the host's parameter tables. Each public member picks a table
 * key and a section, asks SysCommand for a value, a key, a whole section or a record set, and then
 * converts what comes back. Code-list names go through the translation service (Shown, NameIn).
 * Province, city and symbol text only changes code page (Data, UserTextToGbk). A reverse lookup by
 * code-list name tries the table's own text first and then each translated form. Nothing is kept
 * between calls, so every lookup costs at least one host operation.
 */
#include "refdata/sys_property.h"

#include "base/numeric_text.h"
#include "hostlink/sys_command.h"
#include "message/ini.h"
#include "resources/data_text.h"
#include "resources/localize.h"

namespace {

// Each key names a whole table; the section argument of each host call picks a part of it.
constexpr char kSysParam[] = "SYS:PROP:SYSPARAM";
constexpr char kNewHostParam[] = "SYS:PROP:NEWHOSTPARAM";
constexpr char kCity[] = "SYS:PROP:CITY";
constexpr char kNewCity[] = "SYS:PROP:NEWCITY";
constexpr char kLc[] = "SYS:PROP:LC";
constexpr char kRepDescript[] = "SYS:PROP:REPDESCRIPT";
constexpr char kRepContent[] = "SYS:PROP:REPCONTENT";
// The section of the LC record set that CurrencyField searches.
constexpr char kCurrencySection[] = "CURRENCY";

// ValueOf goes from key to stored value and KeyOf from stored value to key, so the value given to
// KeyOf must match the table's GBK bytes exactly.
std::string ValueOf(const char* table, const char* section, const std::string& key) {
  return SysCommand::TableValue(table, section, key);
}

std::string KeyOf(const char* table, const char* section, const std::string& value) {
  return SysCommand::TableKey(table, section, value);
}

TSysProperty::NameMap SectionMap(const char* table, const std::string& section) {
  // The host answers the section's "key=value" lines; the key/value parser reads them.
  TIni ini;
  ini.LoadFromStream("[" + section + "]\r\n" + SysCommand::ReadTableSection(table, section));
  // The result is an empty map when the parse finds no section of that name, so callers can
  // iterate without checking.
  return ini.HasSection(section) ? ini.GetSectionAsProperty(section) : TSysProperty::NameMap();
}

// The old and new city tables share one layout; only the table key differs.
const char* CityTable(bool new_host) { return new_host ? kNewCity : kCity; }

// A name of a code list in `charset` through the translation service (English rows, Traditional
// Chinese by conversion); the GBK name itself when the service cannot answer.
std::string NameIn(const std::string& gbk_name, int charset) {
  // An empty name has nothing to translate and is returned without calling the service.
  if (gbk_name.empty()) return gbk_name;
  try {
    // A charset of 0 or below means the current user's charset, which is why CodeOfName passes 0
    // first.
    return TranslateText(gbk_name, charset > 0 ? charset : GetCurrentCharset());
  } catch (const std::exception&) {
    return gbk_name;
  }
}

// The name as the user reads it.
std::string Shown(const std::string& gbk_name) { return TranslateGbkText(gbk_name); }

// The code of a name as shown in any of the three languages (a draft written in another
// session keeps the names that session showed), or as the table has it.
std::string CodeOfName(const char* table, const char* section, const std::string& name) {
  if (name.empty()) return "";
  // A name already in the table's GBK form matches directly, with a single host call.
  std::string code = KeyOf(table, section, name);
  if (!code.empty()) return code;
  // Otherwise every entry of the section is translated into the current charset and then 936, 950
  // and 437, and the first match in key order wins. Each entry can cost four translations.
  for (const auto& [key, value] : SectionMap(table, section)) {
    for (int charset : {0, 936, 950, 437}) {
      if (NameIn(value, charset) == name) return key;
    }
  }
  // Neither form matched, so the caller gets "", just as for an unknown code.
  return "";
}

// Province and city names are data: GBK in the tables, the user's code page in the module.
std::string Data(const std::string& gbk) { return GbkToUserText(gbk); }

// The map is taken by value and each name is rewritten in place; the keys stay as the table has
// them.
TSysProperty::NameMap DataMap(TSysProperty::NameMap map) {
  for (auto& [code, name] : map) name = Data(name);
  return map;
}

}  // namespace

TSysProperty* g_SysProperty = nullptr;

// Only the name is stored; no table is read until a lookup is made.
TSysProperty::TSysProperty(const std::string& app_name) : app_name_(app_name) {}

std::string TSysProperty::GetC_CcyNbr(const std::string& ccy_nbr) {
  std::string name = ValueOf(kNewHostParam, "SYCCYNBR", ccy_nbr);
  // An unknown code answers "10" rather than "", and only a found name is translated.
  return name.empty() ? "10" : Shown(name);
}
std::string TSysProperty::GetCcyNbr(const std::string& name) {
  return CodeOfName(kNewHostParam, "SYCCYNBR", name);
}
std::string TSysProperty::GetC_BbkNbr(const std::string& bbk_nbr) {
  return Shown(ValueOf(kNewHostParam, "NCBBKNBR", bbk_nbr));
}
std::string TSysProperty::GetBbkNbr(const std::string& name) {
  return CodeOfName(kNewHostParam, "NCBBKNBR", name);
}
std::string TSysProperty::GetC_BusCod(const std::string& bus_cod) {
  return Shown(ValueOf(kNewHostParam, "NCBUSCOD", bus_cod));
}
std::string TSysProperty::GetBusCod(const std::string& name) {
  return CodeOfName(kNewHostParam, "NCBUSCOD", name);
}
std::string TSysProperty::GetC_StlChn(const std::string& stl_chn) {
  return Shown(ValueOf(kNewHostParam, "NCBUSLVL", stl_chn));
}
std::string TSysProperty::GetStlChn(const std::string& name) {
  return CodeOfName(kNewHostParam, "NCBUSLVL", name);
}
std::string TSysProperty::GetC_ReqSts(const std::string& req_sts) {
  return Shown(ValueOf(kNewHostParam, "NCREQSTA", req_sts));
}
std::string TSysProperty::GetC_RtnFlg(const std::string& rtn_flg) {
  return Shown(ValueOf(kNewHostParam, "NCRTNFLG", rtn_flg));
}
std::string TSysProperty::GetC_OprChn(const std::string& opr_chn) {
  return Shown(ValueOf(kNewHostParam, "NCOPRCHN", opr_chn));
}

// A currency symbol is data: it changes code page but is never translated.
std::string TSysProperty::GetCcyIco(const std::string& ccy_nbr) {
  return Data(ValueOf(kSysParam, "CURRENCYICON", ccy_nbr));
}
std::string TSysProperty::GetCcyUnt(const std::string& ccy_nbr) {
  // Returned as the table holds it, with no code-page conversion.
  return ValueOf(kSysParam, "CURRENCYUNIT", ccy_nbr);
}
std::string TSysProperty::GetSysParamByKey(const std::string& section, const std::string& key) {
  // Raw access: the section, key and answer pass through as the table holds them, unconverted.
  return SysCommand::TableValue(kSysParam, section, key);
}
std::string TSysProperty::GetSysParamByValue(const std::string& section, const std::string& value) {
  return SysCommand::TableKey(kSysParam, section, value);
}
TSysProperty::NameMap TSysProperty::GetSysParam(const std::string& section) {
  return SectionMap(kSysParam, section);
}

long TSysProperty::GetMaxPackageOpr() {
  return TextToLong(ValueOf(kSysParam, "OTHER", "MAX_PACKAGE_PAYOPR"));
}
long TSysProperty::GetMaxPackageAuth() {
  return TextToLong(ValueOf(kSysParam, "OTHER", "MAX_PACKAGE_PAYAUTH"));
}
long TSysProperty::GetAttachMaxNum(const std::string& business_type) {
  return TextToLong(ValueOf(kSysParam, "ATTACH", business_type));
}

std::string TSysProperty::GetFilter(const std::string& file_type) {
  std::string entry = ValueOf(kSysParam, "FILETRANSFER", file_type);
  // For "Word:*.doc:extra", first is 4 and second is 10, so the length 10 - 4 - 1 = 5 takes
  // "*.doc". With one colon only, npos as the length takes the rest of the entry.
  size_t first = entry.find(':');
  if (first == std::string::npos) return "";
  size_t second = entry.find(':', first + 1);
  // The filter is translated like a code-list name, so its label follows the user's language.
  return Shown(entry.substr(first + 1, second == std::string::npos ? second : second - first - 1));
}

std::string TSysProperty::GetHostParamByKey(const std::string& section, const std::string& key) {
  return SysCommand::TableValue(kNewHostParam, section, key);
}
std::string TSysProperty::GetHostParamByValue(const std::string& section,
                                              const std::string& value) {
  return SysCommand::TableKey(kNewHostParam, section, value);
}
std::string TSysProperty::GetNewHostParamByKey(const std::string& section, const std::string& key) {
  return SysCommand::TableValue(kNewHostParam, section, key);
}
std::string TSysProperty::GetNewHostParamByValue(const std::string& section,
                                                 const std::string& value) {
  return SysCommand::TableKey(kNewHostParam, section, value);
}

std::string TSysProperty::GetApvCod(const std::string& province_name, bool new_host) {
  // The name arrives in the user's code page while the table holds GBK, so it is converted before
  // the reverse lookup.
  const std::string gbk = UserTextToGbk(province_name);
  return new_host ? KeyOf(kNewHostParam, "SYPVCLST", gbk) : KeyOf(kSysParam, "PBPVCCOD", gbk);
}

TSysProperty::NameMap TSysProperty::GetProvince(bool new_host) {
  return DataMap(new_host ? SectionMap(kNewHostParam, "SYPVCLST")
                          : SectionMap(kSysParam, "PBPVCCOD"));
}

TSysProperty::NameMap TSysProperty::GetCities(const std::string& province_name, bool new_host) {
  std::string province = GetApvCod(province_name, new_host);
  // An unknown province stops here with an empty map and no second host call. Otherwise its code
  // names the city section.
  if (province.empty()) return NameMap();
  return DataMap(SectionMap(CityTable(new_host), province));
}

std::string TSysProperty::GetCtyCod(const std::string& province_name, const std::string& city_name,
                                    bool new_host) {
  std::string province = GetApvCod(province_name, new_host);
  if (province.empty()) return "";
  // The city section is the province code, for example "44" in CITY. The city name is converted to
  // GBK the same way as the province name.
  return SysCommand::TableKey(CityTable(new_host), province, UserTextToGbk(city_name));
}

std::string TSysProperty::GetCityName(const std::string& city_code) {
  // substr(0, 2) takes "44" from "4401". A code shorter than two characters is used whole as the
  // section.
  return GetCityName(city_code.substr(0, 2), city_code);
}
std::string TSysProperty::GetNewCityName(const std::string& city_code) {
  return GetNewCityName(city_code.substr(0, 2), city_code);
}
std::string TSysProperty::GetCityName(const std::string& province_code,
                                      const std::string& city_code) {
  // CityLookup gets both codes, and its GBK answer is converted to the user's code page.
  return Data(SysCommand::CityLookup(kCity, province_code, city_code));
}
std::string TSysProperty::GetNewCityName(const std::string& province_code,
                                         const std::string& city_code) {
  return Data(SysCommand::CityLookup(kNewCity, province_code, city_code));
}

TSysProperty::Records TSysProperty::GetLC(const std::string& section) {
  TIniPlus set;
  // The record-set section also comes without its header line, so one is prepended; TIniPlus then
  // keeps the records in order.
  set.LoadStream("[" + section + "]\r\n" + SysCommand::ReadRecordSetSection(kLc, section));
  return set.GetVecProperty(section);
}

std::string TSysProperty::CurrencyField(const std::string& match_key,
                                        const std::string& match_value, const std::string& wanted) {
  // Every call rereads the whole CURRENCY section, and the scan stops at the first record whose
  // field matches.
  for (const auto& record : GetLC(kCurrencySection)) {
    auto it = record.find(match_key);
    if (it != record.end() && it->second == match_value) {
      auto field = record.find(wanted);
      // The first matching record decides even if it lacks the wanted field, in which case the
      // answer is "". For example, CcyCodToNbr("CNY") returns that record's CCYNBR, 10.
      return field == record.end() ? "" : field->second;
    }
  }
  return "";
}

std::string TSysProperty::CcyNbrToCod(const std::string& ccy_nbr) {
  return CurrencyField("CCYNBR", ccy_nbr, "CCYDGTCOD");
}
std::string TSysProperty::CcyCodToNbr(const std::string& ccy_cod) {
  return CurrencyField("CCYDGTCOD", ccy_cod, "CCYNBR");
}
std::string TSysProperty::GetCcyName(const std::string& ccy_nbr) {
  return CurrencyField("CCYNBR", ccy_nbr, "CCYENG");
}
std::string TSysProperty::GetCcyChineseName(const std::string& ccy_nbr) {
  return CurrencyField("CCYNBR", ccy_nbr, "CCYNAM");
}

TIniPlus TSysProperty::GetRepDescript() {
  TIniPlus set;
  // The whole record set is loaded with its own section headers, so nothing is prepended, unlike
  // GetLC.
  set.LoadStream(SysCommand::ReadRecordSet(kRepDescript), true);
  return set;
}
TIniPlus TSysProperty::GetRepContent() {
  TIniPlus set;
  set.LoadStream(SysCommand::ReadRecordSet(kRepContent), true);
  return set;
}
