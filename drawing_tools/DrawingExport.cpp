// The current drawing exported to DWG or PDF, one file per sheet, into the
// desktop or a folder chosen each time (BwConfig.ini), without a message.
#include <ProDrawing.h>
#include <ProDrawingView.h>
#include <ProMdl.h>
#include <ProPDF.h>
#include <shlobj.h>

#include <cstdio>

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
        ProWstringCopy(chooser_title, title, PRO_VALUE_UNUSED);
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

    SheetKeeper keep(drawing);
    for (int i = 1; i <= sheets; ++i) {
        CString path = base;
        if (sheets > 1) {
            path.Format(L"%s-%d", base.GetString(), i);
            ProDrawingCurrentSheetSet((ProDrawing)drawing, i);
        }
        Pro2dExport(PRO_DWG_FILE, path, drawing, NULL);
    }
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

    SheetKeeper keep(drawing);
    for (int i = 1; i <= sheets; ++i) {
        CString target;
        if (sheets == 1) {
            target.Format(L"%s.pdf", base.GetString());
        } else {
            target.Format(L"%s-%d.pdf", base.GetString(), i);
            ProDrawingCurrentSheetSet((ProDrawing)drawing, i);
        }
        ProPDFExport(drawing, L"temp.pdf", options);
        // Never replaces an existing file: then temp.pdf stays.
        rename("temp.pdf", CStringA(target));
    }
    ProPDFoptionsFree(options);
    return 0;
}
