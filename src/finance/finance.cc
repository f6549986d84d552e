/*
 * Reads and writes the business files of a finance library bound by ordinal, plus spreadsheet
 * entries bound by name. The extension picks the file kind and whether the file is encrypted.
 * Bodies are one "#" header line and one line per record with fields separated by " ;", kept in
 * the user's text and converted to GBK for the library. Encrypted files use either the general key
 * (registry GlobalKey plus a suffix) or a random per-file key sealed in the header under version
 * "021", chosen on load by the header's "#VER". The constructor must succeed before any other
 * call, since the other methods use the function pointers it binds.
 */
#include "finance/finance.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "base/ov_exception.h"
#include "base/registry_text.h"
#include "finance/cert_file_key.h"
#include "hostlink/bank_date.h"
#include "hostlink/log.h"
#include "hostlink/sys_command.h"
#include "message/ini_plus.h"
#include "message/text_lines.h"
#include "resources/data_text.h"
#include "resources/localize.h"

namespace {

constexpr char kSysCode[] = "000000000000";
// Library header version of the files this module writes; "021" marks certificate-keyed files.
constexpr char kLibraryVersion[] = "020";
// GetKey compares the header's "#VER" field with this version to choose the certificate key over
// the general key.
constexpr char kCertificateVersion[] = "021";
constexpr char kLocalInfoKind[] = "LOCALINFO";
constexpr char kKeySuffixKey[] = "SYS:SECURITY:FILEKEYSUFFIX";
// Default of the general file key's suffix when the host sets none.
constexpr char kDefaultKeySuffix[] = "Kv5L0c2R";
constexpr int kErrorSize = 256;
// The path is appended in GBK when an encrypted file has no usable key.
const char kNoFileKey[] = "文件密钥不可用，无法打开：";
// The library's reason (in the user's language) and the path, as parameters so that neither is
// translated again.
const char kMsgUnreadable[] = "OVCD351";

// An empty library error falls back to the localized reading failure text. For example, error
// "bad" and path "a.EACT" give "OVCD351  ;bad ;a.EACT".
std::string Unreadable(const char* library_error, const std::string& path) {
  std::string reason = library_error[0] != '\0' ? library_error : Localize("文件读取失败", 0, true);
  return std::string(kMsgUnreadable) + "  ;" + reason + " ;" + path;
}

// A context text in the user's code page (the host keeps GBK).
std::string ContextText(const std::string& key) { return GbkToUserText(SysCommand::ReadText(key)); }

struct KindEntry {
  const char* plain;
  const char* encrypted;
  const char* kind;
};

// Both columns map to the same kind name passed to the library; only the second marks a file as
// encrypted. Matching is exact against the upper-cased extension.
const KindEntry kKinds[] = {
    {"USE", "EUSE", "USAGE"},
    {"DAC", "EDAC", "DBTACC"},
    {"RCV", "ERCV", "RECV"},
    {"ACT", "EACT", "ACCOUNT"},
    {"PAM", "EPAM", "PAYMENT"},
    {"PRT", "EPRT", "PAYRS"},
    {"APY", "EAPY", "AGENTP"},
    {"SRT", "ESRT", "AGENTPRS"},
    {"ACL", "EACL", "AGENTC"},
    {"CRT", "ECRT", "AGENTCRS"},
    {"LOG", "ELOG", "LOCALLOG"},
    {"LC", "ELC", "CREDIT"},
    {"BEF", "EBEF", "BENEF"},
    {"OREM", "EORE", "OVERSEAS REMIT"},
    {"DREM", "EDRE", "DOMESTIC REMIT"},
    {"ORD", "EORD", "ORDERSTATUS"},
    {"TPL", "ETPL", "LCTEMPLATE"},
};

// Answers the text after the last dot, or "" when there is none; for example "d/x.eact" gives
// "EACT".
std::string Extension(const std::string& path) {
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ext = path.substr(dot + 1);
  // Only ASCII letters change, so GBK bytes in a name stay as they are.
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return ext;
}

// Fields are split at " ;", and each value then has its escaped line breaks restored.
TFinance::Record ParseLine(const std::string& line) {
  TFinance::Record record;
  TIniPlus::ParseString(line, record, " ;");
  for (auto& field : record) {
    field.second = UnescapeBreaks(field.second);
  }
  return record;
}

// The local clock's time of day, "hh:nn:ss".
std::string TimeOfDay() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
  return text;
}

