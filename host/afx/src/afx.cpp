// Class library stand-in: strings, files and the plain message box.
#include <afx.h>

#include <cstdarg>
#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "sim/host.h"
#include "sim/msgbox.h"
#include "winsim.h"

namespace {

// The platform's wide printf takes %s as wide text; the C library's takes %ls.
std::wstring platform_format(const wchar_t* format) {
    // Copies the format and rewrites only the conversion part of each spec. Flags, width and
    // precision pass through and I64 becomes ll. A %s or %c without an l gains one, so "%-8s"
    // becomes "%-8ls", while %S turns into %s.
    std::wstring out;
    const wchar_t* p = format;
    while (*p) {
        if (*p != L'%') { out += *p++; continue; }
        out += *p++;
        // %% is copied whole so that its second percent sign isn't read as a spec.
        if (*p == L'%') { out += *p++; continue; }
        while (*p && std::wcschr(L"-+ #0123456789.*", *p)) out += *p++;
        bool has_l = false;
        if (*p == L'I' && p[1] == L'6' && p[2] == L'4') { out += L"ll"; p += 3; }
        // Length modifiers pass through; only an l among them marks the argument as already wide.
        while (*p == L'l' || *p == L'h' || *p == L'z') { has_l = has_l || *p == L'l'; out += *p++; }
        switch (*p) {
        case L's': out += has_l ? L"s" : L"ls"; ++p; break;
        case L'c': out += has_l ? L"c" : L"lc"; ++p; break;
        case L'S': out += L"s"; ++p; break;
        case L'C': out += L"c"; ++p; break;
        // Any other conversion letter is copied as it is. At the end of the string nothing is
        // added, so a trailing lone % stays lone.
        default: if (*p) out += *p++; break;
        }
    }
    return out;
}

// Formats of plain text, %d, %c, %s and %% alone (cell names, numbered
// labels), written without the C library's wide printf, which converts its
// format for every call. False for anything else, or a result the first
// buffer below would not hold: the C library decides those.
bool simple_format(const wchar_t* format, va_list ap, std::wstring& out) {
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') {
            out += *p;
        } else if (p[1] == L'%') {
            out += L'%';
            ++p;
        } else if (p[1] == L'd') {
            wchar_t digits[16];
            int v = va_arg(ap, int);
            // The magnitude is taken in 64 bits, so -2147483648 still has a positive value to
            // print. Digits come out lowest first and are written back in reverse.
            unsigned long long u = v < 0 ? 0ull - static_cast<long long>(v) : static_cast<unsigned long long>(v);
            int n = 0;
            do digits[n++] = static_cast<wchar_t>(L'0' + u % 10);
            while (u /= 10);
            if (v < 0) out += L'-';
            while (n) out += digits[--n];
            ++p;
        } else if (p[1] == L'c') {
            // A variadic wide character arrives promoted, so it is read as wint_t.
            out += static_cast<wchar_t>(va_arg(ap, wint_t));
            ++p;
        } else if (p[1] == L's') {
            const wchar_t* text = va_arg(ap, const wchar_t*);
            // A null text is left to the C library rather than handled here.
            if (!text) return false;
            out += text;
            ++p;
        } else {
            return false;
        }
        // The check runs after every piece; on giving up, the full formatter starts again from the
        // beginning of the format.
        if (out.size() >= 255) return false;
    }
    return true;
}

std::wstring vformat(const wchar_t* format, va_list ap) {
    if (!format) return {};
    {
        std::wstring out;
        out.reserve(15);
        va_list copy;
        va_copy(copy, ap);
        // The fast path reads a copy of the arguments, so when it gives up the full formatter
        // still reads them from the first one.
        bool done = simple_format(format, copy, out);
        va_end(copy);
        if (done) return out;
    }
    std::wstring f = platform_format(format);
    std::vector<wchar_t> buf(256);
    for (;;) {
        va_list copy;
        va_copy(copy, ap);
        // vswprintf gives a negative count when the result does not fit. The buffer then grows
        // fourfold (256, 1024, 4096, ...), and the arguments are read again from a fresh copy.
        int n = std::vswprintf(buf.data(), buf.size(), f.c_str(), copy);
        va_end(copy);
        if (n >= 0) return std::wstring(buf.data(), n);
        // Once the buffer has reached 1 << 20 units, a result that still doesn't fit ends the loop
        // with the buffer's text up to its first terminator.
        if (buf.size() >= (1u << 20)) return std::wstring(buf.data());
        buf.resize(buf.size() * 4);
    }
}

// Only A to Z and a to z change case; every other character, accented or not, is kept.
wchar_t ascii_lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? c - L'A' + L'a' : c; }
wchar_t ascii_upper(wchar_t c) { return (c >= L'a' && c <= L'z') ? c - L'a' + L'A' : c; }

int sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

CString::CString(const char* s) {
    if (s) s_ = winsim::from_codepage(s, winsim::thread_acp());
}

