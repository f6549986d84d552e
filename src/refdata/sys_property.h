// TSysProperty: the module's read-only view of the host's parameter and code tables.
//
// The host keeps its tables in the context under "SYS:PROP:" keys. Every member is one host
// operation on one table, read afresh each time (a table the host replaces is seen at the next
// lookup). A missing section or entry answers "" or an empty collection; a failing host operation
// raises EOvException with the host's error text.
//
// Naming: GetC_X turns a code into its name, GetX a name into its code.
//
// The tables hold GBK. A code list's name (currency, branch, business, channel, state, return
// flag, operation channel) and a file-dialog filter come back through the translation service,
// in the user's language; GetX takes a name in any of the three languages. Province and city
// names and currency symbols are data, converted to and from the user's code page.
#ifndef OV_REFDATA_SYS_PROPERTY_H_
#define OV_REFDATA_SYS_PROPERTY_H_

#include <map>
#include <string>
#include <vector>

#include "base/export.h"
#include "message/ini_plus.h"

class OV_EXPORT TSysProperty {
 public:
  using NameMap = std::map<std::string, std::string>;  // code -> name, or key -> value
  using Records = TIniPlus::Records;

  explicit TSysProperty(const std::string& app_name);

  const std::string& AppName() const { return app_name_; }

  // Bank host code lists (table NEWHOSTPARAM).
  std::string GetC_CcyNbr(const std::string& ccy_nbr);  // SYCCYNBR; "10" when unknown
  std::string GetCcyNbr(const std::string& name);
  std::string GetC_BbkNbr(const std::string& bbk_nbr);  // NCBBKNBR
  std::string GetBbkNbr(const std::string& name);
  std::string GetC_BusCod(const std::string& bus_cod);  // NCBUSCOD
  std::string GetBusCod(const std::string& name);
  std::string GetC_StlChn(const std::string& stl_chn);  // NCBUSLVL
  std::string GetStlChn(const std::string& name);
  std::string GetC_ReqSts(const std::string& req_sts);  // NCREQSTA
  std::string GetC_RtnFlg(const std::string& rtn_flg);  // NCRTNFLG
  std::string GetC_OprChn(const std::string& opr_chn);  // NCOPRCHN

  // System parameters (table SYSPARAM).
  std::string GetCcyIco(const std::string& ccy_nbr);  // CURRENCYICON
  std::string GetCcyUnt(const std::string& ccy_nbr);  // CURRENCYUNIT
  std::string GetSysParamByKey(const std::string& section, const std::string& key);
  std::string GetSysParamByValue(const std::string& section, const std::string& value);
  // A whole section as key -> value (a repeated key keeps its last value).
  NameMap GetSysParam(const std::string& section);
  // MAX_PACKAGE_PAYOPR / MAX_PACKAGE_PAYAUTH of section OTHER: the most records of one batch
  // submission / approval ("0x" prefix hexadecimal; empty or missing 0).
  long GetMaxPackageOpr();
  long GetMaxPackageAuth();
  // The most attachments of a business type (section ATTACH), read the same way.
  long GetAttachMaxNum(const std::string& business_type);
  // File-dialog filter of a file type: second ":"-separated part of its FILETRANSFER entry, ""
  // when the entry has no ":".
  std::string GetFilter(const std::string& file_type);

  // Host parameters by key or value of a given section (both pairs read NEWHOSTPARAM).
  std::string GetHostParamByKey(const std::string& section, const std::string& key);
  std::string GetHostParamByValue(const std::string& section, const std::string& value);
  std::string GetNewHostParamByKey(const std::string& section, const std::string& key);
  std::string GetNewHostParamByValue(const std::string& section, const std::string& value);

  // Provinces and cities. `new_host` selects the new tables (SYPVCLST of NEWHOSTPARAM, NEWCITY)
  // over the old ones (PBPVCCOD of SYSPARAM, CITY).
  std::string GetApvCod(const std::string& province_name, bool new_host);
  NameMap GetProvince(bool new_host);
  NameMap GetCities(const std::string& province_name, bool new_host);
  std::string GetCtyCod(const std::string& province_name, const std::string& city_name,
                        bool new_host);
  // City code to name; the province section is the code's first two characters, as in the
  // shipped tables, or given.
  std::string GetCityName(const std::string& city_code);
  std::string GetNewCityName(const std::string& city_code);
  std::string GetCityName(const std::string& province_code, const std::string& city_code);
  std::string GetNewCityName(const std::string& province_code, const std::string& city_code);

  // L/C reference data (record-set table LC).
  Records GetLC(const std::string& section);
  // Section CURRENCY: the record whose CCYNBR (CcyNbrToCod, GetCcyName, GetCcyChineseName) or
  // CCYDGTCOD (CcyCodToNbr) equals the argument gives CCYDGTCOD, CCYENG, CCYNAM or CCYNBR.
  std::string CcyNbrToCod(const std::string& ccy_nbr);
  std::string CcyCodToNbr(const std::string& ccy_cod);
  std::string GetCcyName(const std::string& ccy_nbr);
  std::string GetCcyChineseName(const std::string& ccy_nbr);

  // Whole record-set tables for printing.
  TIniPlus GetRepDescript();
  TIniPlus GetRepContent();

 private:
  std::string CurrencyField(const std::string& match_key, const std::string& match_value,
                            const std::string& wanted);

  std::string app_name_;
};

// The module's parameter tables, created and destroyed by module start-up and clean-up.
extern TSysProperty* g_SysProperty;

#endif  // OV_REFDATA_SYS_PROPERTY_H_
