// Profile (INI) files with Windows' own reading and writing rules. A file is
// ANSI in the system code page unless it starts with a byte-order mark
// (UTF-8, UTF-16LE or UTF-16BE). Writing changes only the lines it must: every
// other line keeps its bytes and its line end, so hand-edited files survive.
//
// Reading follows Windows: a line "[name]" opens a section (text after "]"
// is ignored, a "[" line without "]" is an ordinary line); every other line
// is a key, "name=value" or, without "=", a name without value; lines before
// the first section belong to the section "". Only the first section of a
// name counts for a lookup, and only the first key of a name in it; names are
// matched without regard to ASCII case. The section and key lists keep
// duplicates and leave out the section "", comment names (";") and keys
// without value.
#include "winsim.h"

#include <sim/file_rights.h>
#include <sim/host.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <iostream>
#include <optional>
#include <vector>

namespace winsim {

std::wstring profile_trim(const std::wstring& s) {
    constexpr const wchar_t* kBlanks = L" \t\v\f\x1a";
    size_t a = s.find_first_not_of(kBlanks);
    if (a == std::wstring::npos) return L"";
    size_t b = s.find_last_not_of(kBlanks);
    return s.substr(a, b - a + 1);
}

bool profile_same_name(const std::wstring& a, const std::wstring& b) {
    auto fold = [](wchar_t c) { return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](wchar_t x, wchar_t y) {
               return fold(x) == fold(y);
           });
}

namespace {

constexpr size_t kMaxFileSize = 64u << 20;  // far beyond any settings file

struct Line {
    std::wstring text;  // without its line end
    std::wstring eol;   // L"", L"\r\n", L"\n" or L"\r"
    std::string raw;    // bytes of text and line end as they stand in the file
    size_t text_bytes = 0;  // how many of them are the text
    bool changed = false;
};

enum class Encoding { ansi, utf8, utf16le, utf16be };

struct IniFile {
    Encoding encoding = Encoding::ansi;
    std::string bom;  // the file's byte-order mark, kept when it is written
    unsigned cp = 0;
    std::vector<Line> lines;
    std::wstring newline = L"\r\n";  // line end for added lines: the file's own
};

std::string swap_pairs(std::string s) {
    for (size_t i = 0; i + 1 < s.size(); i += 2) std::swap(s[i], s[i + 1]);
    return s;
}

bool lead_byte(unsigned cp, unsigned char b) {
    switch (cp) {
        case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        case 936:
        case 949:
        case 950: return b >= 0x81 && b <= 0xFE;
        default: return false;
    }
}

// ANSI text as Windows converts a profile: on a double-byte page a lead byte
// takes the next byte with it even when the pair means nothing ("?"); a lone
// lead byte is "?"; 0xFF of page 936 is U+F8F5.
std::wstring decode_ansi(const std::string& s, unsigned cp) {
    if (!lead_byte(cp, 0x81)) {
        std::wstring w = from_codepage(s, cp);
        std::replace(w.begin(), w.end(), L'\xFFFD', L'?');
        return w;
    }
    std::wstring w;
    w.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            w.push_back(b);
            ++i;
            continue;
        }
        size_t n = lead_byte(cp, b) && i + 1 < s.size() && s[i + 1] != '\0' ? 2 : 1;
        bool invalid = false;
        std::wstring c = from_codepage(s.substr(i, n), cp, &invalid);
        if (cp == 936 && b == 0xFF) c = L"\xF8F5";
        else if (invalid || c.size() != 1) c = L"?";
        w += c;
        i += n;
    }
    return w;
}

std::string encode(const IniFile& f, const std::wstring& s) {
    switch (f.encoding) {
        case Encoding::utf8: return to_codepage(s, CP_UTF8);
        case Encoding::utf16le: return to_utf16le(s);
        case Encoding::utf16be: return swap_pairs(to_utf16le(s));
        case Encoding::ansi: break;
    }
    if (f.cp != 936) return to_codepage(s, f.cp);
    std::string out;  // U+F8F5 goes back to the byte 0xFF it was read from
    for (size_t at = 0; at <= s.size();) {
        size_t end = std::min(s.find(L'\xF8F5', at), s.size());
        out += to_codepage(s.substr(at, end - at), f.cp);
        if (end < s.size()) out += '\xFF';
        at = end + 1;
    }
    return out;
}

