// Code pages through glibc's iconv, with Windows' answers: unrepresentable
// characters become the page's default character, sizes follow
// MultiByteToWideChar / WideCharToMultiByte.
#include "winsim.h"

#include <sim/host.h>

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>

namespace winsim {
namespace {

// One supported page: its Windows number, the iconv encoding name, and the OEM page a system with
// this ANSI page uses.
struct Page {
    unsigned cp;
    const char* iconv;
    unsigned oem;  // OEM page of a system with this ANSI page
};

// Only the pages listed here are known: codepage_known and iconv_name reject every other number,
// and the exported calls then fail with ERROR_INVALID_PARAMETER.
constexpr Page kPages[] = {
    {437, "CP437", 437},     {737, "CP737", 737},     {775, "CP775", 775},     {850, "CP850", 850},
    {852, "CP852", 852},     {857, "CP857", 857},     {862, "CP862", 862},     {866, "CP866", 866},
    {874, "CP874", 874},     {932, "CP932", 932},     {936, "CP936", 936},     {949, "CP949", 949},
    {950, "CP950", 950},     {1250, "CP1250", 852},   {1251, "CP1251", 866},   {1252, "CP1252", 437},
    {1253, "CP1253", 737},   {1254, "CP1254", 857},   {1255, "CP1255", 862},   {1256, "CP1256", 864},
    {1257, "CP1257", 775},   {1258, "CP1258", 1258},  {20127, "ASCII", 437},   {20936, "GB2312", 936},
    {28591, "ISO-8859-1", 437}, {54936, "GB18030", 936}, {CP_UTF8, "UTF-8", 437},
};

const Page* find_page(unsigned cp) {
    for (const Page& p : kPages)
        if (p.cp == cp) return &p;
    return nullptr;
}

// iconv descriptors are costly to open; keep one per page and direction.
struct DescriptorCache {
    // Key: the page and the direction, true for wide-to-page encoding.
    std::map<std::pair<unsigned, bool>, iconv_t> open;
    // The cache is thread_local, so its descriptors are closed when the thread ends.
    ~DescriptorCache() {
        for (auto& entry : open) iconv_close(entry.second);
    }
};

// Throws std::invalid_argument for a page outside the table or one iconv cannot open; the exported
// calls turn that into ERROR_INVALID_PARAMETER.
iconv_t descriptor(unsigned cp, bool encode) {
    thread_local DescriptorCache cache;
    auto key = std::make_pair(cp, encode);
    auto it = cache.open.find(key);
    if (it == cache.open.end()) {
        const char* name = iconv_name(cp);
        if (!name) throw std::invalid_argument("unknown code page " + std::to_string(cp));
        // iconv's "WCHAR_T" is the platform's wchar_t encoding, so wide strings go through without
        // a separate step.
        iconv_t cd = encode ? iconv_open(name, "WCHAR_T") : iconv_open("WCHAR_T", name);
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::invalid_argument("iconv cannot convert code page " + std::to_string(cp));
        it = cache.open.emplace(key, cd).first;
    }
    // Resets the cached descriptor's shift state, so a stateful page starts clean on each
    // conversion.
    iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // initial shift state
    return it->second;
}

// Runs iconv over the whole input; on_bad is called for an input unit that
// cannot be converted and answers how many input bytes to skip.
template <typename OnBad>
std::string run(iconv_t cd, const char* data, size_t size, size_t out_guess, OnBad on_bad) {
    // Starts with the caller's size guess plus slack; the buffer only grows.
    std::string out(out_guess + 16, '\0');
    size_t used = 0;
    char* in = const_cast<char*>(data);
    size_t in_left = size;
    // The first pass converts the input; a second pass with null input flushes any closing shift
    // sequence, and the loop ends when that flush succeeds.
    for (bool flushing = false;;) {
        char* o = out.data() + used;
        size_t o_left = out.size() - used;
        size_t r = flushing ? iconv(cd, nullptr, nullptr, &o, &o_left) : iconv(cd, &in, &in_left, &o, &o_left);
        // errno is captured at once, before any later library call can change it.
        int err = errno;
        // used is taken from o before any resize, because resizing may move the buffer and leave o
        // pointing at freed memory.
        used = static_cast<size_t>(o - out.data());
        if (r != static_cast<size_t>(-1)) {
            if (flushing) break;
            flushing = true;
            continue;
        }
        // Output full: double the size plus 16 and go round again; iconv has already advanced past
        // what it converted.
        if (err == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        // EINVAL is a truncated sequence at the end of the input; both it and EILSEQ are replaced,
        // and clamping skip to in_left lets a short tail end the loop.
        if (!flushing && (err == EILSEQ || err == EINVAL)) {
            std::string replacement;
            size_t skip = on_bad(replacement);
            if (skip > in_left) skip = in_left;
            in += skip;
            in_left -= skip;
            if (out.size() < used + replacement.size()) out.resize(used + replacement.size() + 16);
            std::memcpy(out.data() + used, replacement.data(), replacement.size());
            used += replacement.size();
            continue;
        }
        // Any other error throws std::runtime_error, which the exported calls map to
        // ERROR_INVALID_PARAMETER.
        throw std::runtime_error("iconv failed: " + std::string(std::strerror(err)));
    }
    out.resize(used);
    return out;
}

// Each wide character the page cannot hold is skipped whole and replaced by default_char; lossy
// reports whether that happened.
std::string encode(const wchar_t* w, size_t n, unsigned cp, const std::string& default_char, bool* lossy) {
    bool replaced = false;
    std::string out = run(descriptor(cp, true), reinterpret_cast<const char*>(w), n * sizeof(wchar_t), n * 2,
                          [&](std::string& replacement) {
                              replacement = default_char;
                              replaced = true;
                              return sizeof(wchar_t);
                          });
    if (lossy) *lossy = replaced;
    return out;
}

// An undecodable input is skipped one byte at a time, each skip adding a U+FFFD, so one bad
// sequence can yield several.
std::wstring decode(const char* s, size_t n, unsigned cp, bool* invalid) {
    bool bad = false;
    const wchar_t fffd = 0xFFFD;
    std::string bytes = run(descriptor(cp, false), s, n, n * sizeof(wchar_t), [&](std::string& replacement) {
        replacement.assign(reinterpret_cast<const char*>(&fffd), sizeof fffd);
        bad = true;
        return size_t{1};
    });
    if (invalid) *invalid = bad;
    std::wstring out(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(wchar_t));
    return out;
}

// UTF-8 gets a three-byte replacement sequence, every other page a question mark.
std::string standard_default(unsigned cp) { return cp == CP_UTF8 ? "\xEF\xBF\xBD" : "?"; }

// Windows takes one character of the caller's default: a lead and trail
// byte in a double-byte page, else one byte.
std::string caller_default(LPCSTR given, unsigned cp) {
    // A null or empty default falls back to the page's standard default.
    if (!given || !given[0]) return standard_default(cp);
    bool dbcs = cp == 932 || cp == 936 || cp == 949 || cp == 950;
    // In 932, 936, 949 and 950 a lead byte of 0x80 or more with a non-NUL second byte takes two
    // bytes; otherwise only the first byte is used, so "xy" gives "x".
    if (dbcs && static_cast<unsigned char>(given[0]) >= 0x80 && given[1]) return std::string(given, 2);
    return std::string(given, 1);
}

}  // namespace

unsigned thread_acp() { return sim::settings().thread_acp; }
unsigned system_acp() { return sim::settings().system_acp; }

// Turns the pseudo pages into real page numbers; any other number passes through unchecked.
unsigned resolve_codepage(unsigned cp) {
    // As on Windows: CP_ACP is the system's ANSI page, CP_THREAD_ACP the thread's.
    if (cp == CP_ACP) return system_acp();
    if (cp == CP_THREAD_ACP) return thread_acp();
    if (cp == CP_OEMCP) {
        const Page* p = find_page(system_acp());
        // The OEM partner from the table: system page 1251 gives 866, and an unlisted system page
        // gives 437.
        return p ? p->oem : 437;
    }
    return cp;
}

const char* iconv_name(unsigned cp) {
    const Page* p = find_page(cp);
    return p ? p->iconv : nullptr;
}

// Takes an already resolved number: CP_ACP itself is not in the table.
bool codepage_known(unsigned cp) { return find_page(cp) != nullptr; }

std::vector<unsigned> known_codepages() {
    std::vector<unsigned> out;
    for (const Page& p : kPages) out.push_back(p.cp);
    return out;
}

// Resolves first and uses the page's standard default, with no caller choice.
std::string to_codepage(const std::wstring& w, unsigned cp, bool* lossy) {
    cp = resolve_codepage(cp);
    return encode(w.data(), w.size(), cp, standard_default(cp), lossy);
}

std::wstring from_codepage(const std::string& s, unsigned cp, bool* invalid) {
    return decode(s.data(), s.size(), resolve_codepage(cp), invalid);
}

std::string to_system_acp(const std::wstring& w, bool* lossy) { return to_codepage(w, system_acp(), lossy); }
std::wstring from_system_acp(const std::string& s, bool* invalid) { return from_codepage(s, system_acp(), invalid); }

// Code points from 0x10000 to 0x10FFFF become surrogate pairs: U+1F600 minus 0x10000 is 0xF600,
// giving 0xD83D then 0xDE00; lone surrogates and values past 0x10FFFF become U+FFFD.
std::u16string to_utf16(const std::wstring& w) {
    std::u16string u;
    u.reserve(w.size());
    for (wchar_t wc : w) {
        auto c = static_cast<uint32_t>(wc);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            u.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            u.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            u.push_back(0xFFFD);
        } else {
            u.push_back(static_cast<char16_t>(c));
        }
    }
    return u;
}

// A high surrogate followed by a low one combines back into one code point; any other surrogate
// becomes U+FFFD.
std::wstring from_utf16(const std::u16string& u) {
    std::wstring w;
    w.reserve(u.size());
    for (size_t i = 0; i < u.size(); ++i) {
        uint32_t c = u[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        w.push_back(static_cast<wchar_t>(c));
    }
    return w;
}

// Matches the length of to_utf16's output: two units per supplementary character, one for
// everything else, replaced characters included.
size_t utf16_units(std::wstring_view w) {
    size_t n = 0;
    for (wchar_t wc : w) n += (static_cast<uint32_t>(wc) >= 0x10000 && static_cast<uint32_t>(wc) <= 0x10FFFF) ? 2 : 1;
    return n;
}

// Little-endian, low byte first, so U+0041 gives the bytes 0x41 0x00.
std::string to_utf16le(const std::wstring& w) {
    std::u16string u = to_utf16(w);
    std::string bytes;
    bytes.reserve(u.size() * 2);
    for (char16_t c : u) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::wstring from_utf16le(const std::string& bytes) {
    std::u16string u;
    u.reserve(bytes.size() / 2);
    // Reads whole byte pairs; an odd trailing byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        u.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return from_utf16(u);
}

// ASCII is mapped directly; other BMP characters use towupper_l under a C.UTF-8 locale opened
// once, and stay unchanged if that locale cannot be opened.
wchar_t upper(wchar_t c) {
    if (c < 0x80) return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
    if (static_cast<uint32_t>(c) > 0xFFFF) return c;  // Windows maps UTF-16 units: none outside the BMP
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc ? static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), loc)) : c;
}

