// The current drawing exported to DWG or PDF, one file per sheet, into the
// desktop or a folder chosen each time (BwConfig.ini), without a message
// unless a file could not be written or a PDF could not take its own name.
#include <ProDrawing.h>
#include <ProDrawingView.h>
#include <ProMdl.h>
#include <ProPDF.h>
#include <shlobj.h>

#include "Brasswork.h"
#include "BwLevel.h"

namespace {

// The destination folder of the setting; false ends the command silently
// (setting neither "deskTop" nor "byUser", chooser cancelled or failed).
bool ExportFolderGet(const CString& where, const wchar_t* chooser_title, CString& folder) {
    if (where.CompareNoCase(L"deskTop") == 0) {
        WCHAR desktop[MAX_PATH] = {0};
        // Without a desktop there is no folder to write to.
        if (!SHGetSpecialFolderPathW(NULL, desktop, CSIDL_DESKTOPDIRECTORY, FALSE) || !desktop[0]) return false;
        folder = desktop;
        return true;
    }
    if (where.CompareNoCase(L"byUser") == 0) {
        ProPath chosen = {0};
        ProLine title = {0};
        ProWstringCopy(chooser_title, title, PRO_LINE_SIZE - 1);
        if (ProDirectoryChoose(title, NULL, NULL, NULL, chosen) != PRO_TK_NO_ERROR || !chosen[0]) return false;
        folder = chosen;
        return true;
    }
    return false;
}

// Sheet i goes into file i: the sheet is made current for its export and the
// sheet the user had is made current again afterwards.
struct SheetKeeper {
    ProMdl drawing;
    int sheet = 0;
    explicit SheetKeeper(ProMdl d) : drawing(d) {
        if (ProDrawingCurrentSheetGet(drawing, &sheet) != PRO_TK_NO_ERROR) sheet = 0;
    }
    ~SheetKeeper() {
        if (sheet > 0) ProDrawingCurrentSheetSet(drawing, sheet);
    }
};

// "temp.pdf" in the working directory, or the first free "temp(N).pdf": a
// file of the user's under that name is never written over. Empty when
// none is free.
CString PdfTempName() {
    CString name = L"temp.pdf";
    for (int n = 2; PathTaken(name); ++n) {
        if (n >= 10000) return CString();
        name.Format(L"temp(%d).pdf", n);
    }
    return name;
}

// What happened to the sheets whose PDF could not simply take its name.
struct PdfOutcome {
    CStringArray kept;    // under a numbered name: the old file could not be replaced
    CStringArray missed;  // not written at all
};

// The written PDF replaces the old one in one step. An old file that cannot
// be replaced (read-only, held open) stays, and the new one goes to the
// first free "NAME(2).pdf", "NAME(3).pdf", ... The temporary file never stays.
void PdfPlace(const CString& temp, const CString& base, PdfOutcome& outcome) {
    CString target = base + L".pdf";
    if (MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return;
    for (int n = 2; n < 10000; ++n) {
        CString numbered;
        numbered.Format(L"%s(%d).pdf", base.GetString(), n);
        if (PathTaken(numbered)) continue;
        if (MoveFileExW(temp, numbered, MOVEFILE_COPY_ALLOWED)) {
            outcome.kept.Add(numbered);
            return;
        }
        if (!PathTaken(numbered)) break;
    }
    DeleteFileW(temp);
    outcome.missed.Add(target);
}

// The file the host writes for a DWG path: it adds ".dwg" to a file name
// without an extension.
CString DwgFileName(const CString& path) {
    int slash = path.ReverseFind(L'\\');
    return path.Find(L'.', slash < 0 ? 0 : slash) >= 0 ? path : path + L".dwg";
}

bool FileThere(const CString& path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file an earlier export left at the path is set aside while the host
// writes, so that it is never taken for the new one: it goes once the new
// file is there and comes back when none is. One that cannot be set aside,
// or is read-only, leaves the new file unconfirmed.
struct EarlierFile {
    CString path, aside;
    bool found = false;
    explicit EarlierFile(const CString& file) : path(file) {
        found = FileThere(file);
        // A read-only file is the user's to keep: moving it aside would let
        // the new file take its place and leave it under another name.
        if (!found || (GetFileAttributesW(file) & FILE_ATTRIBUTE_READONLY)) return;
        for (int n = 1; n < 10000; ++n) {
            CString name;
            name.Format(L"%s.keep%d", file.GetString(), n);
            if (PathTaken(name)) continue;
            if (MoveFileW(file, name)) aside = name;
            return;
        }
    }
    // The host's answer and the file decide; the earlier file is dealt with.
    bool Written(ProError status) {
        bool written = status == PRO_TK_NO_ERROR && FileThere(path) && (!found || !aside.IsEmpty());
        if (!aside.IsEmpty()) {
            if (written)
                DeleteFileW(aside);
            else
                MoveFileExW(aside, path, MOVEFILE_REPLACE_EXISTING);
        }
        return written;
    }
};

void PdfOutcomeTell(const PdfOutcome& outcome) {
    if (outcome.kept.GetSize() == 0 && outcome.missed.GetSize() == 0) return;
    MessageText = L"\t";
    if (outcome.kept.GetSize() > 0)
        MessageText += L"原PDF文件无法替换（只读或已被其他程序打开），新文件已另存为：\n" + MessageListLines(outcome.kept);
    if (outcome.missed.GetSize() > 0) {
        if (outcome.kept.GetSize() > 0) MessageText += L"\n";
        MessageText += L"以下PDF文件未能导出：\n" + MessageListLines(outcome.missed);
    }
    MessageText += L"\t";
    ProductMessageBox(MessageText);
}

}  // namespace

BW_ACTION(BwExportDwgAction) {
    (void)command, (void)value, (void)data;
    ProMdl drawing = NULL;
    ProError status = ProMdlCurrentGet(&drawing);
    if (status != PRO_TK_NO_ERROR) return status;

    // The host's DWG version; set once and left for the rest of the run.
    ProPath format = {0};
    if (ConfigOptionGet(L"dwg_export_format", format) != PRO_TK_NO_ERROR)
        ProConfigoptSet(L"dwg_export_format", L"2000");

    CString where = SettingValue(ConfigFilePath(L"BwConfig.ini"), L"BwExportDwgDIr", L"value");
    ProName name = {0};
    ProMdlNameGet(drawing, name);
    int sheets = 0;
    ProDrawingSheetsCount((ProDrawing)drawing, &sheets);

    CString folder;
    if (!ExportFolderGet(where, L"请选择DWG文件导出位置", folder)) return 0;
    CString base = folder + L"\\" + name;

    CStringArray missed;
    {
        SheetKeeper keep(drawing);
        for (int i = 1; i <= sheets; ++i) {
            CString path = base;
            if (sheets > 1) {
                path.Format(L"%s-%d", base.GetString(), i);
                ProDrawingCurrentSheetSet((ProDrawing)drawing, i);
            }
            EarlierFile earlier(DwgFileName(path));
            if (!earlier.Written(Pro2dExport(PRO_DWG_FILE, path, drawing, NULL))) missed.Add(earlier.path);
        }
    }
    // Silent when every file is there, as ever.
    if (missed.GetSize() > 0) MissedListBox(L"以下DWG文件未能导出", missed);
    return 0;
}

BW_ACTION(BwExportPdfAction) {
    (void)command, (void)value, (void)data;
    ProMdl drawing = NULL;
    ProError status = ProMdlCurrentGet(&drawing);
    if (status != PRO_TK_NO_ERROR) return status;

    CString where = SettingValue(ConfigFilePath(L"BwConfig.ini"), L"BwExportPdfDIr", L"value");
    ProName name = {0};
    ProMdlNameGet(drawing, name);
    int sheets = 0;
    ProDrawingSheetsCount((ProDrawing)drawing, &sheets);

    CString folder;
    if (!ExportFolderGet(where, L"请选择PDF文件导出位置", folder)) return 0;
    CString base = folder + L"\\" + name;

    ProPDFOptions options = NULL;
    if (ProPDFoptionsAlloc(&options) != PRO_TK_NO_ERROR || !options) {
        AfxMessageBox(L"ProPDFoptions Alloc error");
        return 0;
    }
    ProPDFoptionsIntpropertySet(options, PRO_PDFOPT_FONT_STROKE, 0);
    ProPDFoptionsIntpropertySet(options, PRO_PDFOPT_COLOR_DEPTH, 2);
    ProPDFoptionsBoolpropertySet(options, PRO_PDFOPT_LAUNCH_VIEWER, PRO_B_FALSE);
    ProPDFoptionsBoolpropertySet(options, PRO_PDFOPT_SHEETS_ALL, PRO_B_TRUE);

    PdfOutcome outcome;
    {
        SheetKeeper keep(drawing);
        for (int i = 1; i <= sheets; ++i) {
            CString sheet_base = base;
            if (sheets > 1) {
                sheet_base.Format(L"%s-%d", base.GetString(), i);
                ProDrawingCurrentSheetSet((ProDrawing)drawing, i);
            }
            CString temp = PdfTempName();
            if (!temp.IsEmpty() && ProPDFExport(drawing, temp, options) == PRO_TK_NO_ERROR && PathTaken(temp)) {
                PdfPlace(temp, sheet_base, outcome);
            } else {
                if (!temp.IsEmpty() && PathTaken(temp)) DeleteFileW(temp);
                outcome.missed.Add(sheet_base + L".pdf");
            }
        }
    }
    ProPDFoptionsFree(options);
    PdfOutcomeTell(outcome);
    return 0;
}
