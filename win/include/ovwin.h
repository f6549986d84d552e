// Extras of the Linux platform layer that Windows itself does not have: code-page conversion and
// path mapping, the root directory of the stand-in installation, the handlers through which the
// host answers dialogs and shell requests, and a replaceable clock.
//
// Used by the host programs and by tests; the module sticks to windows.h except for the path and
// text conversions at the file-system and browser boundaries.
#ifndef OV_WIN_OVWIN_H_
#define OV_WIN_OVWIN_H_

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// --- Text and paths ---

// Converts text in the ANSI code page (GetACP()) to UTF-8. Bytes that do not form a character of
// the code page become U+FFFD.
OV_WINAPI_EXPORT std::string OvAnsiToUtf8(const std::string& ansi);
// Converts UTF-8 to the ANSI code page. Characters the code page lacks, and invalid UTF-8, become
// "?".
OV_WINAPI_EXPORT std::string OvUtf8ToAnsi(const std::string& utf8);
// Strict forms: false (and `out` untouched) when any byte or character does not convert.
OV_WINAPI_EXPORT bool OvTryAnsiToUtf8(const std::string& ansi, std::string* out);
OV_WINAPI_EXPORT bool OvTryUtf8ToAnsi(const std::string& utf8, std::string* out);
// The same strict conversions with a code page named by the caller (936, 950, 437, 1252,
// 65001; any other number is taken as 936), whatever the ANSI code page is.
OV_WINAPI_EXPORT bool OvTryCodePageToUtf8(UINT code_page, const std::string& text,
                                          std::string* out);
OV_WINAPI_EXPORT bool OvTryUtf8ToCodePage(UINT code_page, const std::string& utf8,
                                          std::string* out);
// The session's code page: the one the screen reads ANSI text in and every path is written in.
// GetACP(), except that code page 437 reads as GBK (936): the module gives its controls the GB2312
// character set under 437 as under 936, its pages, the bank's data and the client's file names
// are GBK there, while its English texts are plain ASCII.
OV_WINAPI_EXPORT UINT OvDisplayCodePage();
// The same lenient conversions with a code page named by the caller: U+FFFD for bytes that do not
// form a character, "?" for characters the code page lacks.
OV_WINAPI_EXPORT std::string OvCodePageToUtf8(UINT code_page, const std::string& text);
OV_WINAPI_EXPORT std::string OvUtf8ToCodePage(UINT code_page, const std::string& utf8);

// Sets the process's ANSI code page, the one GetACP answers and every "A" function converts
// with: the host sets it from the user's language before it loads the module, as Windows fixes
// its code page before any program runs. 0 returns to the default: the environment variable
// OV_ACP when it holds a number, else 936.
OV_WINAPI_EXPORT void OvSetAnsiCodePage(UINT code_page);

// Paths. Every path a program holds (the *A functions' arguments and answers, file dialogs,
// client paths of the host's libraries) is text in the session's code page (OvDisplayCodePage),
// and these are the only conversions between it and the UTF-8 names of the file system.
//
// Maps a Windows-style path to the UTF-8 POSIX path the *A functions open.
// The text is converted to UTF-8 first, so a "\" byte that is the trail byte of a double-byte
// character stays part of that character; every remaining "\" becomes "/". A leading drive
// ("C:", any letter) has no meaning here and is dropped, leaving "C:\x" as "/x" and "C:x" as "x".
// Undecodable bytes become U+FFFD; use OvTryNativePath to refuse such names instead.
OV_WINAPI_EXPORT std::string OvNativePath(const std::string& ansi_path);
OV_WINAPI_EXPORT bool OvTryNativePath(const std::string& ansi_path, std::string* out);
// A path as UTF-8 text (separators and drive kept), and a UTF-8 path in the session's code page.
// The lenient forms put U+FFFD for bytes that form no character and "?" for characters the code
// page lacks; the strict forms answer false instead, leaving `out` untouched.
OV_WINAPI_EXPORT std::string OvPathToUtf8(const std::string& ansi_path);
OV_WINAPI_EXPORT std::string OvPathFromUtf8(const std::string& utf8_path);
OV_WINAPI_EXPORT bool OvTryPathToUtf8(const std::string& ansi_path, std::string* out);
OV_WINAPI_EXPORT bool OvTryPathFromUtf8(const std::string& utf8_path, std::string* out);

// --- Root of the stand-in installation ---

// Sets the root directory (UTF-8); "" goes back to the default below. The registry file,
// AppData/ and Temp/ live under it. Cached registry contents are dropped, so the next registry
// call reads the new root's file.
OV_WINAPI_EXPORT void OvSetPlatformRoot(const std::string& utf8_dir);
// The root (UTF-8, no trailing "/"): the last OvSetPlatformRoot, else the environment variable
// OV_PLATFORM_ROOT, else the directory above the one holding the ovwin library (the staged
// installation, whose Bin/ holds the libraries).
OV_WINAPI_EXPORT std::string OvPlatformRoot();
// The file that holds the registry values: <root>/registry.reg (UTF-8 text in the style of a
// ".reg" export).
OV_WINAPI_EXPORT std::string OvRegistryFile();

// Text of the last failed LoadLibraryA on this thread (from the dynamic loader), "" if none.
OV_WINAPI_EXPORT std::string OvLastLibraryError();