wchar_t lower(wchar_t c) {
    if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    if (static_cast<uint32_t>(c) > 0xFFFF) return c;
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc ? static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), loc)) : c;
}

std::wstring upper(std::wstring s) {
    for (wchar_t& c : s) c = upper(c);
    return s;
}

// Lengths must match, and each pair of units must be equal as is or after upper-casing; no
// multi-character folding is done.
bool iequal(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && upper(a[i]) != upper(b[i])) return false;
    return true;
}

}  // namespace winsim

using winsim::set_last_error;

extern "C" {

// The system ANSI page from the simulation settings, not the thread's page.
UINT GetACP(void) {
    DWORD s;
    if (winsim::injected_failure(SIM_INJECTABLE("GetACP"), &s)) return s;
    return winsim::system_acp();
}

// "abc" with length -1 converts 4 bytes, terminator included, and answers 4; with wide_size 0
// nothing is written and 4 is still returned.
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length, LPWSTR wide, int wide_size) {
    DWORD s;
    if (winsim::injected_failure(SIM_INJECTABLE("MultiByteToWideChar"), &s)) {
        set_last_error(s);
        return 0;
    }
    try {
        unsigned cp = winsim::resolve_codepage(code_page);
        // The page is resolved before the check, so CP_ACP is accepted as long as the system page
        // is in the table.
        if (!text || length == 0 || length < -1 || wide_size < 0 || (wide_size > 0 && !wide) ||
            !winsim::codepage_known(cp)) {
            set_last_error(ERROR_INVALID_PARAMETER);
            return 0;
        }
        size_t n = length == -1 ? std::strlen(text) + 1 : static_cast<size_t>(length);
        bool invalid = false;
        std::wstring w = winsim::from_codepage(std::string(text, n), cp, &invalid);
        // Without MB_ERR_INVALID_CHARS the U+FFFD replacements are kept and counted in the result.
        if (invalid && (flags & MB_ERR_INVALID_CHARS)) {
            set_last_error(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        // Checked before the sizing answer, so a count that does not fit an int is never returned.
        if (w.size() > static_cast<size_t>(INT_MAX)) {
            set_last_error(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (wide_size == 0) return static_cast<int>(w.size());
        if (w.size() > static_cast<size_t>(wide_size)) {
            set_last_error(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::wmemcpy(wide, w.data(), w.size());
        return static_cast<int>(w.size());
    } catch (const std::bad_alloc&) {
        set_last_error(ERROR_NOT_ENOUGH_MEMORY);
    } catch (const std::exception&) {
        set_last_error(ERROR_INVALID_PARAMETER);
    }
    return 0;
}

// flags is ignored; a used_default pointer, when given, is set on both the sizing path and the
// writing path.
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int length, LPSTR text, int text_size,
                        LPCSTR default_char, BOOL* used_default) {
    (void)flags;
    DWORD s;
    if (winsim::injected_failure(SIM_INJECTABLE("WideCharToMultiByte"), &s)) {
        set_last_error(s);
        return 0;
    }
    try {
        unsigned cp = winsim::resolve_codepage(code_page);
        // UTF-8 can hold everything, so Windows refuses a default character for it.
        bool utf8 = cp == CP_UTF8;
        if (!wide || length == 0 || length < -1 || text_size < 0 || (text_size > 0 && !text) ||
            !winsim::codepage_known(cp) || (utf8 && (default_char || used_default))) {
            set_last_error(ERROR_INVALID_PARAMETER);
            return 0;
        }
        size_t n = length == -1 ? std::wcslen(wide) + 1 : static_cast<size_t>(length);
        bool lossy = false;
        // The caller's default, cut to one character of the page, replaces every unrepresentable
        // character.
        std::string out = winsim::encode(wide, n, cp, winsim::caller_default(default_char, cp), &lossy);
        if (out.size() > static_cast<size_t>(INT_MAX)) {
            set_last_error(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (text_size == 0) {
            if (used_default) *used_default = lossy ? TRUE : FALSE;
            return static_cast<int>(out.size());
        }
        // A short buffer fails without writing and without touching used_default.
        if (out.size() > static_cast<size_t>(text_size)) {
            set_last_error(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(text, out.data(), out.size());
        if (used_default) *used_default = lossy ? TRUE : FALSE;
        return static_cast<int>(out.size());
    } catch (const std::bad_alloc&) {
        set_last_error(ERROR_NOT_ENOUGH_MEMORY);
    } catch (const std::exception&) {
        set_last_error(ERROR_INVALID_PARAMETER);
    }
    return 0;
}

}  // extern "C"
