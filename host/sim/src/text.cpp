// Wide and UTF-8 text, and the quoting used in transcripts.
#include "sim/host.h"

#include <algorithm>
#include <cstdio>

namespace sim {

// A null pointer yields an empty string rather than a crash.
std::string utf8(const wchar_t* w) { return w ? utf8(std::wstring(w)) : std::string(); }

std::string utf8(const std::wstring& w) { return utf8(w.data(), w.size()); }

namespace {
// Values above 0x10FFFF and surrogate units become U+FFFD. Each unit is encoded on its own, so
// surrogates are never combined into one character.
uint32_t encodable(wchar_t wc) {
    auto c = static_cast<uint32_t>(wc);
    return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c;
}
}  // namespace

std::string utf8(const wchar_t* w, size_t n) {
    // Measured first, then written in place: one allocation of the exact size.
    size_t bytes = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = encodable(w[i]);
        // Byte counts per character: 'A' takes 1, U+00E9 takes 2 (C3 A9), U+20AC takes 3, and
        // U+1F600 takes 4.
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    std::string out(bytes, '\0');
    char* o = out.data();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = encodable(w[i]);
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (c >> 18));
            *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring wide(const std::string& s) {
    std::wstring out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        uint32_t c;
        int extra;
        if (b < 0x80) { c = b; extra = 0; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; }
        else { out += static_cast<wchar_t>(0xFFFD); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // The bounds test comes before reading each continuation byte, so a sequence cut off
            // at the end never reads past the string.
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) { out += static_cast<wchar_t>(0xFFFD); ++i; continue; }
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return out;
}

namespace {
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A quoted text also escapes its quote and the backslash; an unquoted word
// keeps them, so Windows paths read as they are.
void append_escaped(std::string& out, const std::string& s, bool quoted) {
    // Tab, newline and carriage return get letter escapes, and other control bytes get two
    // uppercase hex digits (0x01 becomes \x01, DEL becomes \x7F). Bytes from 0x80 up pass through
    // untouched, so UTF-8 text stays readable.
    for (unsigned char c : s) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += quoted ? "\\\\" : "\\"; break;
        case '"': out += quoted ? "\\\"" : "\""; break;
        default:
            if (is_control(c)) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}
}  // namespace

// Always wraps the text in quotes: a"b becomes "a\"b".
std::string q(const std::string& s) {
    std::string out = "\"";
    append_escaped(out, s, true);
    return out + "\"";
}

std::string esc(const std::string& s) {
    // Text without control bytes is returned unchanged, with no copy through append_escaped;
    // "a\tb" becomes a\tb.
    if (std::none_of(s.begin(), s.end(), [](char c) { return is_control(static_cast<unsigned char>(c)); })) return s;
    std::string out;
    append_escaped(out, s, false);
    return out;
}

std::string q(const std::wstring& w) { return q(utf8(w)); }

std::string esc(const std::wstring& w) { return esc(utf8(w)); }

size_t utf8_bom_size(const std::string& text) { return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }

// Only ASCII letters are lowered, so non-ASCII characters and UTF-8 bytes are left unchanged and
// the result does not depend on the locale.
static char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
static wchar_t ascii_lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool iequals(const std::string& a, const std::string& b) {
    // Different lengths can never match, so they are rejected before any characters are compared.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool iequals(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

std::string lower(std::string s) {
    for (auto& c : s) c = ascii_lower(c);
    return s;
}

}  // namespace sim