// Answers null for a missing ordinal, which is why the constructor checks the ordinals first.
template <typename Fn>
Fn Entry(HMODULE library, unsigned ordinal) {
  return reinterpret_cast<Fn>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal)));
}

}  // namespace

TFinance* g_Finance = nullptr;

// Raises "OVMF116" for a null library and "OVMF108" when FinVersion is present but is neither
// "2.0" nor "2.1"; an absent value is accepted. "OVMF117" is raised when any listed ordinal or
// named entry is missing, although only some ordinals are kept.
TFinance::TFinance(HMODULE finance, HMODULE excel, const std::string& app_name)
    : app_name_(app_name) {
  if (!finance) throw EOvException("OVMF116");
  bool found = false;
  std::string version =
      ReadRegistryText("SOFTWARE\\KVR\\" + app_name_ + "\\Business", "FinVersion", &found);
  if (found && version != "2.0" && version != "2.1") throw EOvException("OVMF108");
  for (unsigned ordinal : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 12u, 13u, 14u}) {
    if (!GetProcAddress(finance, MAKEINTRESOURCEA(ordinal))) throw EOvException("OVMF117");
  }
  save_file_ = Entry<SaveFileFn>(finance, 1);
  load_file_ = Entry<LoadFileFn>(finance, 2);
  free_buffer_ = Entry<FreeBufferFn>(finance, 3);
  check_records_ = Entry<CheckRecordsFn>(finance, 4);
  get_head_fld_ = Entry<GetHeadFldFn>(finance, 13);
  save_with_fields_ = Entry<SaveFileWithFieldsFn>(finance, 14);
  // The spreadsheet entries are looked up in the spreadsheet library first, then in the finance
  // library, which carries them as well.
  auto named = [&](const char* name) {
    FARPROC entry = excel ? GetProcAddress(excel, name) : nullptr;
    entry = entry ? entry : GetProcAddress(finance, name);
    if (!entry) throw EOvException("OVMF117");
    return entry;
  };
  // These two are only checked for presence and are not kept.
  for (const char* name : {"Save", "Load"}) named(name);
  save_excel_ = reinterpret_cast<SaveExcelFn>(named("SaveExcelFile"));
  load_excel_ = reinterpret_cast<LoadExcelFn>(named("LoadExcelFile"));
  char error[kErrorSize] = {0};
  // A refusal from InitDll is only logged, so construction still succeeds.
  if (reinterpret_cast<int (*)(char*)>(named("InitDll"))(error) != 0) {
    LogError("TFinance", std::string("InitDll failed: ") + error);
  }
}

// "XLS" and "XLSX" both give "XLS", and an unknown extension gives "", which SaveToFile refuses
// with "OVFR012".
std::string TFinance::FileKind(const std::string& path) {
  std::string ext = Extension(path);
  if (ext == "XLS" || ext == "XLSX") return "XLS";
  for (const KindEntry& entry : kKinds) {
    if (ext == entry.plain || ext == entry.encrypted) return entry.kind;
  }
  return "";
}

bool TFinance::IsEncryptedKind(const std::string& path) {
  std::string ext = Extension(path);
  for (const KindEntry& entry : kKinds) {
    if (ext == entry.encrypted) return true;
  }
  return false;
}

// Every record is checked before any text is built, so a bad record raises without a partial body.
// With field_order {"B"} and a record {A=1,B=2}, B's field comes first, then the rest. Keys
// missing from the record are skipped, and a key listed twice is written only once because it is
// erased.
std::string TFinance::BuildBodyText(const Record& header, const Records& records,
                                    const std::vector<std::string>& field_order) {
  TIniPlus::CheckRecord(header);
  for (const Record& record : records) TIniPlus::CheckRecord(record);
  std::string text = "#" + TIniPlus::ToString(header, " ;", false) + "\r\n";
  for (const Record& record : records) {
    if (field_order.empty()) {
      text += TIniPlus::ToString(record, " ;", false) + "\r\n";
      continue;
    }
    // The named fields first, each written as a record of its own so that it is escaped alike.
    Record rest = record;
    std::string line;
    for (const std::string& key : field_order) {
      auto found = rest.find(key);
      if (found == rest.end()) continue;
      line += (line.empty() ? "" : " ;") + TIniPlus::ToString({*found}, " ;", false);
      rest.erase(found);
    }
    if (!rest.empty()) line += (line.empty() ? "" : " ;") + TIniPlus::ToString(rest, " ;", false);
    text += line + "\r\n";
  }
  return text;
}

