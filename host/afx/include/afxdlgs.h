// Class library stand-in: the common file dialog. DoModal is answered from
// the user's queue (trail `choose PATH` / `cancel`).
#pragma once

#include <afx.h>
#include <commdlg.h>

#include <string>
#include <vector>

class CWnd;

class CFileDialog {
public:
    // filter: "label|pattern|label|pattern||"; the flags are kept in m_ofn
    // together with the Explorer style.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with the chosen full path in m_ofn.lpstrFile, or IDCANCEL.
    virtual INT_PTR DoModal();
    CString GetPathName() const;
    CString GetFileName() const;   // name with extension
    CString GetFileExt() const;    // extension without the point
    CString GetFileTitle() const;  // name without extension
    OPENFILENAME& GetOFN() { return m_ofn; }

    OPENFILENAME m_ofn;
    BOOL m_bOpenFileDialog;

private:
    std::wstring filter_text_;   // as the constructor got it, for the transcript
    std::wstring filter_;        // with NUL separators, for m_ofn
    std::wstring def_ext_;
    std::vector<wchar_t> file_;  // m_ofn's own file buffer
};
