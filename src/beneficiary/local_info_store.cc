#include "beneficiary/local_info_store.h"

#include <windows.h>

#include <cstdio>

#include "base/ov_exception.h"
#include "finance/finance.h"
#include "hostlink/common.h"
#include "hostlink/log.h"
#include "hostlink/sys_command.h"
#include "resources/data_text.h"
#include "resources/localize.h"

const char kLocalInfoFileName[] = "credit.einf";
const char kLocalInfoBackupName[] = "info-bak.einf";

namespace {

// Set when an unreadable store file could not be moved aside: saving would destroy it.
std::string g_refused_path;

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '\\' || dir.back() == '/') return dir + name;
  return dir + "\\" + name;
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Timestamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond);
  return text;
}

// Renames the unreadable file to a free "credit-unreadable-<time>[-n].einf"; "" when it fails.
std::string MoveAside(const std::string& data_dir, const std::string& path) {
  std::string stem = "credit-unreadable-" + Timestamp();
  for (int n = 0; n < 100; ++n) {
    std::string name = stem + (n ? "-" + std::to_string(n) : "") + ".einf";
    std::string target = JoinPath(data_dir, name);
    if (FileExists(target)) continue;
    return MoveFileA(path.c_str(), target.c_str()) ? name : "";
  }
  return "";
}

// The next save replaces "info-bak.einf" with the fresh empty store, so the backup made before the
// file became unreadable is copied beside the file set aside ("info-bak-unreadable-<time>.einf").
// Answers the copy's name, or "" when there is no backup or it cannot be copied.
std::string KeepBackupAside(const std::string& data_dir, const std::string& aside) {
  const std::string backup = JoinPath(data_dir, kLocalInfoBackupName);
  if (!FileExists(backup)) return "";
  const std::string name = "info-bak-" + aside.substr(std::string("credit-").size());
  if (CopyFileA(backup.c_str(), JoinPath(data_dir, name).c_str(), TRUE)) return name;
  LogError("LoadLocalInfoStore", "backup copy failed: " + backup);
  return "";
}

void ReportUnreadable(const std::string& path, const std::string& reason, const std::string& aside,
                      const std::string& backup) {
  // The message is a base text (GBK) that the message service translates; the reason and the
  // names joined into it are turned into GBK, so that they come back as they were.
  std::string text = "本地信息文件无法读取：" + UserTextToGbk(LocalizedText(reason)) + "\r\n";
  if (aside.empty()) {
    text += "该文件无法移开，已保持原样；在问题解决前不会保存本地信息，以免覆盖该文件。";
  } else {
    text += "原文件已保留为“" + UserTextToGbk(aside) + "”，并已新建空的本地信息文件。";
    if (!backup.empty()) text += "上次保存前的备份已另存为“" + UserTextToGbk(backup) + "”。";
  }
  LogError("LoadLocalInfoStore", "unreadable store " + path + ": " + reason);
  Common::ShowMessageText(text, "", Common::MessageKind::kWarning);
}

TFinance* ModuleFinance() {
  if (!g_Finance) throw EOvException("OVMF116");
  return g_Finance;
}

std::string ModuleDataDir() { return SysCommand::ReadText("SYS:LOCALFILE:SYSDATADIR"); }

}  // namespace

TIniPlus& LocalInfoStore() {
  static TIniPlus store;
  return store;
}

void ClearLocalInfoStore() {
  LocalInfoStore().LoadStream("");
  g_refused_path.clear();
}

bool LoadLocalInfoStore(TFinance& finance, const std::string& data_dir) {
  ClearLocalInfoStore();
  std::string path = JoinPath(data_dir, kLocalInfoFileName);
  if (!FileExists(path)) return SaveLocalInfoStore(finance, data_dir);
  try {
    // A key that cannot be built is the host's problem, not the file's: keep the file as it is
    // and refuse to save over it.
    finance.GeneralFileKey();
  } catch (const EOvException& e) {
    g_refused_path = path;
    LogError("LoadLocalInfoStore", "no file key: " + e.Message());
    Common::ShowMessageText(e.Message(), "", Common::MessageKind::kError);
    return false;
  }
  try {
    LocalInfoStore().LoadStream(finance.LoadLocalInfo(path), false);
    return true;
  } catch (const EOvException& e) {
    LocalInfoStore().LoadStream("");
    std::string aside = MoveAside(data_dir, path);
    if (aside.empty()) {
      g_refused_path = path;
      ReportUnreadable(path, e.Message(), aside, "");
      return false;
    }
    ReportUnreadable(path, e.Message(), aside, KeepBackupAside(data_dir, aside));
    return SaveLocalInfoStore(finance, data_dir);
  }
}

bool SaveLocalInfoStore(TFinance& finance, const std::string& data_dir) {
  std::string path = JoinPath(data_dir, kLocalInfoFileName);
  if (!g_refused_path.empty() && g_refused_path == path) {
    Common::ShowMessageText(
        "本地信息文件无法读取且未能移开，为避免覆盖，本次未保存：" + UserTextToGbk(path), "",
        Common::MessageKind::kError);
    return false;
  }
  try {
    // The text is built first: a store holding a field the file cannot carry is refused before
    // the file or its backup is touched.
    const std::string payload = LocalInfoStore().ToStream();
    // The backup is the file as it was before this save; the save itself replaces the file only
    // once the new one is complete.
    if (FileExists(path) &&
        !CopyFileA(path.c_str(), JoinPath(data_dir, kLocalInfoBackupName).c_str(), FALSE)) {
      LogError("SaveLocalInfoStore", "backup copy failed: " + path);
    }
    finance.SaveFile(path, payload);
    return true;
  } catch (const EOvException& e) {
    LogError("SaveLocalInfoStore", path + ": " + e.Message());
    Common::ShowMessageText(e.Message(), "", Common::MessageKind::kError);
    return false;
  }
}

bool LoadLocalInfoStore() {
  try {
    return LoadLocalInfoStore(*ModuleFinance(), ModuleDataDir());
  } catch (const EOvException& e) {
    Common::ShowMessageText(e.Message(), "", Common::MessageKind::kError);
    return false;
  }
}

bool SaveLocalInfoStore() {
  try {
    return SaveLocalInfoStore(*ModuleFinance(), ModuleDataDir());
  } catch (const EOvException& e) {
    Common::ShowMessageText(e.Message(), "", Common::MessageKind::kError);
    return false;
  }
}
