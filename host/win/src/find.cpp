// Finding a file (FindFirstFileW, FindNextFileW, FindClose): its name as the
// folder spells it, which is how a program learns the letter case of a file
// that a case-blind lookup found; a pattern (`*`, `?`) finds every entry it
// matches, without regard to case, in byte order of the names.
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
#include <set>
#include <string>
#include <vector>

namespace winsim {
namespace {

// The entries a search has still to give, and their folder.
struct Search {
    // The Linux folder in which each remaining name is looked up when FindNextFileW reaches it.
    std::string dir;
    // Kept reversed, so the next name is at the back and taking it is a pop_back.
    std::vector<std::string> rest;  // in the order FindNextFileW gives them
};

// g_mutex guards g_searches. Each Search is owned by the map, and its address is the HANDLE.
std::mutex g_mutex;
std::map<HANDLE, std::unique_ptr<Search>> g_searches;

struct Reset {
    Reset() {
        // The reset forgets every search between runs.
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

// Whole seconds and the 100-nanosecond part of tv_nsec are added up as ticks, then split into the
// low and high DWORD of a FILETIME.
FILETIME file_time(const timespec& t) {
    // 100-nanosecond ticks since 1601-01-01.
    uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull + t.tv_nsec / 100;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// Fills out from a stat of dir/name, following links. Answers false, leaving out untouched, when
// the entry can no longer be stat'ed, so callers pass over it.
bool entry(const std::string& dir, const std::string& name, WIN32_FIND_DATAW& out) {
    struct stat st;
    if (stat((dir + "/" + name).c_str(), &st) != 0) return false;
    // Zeroing first also terminates cFileName, since at most MAX_PATH - 1 characters are copied
    // into it.
    std::memset(&out, 0, sizeof out);
    bool folder = S_ISDIR(st.st_mode);
    out.dwFileAttributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (sim::read_only(st)) out.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    // Creation time is taken from st_ctim, the time of the last status change.
    out.ftCreationTime = file_time(st.st_ctim);
    out.ftLastAccessTime = file_time(st.st_atim);
    out.ftLastWriteTime = file_time(st.st_mtim);
    // Folders report a size of 0.
    uint64_t size = folder ? 0 : static_cast<uint64_t>(st.st_size);
    out.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    out.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    std::wstring w = sim::wide(name);
    size_t n = std::min(w.size(), static_cast<size_t>(MAX_PATH - 1));
    std::copy(w.begin(), w.begin() + n, out.cFileName);
    return true;
}

bool invalid_in_name(wchar_t c) {
    // Backslash and slash never reach this check, since FindFirstFileW splits the name at the last
    // of them. * and ? are allowed.
    return c < 0x20 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'|';
}

bool pattern_char(wchar_t c) { return c == L'*' || c == L'?'; }

// `*` any run of characters, `?` one character; both folded as names are
// compared. "*.*" is every name, as Windows reads it.
bool matches(const std::wstring& pattern, const std::wstring& name) {
    // Without this case, *.* would require a dot in the name.
    if (pattern == L"*.*") return true;
    // star holds the position of the last * seen, and resume the name position it swallows up to.
    // On a mismatch, matching restarts just after the * with one more name character swallowed.
    // Example: a*c against abbc: a matches and * is noted; c then fails against b twice while
    // resume moves to 3; then c matches, the pattern is used up, and the answer is true.
    size_t p = 0, n = 0, star = std::wstring::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (star != std::wstring::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    // The stars skipped just above match the empty rest of the name. The match holds only when the
    // whole pattern has been used.
    return p == pattern.size();
}

// The entries of dir a pattern matches, "." and ".." too below the root, in
// byte order.
std::vector<std::string> matching_entries(const std::string& dir, const std::wstring& pattern) {
    std::vector<std::string> names;
    bool all = false;
    // known 0 is below every generation a listing gets, so folder_changes answers the full listing
    // here rather than a journal. A folder that cannot be listed gives no entries.
    if (!folder_changes(dir, 0, &names, &all)) return {};
    // At the root, . and .. are not added.
    if (dir != "/") {
        names.push_back(".");
        names.push_back("..");
    }
    // The pattern and the names are folded by the same folded_name, so the match ignores case.
    std::wstring folded = folded_name(sim::utf8(pattern));
    // The set both drops duplicates and orders the names by bytes.
    std::set<std::string> found;
    for (const std::string& name : names)
        if (matches(folded, folded_name(name))) found.insert(name);
    return std::vector<std::string>(found.begin(), found.end());
}

}  // namespace
}  // namespace winsim

using namespace winsim;

extern "C" {

HANDLE FindFirstFileW(LPCWSTR file_name, LPWIN32_FIND_DATAW found) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("FindFirstFileW"), &s)) return fail(INVALID_HANDLE_VALUE, s);
    return guarded(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
        // Both pointers are required.
        if (!file_name || !found) return fail(INVALID_HANDLE_VALUE, ERROR_INVALID_PARAMETER);
        std::wstring path = file_name;
        size_t cut = path.find_last_of(L"\\/");
        std::wstring folder = cut == std::wstring::npos ? L"." : path.substr(0, cut + 1);
        std::wstring pattern = cut == std::wstring::npos ? path : path.substr(cut + 1);
        if (cut == std::wstring::npos && path.size() >= 2 && path[1] == L':') {  // "Z:name": the drive's current folder
            folder = path.substr(0, 2);
            pattern = path.substr(2);
        }
        // A name ending in a separator leaves no pattern and finds nothing.
        if (pattern.empty()) return fail(INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND);
        for (wchar_t c : pattern)
            if (invalid_in_name(c)) return fail(INVALID_HANDLE_VALUE, ERROR_INVALID_NAME);
        bool is_pattern = std::any_of(pattern.begin(), pattern.end(), pattern_char);
        DWORD err = ERROR_SUCCESS;
        std::string dir = to_linux(folder, &err);
        if (dir.empty()) return fail(INVALID_HANDLE_VALUE, err);
        struct stat st;
        // A folder part that is missing, or is not a folder, answers ERROR_PATH_NOT_FOUND rather
        // than ERROR_FILE_NOT_FOUND.
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(INVALID_HANDLE_VALUE, ERROR_PATH_NOT_FOUND);

        auto search = std::make_unique<Search>();
        search->dir = dir;
        if (is_pattern) {
            // Entries that went since the folder was read are passed over.
            std::vector<std::string> names = matching_entries(dir, pattern);
            // The first name still present fills found, and the names before it are dropped.
            size_t first = 0;
            while (first < names.size() && !entry(dir, names[first], *found)) ++first;
            if (first == names.size()) return fail(INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND);
            // rest gets the names after first, in reverse. Example: names a, b, c, d with a gone
            // gives first = 1 and rest = d, c, so FindNextFileW yields c and then d.
            search->rest.assign(names.rbegin(), names.rend() - static_cast<std::ptrdiff_t>(first) - 1);
        } else {
            // The exact spelling when the folder has it, else the one that differs in case only.
            std::string name = sim::utf8(pattern);
            struct stat exact;
            std::optional<std::string> spelled;
            // lstat checks whether the name exists as spelled. Otherwise folder_entry gives the
            // first name in byte order that folds to the same name.
            if (lstat((dir + "/" + name).c_str(), &exact) == 0)
                spelled = name;
            else
                spelled = folder_entry(dir, name);
            // A single name leaves rest empty, so the first FindNextFileW call answers
            // ERROR_NO_MORE_FILES.
            if (!spelled || !entry(dir, *spelled, *found)) return fail(INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND);
        }
        // The handle is the Search's address, taken before the pointer moves into the map.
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
    Search& search = *it->second;
    // Names whose entries have gone since the search began are dropped until one that still exists
    // is found.
    while (!search.rest.empty()) {
        std::string name = std::move(search.rest.back());
        search.rest.pop_back();
        if (entry(search.dir, name, *found)) {
            set_last_error(ERROR_SUCCESS);
            return TRUE;
        }
    }
    // Once rest is empty, every later call answers ERROR_NO_MORE_FILES too.
    return fail(FALSE, ERROR_NO_MORE_FILES);
}

BOOL FindClose(HANDLE handle) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("FindClose"), &s)) return fail(FALSE, s);
    {
        std::lock_guard<std::mutex> hold(g_mutex);
        auto it = g_searches.find(handle);
        if (it == g_searches.end()) return fail(FALSE, ERROR_INVALID_HANDLE);
        // Erasing frees the Search, and release runs after the mutex is let go.
        g_searches.erase(it);
    }
    sim::release("HANDLE", handle);
    return TRUE;
}

}  // extern "C"