void CString::Format(const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    s_ = vformat(format, ap);
    va_end(ap);
}

void CString::AppendFormat(const wchar_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    s_ += vformat(format, ap);
    va_end(ap);
}

// Both sides are compared as UTF-16 code units, so the order matches a platform with 16-bit
// wchar_t. Only the sign of the difference is returned.
int CString::Compare(const wchar_t* s) const {
    std::u16string a = winsim::to_utf16(s_), b = winsim::to_utf16(s ? s : L"");
    return sign(a.compare(b));
}

// Compares the folded units up to the shorter length. When one string is a prefix of the other,
// the shorter one sorts first, so "ab" against "ABC" gives -1.
int CString::CompareNoCase(const wchar_t* s) const {
    std::wstring b = s ? s : L"";
    size_t n = std::min(s_.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        wchar_t x = ascii_lower(s_[i]), y = ascii_lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return sign(static_cast<long long>(s_.size()) - static_cast<long long>(b.size()));
}

int CString::Find(const wchar_t* sub, int start) const {
    // A start equal to the length is still searched. A start below zero or beyond the length
    // answers -1.
    if (!sub || start < 0 || start > GetLength()) return -1;
    auto p = s_.find(sub, start);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::Find(wchar_t c, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    auto p = s_.find(c, start);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(wchar_t c) const {
    auto p = s_.rfind(c);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

CString CString::Left(int n) const {
    if (n <= 0) return CString();
    return CString(s_.substr(0, std::min<size_t>(n, s_.size())));
}

CString CString::Right(int n) const {
    if (n <= 0) return CString();
    // Asking for at least the whole length returns the string unchanged.
    if (static_cast<size_t>(n) >= s_.size()) return *this;
    return CString(s_.substr(s_.size() - n));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// A negative first counts as 0, and an n past the end is cut to what remains: Mid(2, 10) of "abcd"
// is "cd".
CString CString::Mid(int first, int n) const {
    if (first < 0) first = 0;
    if (n < 0 || first >= GetLength()) return CString();
    return CString(s_.substr(first, n));
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    // An index at or past the end deletes nothing, and a count that runs past the end stops there.
    if (count > 0 && index < GetLength()) s_.erase(index, count);
    return GetLength();
}

int CString::Insert(int index, const wchar_t* s) {
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    if (s) s_.insert(index, s);
    return GetLength();
}

int CString::Remove(wchar_t c) {
    size_t before = s_.size();
    s_.erase(std::remove(s_.begin(), s_.end(), c), s_.end());
    return static_cast<int>(before - s_.size());
}

int CString::Replace(const wchar_t* old_text, const wchar_t* new_text) {
    if (!old_text || !*old_text) return 0;
    std::wstring o = old_text, n = new_text ? new_text : L"";
    int count = 0;
    // The next search begins after the inserted text, so a replacement that contains the old text
    // is not replaced again. Replacing "a" with "aa" in "aa" gives "aaaa" and a count of 2.
    for (size_t p = s_.find(o); p != std::wstring::npos; p = s_.find(o, p + n.size())) {
        s_.replace(p, o.size(), n);
        ++count;
    }
    return count;
}

int CString::Replace(wchar_t old_c, wchar_t new_c) {
    int count = 0;
    for (auto& c : s_)
        if (c == old_c) { c = new_c; ++count; }
    return count;
}

CString& CString::MakeLower() {
    for (auto& c : s_) c = ascii_lower(c);
    return *this;
}

CString& CString::MakeUpper() {
    for (auto& c : s_) c = ascii_upper(c);
    return *this;
}

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < s_.size() && std::iswspace(s_[i])) ++i;
    s_.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    while (!s_.empty() && std::iswspace(s_.back())) s_.pop_back();
    return *this;
}

CString& CString::Trim() { return TrimLeft().TrimRight(); }

// start is the index to resume from and is set to -1 when no token is left. Runs of delimiters are
// skipped, so "a,,b" with "," gives "a", then "b", then an empty string with start -1.
CString CString::Tokenize(const wchar_t* delimiters, int& start) const {
    std::wstring d = delimiters ? delimiters : L"";
    if (start < 0 || start >= GetLength()) { start = -1; return CString(); }
    size_t b = s_.find_first_not_of(d, start);
    if (b == std::wstring::npos) { start = -1; return CString(); }
    size_t e = s_.find_first_of(d, b);
    if (e == std::wstring::npos) e = s_.size();
    start = static_cast<int>(e + 1);
    return CString(s_.substr(b, e - b));
}

// The buffer is a separate copy of the text, holding at least min_length units plus a terminator.
// Changes to it reach the string only through ReleaseBuffer.
wchar_t* CString::GetBuffer(int min_length) {
    size_t n = std::max<size_t>(min_length < 0 ? 0 : min_length, s_.size());
    buffer_.assign(n + 1, 0);
    std::copy(s_.begin(), s_.end(), buffer_.begin());
    buffer_out_ = true;
    return buffer_.data();
}

void CString::ReleaseBuffer(int new_length) {
    if (!buffer_out_) return;
    // With no length given, the text ends at the first terminator in the buffer; a given length is
    // cut to the buffer's size.
    size_t n = new_length < 0 ? std::wcslen(buffer_.data()) : std::min<size_t>(new_length, buffer_.size() - 1);
    s_.assign(buffer_.data(), n);
    buffer_.clear();
    buffer_out_ = false;
}

CStringA::CStringA(const wchar_t* s) {
    if (s) s_ = winsim::to_codepage(s, winsim::thread_acp());
}

// ---- files -----------------------------------------------------------

CFile::~CFile() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
}

BOOL CFile::Open(const wchar_t* file_name, unsigned flags, CFileException* error) {
    // A file that is already open, or a null name, fails without touching the handle.
    if (h_ != INVALID_HANDLE_VALUE || !file_name) return FALSE;
    DWORD access = 0;
    switch (flags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    default: access = GENERIC_READ | GENERIC_WRITE; break;
    }
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // Bits 4 to 6 select sharing; shareCompat and shareDenyNone both leave read and write sharing
    // on.
    switch (flags & 0x70) {
    case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    default: break;
    }
    DWORD creation = OPEN_EXISTING;
    // Without modeCreate the file must already exist. With it, modeNoTruncate keeps an existing
    // file's content, and otherwise the file is emptied.
    if (flags & modeCreate) creation = (flags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    h_ = CreateFileW(file_name, access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h_ == INVALID_HANDLE_VALUE) {
        // Only the system error code is filled in; m_cause keeps whatever the caller set.
        if (error) error->m_lOsError = static_cast<LONG>(GetLastError());
        return FALSE;
    }
    path_ = file_name;
    text_ = (flags & typeText) != 0;
    return TRUE;
}

void CFile::Close() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
}

// As the class library does, a failure on an open file throws.
[[noreturn]] static void ThrowFileException() {
    LONG error = static_cast<LONG>(GetLastError());
    throw new CFileException(error == ERROR_ACCESS_DENIED ? CFileException::accessDenied : CFileException::hardIO,
                             error);
}

unsigned long long CFile::GetLength() const {
    if (h_ == INVALID_HANDLE_VALUE) return 0;
    DWORD high = 0;
    DWORD low = GetFileSize(h_, &high);
    // INVALID_FILE_SIZE can also be a real low half, so only a set last error marks a failure.
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) ThrowFileException();
    return (static_cast<unsigned long long>(high) << 32) | low;
}

unsigned CFile::Read(void* buffer, unsigned count) {
    DWORD got = 0;
    if (h_ == INVALID_HANDLE_VALUE || count == 0) return 0;
    // A read at the end of the file succeeds with zero bytes, and that ends ReadString's loop.
    if (!ReadFile(h_, buffer, count, &got, nullptr)) ThrowFileException();
    return got;
}

void CFile::Write(const void* buffer, unsigned count) {
    DWORD put = 0;
    if (h_ != INVALID_HANDLE_VALUE) WriteFile(h_, buffer, count, &put, nullptr);
}

BOOL CStdioFile::Open(const wchar_t* file_name, unsigned flags, CFileException* error) {
    pending_.clear();
    read_all_ = false;
    // typeText is always added. The read state is reset so that a reopened file is read from its
    // start.
    return CFile::Open(file_name, flags | typeText, error);
}

void CStdioFile::WriteString(const wchar_t* text) {
    if (!text) return;
    // Text is converted to bytes first and the newlines are doubled afterwards, so every "\n" byte
    // becomes "\r\n".
    std::string bytes = winsim::to_codepage(text, winsim::crt_codepage());
    std::string out;
    for (char c : bytes) {
        if (c == '\n') out += '\r';
        out += c;
    }
    Write(out.data(), static_cast<unsigned>(out.size()));
}

BOOL CStdioFile::ReadString(CString& line) {
    if (!read_all_) {
        char buf[4096];
        unsigned n;
        while ((n = Read(buf, sizeof buf)) > 0) pending_.append(buf, n);
        read_all_ = true;
    }
    if (pending_.empty()) return FALSE;
    size_t nl = pending_.find('\n');
    std::string one = pending_.substr(0, nl);
    // A last line without a newline is returned whole and empties the buffer. A trailing "\r" is
    // dropped, so "a\r\nb" yields "a", then "b", then FALSE.
    pending_.erase(0, nl == std::string::npos ? pending_.size() : nl + 1);
    if (!one.empty() && one.back() == '\r') one.pop_back();
    // Bytes are decoded in the C runtime's code page, the same one WriteString encodes with.
    line = CString(winsim::from_codepage(one, winsim::crt_codepage()));
    return TRUE;
}

int AfxMessageBox(const wchar_t* text, UINT type, UINT) {
    // The warning icon is always added to the caller's type, and the help id is ignored.
    return sim::message_box("plain", text ? text : L"", nullptr, type | MB_ICONWARNING);
}
