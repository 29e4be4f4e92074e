/* Windows API stand-in: the subset of the Win32 interface the plug-in uses.
   Wide text is wchar_t; byte counts of wide data are counted in UTF-16
   units of two bytes, as on Windows. */
#ifndef BW_WINDOWS_H
#define BW_WINDOWS_H

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
/* In C++ the declarations get C linkage, so their names match the definitions the sources place in
   extern "C" blocks. */
#define WINAPI_BEGIN extern "C" {
#define WINAPI_END }
#else
#define WINAPI_BEGIN
#define WINAPI_END
#endif
#define WINAPI
#define CALLBACK
/* Default visibility keeps each declared function exported from the shared library even when the
   build hides symbols by default. */
#define WINBASEAPI __attribute__((visibility("default")))

/* BOOL is a plain int: any nonzero value is true, so test results against FALSE rather than
   comparing them with TRUE. */
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
/* Fixed at 32 bits, as Windows' LONG is on every platform, unlike the C long of a 64-bit Unix. */
typedef int32_t LONG;
typedef uint32_t UINT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
/* WCHAR is the platform's wchar_t, which may be wider than the two-byte UTF-16 unit that Windows
   byte counts assume. */
typedef wchar_t WCHAR;
typedef char CHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
/* A Unicode build: the text types are the wide ones. */
typedef LPWSTR LPTSTR;
typedef LPCWSTR LPCTSTR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef const BYTE* LPCBYTE;
typedef DWORD* LPDWORD;
typedef LONG LSTATUS;
typedef void* HANDLE;
/* Handles are pointers to distinct incomplete structs: they are never dereferenced, but a window
   handle cannot be passed where a key is expected without a cast. */
typedef struct bw_hwnd* HWND;
typedef struct bw_hkey* HKEY;
typedef HKEY* PHKEY;
typedef struct bw_hmodule* HMODULE;
typedef HMODULE HINSTANCE;
typedef HANDLE HGLOBAL;
typedef DWORD REGSAM;
typedef struct bw_security_attributes* LPSECURITY_ATTRIBUTES;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
/* Counts wide characters, terminator included; it sizes cFileName in the find data below. */
#define MAX_PATH 260
#endif
/* The failure value of CreateFileW and FindFirstFileW is -1, not null, so a check for null misses
   a failed open. */
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

/* Errors */
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MORE_DATA 234L
#define ERROR_ALREADY_EXISTS 183L
#define NO_ERROR 0L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_GEN_FAILURE 31L
#define ERROR_DISK_FULL 112L
/* Set by MultiByteToWideChar, WideCharToMultiByte and LCMapStringW when a non-zero output size is
   too small for the result. */
#define ERROR_INSUFFICIENT_BUFFER 122L
/* LCMapStringW's answer when the flags are not exactly one of the two case flags. */
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_INVALID_NAME 123L
#define ERROR_KEY_DELETED 1018L
/* Set by MultiByteToWideChar when the input has undecodable bytes and MB_ERR_INVALID_CHARS was
   passed. */
#define ERROR_NO_UNICODE_TRANSLATION 1113L
/* EmptyClipboard, SetClipboardData and CloseClipboard answer this until OpenClipboard has
   succeeded. */
#define ERROR_CLIPBOARD_NOT_OPEN 1418L

/* Registry */
#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000)
/* The predefined roots are fixed sentinel values with the top bit set, not allocated handles. */
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002)
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#define REG_OPTION_NON_VOLATILE 0
#define REG_NONE 0
/* REG_SZ and REG_EXPAND_SZ sizes are in bytes, two per UTF-16 unit with the terminator counted, so
   "ab" takes 6 bytes. */
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

/* Code pages */
#define CP_ACP 0
/* CP_OEMCP resolves to the OEM partner of the system ANSI page (1251 gives 866), and to 437 for a
   system page the table does not list. */
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define MB_PRECOMPOSED 0x1
/* The only flag MultiByteToWideChar acts on; without it undecodable bytes turn into U+FFFD. */
#define MB_ERR_INVALID_CHARS 0x8
/* WideCharToMultiByte rejects a default character or a used-default pointer with this page. */
#define CP_UTF8 65001

/* Message boxes */
#define MB_OK 0x0
#define MB_OKCANCEL 0x1
#define MB_YESNOCANCEL 0x3
#define MB_YESNO 0x4
#define MB_ICONERROR 0x10
#define MB_ICONQUESTION 0x20
#define MB_ICONWARNING 0x30
#define MB_ICONEXCLAMATION 0x30
#define MB_ICONINFORMATION 0x40
#define MB_SYSTEMMODAL 0x1000
#define MB_TOPMOST 0x40000
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

/* Show modes */
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

/* Files */
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x1
#define FILE_SHARE_WRITE 0x2
#define FILE_SHARE_DELETE 0x4
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_NORMAL 0x80
#define FILE_ATTRIBUTE_READONLY 0x1
#define FILE_ATTRIBUTE_ARCHIVE 0x20
#define GENERIC_ALL 0x10000000u
#define FILE_ALL_ACCESS 0x1F01FFu
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

/* Clipboard and memory */
#define CF_TEXT 1
#define CF_UNICODETEXT 13
#define GMEM_FIXED 0x0
#define GMEM_MOVEABLE 0x2
#define GMEM_ZEROINIT 0x40
/* GHND is GMEM_MOVEABLE | GMEM_ZEROINIT (0x2 | 0x40); GlobalAlloc here ignores its flags and
   zero-fills every block anyway. */
#define GHND 0x42
#define GMEM_DDESHARE 0x2000