// Trailing CR is removed and blank lines are skipped. "#" lines never become records even with a
// null header, and a later "#" line replaces an earlier header.
void TFinance::ParseBodyText(const std::string& text, Record* header, Records* records) {
  if (header) header->clear();
  records->clear();
  for (std::string line : SplitLines(text)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '#') {
      if (header) *header = ParseLine(line.substr(1));
    } else {
      records->push_back(ParseLine(line));
    }
  }
}

// Uses the same registry value TOvCrypt hands to the library. The context key
// SYS:SECURITY:FILEKEYSUFFIX overrides the default suffix.
std::string TFinance::GeneralFileKey() const {
  std::string global =
      ReadRegistryText("SOFTWARE\\KVR\\" + app_name_ + "\\Application", "GlobalKey");
  std::string suffix = kDefaultKeySuffix;
  if (SysCommand::HasText(kKeySuffixKey)) suffix = SysCommand::ReadText(kKeySuffixKey);
  return global + suffix;
}

// Failing to read "#VER" raises the unreadable message. Version "021" goes to CertificateKey,
// which may answer "", and any other version uses the general key.
std::string TFinance::GetKey(const std::string& path) {
  char version[64] = {0};
  char error[kErrorSize] = {0};
  if (get_head_fld_(path.c_str(), "#VER", version, sizeof version, error) != 0) {
    LogError("TFinance::GetKey", "pGetHeadFld failed");
    throw EOvException(Unreadable(error, path));
  }
  LogInfo(std::string("pGetHeadFld returned file version:") + version);
  if (std::string(version) == kCertificateVersion) return CertificateKey(path);
  return GeneralFileKey();
}

// Failures answer "" instead of raising; the loaders turn an empty key into kNoFileKey.
std::string TFinance::CertificateKey(const std::string& path) {
  // The sealed key is one RSA block in hexadecimal; the buffer leaves room for larger keys.
  char sealed[2048] = {0};
  char error[kErrorSize] = {0};
  if (get_head_fld_(path.c_str(), kCertKeyField, sealed, sizeof sealed, error) != 0) {
    LogError("TFinance::GetKey", "pGetHeadFld failed");
    return "";
  }
  try {
    return OpenCertFileKey(sealed);
  } catch (const EOvException&) {
    LogError("TFinance::GetKey", "g_OvCrypt->pPrivateKeyDecrypt failed");
    return "";
  }
}

namespace {

// The refusal of a save with the reason the library or the step below it gave.
EOvException SaveFailed(const std::string& reason) { return EOvException("OVMF016  ;" + reason); }

// The library's reason: its error text, else its result code.
std::string LibraryReason(const char* result, const char* error) {
  // The error text wins when present, otherwise the result code; for example an empty error and
  // result "E01" give "result E01".
  return *error != '\0' ? std::string(error) : std::string("result ") + result;
}

}  // namespace

// Unencrypted files and general keying go to SaveBody, with "" or the general key. Certificate
// keying seals a fresh key into the header line "#CERTKEY=<hex>" and saves with version "021". A
// sealing failure is raised as OVMF016 with the service's reason.
void TFinance::SaveKeyed(const std::string& path, const std::string& kind, const std::string& body,
                         bool encrypted, FileKeying keying, const std::string& caller) {
  if (!encrypted || keying == FileKeying::kGeneral) {
    return SaveBody(path, kind, body, encrypted ? GeneralFileKey() : "", caller);
  }
  std::string key = NewCertFileKey();
  std::string fields;
  try {
    fields = std::string(kCertKeyField) + "=" + SealCertFileKey(key) + "\r\n";
  } catch (const EOvException& e) {
    LogError(caller + "(" + path + ")", "g_OvCrypt->pPublicKeyEncrypt failed: " + e.Message());
    throw SaveFailed(e.Message());
  }
  char result[4] = {0};
  char error[kErrorSize] = {0};
  int rc =
      save_with_fields_(path.c_str(), kind.c_str(), kCertificateVersion, body.data(),
                        static_cast<int>(body.size()), key.c_str(), fields.c_str(), result, error);
  // Overwrites this string's copy of the key once the library no longer needs it.
  key.assign(key.size(), '\0');
  // Success needs both a zero return and the three-character result "000".
  if (rc != 0 || std::string(result) != "000") {
    LogError(caller + "(" + path + ")", std::string(result) + " " + error);
    throw SaveFailed(LibraryReason(result, error));
  }
}

