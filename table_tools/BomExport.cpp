// Export of the bill of materials table to an Excel workbook.
#include <ProMdl.h>
#include <afxdlgs.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

#include "Brasswork.h"
#include "BwTables.h"

namespace {
const char* const kDialog = "BwBom";
const char* const kTable = "bom_list";
}  // namespace

void BomExportAction(char*, char*, ProAppData) {
    ProMdl model = NULL;
    ProName name = {0};
    ProMdlCurrentGet(&model);
    if (model) ProMdlNameGet(model, name);
    CString title = CString(name) + L" BOM";

    WCHAR desktop[MAX_PATH] = {0};
    SHGetSpecialFolderPathW(NULL, desktop, CSIDL_DESKTOPDIRECTORY, FALSE);
    CFileDialog save(FALSE, L".xlsx", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     L"EXCEL文件(*.xlsx)|*.xlsx| All Files (*.*) |*.*||", NULL);
    save.m_ofn.lpstrInitialDir = desktop;
    if (save.DoModal() != IDOK) return;
    CString path = save.GetPathName();

    // An existing file is replaced only by the saved copy: every failure
    // before that leaves it as it was.
    ExcelTableExport(kDialog, kTable, title, path, {}, TRUE);
}