/* Modules */
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x2
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x4

typedef void (CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
#define WM_TIMER 0x0113

WINAPI_BEGIN
/* Errors */
WINBASEAPI DWORD GetLastError(void);
WINBASEAPI void SetLastError(DWORD code);

/* Registry */
WINBASEAPI LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM sam, PHKEY result);
WINBASEAPI LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR class_name, DWORD options,
                                   REGSAM sam, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
/* data_size is in bytes, in and out: it carries the buffer's size in and the value's size out. */
WINBASEAPI LSTATUS RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD data_size);
WINBASEAPI LSTATUS RegSetValueExW(HKEY key, LPCWSTR value_name, DWORD reserved, DWORD type, const BYTE* data,
                                  DWORD data_size);
WINBASEAPI LSTATUS RegCloseKey(HKEY key);

/* Profile (INI) files */
WINBASEAPI DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR default_text, LPWSTR buffer,
                                          DWORD size, LPCWSTR file_name);
WINBASEAPI BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file_name);

/* Code pages */
WINBASEAPI UINT GetACP(void);
/* A length of -1 converts through the terminator and counts it; an output size of 0 only returns
   the count needed. */
WINBASEAPI int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length, LPWSTR wide,
                                   int wide_size);
/* Sizes work as for MultiByteToWideChar; flags are ignored here, and used_default reports whether
   any character was replaced. */
WINBASEAPI int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int length, LPSTR text,
                                   int text_size, LPCSTR default_char, BOOL* used_default);

/* Letter case, as Windows maps it for names (LOCALE_INVARIANT: every simple
   case pair of Unicode, not the user's language rules) */
typedef DWORD LCID;
#define LOCALE_INVARIANT 0x007f
#define LCMAP_LOWERCASE 0x00000100
#define LCMAP_UPPERCASE 0x00000200
/* flags must be exactly LCMAP_LOWERCASE or LCMAP_UPPERCASE; the locale is ignored, and a
   source_size of -1 counts the terminator. */
WINBASEAPI int LCMapStringW(LCID locale, DWORD flags, LPCWSTR source, int source_size, LPWSTR dest,
                            int dest_size);

/* The process: its id and environment variables */
WINBASEAPI DWORD GetCurrentProcessId(void);
WINBASEAPI DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
WINBASEAPI BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);

/* Timers */
WINBASEAPI UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
WINBASEAPI BOOL KillTimer(HWND window, UINT_PTR id);

/* Message boxes */
WINBASEAPI int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

/* Modules */
WINBASEAPI HMODULE GetModuleHandleW(LPCWSTR module_name);
WINBASEAPI BOOL GetModuleHandleExW(DWORD flags, LPCWSTR module_name, HMODULE* module);
WINBASEAPI DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size);

/* Files */
WINBASEAPI HANDLE CreateFileW(LPCWSTR file_name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                              DWORD creation, DWORD flags, HANDLE template_file);
WINBASEAPI BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, LPVOID overlapped);
WINBASEAPI BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written, LPVOID overlapped);
WINBASEAPI DWORD GetFileSize(HANDLE file, LPDWORD high);
WINBASEAPI BOOL CloseHandle(HANDLE handle);
WINBASEAPI BOOL DeleteFileW(LPCWSTR file_name);
WINBASEAPI BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL fail_if_exists);
WINBASEAPI BOOL MoveFileW(LPCWSTR existing, LPCWSTR target);
WINBASEAPI BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags);
#define MOVEFILE_REPLACE_EXISTING 0x1
#define MOVEFILE_COPY_ALLOWED 0x2
#define MOVEFILE_WRITE_THROUGH 0x8
WINBASEAPI BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
/* INVALID_FILE_ATTRIBUTES, all bits set, means failure, so check for it before testing
   FILE_ATTRIBUTE_DIRECTORY. */
WINBASEAPI DWORD GetFileAttributesW(LPCWSTR file_name);
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_ATTRIBUTE_DIRECTORY 0x10

/* Finding files: names as the folder spells them */
typedef struct _FILETIME {
    /* A FILETIME splits one 64-bit count across two 32-bit halves; combine them as high shifted
       left 32, ORed with low. */
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;
typedef struct _WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    /* The found name as the folder spells it, terminator included, within MAX_PATH wide
       characters. */
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;
/* FindFirstFileW answers INVALID_HANDLE_VALUE when nothing matches; a search handle is closed with
   FindClose, not CloseHandle. */
WINBASEAPI HANDLE FindFirstFileW(LPCWSTR file_name, LPWIN32_FIND_DATAW found);
WINBASEAPI BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW found);
WINBASEAPI BOOL FindClose(HANDLE search);

/* Processes */
WINBASEAPI UINT WinExec(LPCSTR command_line, UINT show);

/* Clipboard and global memory */
WINBASEAPI BOOL OpenClipboard(HWND owner);
WINBASEAPI BOOL EmptyClipboard(void);
WINBASEAPI BOOL CloseClipboard(void);
WINBASEAPI HANDLE SetClipboardData(UINT format, HANDLE memory);
/* Returns a handle, not a pointer: GlobalLock gives the block's address, and each lock needs a
   matching GlobalUnlock. */
WINBASEAPI HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
WINBASEAPI LPVOID GlobalLock(HGLOBAL memory);
WINBASEAPI BOOL GlobalUnlock(HGLOBAL memory);
WINBASEAPI HGLOBAL GlobalFree(HGLOBAL memory);

/* C runtime pieces of the platform's library */
WINBASEAPI wchar_t* _wsetlocale(int category, const wchar_t* locale);
WINAPI_END

#endif