// --- Dialogs and the shell, answered by the host ---

// What a common file dialog asks; texts are ANSI as the caller passed them.
struct OvFileDialogRequest {
  bool save = false;  // GetSaveFileNameA rather than GetOpenFileNameA
  HWND owner = nullptr;
  std::string title;   // lpstrTitle
  std::string filter;  // lpstrFilter, pairs separated by "\0" up to the double "\0"
  DWORD filter_index = 0;
  std::string initial_dir;    // lpstrInitialDir
  std::string proposed_file;  // lpstrFile on entry
  std::string default_ext;    // lpstrDefExt
  DWORD flags = 0;
};

// Answers a file dialog: fills `chosen` with the full ANSI path(s) picked and returns true, or
// returns false when the person cancels. Several paths only with OFN_ALLOWMULTISELECT.
using OvFileDialogHandler =
    std::function<bool(const OvFileDialogRequest& request, std::vector<std::string>* chosen)>;
// Answers MessageBoxA with IDOK, IDCANCEL, IDYES or IDNO. Texts are ANSI.
using OvMessageBoxHandler =
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)>;
// Carries out ShellExecuteA; answers a value above 32 on success, an error value (<= 32)
// otherwise. Texts are ANSI as passed (null pointers become ""); OvNativePath maps `file`.
using OvShellExecuteHandler = std::function<INT_PTR(
    HWND owner, const std::string& operation, const std::string& file,
    const std::string& parameters, const std::string& directory, INT show_cmd)>;

// Install (or, with an empty function, remove) the handlers. Without one, a file dialog is
// cancelled, MessageBoxA writes the text to stderr and answers IDOK, ShellExecuteA runs nothing
// and answers SE_ERR_NOASSOC.
OV_WINAPI_EXPORT void OvSetFileDialogHandler(OvFileDialogHandler handler);
OV_WINAPI_EXPORT void OvSetMessageBoxHandler(OvMessageBoxHandler handler);
OV_WINAPI_EXPORT void OvSetShellExecuteHandler(OvShellExecuteHandler handler);

// --- Clock ---

// The source of GetLocalTime, GetTickCount and Sleep.
class OV_WINAPI_EXPORT OvClock {
 public:
  virtual ~OvClock();
  virtual void LocalTime(SYSTEMTIME* time) = 0;
  virtual DWORD TickCount() = 0;
  virtual void Sleep(DWORD milliseconds) = 0;
};

// A clock that stands still until told: Sleep advances it instead of waiting.
class OV_WINAPI_EXPORT OvManualClock : public OvClock {
 public:
  // Starts at the given local time (wDayOfWeek is recomputed) with the tick count at `ticks`.
  explicit OvManualClock(const SYSTEMTIME& start, DWORD ticks = 0);
  void LocalTime(SYSTEMTIME* time) override;
  DWORD TickCount() override;
  void Sleep(DWORD milliseconds) override;
  // Moves local time and tick count forward.
  void Advance(DWORD milliseconds);

 private:
  long long epoch_ms_;  // local time as milliseconds since 1970-01-01 00:00
  DWORD ticks_;
};

// Installs `clock` (not owned; it must outlive its use); null restores the system clock.
OV_WINAPI_EXPORT void OvSetClock(OvClock* clock);

// --- Injected file faults ---

// A failure the file functions can be told to show, for tests of what a save does when the disk
// or the folder lets it down. None is ever set outside a test.
enum class OvFileFault {
  kNone,
  // WriteFile stores half of the bytes, then fails with ERROR_DISK_FULL; CopyFileA fails the same
  // way (its target left as it was).
  kDiskFull,
  // MoveFileA and MoveFileExA move nothing and fail with ERROR_SHARING_VIOLATION, as when another
  // program holds the target open.
  kRenameFails,
  // Creating, opening for writing, replacing, moving into or out of, and deleting a file of the
  // folder fail with ERROR_ACCESS_DENIED (CreateFileA, CopyFileA, MoveFileA, MoveFileExA,
  // DeleteFileA, CreateDirectoryA, GetTempFileNameA); reading stays possible.
  kReadOnlyFolder,
  // Files of the folder open, and their size is known, but ReadFile fails with ERROR_READ_FAULT,
  // as on a damaged disk.
  kReadFails,
};

// Makes the file functions fail with `fault` for every file inside `utf8_folder` (the native,
// UTF-8 form of the folder, at any depth below it; "" for every file) until it is set again;
// OvFileFault::kNone ends it. Process-wide: the host's libraries and the module see it too.
OV_WINAPI_EXPORT void OvSetFileFault(OvFileFault fault, const std::string& utf8_folder = "");

// Sets a fault for its own lifetime (tests).
class OvScopedFileFault {
 public:
  explicit OvScopedFileFault(OvFileFault fault, const std::string& utf8_folder = "") {
    OvSetFileFault(fault, utf8_folder);
  }
  ~OvScopedFileFault() { OvSetFileFault(OvFileFault::kNone); }
  OvScopedFileFault(const OvScopedFileFault&) = delete;
  OvScopedFileFault& operator=(const OvScopedFileFault&) = delete;
};

#endif  // OV_WIN_OVWIN_H_