void TFinance::SaveBody(const std::string& path, const std::string& kind, const std::string& body,
                        const std::string& key, const std::string& caller) {
  char result[4] = {0};
  char error[kErrorSize] = {0};
  int rc = save_file_(path.c_str(), kind.c_str(), kLibraryVersion, body.data(),
                      static_cast<int>(body.size()), key.c_str(), result, error);
  if (rc != 0 || std::string(result) != "000") {
    LogError(caller + "(" + path + ")", std::string(result) + " " + error);
    throw SaveFailed(LibraryReason(result, error));
  }
}

// The library's buffer is copied and released before the result is checked, so it is freed on
// failure as well.
std::string TFinance::LoadBody(const std::string& path, const std::string& key,
                               const std::string& caller) {
  char result[4] = {0};
  char error[kErrorSize] = {0};
  char* data = nullptr;
  int length = 0;
  int rc = load_file_(path.c_str(), key.c_str(), &data, &length, result, error);
  std::string body = data && length > 0 ? std::string(data, length) : std::string();
  if (data) free_buffer_(data);
  if (rc != 0 || std::string(result) != "000") {
    LogError(caller + "(" + path + ")", std::string(result) + " " + error);
    throw EOvException(Unreadable(error, path));
  }
  return body;
}

// SYSCODE, VERSION, TYPE and TOTAL are always set here and override the caller's header, while
// MAKEDATE and OPERATOR are filled only when empty. Spreadsheets take a separate path without
// these fields.
void TFinance::SaveToFile(const std::string& path, const Records& records,
                          const std::string& version, const Record& header, FileKeying keying,
                          const std::vector<std::string>& field_order) {
  std::string kind = FileKind(path);
  if (kind.empty()) throw EOvException("OVFR012");
  if (kind == "XLS") return SaveSpreadsheet(path, records, version, header, field_order);
  Record fields = header;
  fields["SYSCODE"] = kSysCode;
  fields["VERSION"] = version;
  fields["TYPE"] = kind;
  fields["TOTAL"] = std::to_string(records.size());
  // A business file is dated by the bank's calendar, like every date the module writes.
  if (fields["MAKEDATE"].empty()) fields["MAKEDATE"] = BankToday();
  // The login name is read from the host context and converted to user text before the whole body
  // goes to GBK.
  if (fields["OPERATOR"].empty()) fields["OPERATOR"] = ContextText("SYS:USER:LOGINNAME");
  SaveKeyed(path, kind, UserTextToGbk(BuildBodyText(fields, records, field_order)),
            IsEncryptedKind(path), keying, "TFinance::SaveToFile");
}

// The header is taken by value, so the caller's copy is unchanged. MAKETIME is always replaced,
// RECORDCOUNT and OPERATOR only when empty, and CORPNAME comes from the first entry of
// SYS:CORP:PROPCORPS.
void TFinance::SaveSpreadsheet(const std::string& path, const Records& records,
                               const std::string& version, Record header,
                               const std::vector<std::string>& field_order) {
  if (!save_excel_) throw EOvException("OVFR012");
  header["MAKETIME"] = TimeOfDay();
  if (header["RECORDCOUNT"].empty()) header["RECORDCOUNT"] = std::to_string(records.size());
  header["VERSION"] = version;
  if (header["OPERATOR"].empty()) header["OPERATOR"] = ContextText("SYS:USER:LOGINNAME");
  if (header["CORPNAME"].empty()) {
    std::vector<std::string> corps = SysCommand::ReadList("SYS:CORP:PROPCORPS");
    if (!corps.empty()) header["CORPNAME"] = GbkToUserText(corps.front());
  }
  std::string body = UserTextToGbk(BuildBodyText(header, records, field_order));
  char error[kErrorSize] = {0};
  if (save_excel_(path.c_str(), body.data(), static_cast<int>(body.size()), error) != 0) {
    LogError("TFinance::SaveToFile(" + path + ")", error);
    throw SaveFailed(LibraryReason("", error));
  }
}

