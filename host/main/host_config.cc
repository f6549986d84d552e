/*
 * Reads the UTF-8 INI text of a host configuration into a HostConfig. ApplyHostConfig loads it
 * with TIni, refuses any line without a key, then passes each section to its handler. Plain
 * sections are checked against kKeys for a known key and a well-formed value and become
 * "SYS:<section>:<key>" context entries in GBK; [RIGHTS], [LOG], [SECURITY], [LANGUAGE] and [PROP]
 * have their own handlers that build a record list, keyed texts, registry entries or whole
 * parameter tables. Put and PutRegistry replace an entry of the same key, so a file applied over
 * DefaultHostConfig, which runs the same path, overrides the defaults. Every refusal throws
 * through Bad, and the entries applied before the bad one stay in config.
 */
#include "host_config.h"

#include <ovwin.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "message/ini.h"

namespace ovhost {
namespace {

using Kind = ContextEntry::Kind;

// Keys of each plain section: the context key family and the kind of each value.
struct KeySpec {
  const char* section;
  const char* key;
  // Decides which check CheckValue makes and which kind the context entry carries; kText and kList
  // values are not checked.
  Kind kind;
  bool path;  // a directory or file name, relative to the configuration file
};

// The only keys the plain sections accept. ApplyPlainSection scans the whole table for each pair,
// and a pair found nowhere here is refused as unknown.
const KeySpec kKeys[] = {
    {"BASE", "APPNAM", Kind::kText, false},
    {"BASE", "SERVERTIMEDIFFERENT", Kind::kText, false},
    {"BASE", "SIMULATETAB", Kind::kBool, false},
    {"BASE", "ALIGN", Kind::kInt, false},
    {"BASE", "DPI", Kind::kReal, false},
    {"USER", "USERNO", Kind::kText, false},
    {"USER", "LOGINNAME", Kind::kText, false},
    {"USER", "USERNAME", Kind::kText, false},
    {"USER", "ICNO", Kind::kText, false},
    {"USER", "CERT", Kind::kText, false},
    {"USER", "ADMTYPE", Kind::kText, false},
    {"USER", "CERTLOGIN", Kind::kBool, false},
    {"USER", "STATUS", Kind::kInt, false},
    {"LOGIN", "EWM", Kind::kText, false},
    {"CORP", "RELNBR", Kind::kText, false},
    {"CORP", "GRPRELNBR", Kind::kText, false},
    {"CORP", "CORPTYPE", Kind::kText, false},
    {"CORP", "ADMTYP", Kind::kText, false},
    {"CORP", "PROPCORPS", Kind::kList, false},
    {"LOCALFILE", "ROOTDIR", Kind::kText, true},
    {"LOCALFILE", "DATADIR", Kind::kText, true},
    {"LOCALFILE", "SYSDATADIR", Kind::kText, true},
    {"LOCALFILE", "ABSSYSDIR", Kind::kText, true},
    {"LOCALFILE", "PROPDIR", Kind::kText, true},
    {"LOCALFILE", "TEMPDIR", Kind::kText, true},
    {"LOCALFILE", "PAYDIR", Kind::kText, true},
    {"LOCALFILE", "HELPFILE", Kind::kText, true},
    {"LOCALFILE", "CSHELP", Kind::kText, true},
    {"LOCALFILE", "LOCALINFO", Kind::kText, true},
    {"LOCALINFO", "RCVLMT", Kind::kBool, false},
    {"LOCALINFO", "BENEFLMT", Kind::kBool, false},
};

// The only keys [LOG] accepts; each becomes one field of the keyed text "SYS:BASE:LOGCFG".
const char* const kLogFields[] = {"LOGPATH", "MAXSIZE", "ID", "PASSWORD"};
// Path keys that name directories to create; HELPFILE, CSHELP and LOCALINFO are path keys too but
// are only resolved, not created or given a trailing "/".
const char* const kDirectoryKeys[] = {"ROOTDIR", "DATADIR", "SYSDATADIR", "ABSSYSDIR",
                                      "PROPDIR", "TEMPDIR", "PAYDIR"};

// For example Bad("USER", "STATUS", "not an integer: one") throws "[USER] STATUS: not an integer:
// one"; the callers and tests rely on this "[section] key: " prefix.
[[noreturn]] void Bad(const std::string& section, const std::string& key,
                      const std::string& why) {
  throw std::runtime_error("[" + section + "] " + key + ": " + why);
}

const UINT kGbkCodePage = 936;

std::string ToGbk(const std::string& section, const std::string& key, const std::string& utf8) {
  std::string gbk;
  // One failure covers both input that is not valid UTF-8 and a character with no GBK form, such
  // as an emoji; either is refused with its section and key.
  if (!OvTryUtf8ToCodePage(kGbkCodePage, utf8, &gbk)) {
    Bad(section, key, "text is not UTF-8 or has no GBK form");
  }
  return gbk;
}

// A registry value: kept UTF-8 until the host writes it in the code page in force, but refused
// here already when even GBK cannot write it.
std::string RegistryText(const std::string& section, const std::string& key,
                         const std::string& utf8) {
  // Called only as a check; the GBK result is thrown away.
  ToGbk(section, key, utf8);
  return utf8;
}

// A path from the file: "${ROOT}" at its start stands for the platform root (so that one file
// serves any root); other relative paths are taken from the file's directory.
std::string Resolve(const std::string& base_dir, const std::string& path) {
  static const std::string kRoot = "${ROOT}";
  // Only a "${ROOT}" at the very start is replaced: with root "/r", "${ROOT}/Log/ov.log" gives
  // "/r/Log/ov.log".
  if (path.compare(0, kRoot.size(), kRoot) == 0) {
    return OvPlatformRoot() + path.substr(kRoot.size());
  }
  // An empty value stays empty instead of becoming base_dir, so a key set empty stays unset;
  // "Data" under "/etc/ov" gives "/etc/ov/Data".
  if (path.empty() || path[0] == '/') return path;
  return base_dir + "/" + path;
}

bool IsDirectoryKey(const std::string& key) {
  for (const char* name : kDirectoryKeys) {
    if (key == name) return true;
  }
  return false;
}

void CheckValue(const std::string& section, const std::string& key, Kind kind,
                const std::string& value) {
  const char* text = value.c_str();
  char* end = nullptr;
  // Reset first so that an ERANGE left by an earlier call is not read as this value's overflow.
  errno = 0;
  if (kind == Kind::kInt) {
    long n = std::strtol(text, &end, 10);
    // The empty test is needed because strtol leaves `end` at the terminating zero for "", which
    // would pass; the range test refuses "99999999999", which fits a 64-bit long but not an int32.
    if (value.empty() || *end || errno || n < INT32_MIN || n > INT32_MAX) {
      Bad(section, key, "not an integer: " + value);
    }
  } else if (kind == Kind::kReal) {
    std::strtod(text, &end);
    if (value.empty() || *end || errno) Bad(section, key, "not a number: " + value);
  } else if (kind == Kind::kBool && value != "0" && value != "1") {
    Bad(section, key, "not 0 or 1: " + value);
  }
}

// Replaces the entry of the same key (and field), or appends it.
void Put(HostConfig* config, const ContextEntry& entry) {
  for (ContextEntry& existing : config->context) {
    // Matching on the field too keeps each LOGCFG field as its own entry under one key.
    if (existing.key == entry.key && existing.field == entry.field) {
      existing = entry;
      return;
    }
  }
  config->context.push_back(entry);
}

void PutRegistry(HostConfig* config, const RegistryEntry& entry) {
  for (RegistryEntry& existing : config->registry) {
    if (existing.key == entry.key && existing.name == entry.name) {
      existing = entry;
      return;
    }
  }
  config->registry.push_back(entry);
}

// The application name (UTF-8) that names the registry keys.
std::string AppName(const HostConfig& config) {
  for (const ContextEntry& entry : config.context) {
    std::string utf8;
    // The APPNAM stored in config so far (the default "OvCredit" or a file's), turned back from
    // GBK; a later APPNAM does not move registry entries already made.
    if (entry.key == "SYS:BASE:APPNAM" && OvTryCodePageToUtf8(kGbkCodePage, entry.value, &utf8)) {
      return utf8;
    }
  }
  return "OvCredit";
}

std::string ReadWholeFile(const std::string& path) {
  // Binary mode keeps the bytes as they are, with no line-end translation, before the GBK
  // conversion.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ApplyPlainSection(const std::string& section, const TIni::Pairs& pairs,
                       const std::string& base_dir, HostConfig* config) {
  for (const TIni::Pair& pair : pairs) {
    const KeySpec* spec = nullptr;
    for (const KeySpec& candidate : kKeys) {
      if (section == candidate.section && pair.first == candidate.key) spec = &candidate;
    }
    if (!spec) Bad(section, pair.first, "unknown key");
    // Resolved before the check, so a path value ends up absolute under base_dir or the platform
    // root.
    std::string value = spec->path ? Resolve(base_dir, pair.second) : pair.second;
    CheckValue(section, pair.first, spec->kind, value);
    // An empty directory value is neither created nor given a trailing "/"; directories only
    // grows, so a default and the value replacing it are both created.
    if (spec->path && IsDirectoryKey(pair.first) && !value.empty()) {
      config->directories.push_back(value);
      if (pair.first == "DATADIR") config->data_directory = value;
      if (pair.first == "PAYDIR") config->pay_directory = value;
      // Added after the value went into directories: DATADIR=mydata lists "<base>/mydata" to
      // create but stores "<base>/mydata/" in the context.
      if (value.back() != '/') value += "/";
    }
    ContextEntry entry;
    entry.kind = spec->kind;
    entry.key = "SYS:" + section + ":" + pair.first;
    entry.value = ToGbk(section, pair.first, value);
    Put(config, entry);
  }
}

// Keys of [SECURITY] that the module reads from the context as "SYS:SECURITY:<key>".
bool IsModuleKeySetting(const std::string& key) {
  return key == "MD5KEY" || key == "RC4KEY" || key == "FILEKEY" || key == "FILEKEYSUFFIX";
}

// [RIGHTS] BUSCOD=OPRSTP[:BUSMOD:MODALS] lines: the user's rights as one record list; a right
// with a business mode carries the mode and its alias.
void ApplyRights(const TIni::Pairs& pairs, HostConfig* config) {
  std::string records;
  for (const TIni::Pair& pair : pairs) {
    // The text before the first ':', or all of it when there is none: "BUSOPR:M1:Alias" gives
    // "BUSOPR".
    std::string step = pair.second.substr(0, pair.second.find(':'));
    if (step != "BUSOPR" && step != "BUSAUT" && step != "BUSQRY") {
      Bad("RIGHTS", pair.first, "right must be BUSOPR, BUSAUT or BUSQRY");
    }
    // "N05010=BUSOPR:M1:Alias" becomes "BUSCOD=N05010 ;OPRSTP=BUSOPR ;BUSMOD=M1 ;MODALS=Alias
    // ;\r\n", one record per line.
    records += "BUSCOD=" + ToGbk("RIGHTS", pair.first, pair.first) + " ;OPRSTP=" + step + " ;";
    size_t mode = pair.second.find(':');
    if (mode != std::string::npos) {
      size_t alias = pair.second.find(':', mode + 1);
      // A mode with no alias after it, as in "BUSOPR:M1", is refused.
      if (alias == std::string::npos) Bad("RIGHTS", pair.first, "a mode needs its alias");
      records += "BUSMOD=" + pair.second.substr(mode + 1, alias - mode - 1) + " ;MODALS=" +
                 ToGbk("RIGHTS", pair.first, pair.second.substr(alias + 1)) + " ;";
    }
    records += "\r\n";
  }
  // Put replaces the whole list, so a file's [RIGHTS] replaces the default rights rather than
  // adding to them.
  Put(config, {Kind::kRecordList, "SYS:USER:VPAUTY", "", records});
}

// LOGPATH names the log file itself: the module opens it for appending, so a folder there would
// drop every line without a word. Its folder is created.
void ApplyLogPath(const std::string& value, HostConfig* config) {
  // Set before the checks; an empty LOGPATH means no log file and no folder to create.
  config->log_file = value;
  if (value.empty()) return;
  std::error_code error;
  // The error_code form keeps a path that does not exist yet from throwing; it is simply not a
  // directory.
  if (value.back() == '/' || value.back() == '\\' || std::filesystem::is_directory(value, error)) {
    Bad("LOG", "LOGPATH", "names a folder, not the log file: " + value);
  }
  const std::string folder = std::filesystem::path(value).parent_path().string();
  if (!folder.empty()) config->directories.push_back(folder);
}

void ApplyLog(const TIni::Pairs& pairs, const std::string& base_dir, HostConfig* config) {
  for (const TIni::Pair& pair : pairs) {
    bool known = false;
    for (const char* field : kLogFields) known = known || pair.first == field;
    if (!known) Bad("LOG", pair.first, "unknown key");
    // Only LOGPATH is a path; ID, PASSWORD and MAXSIZE are stored as written, MAXSIZE after an
    // integer check.
    std::string value = pair.first == "LOGPATH" ? Resolve(base_dir, pair.second) : pair.second;
    if (pair.first == "LOGPATH") ApplyLogPath(value, config);
    if (pair.first == "MAXSIZE") CheckValue("LOG", pair.first, Kind::kInt, value);
    Put(config, {Kind::kKeyedText, "SYS:BASE:LOGCFG", pair.first,
                 ToGbk("LOG", pair.first, value)});
  }
}

void ApplySecurity(const TIni::Pairs& pairs, HostConfig* config) {
  const std::string section = "SECURITY";
  for (const TIni::Pair& pair : pairs) {
    // Read again for each pair, so the registry key names the application as configured at this
    // point.
    std::string app = AppName(*config);
    if (pair.first == "GLOBALKEY") {
      PutRegistry(config, {"SOFTWARE\\KVR\\" + app + "\\Application", "GlobalKey",
                           RegistryText(section, pair.first, pair.second)});
    } else if (pair.first == "FINVERSION") {
      PutRegistry(config, {"SOFTWARE\\KVR\\" + app + "\\Business", "FinVersion",
                           RegistryText(section, pair.first, pair.second)});
    } else if (IsModuleKeySetting(pair.first)) {
      // The module's file and digest keys; an absent key keeps the module's default.
      Put(config, {Kind::kText, "SYS:SECURITY:" + pair.first, "",
                   ToGbk(section, pair.first, pair.second)});
    } else {
      Bad(section, pair.first, "unknown key");
    }
  }
}

void ApplyLanguage(const TIni::Pairs& pairs, HostConfig* config) {
  for (const TIni::Pair& pair : pairs) {
    if (pair.first != "NAME") Bad("LANGUAGE", pair.first, "unknown key");
    // Kept in UTF-8 for the registry; the GBK conversion only checks that the name can be written.
    config->language = RegistryText("LANGUAGE", pair.first, pair.second);
    PutRegistry(config, {"SOFTWARE\\KVR\\" + AppName(*config) + "\\Application", "Language",
                         config->language});
  }
}

// [PROP] KEY=file: each parameter table is read whole into the context.
void ApplyProp(const TIni::Pairs& pairs, const std::string& base_dir, HostConfig* config) {
  for (const TIni::Pair& pair : pairs) {
    std::string path = Resolve(base_dir, pair.second);
    std::string content;
    try {
      content = ReadWholeFile(path);
    } catch (const std::runtime_error& e) {
      Bad("PROP", pair.first, e.what());
    }
    // The whole table is converted to GBK, so a parameter file that is not UTF-8 is refused like
    // any other bad text.
    Put(config, {Kind::kTable, "SYS:PROP:" + pair.first, "", ToGbk("PROP", pair.first, content)});
  }
}

}  // namespace

HostConfig DefaultHostConfig(const std::string& client_dir) {
  HostConfig config;
  // The defaults pass the same checks as a file; relative paths resolve under client_dir, so
  // PAYDIR=Pay gives "<client_dir>/Pay" and LOGPATH adds "<client_dir>/Log" to the directories.
  std::string defaults =
      "[BASE]\nAPPNAM=OvCredit\nSERVERTIMEDIFFERENT=0\nSIMULATETAB=0\nALIGN=1\nDPI=1.0\n"
      "[USER]\nUSERNO=0001\nLOGINNAME=demo\nICNO=\nCERT=\nADMTYPE=\nCERTLOGIN=0\nSTATUS=1\n"
      "[RIGHTS]\nN05010=BUSOPR\nN05010=BUSAUT\n"
      "[CORP]\nRELNBR=0000000001\nGRPRELNBR=\nCORPTYPE=C\nADMTYP=\nPROPCORPS=\n"
      "[LOCALFILE]\nROOTDIR=.\nDATADIR=Data\nSYSDATADIR=SysData\nABSSYSDIR=Sys\nPROPDIR=Prop\n"
      "TEMPDIR=Temp\nPAYDIR=Pay\nHELPFILE=Help/OvHelp.chm\nCSHELP=Help/OvCsHelp.chm\n"
      "LOCALINFO=LocalInfo\n"
      "[LOCALINFO]\nRCVLMT=0\nBENEFLMT=0\n"
      "[LOG]\nLOGPATH=Log/OvCredit.log\nMAXSIZE=1048576\nID=OvCredit\nPASSWORD=\n";
  ApplyHostConfig(defaults, client_dir, &config);
  return config;
}

void ApplyHostConfig(const std::string& text, const std::string& base_dir, HostConfig* config) {
  TIni ini;
  ini.LoadFromStream(text);
  for (const std::string& section : ini.ListSection()) {
    TIni::Pairs pairs = ini.GetSection(section);
    // A line without "=" (often the last line of a file cut short) is named by its own text.
    for (const TIni::Pair& pair : pairs) {
      // A line without "=" comes back with an empty key and its text as the value: "LOGINNA" is
      // refused as "[USER] LOGINNA: line without a key", a bare "=" as "[PROP] =".
      if (pair.first.empty()) {
        Bad(section, pair.second.empty() ? "=" : pair.second, "line without a key");
      }
    }
    if (section == "RIGHTS") {
      ApplyRights(pairs, config);
    } else if (section == "LOG") {
      ApplyLog(pairs, base_dir, config);
    } else if (section == "SECURITY") {
      ApplySecurity(pairs, config);
    } else if (section == "LANGUAGE") {
      ApplyLanguage(pairs, config);
    } else if (section == "PROP") {
      ApplyProp(pairs, base_dir, config);
    } else if (section == "BASE" || section == "USER" || section == "CORP" ||
               section == "LOCALFILE" || section == "LOCALINFO" || section == "LOGIN") {
      ApplyPlainSection(section, pairs, base_dir, config);
    } else {
      // Refused with an empty key, giving "[USERS] : unknown section".
      Bad(section, "", "unknown section");
    }
  }
}

}  // namespace ovhost
