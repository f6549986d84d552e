// The Windows API as the module and the host stand-ins use it, on Linux.
//
// Names, types and calling shapes follow the Windows "A" (ANSI) functions. Text is 8-bit in the
// system ANSI code page (GetACP(), 936 by default); file names cross to the Linux file system as
// UTF-8 with "\" mapped to "/". Only what this project calls is here.
#ifndef OV_WIN_WINDOWS_H_
#define OV_WIN_WINDOWS_H_

#include <cstddef>
#include <cstdint>

#define OV_WINAPI_EXPORT __attribute__((visibility("default")))
#define WINAPI
#define CALLBACK
#define APIENTRY

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t DWORD_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;
typedef void* HANDLE;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;
typedef char* LPSTR;
typedef const char* LPCSTR;

struct HWND__;
struct HINSTANCE__;
struct HKEY__;
typedef HWND__* HWND;
typedef HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef LONG LSTATUS;
// An entry point of unknown type; void() so that casting it to the real type draws no warning.
typedef void (*FARPROC)();

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAX_PATH 260
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

// Ordinal binding: GetProcAddress(module, MAKEINTRESOURCEA(n)) asks the library's exported
// C function `GetOrdinalProc(unsigned ordinal)` for entry point n.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
typedef void* (*OvGetOrdinalProcFn)(unsigned ordinal);

// Errors (GetLastError / registry results).
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_READ_FAULT 30L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L

// Registry.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#define REG_NONE 0
#define REG_SZ 1
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

// Shell folders.
#define CSIDL_APPDATA 0x001a
#define CSIDL_PERSONAL 0x0005
#define CSIDL_COMMON_APPDATA 0x0023

// Code pages.
#define CP_ACP 0

// Window messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_CLOSE 0x0010
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_TIMER 0x0113
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_USER 0x0400

// Virtual keys.
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70

// ShellExecute show commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

// ShellExecute error results (<= 32).
#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31

// Message box styles and results.
#define MB_OK 0x0
#define MB_OKCANCEL 0x1
#define MB_YESNOCANCEL 0x3
#define MB_YESNO 0x4
#define MB_ICONERROR 0x10
#define MB_ICONQUESTION 0x20
#define MB_ICONWARNING 0x30
#define MB_ICONINFORMATION 0x40
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// COM results.
#define S_OK 0L
#define S_FALSE 1L
#define E_FAIL static_cast<HRESULT>(0x80004005L)
#define COINIT_APARTMENTTHREADED 0x2

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HANDLE hIcon;
  HANDLE hCursor;
  HANDLE hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// WM_CREATE carries a pointer to this; returning -1 from WM_CREATE cancels the creation.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HANDLE hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
};

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// Common file dialogs. The person's answer comes from the desktop the host installed
// (OvSetFileDialogHandler); with none installed the dialog is cancelled.
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
};

extern "C" {

// --- Errors, threads, time, code page ---
OV_WINAPI_EXPORT DWORD GetLastError();
OV_WINAPI_EXPORT void SetLastError(DWORD code);
OV_WINAPI_EXPORT DWORD GetCurrentThreadId();
OV_WINAPI_EXPORT DWORD GetCurrentProcessId();
OV_WINAPI_EXPORT void GetLocalTime(SYSTEMTIME* time);
OV_WINAPI_EXPORT DWORD GetTickCount();
OV_WINAPI_EXPORT void Sleep(DWORD milliseconds);
OV_WINAPI_EXPORT UINT GetACP();

// --- Dynamic libraries ---
// LoadLibraryA maps "name.dll" to "name.so" when the former does not exist.
OV_WINAPI_EXPORT HMODULE LoadLibraryA(LPCSTR file_name);
OV_WINAPI_EXPORT BOOL FreeLibrary(HMODULE module);
OV_WINAPI_EXPORT FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name);
OV_WINAPI_EXPORT DWORD GetModuleFileNameA(HMODULE module, LPSTR file_name, DWORD size);

// --- Files and temporary paths ---
OV_WINAPI_EXPORT DWORD GetTempPathA(DWORD size, LPSTR buffer);
OV_WINAPI_EXPORT UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR temp_file);
OV_WINAPI_EXPORT BOOL CopyFileA(LPCSTR existing, LPCSTR new_file, BOOL fail_if_exists);
OV_WINAPI_EXPORT BOOL MoveFileA(LPCSTR existing, LPCSTR new_file);
// MoveFileA with options: MOVEFILE_REPLACE_EXISTING puts the file in place of an existing target
// in one step (a reader sees the old file or the new one, never neither);
// MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk.
#define MOVEFILE_REPLACE_EXISTING 0x1
#define MOVEFILE_WRITE_THROUGH 0x8
OV_WINAPI_EXPORT BOOL MoveFileExA(LPCSTR existing, LPCSTR new_file, DWORD flags);
OV_WINAPI_EXPORT BOOL DeleteFileA(LPCSTR file_name);
OV_WINAPI_EXPORT BOOL CreateDirectoryA(LPCSTR path, LPVOID security);
OV_WINAPI_EXPORT DWORD GetFileAttributesA(LPCSTR file_name);
// Files opened by handle. Files this layer creates are readable and writable by their owner
// only, as files in a Windows user's own folders are; CREATE_NEW never follows or replaces an
// existing name (symbolic links included).
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define INVALID_FILE_SIZE (static_cast<DWORD>(0xFFFFFFFF))
OV_WINAPI_EXPORT HANDLE CreateFileA(LPCSTR file_name, DWORD access, DWORD share_mode,
                                    LPVOID security, DWORD disposition, DWORD flags,
                                    HANDLE template_file);
