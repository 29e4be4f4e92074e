// The product's message box and its texts; the prompt read and the dialog
// run every tool shares.
#include <cwchar>

#include "Brasswork.h"

const wchar_t* const BwCaption = L"Brasswork 设计工具";
const wchar_t* const BwCommunityLine = L"欢迎加入 Brasswork 用户交流群";
CString MessageText;

void ProductMessageBox(const wchar_t* text) { ProductMessageBox(text, BwCaption); }

void ProductMessageBox(const wchar_t* text, const wchar_t* caption) {
    MessageBoxW(NULL, text, caption, MB_OK | MB_TOPMOST);
}

CString MessageListLines(const CStringArray& items) {
    // A box taller than the screen shows no button: long lists are cut.
    const int shown = 20;
    CString lines;
    for (int i = 0; i < items.GetSize() && i < shown; ++i) {
        if (i > 0) lines += L"\n";
        lines += items[i];
    }
    if (items.GetSize() > shown) {
        CString more;
        more.Format(L"\n……共%d个", (int)items.GetSize());
        lines += more;
    }
    return lines;
}

void MissedAdd(CStringArray& missed, const CString& name) {
    for (int i = 0; i < missed.GetSize(); ++i)
        if (missed[i] == name) return;
    missed.Add(name);
}

void MissedListBox(const wchar_t* header, const CStringArray& missed) {
    MessageText = L"\t" + CString(header) + L"：\n" + MessageListLines(missed) + L"\t";
    ProductMessageBox(MessageText);
}

BOOL PromptNameRead(wchar_t* text) {
    wmemset(text, 0, PRO_LINE_SIZE);
    // Only an answer goes on: a host that keeps failing the read would
    // otherwise ask for ever.
    if (ProMessageStringRead(32, text) == PRO_TK_NO_ERROR) return TRUE;
    text[0] = 0;
    return FALSE;
}

int DialogRunAndDestroy(char* dialog) {
    int exit_status = 0;
    int status = ProUIDialogActivate(dialog, &exit_status);
    if (status != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Activate error!");
        if (ProUIDialogDestroy(dialog) != PRO_TK_NO_ERROR) AfxMessageBox(L"UIDialog Destroy error!");
        return status;
    }
    status = ProUIDialogDestroy(dialog);
    if (status != PRO_TK_NO_ERROR) AfxMessageBox(L"UIDialog Destroy error!");
    return status;
}
