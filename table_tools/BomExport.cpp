// Export of the bill of materials table to an Excel workbook.
#include <ProMdl.h>
#include <afxdlgs.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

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

    if (PathFileExistsW(path)) DeleteFileW(path);
    if (ExcelTargetHeldOpen(path)) {
        MessageText = path + L"文件已在excel打开，请关闭后重试";
        ProductMessageBox(MessageText);
        return;
    }

    CStringArray labels;
    {
        LabelArray columns;
        ProUITableColumnlabelsGet(kDialog, kTable, &columns.count, &columns.labels);
        for (int j = 0; j < columns.count; ++j) labels.Add(columns.labels[j]);
    }
    int rows = 0;
    {
        LabelArray row_labels;
        ProUITableRowlabelsGet(kDialog, kTable, &row_labels.count, &row_labels.labels);
        rows = row_labels.count;
    }

    ExcelBook excel;
    if (!ExcelStart(excel)) {
        AfxMessageBox(L"创建Excel失败");
        return;
    }
    try {
        ExcelNewWorkbook(excel);
        int columns = labels.GetSize();
        if (columns > 26) {
            AfxMessageBox(L"bom表格列数不得大于26列");
            // Nothing is saved; the invisible instance is not left running.
            ExcelQuit(excel);
            return;
        }
        ExcelTitleRow(excel, title, columns);
        ExcelLabelRow(excel, labels);
        for (int k = 1; k <= rows; ++k) {
            char row[32];
            std::snprintf(row, sizeof row, "%d", k);
            for (int j = 0; j < columns; ++j) {
                char column[32];
                if (j == 0) std::snprintf(column, sizeof column, "num");
                else std::snprintf(column, sizeof column, "param%d", j);
                HostText text;
                ProUITableCellLabelGet(kDialog, kTable, row, column, &text.text);
                ProUIColor shade = 0;
                ProUITableCellBackgroundColorGet(kDialog, kTable, row, column, &shade);
                ExcelCellPut(excel, j, k + 2, text.text ? text.text : L"", shade == 17);
            }
        }
        ExcelSaveCopy(excel, path);
        ExcelQuit(excel);
    } catch (COleDispatchException* e) {
        e->Delete();
        ExcelQuit(excel);
        AfxMessageBox(L"导出Excel失败");
        return;
    }
    ShellExecuteW(NULL, L"open", path, NULL, NULL, SW_SHOWNORMAL);
}
