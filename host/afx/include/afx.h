// Class library stand-in: the string, string-array, file and message-box
// classes the plug-in uses, with the behaviour it relies on. Wide strings.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CString {
public:
    CString() = default;
    CString(const wchar_t* s) : s_(s ? s : L"") {}
    CString(const wchar_t* s, int n) : s_(s ? std::wstring(s, n < 0 ? 0 : n) : std::wstring()) {}
    CString(const std::wstring& s) : s_(s) {}
    CString(wchar_t c, int repeat = 1) : s_(repeat > 0 ? repeat : 0, c) {}
    // Narrow text is taken in the thread's ANSI code page.
    CString(const char* s);

    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    wchar_t GetAt(int i) const { return s_.at(i); }
    wchar_t operator[](int i) const { return s_.at(i); }
    void SetAt(int i, wchar_t c) { s_.at(i) = c; }
    operator const wchar_t*() const { return s_.c_str(); }
    const wchar_t* GetString() const { return s_.c_str(); }

    // Formats the way the platform does: %s and %c take wide arguments,
    // %S and %C narrow ones.
    void Format(const wchar_t* format, ...);
    void AppendFormat(const wchar_t* format, ...);

    CString& operator=(const wchar_t* s) { s_ = s ? s : L""; return *this; }
    CString& operator=(const char* s) { return *this = CString(s); }
    CString& operator+=(const CString& s) { s_ += s.s_; return *this; }
    CString& operator+=(const wchar_t* s) { if (s) s_ += s; return *this; }
    CString& operator+=(wchar_t c) { s_ += c; return *this; }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
    friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.s_ + (b ? b : L"")); }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString((a ? a : L"") + b.s_); }
    friend CString operator+(const CString& a, wchar_t c) { return CString(a.s_ + c); }
    friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.s_ == (b ? b : L""); }
    friend bool operator!=(const CString& a, const CString& b) { return a.s_ != b.s_; }
    friend bool operator!=(const CString& a, const wchar_t* b) { return a.s_ != (b ? b : L""); }
    // Ordering by UTF-16 code units, letter case counts.
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }

    int Compare(const wchar_t* s) const;
    int CompareNoCase(const wchar_t* s) const;  // ASCII letters without case
    int Find(const wchar_t* sub, int start = 0) const;
    int Find(wchar_t c, int start = 0) const;
    int ReverseFind(wchar_t c) const;
    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first) const;
    CString Mid(int first, int n) const;
    int Delete(int index, int count = 1);
    int Insert(int index, const wchar_t* s);
    int Remove(wchar_t c);
    int Replace(const wchar_t* old_text, const wchar_t* new_text);
    int Replace(wchar_t old_c, wchar_t new_c);
    CString& MakeLower();
    CString& MakeUpper();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString Tokenize(const wchar_t* delimiters, int& start) const;

    wchar_t* GetBuffer(int min_length);
    wchar_t* GetBuffer() { return GetBuffer(GetLength()); }
    void ReleaseBuffer(int new_length = -1);

    const std::wstring& str() const { return s_; }

private:
    std::wstring s_;
    std::vector<wchar_t> buffer_;
    bool buffer_out_ = false;
};

// Narrow text in the thread's ANSI code page.
class CStringA {
public:
    CStringA() = default;
    CStringA(const char* s) : s_(s ? s : "") {}
    CStringA(const wchar_t* s);
    CStringA(const CString& s) : CStringA(s.GetString()) {}
    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    operator const char*() const { return s_.c_str(); }
    const char* GetString() const { return s_.c_str(); }
    char* GetBuffer() { return s_.data(); }
    friend bool operator==(const CStringA& a, const char* b) { return a.s_ == (b ? b : ""); }
    int Compare(const char* s) const { return s_.compare(s ? s : ""); }

private:
    std::string s_;
};
using CStringW = CString;

class CStringArray {
public:
    int Add(const CString& s) { v_.push_back(s); return static_cast<int>(v_.size()) - 1; }
    int GetSize() const { return static_cast<int>(v_.size()); }
    int GetCount() const { return GetSize(); }
    const CString& GetAt(int i) const { return v_.at(i); }
    CString& ElementAt(int i) { return v_.at(i); }
    const CString& operator[](int i) const { return v_.at(i); }
    CString& operator[](int i) { return v_.at(i); }
    void SetAt(int i, const CString& s) { v_.at(i) = s; }
    void RemoveAt(int i, int n = 1) { v_.erase(v_.begin() + i, v_.begin() + i + n); }
    void RemoveAll() { v_.clear(); }
    bool IsEmpty() const { return v_.empty(); }

private:
    std::vector<CString> v_;
};

// Thrown by pointer ("throw new ..."), caught by pointer and ended with
// Delete(). The host counts each one made with auto-delete ("CException")
// until it is deleted, so a caught exception that is never deleted shows as
// a leak.
class CException {
public:
    explicit CException(BOOL auto_delete = TRUE);
    virtual ~CException();
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

    void Delete();  // deletes the object when it was made with auto-delete
    virtual BOOL GetErrorMessage(WCHAR* error, UINT max_error, UINT* help_context = nullptr) const;

    BOOL m_bAutoDelete;
};

// What CFile throws when a read or the length fails on an open file.
class CFileException : public CException {
public:
    enum { none = 0, genericException = 1, accessDenied = 5, hardIO = 11 };
    explicit CFileException(int cause = none, LONG os_error = -1) : m_cause(cause), m_lOsError(os_error) {}
    int m_cause;
    LONG m_lOsError;
};

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Answers FALSE when the file cannot be opened; no exception escapes.
    // GetLength and Read of an open file throw CFileException* on failure.
    virtual BOOL Open(const wchar_t* file_name, unsigned flags, CFileException* error = nullptr);
    virtual void Close();
    unsigned long long GetLength() const;
    unsigned Read(void* buffer, unsigned count);
    void Write(const void* buffer, unsigned count);
    CString GetFilePath() const { return path_; }

protected:
    HANDLE h_ = INVALID_HANDLE_VALUE;
    CString path_;
    bool text_ = false;
};

// Text files: wide text is converted with the C runtime's code page (the one
// _wsetlocale chose), and "\n" is written as "\r\n".
class CStdioFile : public CFile {
public:
    BOOL Open(const wchar_t* file_name, unsigned flags, CFileException* error = nullptr) override;
    void WriteString(const wchar_t* text);
    BOOL ReadString(CString& line);

private:
    std::string pending_;
    bool read_all_ = false;
};

// The plain message box: OK, warning icon, owned by the host's main window.
int AfxMessageBox(const wchar_t* text, UINT type = MB_OK, UINT help_id = 0);
