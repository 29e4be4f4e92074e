// Internal pieces of the Windows stand-in, shared by its source files, the
// class library and the tests.
//
// Wide text: our wchar_t is 32-bit, the platform's is 16-bit UTF-16. Buffers
// the plug-in hands over are wchar_t arrays, so the stand-in reads and writes
// wchar_t elements. Sizes that Windows gives in bytes of wide data
// (registry values, clipboard blocks) are counted in UTF-16 units of two
// bytes: a value of 99 characters plus terminator needs 200 bytes, although
// its wchar_t array is 400 bytes long. Character counts (profile buffers,
// code-page conversions) are wchar_t elements.
#pragma once

#include <sim/host.h>
#include <windows.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace winsim {

// ---- failure injection -------------------------------------------------
// True when a test or trail injected a non-zero status for the function.
// Zero counts as "not injected": a function cannot usefully succeed without
// doing its work. Functions that answer BOOL or a handle also set the last
// error to the status. Callers name the function with SIM_INJECTABLE.
bool injected_failure(const char* function, DWORD* status);

// ---- last error (thread-local) -----------------------------------------
DWORD last_error();
void set_last_error(DWORD code);

// Runs the body of a C entry point: an exception never crosses into the
// plug-in; it becomes the failure answer with a last error.
template <typename R, typename F>
R guarded(R failure, F&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        set_last_error(ERROR_NOT_ENOUGH_MEMORY);
    } catch (const std::exception&) {
        set_last_error(ERROR_GEN_FAILURE);
    }
    return failure;
}

// ---- code pages --------------------------------------------------------
unsigned thread_acp();  // sim::settings().thread_acp
unsigned system_acp();  // sim::settings().system_acp
// CP_ACP gives the system ACP and CP_THREAD_ACP the thread ACP (as on Windows), CP_OEMCP the OEM page that
// goes with the system ACP; any other number is answered as it is.
unsigned resolve_codepage(unsigned cp);
// The iconv name of a (resolved) code page, nullptr for one we do not know.
const char* iconv_name(unsigned cp);
bool codepage_known(unsigned cp);
std::vector<unsigned> known_codepages();  // in increasing order

// Wide text to a code page. A character the page cannot hold becomes its
// default character "?" (U+FFFD for UTF-8) and sets *lossy.
// Throws std::invalid_argument for an unknown code page.
std::string to_codepage(const std::wstring& w, unsigned cp, bool* lossy = nullptr);
// A byte sequence the page does not define becomes U+FFFD and sets *invalid.
std::wstring from_codepage(const std::string& s, unsigned cp, bool* invalid = nullptr);
std::string to_system_acp(const std::wstring& w, bool* lossy = nullptr);
std::wstring from_system_acp(const std::string& s, bool* invalid = nullptr);

// UTF-16 as Windows counts it. Unpaired surrogates become U+FFFD.
std::u16string to_utf16(const std::wstring& w);
std::wstring from_utf16(const std::u16string& u);
size_t utf16_units(std::wstring_view w);
std::string to_utf16le(const std::wstring& w);       // bytes, no byte-order mark
std::wstring from_utf16le(const std::string& bytes);  // an odd last byte is dropped

// Letter case as Windows ignores it in file, key and section names.
wchar_t upper(wchar_t c);
wchar_t lower(wchar_t c);
std::wstring upper(std::wstring s);
bool iequal(const std::wstring& a, const std::wstring& b);

// ---- profiles ----------------------------------------------------------
// A name the profile functions are asked for is looked up without the blanks
// around it (space, tab, vertical tab, form feed, Ctrl-Z); names compare
// without regard to ASCII case. A name in the file is trimmed and then cut at
// a NUL, so the lists may give a name ending in a blank that a lookup of it
// drops ("a\f" before a NUL is looked up as "a").
std::wstring profile_trim(const std::wstring& s);
bool profile_same_name(const std::wstring& a, const std::wstring& b);

// ---- paths -------------------------------------------------------------
// Windows paths over the Linux file system: drive Z: is "/", "\" and "/" both
// separate, doubled separators count once, "." and ".." are resolved by name,
// a relative path starts at the process's current directory. Each existing
// component is matched without regard to case (the exact spelling wins); a
// missing component keeps its spelling. Answers "" (and *error) for a path
// that cannot be mapped: empty, another drive, UNC, characters Windows
// refuses in names.
std::string to_linux(const std::wstring& windows_path, DWORD* error = nullptr);
// A folder's names, listed once and kept current (see folders.cpp). The
// entry of dir whose name equals name without regard to case (the first in
// byte order when several do); nullopt when there is none or dir cannot be
// listed.
std::optional<std::string> folder_entry(const std::string& dir, const std::string& name);
// A number that changes whenever dir's names do, and what changed since
// `known` (0, or a number this answered for dir before): *names gets the
// names added or removed since then (some perhaps twice), or, with *all set,
// every name when the changes are not known one by one. nullopt when dir
// cannot be listed.
std::optional<uint64_t> folder_changes(const std::string& dir, uint64_t known, std::vector<std::string>* names,
                                       bool* all);
// A name from a folder as names are compared without regard to case.
std::wstring folded_name(const std::string& name);
// "/work/a" -> "Z:\work\a". A relative path is taken from the current
// directory. No trailing separator unless asked for (the root always has one).
std::wstring to_windows(const std::string& linux_path, bool trailing_separator = false);
// errno after a file operation on linux_path -> Windows error code.
DWORD error_from_errno(int err, const std::string& linux_path);

// ---- sharing -----------------------------------------------------------
// "Another program holds this file open" with the given share mode
// (FILE_SHARE_* bits; 0: nobody else may open it). The holder is taken to
// read and write the file. Paths are Linux paths.
void lock_file(const std::string& linux_path, DWORD share = 0);
bool unlock_file(const std::string& linux_path);
void unlock_all_files();
// ERROR_SUCCESS when a new open with this access (GENERIC_*, FILE_ALL_ACCESS,
// DELETE 0x10000) and share mode fits every lock and every handle the plug-in
// holds on the file, else ERROR_SHARING_VIOLATION.
DWORD sharing_check(const std::string& linux_path, DWORD access, DWORD share);
constexpr DWORD kDeleteAccess = 0x10000;

// ---- clipboard ---------------------------------------------------------
// GlobalAlloc(n) gives a block that holds n bytes and also (n + 1) / 2
// wchar_t: the plug-in asks for (length + 1) * 2 bytes as on Windows and
// copies wchar_t text into it. CF_UNICODETEXT blocks are read as wchar_t.
std::optional<std::wstring> clipboard_text();
void clipboard_reset();  // empty, closed

// ---- C runtime ---------------------------------------------------------
// Code page of the runtime's narrow/wide conversion as _wsetlocale set it;
// the system ACP until a locale was chosen.
unsigned crt_codepage();
void crt_locale_reset();

}  // namespace winsim
