// Class library stand-in: the common file dialog, answered from the user's
// queue. The dialog checks what the system's dialog checks before it closes
// with OK: the folder exists, an open dialog's file exists when asked, and a
// save dialog asks before an existing file is replaced.
#include <afxdlgs.h>

#include <sys/stat.h>

#include <cstring>
#include <cwchar>

#include "sim/host.h"
#include "sim/msgbox.h"
#include "sim/session.h"
#include "winsim.h"

namespace {

// The path buffer holds MAX_PATH characters, including the terminator.
constexpr size_t kFileBuffer = MAX_PATH;
// These style flags are always added, and they are masked out of the flags written to the trail
// line so only the plug-in's own flags appear.
constexpr DWORD kStyleFlags = OFN_EXPLORER | OFN_ENABLESIZING;

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Index of the last component's first character.
size_t name_start(const std::wstring& path) {
    size_t i = path.size();
    while (i > 0 && !is_separator(path[i - 1]) && path[i - 1] != L':') --i;
    return i;
}

// Index of the point that starts the extension, or npos.
size_t extension_point(const std::wstring& path) {
    size_t start = name_start(path);
    size_t dot = path.rfind(L'.');
    // The point must lie inside the last component and must not be its final character. So
    // "C:\a.b\c" and "x." both give npos.
    if (dot == std::wstring::npos || dot < start || dot + 1 == path.size()) return std::wstring::npos;
    return dot;
}

bool is_windows_absolute(const std::wstring& p) {
    // Drive-letter forms and rooted paths count as absolute; anything else is joined to the
    // current folder.
    return (p.size() >= 2 && p[1] == L':') || (!p.empty() && is_separator(p[0]));
}

// The filter as the plug-in wrote it, rebuilt from NUL-separated pairs.
std::wstring filter_shown(const wchar_t* filter) {
    std::wstring out;
    if (!filter) return out;
    // Walks the NUL-terminated pieces until an empty one. For example, "Text\0*.txt\0\0" becomes
    // "Text|*.txt||", with a second bar closing the list.
    while (*filter) {
        size_t n = std::wcslen(filter);
        out.append(filter, n);
        out += L'|';
        filter += n + 1;
    }
    return out + L'|';
}

bool exists(const std::string& linux_path, bool* is_dir = nullptr) {
    struct stat st;
    // A stat failure of any kind counts as missing.
    if (stat(linux_path.c_str(), &st) != 0) return false;
    if (is_dir) *is_dir = S_ISDIR(st.st_mode);
    return true;
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd*, DWORD, BOOL)
    : m_bOpenFileDialog(bOpenFileDialog), file_(kFileBuffer, 0) {
    // Zeroing the whole structure leaves every unset pointer null, and DoModal relies on that to
    // test them.
    std::memset(static_cast<void*>(&m_ofn), 0, sizeof m_ofn);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = dwFlags | kStyleFlags;
    if (lpszDefExt) {
        def_ext_ = lpszDefExt;
        m_ofn.lpstrDefExt = def_ext_.c_str();
    }
    if (lpszFileName) {
        // The initial name is cut to fit the buffer; the buffer starts zero-filled, so it stays
        // terminated.
        size_t n = std::min(std::wcslen(lpszFileName), kFileBuffer - 1);
        std::wmemcpy(file_.data(), lpszFileName, n);
    }
    m_ofn.lpstrFile = file_.data();
    m_ofn.nMaxFile = static_cast<DWORD>(file_.size());
    if (lpszFilter) {
        filter_text_ = lpszFilter;
        // A bar-separated filter becomes the NUL-separated form, ended by a double NUL, while the
        // original text is kept for the trail line.
        filter_ = lpszFilter;
        for (auto& c : filter_)
            if (c == L'|') c = L'\0';
        filter_ += L'\0';
        filter_ += L'\0';
        m_ofn.lpstrFilter = filter_.c_str();
        m_ofn.nFilterIndex = 1;
    }
}

INT_PTR CFileDialog::DoModal() {
    const bool save = !m_bOpenFileDialog;
    std::wstring title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (save ? L"Save As" : L"Open");
    std::string line = std::string("chooser ") + (save ? "save " : "open ") + sim::q(title);
    if (m_ofn.lpstrFilter) {
        // If the plug-in replaced lpstrFilter after construction, the shown text is rebuilt from
        // the new NUL-separated pairs.
        std::wstring shown = m_ofn.lpstrFilter == filter_.c_str() ? filter_text_ : filter_shown(m_ofn.lpstrFilter);
        line += " filter " + sim::q(shown);
    }
    if (m_ofn.lpstrDefExt) line += " default-ext " + sim::q(std::wstring(m_ofn.lpstrDefExt));
    line += " flags " + std::to_string(m_ofn.Flags & ~kStyleFlags);
    if (m_ofn.lpstrInitialDir) line += " folder " + sim::q(std::wstring(m_ofn.lpstrInitialDir));
    if (m_ofn.lpstrFile && m_ofn.lpstrFile[0]) line += " name " + sim::q(std::wstring(m_ofn.lpstrFile));
    sim::say(line + " (CFileDialog)");

    // Relative answers are resolved against this folder, which changes whenever a folder is
    // chosen.
    std::wstring folder = m_ofn.lpstrInitialDir && m_ofn.lpstrInitialDir[0]
                              ? std::wstring(m_ofn.lpstrInitialDir)
                              : winsim::to_windows(sim::workdir());
    // Each rejected choice shows a warning and waits for the next answer; only a valid file or a
    // cancel ends the loop.
    for (;;) {
        auto answer = sim::wait_user({"choose", "cancel"}, "a file choice");
        if (!answer) {
            sim::say("chooser cancelled: the trail has ended");
            return IDCANCEL;
        }
        if (answer->verb == "cancel") return IDCANCEL;
        if (answer->args.size() != 1 || answer->args[0].empty()) {
            sim::trail_stop("choose takes one path");
            sim::say("chooser cancelled: the trail has ended");
            return IDCANCEL;
        }

        std::wstring typed = sim::wide(answer->args[0]);
        std::wstring path;
        // A leading '/' marks a Linux path to convert. An absolute path is taken as is, and a
        // relative one is joined with a backslash unless the folder already ends in a separator.
        if (typed[0] == L'/') path = winsim::to_windows(answer->args[0]);  // a Linux path, for trail writers
        else if (is_windows_absolute(typed)) path = typed;
        else path = folder + (is_separator(folder.back()) ? L"" : L"\\") + typed;
        // The default extension is added only when the last component has none, so "report" with
        // ".txt" becomes "report.txt" while "report.csv" is left unchanged.
        if (m_ofn.lpstrDefExt && m_ofn.lpstrDefExt[0] && extension_point(path) == std::wstring::npos) {
            std::wstring ext = m_ofn.lpstrDefExt;
            if (ext[0] == L'.') ext.erase(0, 1);
            if (!ext.empty()) path += L"." + ext;
        }
        DWORD error = 0;
        std::string linux_path = winsim::to_linux(path, &error);
        // An empty result means the name cannot be mapped to a Linux path.
        if (linux_path.empty()) {
            sim::message_box("chooser", path + L"\nThe file name is not valid.", &title, MB_OK | MB_ICONWARNING);
            continue;
        }
        // The round trip puts the stored and shown path into one normalized form.
        path = winsim::to_windows(linux_path);
        // The parent is everything before the last '/', so a file directly under the root gives an
        // empty parent and skips the check.
        std::string parent = linux_path.substr(0, linux_path.find_last_of('/'));
        bool is_dir = false;
        if (!parent.empty() && (!exists(parent, &is_dir) || !is_dir)) {
            sim::message_box("chooser", path + L"\nPath does not exist.\nCheck the path and try again.", &title,
                             MB_OK | MB_ICONWARNING);
            continue;
        }
        bool there = exists(linux_path, &is_dir);
        if (there && is_dir) {
            folder = path;  // choosing a folder opens it
            continue;
        }
        if (!save && !there && (m_ofn.Flags & OFN_FILEMUSTEXIST)) {
            sim::message_box("chooser", path + L"\nFile not found.\nCheck the file name and try again.", &title,
                             MB_OK | MB_ICONWARNING);
            continue;
        }
        if (save && there && (m_ofn.Flags & OFN_OVERWRITEPROMPT)) {
            std::wstring caption = L"Confirm Save As";
            std::wstring name = path.substr(name_start(path));
            if (sim::message_box("chooser", name + L" already exists.\nDo you want to replace it?", &caption,
                                 MB_YESNO | MB_ICONWARNING) != IDYES)
                continue;
        }
        // The path plus its terminator must fit within nMaxFile.
        if (!m_ofn.lpstrFile || path.size() + 1 > m_ofn.nMaxFile) {
            sim::say("chooser: the chosen path does not fit the dialog's buffer");
            return IDCANCEL;
        }
        std::wmemcpy(m_ofn.lpstrFile, path.c_str(), path.size() + 1);
        // For "C:\d\a.txt" the name starts at 5 and the point is at 6, so nFileExtension is 7.
        // Without an extension it equals the path's length.
        size_t start = name_start(path), dot = extension_point(path);
        m_ofn.nFileOffset = static_cast<WORD>(start);
        m_ofn.nFileExtension = static_cast<WORD>(dot == std::wstring::npos ? path.size() : dot + 1);
        return IDOK;
    }
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : L""); }

CString CFileDialog::GetFileName() const {
    std::wstring p = GetPathName().str();
    return CString(p.substr(name_start(p)));
}

CString CFileDialog::GetFileExt() const {
    std::wstring p = GetPathName().str();
    size_t dot = extension_point(p);
    return dot == std::wstring::npos ? CString() : CString(p.substr(dot + 1));
}

CString CFileDialog::GetFileTitle() const {
    std::wstring name = GetFileName().str();
    size_t dot = name.rfind(L'.');
    // A name that starts with its only point, such as ".profile", is kept whole; otherwise only
    // the last extension is dropped.
    return CString(dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot));
}