// The buffer is at least one byte, and the second call runs only when the first did not answer a
// negative result. The body is cut at the first zero byte.
std::string TFinance::LoadSpreadsheet(const std::string& path) {
  char error[kErrorSize] = {0};
  int needed = 0;
  // The first call only asks for the size the body needs.
  int rc = load_excel_(path.c_str(), nullptr, 0, &needed, error);
  std::string body(needed > 0 ? needed : 1, '\0');
  if (rc >= 0) rc = load_excel_(path.c_str(), &body[0], static_cast<int>(body.size()), &needed, error);
  if (rc != 0) {
    LogError("TFinance::LoadFromFile(" + path + ")", error);
    throw EOvException(Unreadable(error, path));
  }
  body.resize(body.find('\0') == std::string::npos ? body.size() : body.find('\0'));
  return body;
}

// Spreadsheets need no key. Encrypted kinds must obtain a non-empty key, and plain kinds load with
// "".
TFinance::Records TFinance::LoadFromFile(const std::string& path, Record* header) {
  if (FileKind(path) == "XLS") {
    Records records;
    ParseBodyText(GbkToUserText(LoadSpreadsheet(path)), header, &records);
    return records;
  }
  std::string key = IsEncryptedKind(path) ? GetKey(path) : "";
  if (IsEncryptedKind(path) && key.empty()) {
    LogError("TFinance::LoadFromFile", "Key is empty, file: " + path);
    throw EOvException(kNoFileKey + UserTextToGbk(path));
  }
  Records records;
  ParseBodyText(GbkToUserText(LoadBody(path, key, "TFinance::LoadFromFile")), header, &records);
  return records;
}

// Always saved encrypted as kind LOCALINFO; `keying` chooses between the general key and a
// certificate key.
void TFinance::SaveFile(const std::string& path, const std::string& payload, FileKeying keying) {
  LogInfo("Saving loacal info, size is " + std::to_string(payload.size()) + " byte(s).");
  SaveKeyed(path, kLocalInfoKind, UserTextToGbk(payload), true, keying, "TFinance::SaveFile");
}

// The key is asked for whatever the extension, and a load failure is logged here and then rethrown
// unchanged.
std::string TFinance::LoadLocalInfo(const std::string& path) {
  LogInfo("Loading file " + path);
  std::string key = GetKey(path);
  if (key.empty()) {
    LogError("TFinance::LoadLocalInfo", "Key is empty, file: " + path);
    throw EOvException(kNoFileKey + UserTextToGbk(path));
  }
  try {
    return GbkToUserText(LoadBody(path, key, "TFinance::LoadLocalInfo"));
  } catch (const EOvException&) {
    LogError("TFinance::LoadLocalInfo", "pLoadFile failed: " + path);
    throw;
  }
}

// Records are sent with an empty header line. A negative result raises, 1 means every record
// passed, and otherwise the report is split at CR LF; "e1\r\ne2" gives {"e1","e2"}, and a trailing
// CR LF adds no empty entry.
bool TFinance::CheckRecords(const std::string& type, const Records& records,
                            std::vector<std::string>* errors) {
  errors->clear();
  std::string text = UserTextToGbk(BuildBodyText(Record(), records));
  char error[kErrorSize] = {0};
  char* report = nullptr;
  int length = 0;
  int rc = check_records_(type.c_str(), text.data(), static_cast<int>(text.size()), &report,
                          &length, error);
  std::string lines = report && length > 0 ? std::string(report, length) : std::string();
  if (report) free_buffer_(report);
  if (rc < 0) throw EOvException(error[0] ? error : "记录检查失败");
  if (rc == 1) return true;
  for (size_t pos = 0; pos < lines.size();) {
    size_t eol = lines.find("\r\n", pos);
    if (eol == std::string::npos) eol = lines.size();
    errors->push_back(lines.substr(pos, eol - pos));
    pos = eol + 2;
  }
  return false;
}
