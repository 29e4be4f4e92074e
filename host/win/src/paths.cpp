// Windows paths over the Linux file system. Drive Z: is the Linux root (as
// Wine has it); names are found without regard to letter case, because the
// plug-in spells one file differently in different places.
#include "winsim.h"

#include <sim/host.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

namespace winsim {
namespace {

// Both slash directions separate components, as on Windows.
bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

// Names in a folder are bytes; decode them leniently so that any name can
// be compared (a stray byte compares as itself).
std::wstring folded_name(const std::string& name) {
    // Decodes UTF-8 by hand: a lead byte 0xC0–0xDF takes one continuation byte, 0xE0–0xEF two and
    // 0xF0–0xF7 three; a byte 0xF8 or above, a lone continuation byte or a cut sequence is not ok.
    std::wstring w;
    for (size_t i = 0; i < name.size();) {
        auto b = static_cast<unsigned char>(name[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        uint32_t c = extra == 3 ? (b & 0x07) : extra == 2 ? (b & 0x0F) : extra == 1 ? (b & 0x1F) : b;
        // Example: "\xC3\xA9" gives c = (0x03 << 6) | 0x29 = 0xE9, which is then upper-cased.
        bool ok = b < 0x80 || (b >= 0xC0 && b < 0xF8 && i + extra < name.size());
        for (int k = 1; ok && k <= extra; ++k) {
            auto t = static_cast<unsigned char>(name[i + k]);
            if ((t & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (t & 0x3F);
        }
        if (!ok) {
            w.push_back(static_cast<wchar_t>(0xDC00 + b));  // cannot collide with a decoded letter
            ++i;
            continue;
        }
        // Upper-casing each letter lets two spellings of one name compare equal.
        w.push_back(upper(static_cast<wchar_t>(c)));
        i += extra + 1;
    }
    return w;
}

namespace {

std::string current_dir() {
    std::vector<char> buf(4096);
    // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles; any other
    // failure falls back to the root.
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

bool exists(const std::string& p) {
    struct stat st;
    // lstat, so a dangling symbolic link still counts as present.
    return lstat(p.c_str(), &st) == 0;
}

void push_component(std::vector<std::string>& parts, const std::string& c) {
    // ".." above the root is dropped, so Z:\..\etc resolves like Z:\etc.
    if (c.empty() || c == ".") return;
    if (c == "..") {
        if (!parts.empty()) parts.pop_back();
        return;
    }
    parts.push_back(c);
}

// Empty pieces from leading, doubled or trailing slashes vanish: "/a//b/" gives {"a", "b"}. The
// loop runs while start <= size so the piece after the last slash is seen.
std::vector<std::string> split_linux(const std::string& p) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        push_component(parts, p.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool invalid_in_name(wchar_t c) {
    return c < 0x20 || c == L'<' || c == L'>' || c == L':' || c == L'"' || c == L'|' || c == L'?' || c == L'*';
}

}  // namespace

std::string to_linux(const std::wstring& path, DWORD* error) {
    auto fail = [&](DWORD e) {
        if (error) *error = e;
        return std::string();
    };
    if (path.empty()) return fail(ERROR_PATH_NOT_FOUND);
    if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]))
        return fail(ERROR_PATH_NOT_FOUND);  // network and device paths

    size_t pos = 0;
    std::string base;
    wchar_t first = upper(path[0]);
    // Only drive Z: exists; any other letter with a colon fails.
    if (path.size() >= 2 && path[1] == L':' && first >= L'A' && first <= L'Z') {
        if (first != L'Z') return fail(ERROR_PATH_NOT_FOUND);  // no such drive
        pos = 2;
        // "Z:foo" without a separator is relative to the current folder, "Z:\foo" starts at the
        // root.
        base = (pos < path.size() && is_separator(path[pos])) ? "/" : current_dir();
    } else {
        base = is_separator(path[0]) ? "/" : current_dir();
    }
    // Checked after the drive prefix so the colon of "Z:" is not rejected.
    for (size_t i = pos; i < path.size(); ++i)
        if (invalid_in_name(path[i])) return fail(ERROR_INVALID_NAME);

    std::vector<std::string> parts = split_linux(base);
    for (size_t start = pos; start <= path.size();) {
        size_t end = start;
        while (end < path.size() && !is_separator(path[end])) ++end;
        push_component(parts, sim::utf8(path.substr(start, end - start)));
        start = end + 1;
    }

    std::string resolved;
    bool missing = false;
    for (const std::string& name : parts) {
        std::string next = resolved;
        next += '/';
        next += name;
        // A case-blind search runs only when the exact spelling is absent; after one missing
        // component the rest are kept as spelled.
        if (!missing && !exists(next)) {
            if (auto found = folder_entry(resolved.empty() ? "/" : resolved, name)) {
                // Keeps the slash and swaps the asked name for the spelling found in the folder.
                next.resize(resolved.size() + 1);
                next += *found;
            } else {
                missing = true;  // nothing below a missing folder can exist
            }
        }
        resolved = std::move(next);
    }
    // A path whose components all cancel out resolves to the root.
    if (resolved.empty()) resolved.push_back('/');
    if (error) *error = ERROR_SUCCESS;
    return resolved;
}

std::wstring to_windows(const std::string& linux_path, bool trailing_separator) {
    std::string p = linux_path;
    // A relative path is joined to the current folder before splitting.
    if (p.empty() || p[0] != '/') p = current_dir() + "/" + p;
    std::wstring out = L"Z:";
    for (const std::string& part : split_linux(p)) out += L'\\' + sim::wide(part);
    // The bare root gets its separator: "/" becomes "Z:\", "/home/a" becomes "Z:\home\a".
    if (out.size() == 2 || trailing_separator) out += L'\\';
    return out;
}

DWORD error_from_errno(int err, const std::string& linux_path) {
    switch (err) {
        case ENOENT: {
            size_t slash = linux_path.find_last_of('/');
            // Parent of "/x" is "/", of "x" is ".", of "/a/b" is "/a".
            std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : linux_path.substr(0, slash);
            struct stat st;
            bool folder = stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            // A missing name in an existing folder is file-not-found; a missing folder on the way
            // is path-not-found.
            return folder ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        }
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
        case ENOTEMPTY:
            return ERROR_FILE_EXISTS;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case EXDEV:
            return ERROR_NOT_SAME_DEVICE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EBUSY:
            return ERROR_SHARING_VIOLATION;
        default:
            return ERROR_GEN_FAILURE;
    }
}

}  // namespace winsim
