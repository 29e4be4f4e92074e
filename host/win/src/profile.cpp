// Profile (INI) files with Windows' own reading and writing rules. A file is
// ANSI in the system code page unless it starts with a UTF-16LE byte-order
// mark. Writing changes only the lines it must: every other line keeps its
// bytes and its line end, so hand-edited files survive.
#include "winsim.h"

#include <sim/host.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <optional>
#include <vector>

namespace winsim {
namespace {

constexpr size_t kMaxFileSize = 64u << 20;  // far beyond any settings file
constexpr const wchar_t* kBlanks = L" \t\v\f";

struct Line {
    std::wstring text;  // without its line end
    std::wstring eol;   // L"", L"\r\n", L"\n" or L"\r"
    std::string raw;    // bytes of text and line end as they stand in the file
    bool changed = false;
};

struct IniFile {
    bool utf16 = false;
    unsigned cp = 0;
    std::vector<Line> lines;
    std::wstring newline = L"\r\n";  // line end for added lines: the file's own
};

std::string encode(const IniFile& f, const std::wstring& s) { return f.utf16 ? to_utf16le(s) : to_codepage(s, f.cp); }
std::wstring decode(const IniFile& f, const std::string& s) { return f.utf16 ? from_utf16le(s) : from_codepage(s, f.cp); }

void split_lines(IniFile& f, const std::string& content) {
    const size_t unit = f.utf16 ? 2 : 1;
    auto at = [&](size_t i) -> unsigned {
        unsigned c = static_cast<unsigned char>(content[i]);
        return unit == 1 ? c : c | (static_cast<unsigned char>(content[i + 1]) << 8);
    };
    const size_t whole = content.size() / unit * unit;
    bool first_eol = true;
    size_t start = 0;
    for (size_t i = 0; i < whole; i += unit) {
        unsigned c = at(i);
        if (c != '\r' && c != '\n') continue;
        size_t next = i + unit;
        if (c == '\r' && next < whole && at(next) == '\n') next += unit;
        Line line;
        line.raw = content.substr(start, next - start);
        line.text = decode(f, content.substr(start, i - start));
        line.eol = decode(f, content.substr(i, next - i));
        if (first_eol) f.newline = line.eol;
        first_eol = false;
        f.lines.push_back(std::move(line));
        start = next;
        i = next - unit;
    }
    if (start < content.size()) {
        Line line;
        line.raw = content.substr(start);
        line.text = decode(f, line.raw);
        f.lines.push_back(std::move(line));
    }
}

enum class Load { ok, missing, failed };

Load load(const std::string& path, IniFile* f, DWORD* error) {
    f->cp = system_acp();
    if (!codepage_known(f->cp)) {
        std::cerr << "profile: system code page " << f->cp << " is not known\n";
        *error = ERROR_INVALID_PARAMETER;
        return Load::failed;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        *error = error_from_errno(err, path);
        return err == ENOENT ? Load::missing : Load::failed;
    }
    struct stat st;
    bool usable = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    if (usable && static_cast<size_t>(st.st_size) > kMaxFileSize) {
        std::cerr << "profile: " << path << " is too large for a settings file\n";
        usable = false;
    }
    if (!usable) {
        close(fd);
        *error = ERROR_ACCESS_DENIED;
        return Load::failed;
    }
    std::string content;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = error_from_errno(errno, path);
            close(fd);
            return Load::failed;
        }
        if (n == 0) break;
        content.append(buf, static_cast<size_t>(n));
        if (content.size() > kMaxFileSize) break;
    }
    close(fd);
    if (content.size() >= 2 && content[0] == '\xFF' && content[1] == '\xFE') {
        f->utf16 = true;
        content.erase(0, 2);
    }
    split_lines(*f, content);
    return Load::ok;
}

std::wstring trim(const std::wstring& s) {
    size_t a = s.find_first_not_of(kBlanks);
    if (a == std::wstring::npos) return L"";
    size_t b = s.find_last_not_of(kBlanks);
    return s.substr(a, b - a + 1);
}

struct Parsed {
    enum Kind { other, section, key } kind = other;
    std::wstring name;
    std::wstring value;
};

