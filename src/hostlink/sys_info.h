// g_SysInfo: typed readers of the host context, grouped by key family.
//
// Every reader asks the host on each call (nothing is cached) and raises EOvException with the
// host's error text when the host does not hold the key.
#ifndef OV_HOSTLINK_SYS_INFO_H_
#define OV_HOSTLINK_SYS_INFO_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/record.h"

// "SYS:BASE:" keys.
class TSysBaseInfo {
 public:
  std::string AppName() const;             // APPNAM
  int64_t ServerTimeDifferent() const;     // SERVERTIMEDIFFERENT (text holding a number)
  bool SimulateTab() const;                // SIMULATETAB
  int Align() const;                       // ALIGN
  double Dpi() const;                      // DPI
  void SetMainThreadId(int32_t id) const;  // MAINTHREADID
  std::string LogConfig(const std::string& field) const;  // LOGCFG (keyed text)
};

// "SYS:CORP:" keys.
class TSysCorpInfo {
 public:
  std::string RelNbr() const;
  std::string GrpRelNbr() const;
  char CorpType() const;  // first character of CORPTYPE, '\0' when empty; 'G' marks a group
  std::string AdmTyp() const;
  std::vector<std::string> PropCorps() const;
};

// "SYS:USER:" keys.
class TSysUserInfo {
 public:
  using Record = ::Record;

  std::string UserNo() const;
  std::string LoginName() const;
  std::string IcNo() const;
  std::string Cert() const;
  char AdmType() const;  // first character of ADMTYPE, '\0' when empty
  bool CertLogin() const;
  int Status() const;
  // VPAUTY: one record per line, fields BUSCOD and OPRSTP.
  std::vector<Record> Vpauty() const;
};

// The records of a host record list: one record per CR LF line, fields "KEY=value" joined by " ;";
// lines without fields are skipped.
std::vector<TSysUserInfo::Record> ParseRecordList(const std::string& text);

// "SYS:LOCALFILE:" keys.
class TSysLocalFile {
 public:
  std::string RootDir() const;
  std::string DataDir() const;
  std::string SysDataDir() const;
  std::string AbsSysDir() const;
  std::string PropDir() const;
  std::string TempDir() const;
  std::string PayDir() const;
  std::string HelpFile() const;
  std::string CsHelp() const;
  std::string LocalInfo() const;
};

// "SYS:LOCALINFO:" keys.
class TSysLocalInfo {
 public:
  bool RcvLmt() const;
  bool BenefLmt() const;
  void SetBenefLmt(bool value) const;
};

// The host libraries and windows ("SYS:BASEDLL:" handles); keys of their own the context holds
// for the host, not for this module's business.
class TSysHostInfo {
 public:
  intptr_t LibraryHandle(const std::string& name) const;  // "SYS:BASEDLL:" + name
  intptr_t MainForm() const;                              // "SYS:BASEDLL:MAINFORM"
};

// The six groups, created together and destroyed in reverse order.
class TSysInfo {
 public:
  TSysInfo();
  ~TSysInfo();
  TSysInfo(const TSysInfo&) = delete;
  TSysInfo& operator=(const TSysInfo&) = delete;

  const TSysBaseInfo& Base() const { return *base_; }
  const TSysCorpInfo& Corp() const { return *corp_; }
  const TSysUserInfo& User() const { return *user_; }
  const TSysLocalFile& LocalFile() const { return *local_file_; }
  const TSysLocalInfo& LocalInfo() const { return *local_info_; }
  const TSysHostInfo& Host() const { return *host_; }

 private:
  TSysBaseInfo* base_;
  TSysCorpInfo* corp_;
  TSysUserInfo* user_;
  TSysLocalFile* local_file_;
  TSysLocalInfo* local_info_;
  TSysHostInfo* host_;
};

// The process-wide number, currency, date and time formats fixed when g_SysInfo is created.
struct TFormatSettings {
  char decimal_separator = '.';
  char thousand_separator = ',';
  int currency_decimals = 2;
  int currency_format = 0;  // 0: the currency symbol before the amount
  std::string short_date_format = "yyyy-mm-dd";
  char date_separator = '-';
  std::string long_time_format = "hh:nn:ss";
  char time_separator = ':';
};

// Null until InitModule creates it; destroyed at clean-up.
extern TSysInfo* g_SysInfo;
extern TFormatSettings g_FormatSettings;

#endif  // OV_HOSTLINK_SYS_INFO_H_
