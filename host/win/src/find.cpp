// Finding a file (FindFirstFileW, FindNextFileW, FindClose): its name as the
// folder spells it, which is how a program learns the letter case of a file
// that a case-blind lookup found.
#include "winsim.h"

#include <sim/file_rights.h>
#include <sim/host.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace winsim {
namespace {

// A search finds one name at most (no patterns): FindNextFileW has nothing
// more to give, so a search is only its handle.
struct Search {};

std::mutex g_mutex;
std::map<HANDLE, std::unique_ptr<Search>> g_searches;

struct Reset {
    Reset() {
        sim::register_reset([] {
            std::lock_guard<std::mutex> hold(g_mutex);
            g_searches.clear();
        });
    }
} reset_searches;

template <typename R>
R fail(R answer, DWORD error) {
    set_last_error(error);
    return answer;
}

FILETIME file_time(const timespec& t) {
    // 100-nanosecond ticks since 1601-01-01.
    uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull + t.tv_nsec / 100;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

bool entry(const std::string& dir, const std::string& name, WIN32_FIND_DATAW& out) {
    struct stat st;
    if (stat((dir + "/" + name).c_str(), &st) != 0) return false;
    std::memset(&out, 0, sizeof out);
    bool folder = S_ISDIR(st.st_mode);
    out.dwFileAttributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (sim::read_only(st)) out.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    out.ftCreationTime = file_time(st.st_ctim);
    out.ftLastAccessTime = file_time(st.st_atim);
    out.ftLastWriteTime = file_time(st.st_mtim);
    uint64_t size = folder ? 0 : static_cast<uint64_t>(st.st_size);
    out.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    out.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    std::wstring w = sim::wide(name);
    size_t n = std::min(w.size(), static_cast<size_t>(MAX_PATH - 1));
    std::copy(w.begin(), w.begin() + n, out.cFileName);
    return true;
}

bool invalid_in_name(wchar_t c) {
    return c < 0x20 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'|';
}

// Patterns are not modelled: the plug-in looks up one name at a time.
bool pattern_char(wchar_t c) { return c == L'*' || c == L'?'; }

}  // namespace
}  // namespace winsim

using namespace winsim;

extern "C" {

HANDLE FindFirstFileW(LPCWSTR file_name, LPWIN32_FIND_DATAW found) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("FindFirstFileW"), &s)) return fail(INVALID_HANDLE_VALUE, s);
    return guarded(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
        if (!file_name || !found) return fail(INVALID_HANDLE_VALUE, ERROR_INVALID_PARAMETER);
        std::wstring path = file_name;
        size_t cut = path.find_last_of(L"\\/");
        std::wstring folder = cut == std::wstring::npos ? L"." : path.substr(0, cut + 1);
        std::wstring pattern = cut == std::wstring::npos ? path : path.substr(cut + 1);
        if (cut == std::wstring::npos && path.size() >= 2 && path[1] == L':') {  // "Z:name": the drive's current folder
            folder = path.substr(0, 2);
            pattern = path.substr(2);
        }
        if (pattern.empty()) return fail(INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND);
        for (wchar_t c : pattern)
            if (invalid_in_name(c)) return fail(INVALID_HANDLE_VALUE, ERROR_INVALID_NAME);
        for (wchar_t c : pattern)
            if (pattern_char(c)) return fail(INVALID_HANDLE_VALUE, ERROR_INVALID_PARAMETER);
        DWORD err = ERROR_SUCCESS;
        std::string dir = to_linux(folder, &err);
        if (dir.empty()) return fail(INVALID_HANDLE_VALUE, err);
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(INVALID_HANDLE_VALUE, ERROR_PATH_NOT_FOUND);

        // The exact spelling when the folder has it, else the one that differs in case only.
        std::string name = sim::utf8(pattern);
        struct stat exact;
        std::optional<std::string> spelled;
        if (lstat((dir + "/" + name).c_str(), &exact) == 0)
            spelled = name;
        else
            spelled = folder_entry(dir, name);
        if (!spelled || !entry(dir, *spelled, *found)) return fail(INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND);
        auto search = std::make_unique<Search>();
        HANDLE h = search.get();
        {
            std::lock_guard<std::mutex> hold(g_mutex);
            g_searches.emplace(h, std::move(search));
        }
        sim::acquire("HANDLE", h);
        set_last_error(ERROR_SUCCESS);
        return h;
    });
}

BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW found) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("FindNextFileW"), &s)) return fail(FALSE, s);
    std::lock_guard<std::mutex> hold(g_mutex);
    auto it = g_searches.find(handle);
    if (it == g_searches.end()) return fail(FALSE, ERROR_INVALID_HANDLE);
    if (!found) return fail(FALSE, ERROR_INVALID_PARAMETER);
    return fail(FALSE, ERROR_NO_MORE_FILES);
}

BOOL FindClose(HANDLE handle) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("FindClose"), &s)) return fail(FALSE, s);
    {
        std::lock_guard<std::mutex> hold(g_mutex);
        auto it = g_searches.find(handle);
        if (it == g_searches.end()) return fail(FALSE, ERROR_INVALID_HANDLE);
        g_searches.erase(it);
    }
    sim::release("HANDLE", handle);
    return TRUE;
}

}  // extern "C"