Parsed parse(const std::wstring& line) {
    Parsed p;
    std::wstring t = trim(line);
    if (t.empty() || t[0] == L';') return p;  // blank or comment
    if (t[0] == L'[') {
        size_t close = t.find(L']');
        p.kind = Parsed::section;
        p.name = trim(t.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
        return p;
    }
    p.kind = Parsed::key;
    size_t eq = t.find(L'=');
    if (eq == std::wstring::npos) {  // a line without "=" is a key without value
        p.name = t;
        return p;
    }
    p.name = trim(t.substr(0, eq));
    p.value = trim(t.substr(eq + 1));
    if (p.value.size() >= 2 && (p.value[0] == L'"' || p.value[0] == L'\'') && p.value.back() == p.value[0])
        p.value = p.value.substr(1, p.value.size() - 2);
    return p;
}

// Lines of the first section of that name: its header and the end (exclusive).
struct Range {
    size_t header;
    size_t end;
};

std::optional<Range> find_section(const IniFile& f, const std::wstring& name) {
    for (size_t i = 0; i < f.lines.size(); ++i) {
        Parsed p = parse(f.lines[i].text);
        if (p.kind != Parsed::section || !iequal(p.name, name)) continue;
        size_t end = i + 1;
        while (end < f.lines.size() && parse(f.lines[end].text).kind != Parsed::section) ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> find_key(const IniFile& f, Range r, const std::wstring& key, Parsed* found = nullptr) {
    for (size_t i = r.header + 1; i < r.end; ++i) {
        Parsed p = parse(f.lines[i].text);
        if (p.kind == Parsed::key && iequal(p.name, key)) {
            if (found) *found = p;
            return i;
        }
    }
    return std::nullopt;
}

void add_unique(std::vector<std::wstring>& names, const std::wstring& name) {
    for (const auto& n : names)
        if (iequal(n, name)) return;
    names.push_back(name);
}

DWORD copy_text(const std::wstring& s, LPWSTR buffer, DWORD size) {
    size_t n = std::min<size_t>(s.size(), size - 1);
    std::wmemcpy(buffer, s.data(), n);
    buffer[n] = L'\0';
    set_last_error(n < s.size() ? ERROR_MORE_DATA : ERROR_SUCCESS);
    return static_cast<DWORD>(n);
}

// Names one after another, each with its terminator, and one more at the end.
// A list that does not fit is cut and still ends with two terminators.
DWORD copy_list(const std::vector<std::wstring>& names, LPWSTR buffer, DWORD size) {
    std::wstring all;
    for (const auto& n : names) all += n + L'\0';
    if (all.size() + 1 <= size) {
        std::wmemcpy(buffer, all.data(), all.size());
        buffer[all.size()] = L'\0';
        if (all.empty() && size > 1) buffer[1] = L'\0';
        set_last_error(ERROR_SUCCESS);
        return static_cast<DWORD>(all.size());
    }
    set_last_error(ERROR_MORE_DATA);
    if (size < 2) {
        buffer[0] = L'\0';
        return 0;
    }
    std::wmemcpy(buffer, all.data(), size - 2);
    buffer[size - 2] = L'\0';
    buffer[size - 1] = L'\0';
    return size - 2;
}

DWORD store(const std::string& path, const IniFile& f, bool create) {
    std::string bytes = f.utf16 ? std::string("\xFF\xFE") : std::string();
    for (const Line& line : f.lines) bytes += line.changed ? encode(f, line.text) + encode(f, line.eol) : line.raw;
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | (create ? O_CREAT | O_EXCL : O_TRUNC), 0666);
    if (fd < 0) return error_from_errno(errno, path);
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            DWORD e = error_from_errno(errno, path);
            close(fd);
            return e;
        }
        done += static_cast<size_t>(n);
    }
    if (close(fd) != 0) return error_from_errno(errno, path);
    return ERROR_SUCCESS;
}

// Gives line i a line end so that another line can follow it.
void end_line(IniFile& f, size_t i) {
    Line& line = f.lines[i];
    if (!line.eol.empty()) return;
    line.eol = f.newline;
    line.raw += encode(f, f.newline);
}

Line new_line(const IniFile& f, const std::wstring& text) {
    Line line;
    line.text = text;
    line.eol = f.newline;
    line.changed = true;
    return line;
}

}  // namespace
}  // namespace winsim

using namespace winsim;