std::wstring decode(const IniFile& f, const std::string& s) {
    switch (f.encoding) {
        case Encoding::utf8: return from_codepage(s, CP_UTF8);
        case Encoding::utf16le: return from_utf16le(s);
        case Encoding::utf16be: return from_utf16le(swap_pairs(s));
        case Encoding::ansi: break;
    }
    return decode_ansi(s, f.cp);
}

void split_lines(IniFile& f, std::string content) {
    const bool wide = f.encoding == Encoding::utf16le || f.encoding == Encoding::utf16be;
    const size_t unit = wide ? 2 : 1;
    // A stray last byte of a UTF-16 file is no character: keeping it would put
    // every line written after it out of step.
    content.resize(content.size() / unit * unit);
    auto at = [&](size_t i) -> unsigned {
        auto lo = static_cast<unsigned char>(content[i]);
        if (unit == 1) return lo;
        auto hi = static_cast<unsigned char>(content[i + 1]);
        return f.encoding == Encoding::utf16le ? lo | (hi << 8) : hi | (lo << 8);
    };
    bool first_eol = true;
    size_t start = 0;
    for (size_t i = 0; i < content.size(); i += unit) {
        unsigned c = at(i);
        if (c != '\r' && c != '\n') continue;
        size_t next = i + unit;
        if (c == '\r' && next < content.size() && at(next) == '\n') next += unit;
        Line line;
        line.raw = content.substr(start, next - start);
        line.text_bytes = i - start;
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
        line.text_bytes = line.raw.size();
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
    auto starts = [&](const char* mark) { return content.rfind(mark, 0) == 0; };
    if (starts("\xEF\xBB\xBF")) {
        f->encoding = Encoding::utf8;
        f->bom = content.substr(0, 3);
    } else if (starts("\xFF\xFE")) {
        f->encoding = Encoding::utf16le;
        f->bom = content.substr(0, 2);
    } else if (starts("\xFE\xFF")) {
        f->encoding = Encoding::utf16be;
        f->bom = content.substr(0, 2);
    }
    split_lines(*f, content.substr(f->bom.size()));
    return Load::ok;
}

// Text up to a NUL: Windows reads names and values as C strings.
std::wstring c_string(std::wstring s) {
    s.resize(std::wcslen(s.c_str()));
    return s;
}

struct Parsed {
    enum Kind { other, section, key } kind = other;
    std::wstring name;
    std::wstring value;
    bool has_value = false;
};

Parsed parse(const std::wstring& line) {
    Parsed p;
    std::wstring t = profile_trim(line);
    if (t.empty()) return p;
    if (t[0] == L'[') {
        size_t close = t.find(L']');
        if (close != std::wstring::npos) {
            p.kind = Parsed::section;
            p.name = c_string(profile_trim(t.substr(1, close - 1)));
            return p;
        }
    }
    p.kind = Parsed::key;
    size_t eq = t.find(L'=');
    if (eq == std::wstring::npos) {
        p.name = c_string(t);
        return p;
    }
    p.name = c_string(profile_trim(t.substr(0, eq)));
    p.value = c_string(profile_trim(t.substr(eq + 1)));
    p.has_value = true;
    return p;
}

// The lines of a section: its header (none for the lines before the first
// header, the section ""), its first line and its end (exclusive).
struct Range {
    std::optional<size_t> header;
    size_t begin;
    size_t end;
};

size_t section_end(const IniFile& f, size_t from) {
    while (from < f.lines.size() && parse(f.lines[from].text).kind != Parsed::section) ++from;
    return from;
}

std::optional<Range> find_section(const IniFile& f, const std::wstring& wanted) {
    std::wstring name = profile_trim(wanted);
    if (name.empty()) return Range{std::nullopt, 0, section_end(f, 0)};
    for (size_t i = 0; i < f.lines.size(); ++i) {
        Parsed p = parse(f.lines[i].text);
        if (p.kind == Parsed::section && profile_same_name(p.name, name)) return Range{i, i + 1, section_end(f, i + 1)};
    }
    return std::nullopt;
}

std::optional<size_t> find_key(const IniFile& f, Range r, const std::wstring& wanted, Parsed* found = nullptr) {
    std::wstring key = profile_trim(wanted);
    for (size_t i = r.begin; i < r.end; ++i) {
        Parsed p = parse(f.lines[i].text);
        if (p.kind == Parsed::key && profile_same_name(p.name, key)) {
            if (found) *found = p;
            return i;
        }
    }
    return std::nullopt;
}

// Copies at most size - 1 characters and the terminator. One pair of quotes
// around the whole text is dropped, as Windows does for values and defaults.
void copy_entry(const std::wstring& text, LPWSTR buffer, size_t size) {
    std::wstring_view v = text;
    bool quoted = v.size() >= 2 && (v[0] == L'"' || v[0] == L'\'') && v.back() == v[0];
    if (quoted) v.remove_prefix(1);
    size_t n = std::min(v.size(), size - 1);
    std::wmemcpy(buffer, v.data(), n);
    buffer[n] = L'\0';
    if (quoted && size >= v.size() && n > 0) buffer[n - 1] = L'\0';
}

// Section names one after another, each with its terminator, and one more at
// the end. A list that does not fit is cut and ends with two terminators; the
// count is then size - 2.
DWORD section_list(const std::vector<std::wstring>& names, LPWSTR buffer, DWORD size) {
    if (size == 1) {
        buffer[0] = L'\0';
        return 0;
    }
    size_t room = size - 1, at = 0;
    for (const std::wstring& name : names) {
        size_t need = name.size() + 1;
        if (need >= room) {
            std::wmemcpy(buffer + at, name.data(), room - 1);
            at += room - 1;
            buffer[at++] = L'\0';
            buffer[at] = L'\0';
            set_last_error(ERROR_MORE_DATA);
            return size - 2;
        }
        std::wmemcpy(buffer + at, name.data(), need - 1);
        buffer[at + need - 1] = L'\0';
        at += need;
        room -= need;
    }
    buffer[at] = L'\0';
    return static_cast<DWORD>(at);
}

// Key names likewise, with Windows' own counting when the list is cut.
DWORD key_list(const std::vector<std::wstring>& names, LPWSTR buffer, DWORD size) {
    size_t left = size, at = 0;
    for (const std::wstring& name : names) {
        if (left <= 2) break;
        copy_entry(name, buffer + at, left - 1);
        size_t n = std::wcslen(buffer + at);
        left -= n + 1;
        at += n + 1;
        if (left < 2) break;
    }
    buffer[at] = L'\0';
    if (left <= 1 && at > 0) {
        buffer[at - 1] = L'\0';
        set_last_error(ERROR_MORE_DATA);
        return size - 2;
    }
    return static_cast<DWORD>(size - left);
}

DWORD store(const std::string& path, const IniFile& f, bool create) {
    std::string bytes = f.bom;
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

// The bytes of a key line's name (without the blanks around it), as they
// stand in the file: a value written into the line keeps them, so that a name
// whose bytes the code page does not map both ways still finds its line.
std::string name_bytes(const IniFile& f, const Line& line) {
    const std::string text = line.raw.substr(0, line.text_bytes);
    const bool wide = f.encoding == Encoding::utf16le || f.encoding == Encoding::utf16be;
    const bool dbcs = f.encoding == Encoding::ansi && lead_byte(f.cp, 0x81);
    auto blank = [](unsigned c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1a; };
    size_t first = std::string::npos, end = 0;
    bool lone_lead = false;  // the name ends in a lead byte without its trail byte
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        size_t n = 1;
        unsigned c = b;
        if (wide) {
            if (i + 1 >= text.size()) break;
            auto b2 = static_cast<unsigned char>(text[i + 1]);
            c = f.encoding == Encoding::utf16le ? b | (b2 << 8) : b2 | (b << 8);
            n = 2;
        } else if (dbcs && lead_byte(f.cp, b) && i + 1 < text.size() && text[i + 1] != '\0') {
            c = 0x100;  // one character, never a blank or "="
            n = 2;
        } else if (b >= 0x80) {
            c = 0x100;
        }
        if (c == '=') break;
        if (!blank(c)) {
            if (first == std::string::npos) first = i;
            end = i + n;
            lone_lead = dbcs && n == 1 && lead_byte(f.cp, b);
        }
        i += n;
    }
    if (first == std::string::npos) return std::string();
    std::string name = text.substr(first, end - first);
    // It would take the "=" after it as its trail byte; it reads as "?", so it is written as one.
    if (lone_lead) name.back() = '?';
    return name;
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

// A file name without any folder: Windows looks for it in the Windows folder,
// which the stand-in does not have.
bool bare_name(LPCWSTR file_name) {
    if (!file_name) return true;
    std::wstring_view n = file_name;
    return n.find_first_of(L"\\/:") == std::wstring_view::npos;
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
    auto answer = [&](const std::wstring& text) {
        copy_entry(text, buffer, size);
        return static_cast<DWORD>(std::wcslen(buffer));
    };
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("GetPrivateProfileStringW"), &s)) {
        DWORD n = answer(fallback);
        set_last_error(s);
        return n;
    }
    try {
        IniFile f;
        DWORD error = ERROR_FILE_NOT_FOUND;
        std::string path = bare_name(file_name) ? std::string() : to_linux(file_name, &error);
        bool readable = !path.empty() && load(path, &f, &error) == Load::ok;
        if (readable && sharing_check(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE) != ERROR_SUCCESS) {
            readable = false;
            f.lines.clear();
            error = ERROR_SHARING_VIOLATION;
        }
        set_last_error(readable ? ERROR_SUCCESS : error);
        if (!section) {
            std::vector<std::wstring> names;
            for (const Line& line : f.lines) {
                Parsed p = parse(line.text);
                if (p.kind == Parsed::section && !p.name.empty()) names.push_back(p.name);
            }
            return section_list(names, buffer, size);
        }
        std::optional<Range> range = find_section(f, section);
        if (!key) {
            std::vector<std::wstring> names;
            for (size_t i = range ? range->begin : 0; range && i < range->end; ++i) {
                Parsed p = parse(f.lines[i].text);
                if (p.kind == Parsed::key && p.has_value && p.name.rfind(L';', 0) != 0) names.push_back(p.name);
            }
            DWORD n = key_list(names, buffer, size);
            return buffer[0] ? n : answer(fallback);
        }
        Parsed found;
        if (range && find_key(f, *range, key, &found) && found.has_value) return answer(found.value);
        return answer(fallback);
    } catch (const std::exception&) {
        DWORD n = answer(fallback);
        set_last_error(ERROR_GEN_FAILURE);
        return n;
    }
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file_name) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("WritePrivateProfileStringW"), &s)) {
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
        if (bare_name(file_name)) return failed(ERROR_ACCESS_DENIED);  // the Windows folder
        DWORD error = ERROR_SUCCESS;
        std::string path = to_linux(file_name, &error);
        if (path.empty()) return failed(error);
        IniFile f;
        Load loaded = load(path, &f, &error);
        if (loaded == Load::failed) return failed(error);
        bool create = loaded == Load::missing;
        if (!create) {
            if (!sim::may_write(path)) return failed(ERROR_ACCESS_DENIED);
            DWORD e = sharing_check(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
            if (e) return failed(e);
        }

        std::optional<Range> range = find_section(f, section);
        if (!key) {  // delete the section
            if (!range) return TRUE;
            f.lines.erase(f.lines.begin() + static_cast<long>(range->header.value_or(range->begin)),
                          f.lines.begin() + static_cast<long>(range->end));
        } else if (!value) {  // delete the key
            std::optional<size_t> at = range ? find_key(f, *range, key) : std::nullopt;
            if (!at) return TRUE;
            f.lines.erase(f.lines.begin() + static_cast<long>(*at));
        } else if (range) {
            Parsed found;
            if (std::optional<size_t> at = find_key(f, *range, key, &found)) {
                Line& line = f.lines[*at];
                std::string eol = line.raw.substr(line.text_bytes);
                line.raw = name_bytes(f, line) + encode(f, L"=" + std::wstring(value));
                line.text_bytes = line.raw.size();
                line.raw += eol;
            } else {
                // after the section's last non-blank line (its header, or the file's start for the section "")
                std::optional<size_t> last = range->header;
                for (size_t i = range->begin; i < range->end; ++i)
                    if (!profile_trim(f.lines[i].text).empty()) last = i;
                if (last) end_line(f, *last);
                f.lines.insert(f.lines.begin() + static_cast<long>(last ? *last + 1 : 0),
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
