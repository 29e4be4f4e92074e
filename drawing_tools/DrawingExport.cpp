// The current drawing exported to DWG or PDF, one file per sheet, into the
// desktop or a folder chosen each time (BwConfig.ini), without a message
// unless a file could not be written or could not take its own name.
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

// A temporary name in the folder ("temp.pdf", then "temp(2).pdf", ...): a
// file of the user's under that name is never written over. Empty when none
// is free.
CString TempName(const CString& folder, const wchar_t* ext) {
    CString name = folder + L"temp" + ext;
    for (int n = 2; PathTaken(name); ++n) {
        if (n >= 10000) return CString();
        name.Format(L"%stemp(%d)%s", folder.GetString(), n, ext);
    }
    return name;
}

// What happened to the sheets whose file could not simply take its name.
struct ExportOutcome {
    CStringArray kept;    // under a numbered name: the old file could not be replaced
    CStringArray missed;  // not written at all
    CStringArray stray;   // temporary files that could not be removed
};

// A temporary file that is not wanted goes; one that cannot is named.
void TempRemove(const CString& temp, ExportOutcome& outcome) {
    if (PathTaken(temp) && !DeleteFileW(temp) && PathTaken(temp)) outcome.stray.Add(temp);
}

// The written file replaces the old one in one step, so the old one is never
// moved away nor left half replaced. An old file that cannot be replaced
// (read-only, held open) stays, and the new one goes to the first free
// "NAME(2).ext", "NAME(3).ext", ... The temporary file never stays.
void FilePlace(const CString& temp, const CString& stem, const wchar_t* ext, ExportOutcome& outcome) {
    CString target = stem + ext;
    if (MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return;
    for (int n = 2; n < 10000; ++n) {
        CString numbered;
        numbered.Format(L"%s(%d)%s", stem.GetString(), n, ext);
        if (PathTaken(numbered)) continue;
        if (MoveFileExW(temp, numbered, MOVEFILE_COPY_ALLOWED)) {
            outcome.kept.Add(numbered);
            return;
        }
        if (!PathTaken(numbered)) break;
    }
    TempRemove(temp, outcome);
    outcome.missed.Add(target);
}

// Exported to a temporary name, then put in place: a file the host did not
// write (or the temporary name it could not have) is named by its target.
void SheetExported(ProError status, const CString& temp, const CString& stem, const wchar_t* ext,
                   ExportOutcome& outcome) {
    if (!temp.IsEmpty() && status == PRO_TK_NO_ERROR && PathTaken(temp)) {
        FilePlace(temp, stem, ext, outcome);
        return;
    }
    if (!temp.IsEmpty()) TempRemove(temp, outcome);
    outcome.missed.Add(stem + ext);
}

// The file the host writes for a DWG path: it adds ".dwg" to a file name
// without an extension.
CString DwgFileName(const CString& path) {
    int slash = path.ReverseFind(L'\\');
    return path.Find(L'.', slash < 0 ? 0 : slash) >= 0 ? path : path + L".dwg";
}

// Sheet i is current for its export. A switch the host refuses still counts
// when the sheet was current already.
bool SheetMadeCurrent(ProMdl drawing, int sheet) {
    if (ProDrawingCurrentSheetSet((ProDrawing)drawing, sheet) == PRO_TK_NO_ERROR) return true;
    int current = 0;
    return ProDrawingCurrentSheetGet(drawing, &current) == PRO_TK_NO_ERROR && current == sheet;
}

void OutcomeTell(const ExportOutcome& outcome, const wchar_t* format) {
    if (outcome.kept.GetSize() == 0 && outcome.missed.GetSize() == 0 && outcome.stray.GetSize() == 0) return;
    CString text;
    if (outcome.kept.GetSize() > 0)
        text += CString(L"原") + format + L"文件无法替换（只读或已被其他程序打开），新文件已另存为：\n" +
                MessageListLines(outcome.kept);
    if (outcome.missed.GetSize() > 0) {
        if (!text.IsEmpty()) text += L"\n";
        text += CString(L"以下") + format + L"文件未能导出：\n" + MessageListLines(outcome.missed);
    }
    if (outcome.stray.GetSize() > 0) {
        if (!text.IsEmpty()) text += L"\n";
        text += L"以下临时文件无法删除：\n" + MessageListLines(outcome.stray);
    }
    MessageText = L"\t" + text + L"\t";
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

    // Every sheet is written to a temporary name in the folder and replaces
    // the earlier file of its name only once it is there.
    ExportOutcome outcome;
    {
        SheetKeeper keep(drawing);
        for (int i = 1; i <= sheets; ++i) {
            CString path = base;
            if (sheets > 1) {
                path.Format(L"%s-%d", base.GetString(), i);
                // Without its sheet current the file would show another
                // sheet under this sheet's name.
                if (!SheetMadeCurrent(drawing, i)) {
                    outcome.missed.Add(DwgFileName(path));
                    continue;
                }
            }
            // The temporary file takes the extension the host gives the target.
            CString target = DwgFileName(path);
            int dot = target.ReverseFind(L'.');
            CString ext = target.Mid(dot);
            CString temp = TempName(folder + L"\\", ext);
            ProError written = temp.IsEmpty() ? PRO_TK_GENERAL_ERROR : Pro2dExport(PRO_DWG_FILE, temp, drawing, NULL);
            SheetExported(written, temp, target.Left(dot), ext, outcome);
        }
    }
    // Silent when every file is there, as ever.
    OutcomeTell(outcome, L"DWG");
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

    ExportOutcome outcome;
    {
        SheetKeeper keep(drawing);
        for (int i = 1; i <= sheets; ++i) {
            CString sheet_base = base;
            if (sheets > 1) {
                sheet_base.Format(L"%s-%d", base.GetString(), i);
                if (!SheetMadeCurrent(drawing, i)) {
                    outcome.missed.Add(sheet_base + L".pdf");
                    continue;
                }
            }
            // "temp.pdf" in the working directory, or the first free "temp(N).pdf".
            CString temp = TempName(CString(), L".pdf");
            ProError written = temp.IsEmpty() ? PRO_TK_GENERAL_ERROR : ProPDFExport(drawing, temp, options);
            SheetExported(written, temp, sheet_base, L".pdf", outcome);
        }
    }
    ProPDFoptionsFree(options);
    OutcomeTell(outcome, L"PDF");
    return 0;
}