extern "C" {

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR default_text, LPWSTR buffer, DWORD size,
                               LPCWSTR file_name) {
    if (!buffer || size == 0) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Windows drops trailing blanks of the default.
    std::wstring fallback = default_text ? default_text : L"";
    fallback.erase(fallback.find_last_not_of(L' ') + 1);
    auto answer_default = [&](DWORD error) {
        DWORD n = copy_text(fallback, buffer, size);
        set_last_error(error);
        return n;
    };
    DWORD s;
    if (injected_failure("GetPrivateProfileStringW", &s)) return answer_default(s);
    try {
        IniFile f;
        DWORD error = ERROR_FILE_NOT_FOUND;
        std::string path = file_name ? to_linux(file_name, &error) : std::string();
        bool readable = !path.empty() && load(path, &f, &error) == Load::ok;
        if (readable && sharing_check(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE) != ERROR_SUCCESS) {
            readable = false;
            f.lines.clear();
            error = ERROR_SHARING_VIOLATION;
        }
        if (!section) {
            std::vector<std::wstring> names;
            for (const Line& line : f.lines) {
                Parsed p = parse(line.text);
                if (p.kind == Parsed::section) add_unique(names, p.name);
            }
            return copy_list(names, buffer, size);
        }
        std::optional<Range> range = find_section(f, section);
        if (!key) {
            std::vector<std::wstring> names;
            for (size_t i = range ? range->header + 1 : 0; range && i < range->end; ++i) {
                Parsed p = parse(f.lines[i].text);
                if (p.kind == Parsed::key) add_unique(names, p.name);
            }
            return copy_list(names, buffer, size);
        }
        Parsed found;
        if (range && find_key(f, *range, key, &found)) return copy_text(found.value, buffer, size);
        return answer_default(readable ? ERROR_FILE_NOT_FOUND : error);
    } catch (const std::exception&) {
        return answer_default(ERROR_GEN_FAILURE);
    }
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file_name) {
    DWORD s;
    if (injected_failure("WritePrivateProfileStringW", &s)) {
        set_last_error(s);
        return FALSE;
    }
    if (!file_name) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!section) {  // all three NULL only flushes Windows' cache
        if (key || value) set_last_error(ERROR_INVALID_PARAMETER);
        return !key && !value;
    }
    return guarded(FALSE, [&]() -> BOOL {
        auto failed = [](DWORD e) {
            set_last_error(e);
            return FALSE;
        };
        DWORD error = ERROR_SUCCESS;
        std::string path = to_linux(file_name, &error);
        if (path.empty()) return failed(error);
        IniFile f;
        Load loaded = load(path, &f, &error);
        if (loaded == Load::failed) return failed(error);
        bool create = loaded == Load::missing;
        if (!create) {
            struct stat st;
            if (stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) return failed(ERROR_ACCESS_DENIED);
            DWORD e = sharing_check(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
            if (e) return failed(e);
        }

        std::optional<Range> range = find_section(f, section);
        if (!key) {  // delete the section
            if (!range) return TRUE;
            f.lines.erase(f.lines.begin() + static_cast<long>(range->header),
                          f.lines.begin() + static_cast<long>(range->end));
        } else if (!value) {  // delete the key
            std::optional<size_t> at = range ? find_key(f, *range, key) : std::nullopt;
            if (!at) return TRUE;
            f.lines.erase(f.lines.begin() + static_cast<long>(*at));
        } else if (range) {
            Parsed found;
            if (std::optional<size_t> at = find_key(f, *range, key, &found)) {
                Line& line = f.lines[*at];
                line.text = found.name + L"=" + value;
                line.changed = true;
            } else {
                size_t last = range->header;  // after the section's last non-blank line
                for (size_t i = range->header + 1; i < range->end; ++i)
                    if (!trim(f.lines[i].text).empty()) last = i;
                end_line(f, last);
                f.lines.insert(f.lines.begin() + static_cast<long>(last) + 1,
                               new_line(f, std::wstring(key) + L"=" + value));
            }
        } else {
            if (!f.lines.empty()) end_line(f, f.lines.size() - 1);
            f.lines.push_back(new_line(f, L"[" + std::wstring(section) + L"]"));
            f.lines.push_back(new_line(f, std::wstring(key) + L"=" + value));
        }
        DWORD e = store(path, f, create);
        if (e) return failed(e == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : e);
        return TRUE;
    });
}

}  // extern "C"