OV_WINAPI_EXPORT BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read,
                               LPVOID overlapped);
OV_WINAPI_EXPORT BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written,
                                LPVOID overlapped);
// Low 32 bits of the size; the high ones go to `high` when given.
OV_WINAPI_EXPORT DWORD GetFileSize(HANDLE file, LPDWORD high);
// Puts what was written through the handle on the disk.
OV_WINAPI_EXPORT BOOL FlushFileBuffers(HANDLE file);
OV_WINAPI_EXPORT BOOL CloseHandle(HANDLE object);
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))
#define FILE_ATTRIBUTE_READONLY 0x01
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_NORMAL 0x80

// --- Registry (values persist in a file under the stand-in's root) ---
OV_WINAPI_EXPORT LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, DWORD sam,
                                       PHKEY result);
OV_WINAPI_EXPORT LSTATUS RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR klass,
                                         DWORD options, DWORD sam, LPVOID security, PHKEY result,
                                         LPDWORD disposition);
OV_WINAPI_EXPORT LSTATUS RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved,
                                          LPDWORD type, LPBYTE data, LPDWORD data_size);
OV_WINAPI_EXPORT LSTATUS RegSetValueExA(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type,
                                        const BYTE* data, DWORD data_size);
OV_WINAPI_EXPORT LSTATUS RegDeleteValueA(HKEY key, LPCSTR value_name);
OV_WINAPI_EXPORT LSTATUS RegCloseKey(HKEY key);

// --- Shell ---
OV_WINAPI_EXPORT BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL create);
OV_WINAPI_EXPORT HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file,
                                         LPCSTR parameters, LPCSTR directory, INT show_cmd);
OV_WINAPI_EXPORT BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
OV_WINAPI_EXPORT BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);

// --- Windows and messages ---
OV_WINAPI_EXPORT WORD RegisterClassA(const WNDCLASSA* window_class);
// Removes a class so that its name can be registered again (a library unregisters its classes
// before it is unloaded); fails while a window of the class exists.
OV_WINAPI_EXPORT BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE instance);
OV_WINAPI_EXPORT HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name,
                                      DWORD style, int x, int y, int width, int height,
                                      HWND parent, HANDLE menu, HINSTANCE instance, LPVOID param);
OV_WINAPI_EXPORT BOOL DestroyWindow(HWND window);
OV_WINAPI_EXPORT BOOL IsWindow(HWND window);
OV_WINAPI_EXPORT HWND GetParent(HWND window);
OV_WINAPI_EXPORT HWND SetParent(HWND child, HWND new_parent);
OV_WINAPI_EXPORT LRESULT DefWindowProcA(HWND window, UINT message, WPARAM w, LPARAM l);
OV_WINAPI_EXPORT LRESULT SendMessageA(HWND window, UINT message, WPARAM w, LPARAM l);
OV_WINAPI_EXPORT BOOL PostMessageA(HWND window, UINT message, WPARAM w, LPARAM l);
OV_WINAPI_EXPORT BOOL PeekMessageA(MSG* msg, HWND window, UINT filter_min, UINT filter_max,
                                   UINT remove);
OV_WINAPI_EXPORT LRESULT DispatchMessageA(const MSG* msg);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
OV_WINAPI_EXPORT BOOL EnumWindows(WNDENUMPROC callback, LPARAM l);
OV_WINAPI_EXPORT BOOL SetPropA(HWND window, LPCSTR name, HANDLE data);
OV_WINAPI_EXPORT HANDLE GetPropA(HWND window, LPCSTR name);
OV_WINAPI_EXPORT HANDLE RemovePropA(HWND window, LPCSTR name);
OV_WINAPI_EXPORT BOOL SetWindowTextA(HWND window, LPCSTR text);
OV_WINAPI_EXPORT int GetWindowTextA(HWND window, LPSTR text, int max_count);
OV_WINAPI_EXPORT int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// --- COM / OLE ---
OV_WINAPI_EXPORT HRESULT CoInitialize(LPVOID reserved);
OV_WINAPI_EXPORT void CoUninitialize();
OV_WINAPI_EXPORT HRESULT OleInitialize(LPVOID reserved);
OV_WINAPI_EXPORT void OleUninitialize();

}  // extern "C"

#endif  // OV_WIN_WINDOWS_H_
