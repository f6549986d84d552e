/*
 * Implements the host-context readers behind g_SysInfo: each accessor passes one fixed "SYS:..."
 * key to the matching SysCommand call on every use, so results follow the host's current values
 * and host failures come out as SysCommand's exceptions. Some text keys are turned into other
 * types here: ServerTimeDifferent parses the text as a number, CorpType and AdmType keep only its
 * first character, and Vpauty splits a record list into records. TSysInfo owns the six group
 * objects, creating them in its constructor and deleting them in its destructor, and also resets
 * g_FormatSettings when built.
 */
#include "hostlink/sys_info.h"

#include <cstdlib>

#include "hostlink/sys_command.h"
#include "message/ini_plus.h"
#include "message/text_lines.h"

TSysInfo* g_SysInfo = nullptr;
TFormatSettings g_FormatSettings;

namespace {

// An empty text gives '\0' instead of indexing past the end. For example, "G01" gives 'G'.
char FirstChar(const std::string& text) { return text.empty() ? '\0' : text[0]; }

}  // namespace

std::string TSysBaseInfo::AppName() const { return SysCommand::ReadText("SYS:BASE:APPNAM"); }

int64_t TSysBaseInfo::ServerTimeDifferent() const {
  // Parsed in base 10 with no end check: "-3600" gives -3600, "12s" gives 12, and text with no
  // leading digits gives 0 instead of raising. Values beyond int64 saturate per strtoll.
  return std::strtoll(SysCommand::ReadText("SYS:BASE:SERVERTIMEDIFFERENT").c_str(), nullptr, 10);
}

bool TSysBaseInfo::SimulateTab() const { return SysCommand::ReadBool("SYS:BASE:SIMULATETAB"); }
int TSysBaseInfo::Align() const { return SysCommand::ReadInt("SYS:BASE:ALIGN"); }
double TSysBaseInfo::Dpi() const { return SysCommand::ReadReal("SYS:BASE:DPI"); }

void TSysBaseInfo::SetMainThreadId(int32_t id) const {
  SysCommand::WriteInt("SYS:BASE:MAINTHREADID", id);
}

std::string TSysBaseInfo::LogConfig(const std::string& field) const {
  return SysCommand::ReadKeyedText("SYS:BASE:LOGCFG", field);
}

std::string TSysCorpInfo::RelNbr() const { return SysCommand::ReadText("SYS:CORP:RELNBR"); }
std::string TSysCorpInfo::GrpRelNbr() const { return SysCommand::ReadText("SYS:CORP:GRPRELNBR"); }
char TSysCorpInfo::CorpType() const { return FirstChar(SysCommand::ReadText("SYS:CORP:CORPTYPE")); }
std::string TSysCorpInfo::AdmTyp() const { return SysCommand::ReadText("SYS:CORP:ADMTYP"); }
std::vector<std::string> TSysCorpInfo::PropCorps() const {
  return SysCommand::ReadList("SYS:CORP:PROPCORPS");
}

std::string TSysUserInfo::UserNo() const { return SysCommand::ReadText("SYS:USER:USERNO"); }
std::string TSysUserInfo::LoginName() const { return SysCommand::ReadText("SYS:USER:LOGINNAME"); }
std::string TSysUserInfo::IcNo() const { return SysCommand::ReadText("SYS:USER:ICNO"); }
std::string TSysUserInfo::Cert() const { return SysCommand::ReadText("SYS:USER:CERT"); }
char TSysUserInfo::AdmType() const { return FirstChar(SysCommand::ReadText("SYS:USER:ADMTYPE")); }
bool TSysUserInfo::CertLogin() const { return SysCommand::ReadBool("SYS:USER:CERTLOGIN"); }
int TSysUserInfo::Status() const { return SysCommand::ReadInt("SYS:USER:STATUS"); }

// Each line from SplitLines is parsed into one record with " ;" as the field separator. Records
// that come out empty, such as those from blank lines, are dropped. For example, "BUSCOD=N1
// ;OPRSTP=BUSOPR ;\r\n" gives one record holding BUSCOD and OPRSTP.
std::vector<TSysUserInfo::Record> ParseRecordList(const std::string& text) {
  std::vector<TSysUserInfo::Record> records;
  for (const std::string& line : SplitLines(text)) {
    TSysUserInfo::Record record;
    TIniPlus::ParseString(line, record, " ;");
    if (!record.empty()) records.push_back(record);
  }
  return records;
}

std::vector<TSysUserInfo::Record> TSysUserInfo::Vpauty() const {
  return ParseRecordList(SysCommand::ReadRecordList("SYS:USER:VPAUTY"));
}

std::string TSysLocalFile::RootDir() const { return SysCommand::ReadText("SYS:LOCALFILE:ROOTDIR"); }
std::string TSysLocalFile::DataDir() const { return SysCommand::ReadText("SYS:LOCALFILE:DATADIR"); }
std::string TSysLocalFile::SysDataDir() const {
  return SysCommand::ReadText("SYS:LOCALFILE:SYSDATADIR");
}
std::string TSysLocalFile::AbsSysDir() const {
  return SysCommand::ReadText("SYS:LOCALFILE:ABSSYSDIR");
}
std::string TSysLocalFile::PropDir() const { return SysCommand::ReadText("SYS:LOCALFILE:PROPDIR"); }
std::string TSysLocalFile::TempDir() const { return SysCommand::ReadText("SYS:LOCALFILE:TEMPDIR"); }
std::string TSysLocalFile::PayDir() const { return SysCommand::ReadText("SYS:LOCALFILE:PAYDIR"); }
std::string TSysLocalFile::HelpFile() const {
  return SysCommand::ReadText("SYS:LOCALFILE:HELPFILE");
}
std::string TSysLocalFile::CsHelp() const { return SysCommand::ReadText("SYS:LOCALFILE:CSHELP"); }
std::string TSysLocalFile::LocalInfo() const {
  return SysCommand::ReadText("SYS:LOCALFILE:LOCALINFO");
}

bool TSysLocalInfo::RcvLmt() const { return SysCommand::ReadBool("SYS:LOCALINFO:RCVLMT"); }
bool TSysLocalInfo::BenefLmt() const { return SysCommand::ReadBool("SYS:LOCALINFO:BENEFLMT"); }
void TSysLocalInfo::SetBenefLmt(bool value) const {
  SysCommand::WriteBool("SYS:LOCALINFO:BENEFLMT", value);
}

intptr_t TSysHostInfo::LibraryHandle(const std::string& name) const {
  // The name is appended unchecked, so "PRINT" reads "SYS:BASEDLL:PRINT". An unknown name surfaces
  // as the host's failure.
  return SysCommand::ReadHandle("SYS:BASEDLL:" + name);
}
intptr_t TSysHostInfo::MainForm() const { return SysCommand::ReadHandle("SYS:BASEDLL:MAINFORM"); }

TSysInfo::TSysInfo()
    : base_(new TSysBaseInfo),
      corp_(new TSysCorpInfo),
      user_(new TSysUserInfo),
      local_file_(new TSysLocalFile),
      local_info_(new TSysLocalInfo),
      host_(new TSysHostInfo) {
  // Each construction restores the default formats, discarding any change made to the global since
  // an earlier TSysInfo was built.
  g_FormatSettings = TFormatSettings();
}

// The groups go in reverse order of creation.
TSysInfo::~TSysInfo() {
  // The pointers are owned only here, since copying is deleted in the header; each group is
  // deleted exactly once.
  delete host_;
  delete local_info_;
  delete local_file_;
  delete user_;
  delete corp_;
  delete base_;
}
