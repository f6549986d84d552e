// Common file dialogs, message boxes and the shell, answered by handlers the host installs.
// Nothing here starts a program or a shell on its own.
#include <stdio.h>

#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "internal.h"
#include "ovwin.h"

namespace {

std::mutex g_mutex;
OvFileDialogHandler g_file_dialog;
OvMessageBoxHandler g_message_box;
OvShellExecuteHandler g_shell_execute;

template <typename Handler>
Handler Current(const Handler& handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return handler;
}

std::string Text(LPCSTR text) { return text != nullptr ? text : ""; }

// A filter is a list of zero-terminated texts ending with an empty one.
std::string FilterText(LPCSTR filter) {
  std::string out;
  if (filter == nullptr) return out;
  for (LPCSTR item = filter; *item != '\0'; item += strlen(item) + 1) {
    out.append(item, strlen(item) + 1);
  }
  return out;
}

// Offset of the file name in an ANSI path. Separators are looked for in the UTF-8 form, where a
// double-byte character's trail byte cannot pass for a "\".
size_t NameStart(const std::string& path) {
  std::string utf8, ansi_dir;
  if (OvTryPathToUtf8(path, &utf8)) {
    size_t sep = utf8.find_last_of("\\/");
    if (sep == std::string::npos) return 0;
    if (OvTryPathFromUtf8(utf8.substr(0, sep + 1), &ansi_dir)) return ansi_dir.size();
  }
  size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? 0 : sep + 1;
}

// Writes the chosen path(s) into the caller's buffer as Windows does: one full path, or for
// several files the directory followed by each name, each zero-terminated, then an extra zero.
BOOL FillResult(OPENFILENAMEA* ofn, std::vector<std::string> chosen, const std::string& def_ext,
                bool save) {
  if (chosen.empty()) return FALSE;
  if (save && !def_ext.empty()) {
    std::string& path = chosen[0];
    if (path.find('.', NameStart(path)) == std::string::npos) path += "." + def_ext;
  }
  std::string result;
  if (chosen.size() == 1 || (ofn->Flags & OFN_ALLOWMULTISELECT) == 0) {
    result = chosen[0];
    result += '\0';
  } else {
    std::string dir = chosen[0].substr(0, NameStart(chosen[0]));
    result = dir.size() > 1 ? dir.substr(0, dir.size() - 1) : dir;
    result += '\0';
    for (const std::string& path : chosen) {
      result += path.substr(NameStart(path));
      result += '\0';
    }
  }
  result += '\0';
  if (ofn->lpstrFile == nullptr || result.size() > ofn->nMaxFile) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  result.copy(ofn->lpstrFile, result.size());
  const std::string& first = chosen[0];
  size_t name = chosen.size() == 1 ? NameStart(first) : strlen(ofn->lpstrFile) + 1;
  size_t dot = first.find('.', NameStart(first));
  ofn->nFileOffset = static_cast<WORD>(name);
  ofn->nFileExtension =
      static_cast<WORD>(chosen.size() == 1 && dot != std::string::npos ? dot + 1 : 0);
  if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0 && chosen.size() == 1) {
    std::string title = first.substr(NameStart(first));
    ovwin::CopyOut(title, ofn->lpstrFileTitle, ofn->nMaxFileTitle);
  }
  return TRUE;
}

BOOL RunFileDialog(OPENFILENAMEA* ofn, bool save) {
  if (ofn == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  OvFileDialogHandler handler = Current(g_file_dialog);
  if (!handler) return FALSE;  // nobody to ask: cancelled
  OvFileDialogRequest request;
  request.save = save;
  request.owner = ofn->hwndOwner;
  request.title = Text(ofn->lpstrTitle);
  request.filter = FilterText(ofn->lpstrFilter);
  request.filter_index = ofn->nFilterIndex;
  request.initial_dir = Text(ofn->lpstrInitialDir);
  if (ofn->lpstrFile != nullptr && ofn->nMaxFile > 0) {
    request.proposed_file.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  }
  request.default_ext = Text(ofn->lpstrDefExt);
  request.flags = ofn->Flags;
  std::vector<std::string> chosen;
  if (!handler(request, &chosen)) return FALSE;
  return FillResult(ofn, std::move(chosen), request.default_ext, save);
}

}  // namespace

void OvSetFileDialogHandler(OvFileDialogHandler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_file_dialog = std::move(handler);
}

void OvSetMessageBoxHandler(OvMessageBoxHandler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_message_box = std::move(handler);
}

void OvSetShellExecuteHandler(OvShellExecuteHandler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_shell_execute = std::move(handler);
}

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return RunFileDialog(ofn, true); }

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  OvMessageBoxHandler handler = Current(g_message_box);
  if (handler) return handler(owner, Text(text), Text(caption), type);
  fprintf(stderr, "%s: %s\n", OvCodePageToUtf8(OvDisplayCodePage(), Text(caption)).c_str(),
          OvCodePageToUtf8(OvDisplayCodePage(), Text(text)).c_str());
  return IDOK;
}

HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, INT show_cmd) {
  OvShellExecuteHandler handler = Current(g_shell_execute);
  INT_PTR result = SE_ERR_NOASSOC;
  if (handler) {
    result =
        handler(owner, Text(operation), Text(file), Text(parameters), Text(directory), show_cmd);
  }
  return reinterpret_cast<HINSTANCE>(result);
}
