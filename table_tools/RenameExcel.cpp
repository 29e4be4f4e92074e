// The rename table's exchange with Excel: the export writes the table into
// a workbook, the import replaces the table's rows by a workbook's rows.
#include <ProCore.h>
#include <ProMdl.h>
#include <afxdlgs.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

#include "Brasswork.h"
#include "BwLevel.h"
#include "BwExcelImport.h"
#include "BwRename.h"
#include "BwTables.h"

namespace {

const char* const kDialog = "BwRename";
const char* const kTable = "mdl_list";
// The column order of both exchanges: workbook column c, counted from 1, goes to table column
// kColumns[c - 1], so the four columns follow the table's order.
const char* const kColumns[] = {"num", "old_name", "type", "new_name"};

ProError ExportFileChoose(const wchar_t* folder, ProPath chosen) {
    return FileSave(L"导出表格", L"*.xls", folder, chosen);
}

}  // namespace

// The workbook title is the current model's name followed by the suffix; with no current model the
// name part is empty.
void RenameExportAction(char*, char*, ProAppData) {
    ProMdl model = NULL;
    ProName name = {0};
    ProMdlCurrentGet(&model);
    if (model) ProMdlNameGet(model, name);
    CString title = CString(name) + L" 重命名";

    WCHAR desktop[MAX_PATH] = {0};
    SHGetSpecialFolderPathW(NULL, desktop, CSIDL_DESKTOPDIRECTORY, FALSE);
    ProPath chosen = {0};
    // A cancelled chooser returns before any file is written.
    if (ExportFileChoose(desktop, chosen) == PRO_TK_USER_ABORT) return;
    // A chooser that failed otherwise names no file: nothing is written.
    if (!chosen[0]) return;
    CString path(chosen);

    ExcelTableExport(kDialog, kTable, title, path, {kColumns[0], kColumns[1], kColumns[2], kColumns[3]}, FALSE);
}

void RenameImportAction(char*, char*, ProAppData) {
    // The table is emptied first: a cancelled import leaves it empty.
    TableRowsDeleteAll(kDialog, kTable);

    // TRUE makes this an open chooser; "xls" is the extension added to a typed name that has none.
    CFileDialog open(TRUE, L"xls", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     L"Microsoft Excel 2000(*.xls)|*.xls|所有文件(*.*)", NULL);
    open.m_ofn.lpstrTitle = L"请选择需要加载的批量重命名表格文件";
    if (open.DoModal() != IDOK) return;
    CString path = open.GetPathName();

    ExcelBook excel;
    if (!ExcelStart(excel)) {
        AfxMessageBox(L"无法启动Excel服务器!");
        return;
    }
    try {
        ExcelOpenWorkbook(excel, path);
        long last = ExcelLastValueRow(excel, 4);
        // Each row goes after the one inserted before it; the table's row
        // names are read once, not once a row.
        char after[32] = "";
        TableLastRownameGet(kDialog, kTable, after, sizeof after);
        // Data starts at workbook row 3, and each row k = r - 2 becomes table row "k". For
        // example, workbook row 3 becomes row "1" and row 7 becomes row "5".
        for (long r = 3; r <= last; ++r) {
            long k = r - 2;
            char row[32];
            std::snprintf(row, sizeof row, "%ld", k);
            char* names[] = {row};
            // If an insert fails, `after` keeps the last row that was inserted.
            if (ProUITableRowsInsert(kDialog, kTable, after, 1, names) == PRO_TK_NO_ERROR)
                std::snprintf(after, sizeof after, "%s", row);
            for (long c = 1; c <= 4; ++c) {
                CString text = ExcelCellText(excel, r, c);
                if (c < 4) {
                    ProUITableCellLabelSet(kDialog, kTable, row, kColumns[c - 1], text);
                } else {
                    char input[48];
                    // Inputs named "inputImport" plus the row number are the first ones
                    // RenameRowRead looks up when the rename starts. It falls back to "input" plus
                    // the row number only when the lookup reports a general error.
                    std::snprintf(input, sizeof input, "inputImport%ld", k);
                    // The cell's component is deleted before the name_input template is copied
                    // into it.
                    ProUITableCellComponentDelete(kDialog, kTable, row, "new_name");
                    ProUITableCellComponentCopy(kDialog, kTable, row, "new_name", kDialog, "name_input", input);
                    ProUIInputpanelValueSet(kDialog, input, text);
                    // Focusing an imported input displays the row's model, as arming the row does.
                    ProUIInputpanelFocusinActionSet(kDialog, input, RenameRowArmAction, NULL);
                }
                // Any cell over 32 characters ends the import, and the rows already filled stay in
                // the table.
                if (text.GetLength() > 32) {
                    MessageText = L"新名称 " + text + L" 长度大于32位，名称无效，请修改后再操作";
                    ProductMessageBox(MessageText);
                    ExcelCloseAndQuit(excel);
                    return;
                }
            }
        }
        ExcelCloseAndQuit(excel);
    } catch (COleDispatchException* e) {
        // MFC exceptions caught by pointer are freed with Delete, and Excel is closed on this path
        // too.
        e->Delete();
        ExcelCloseAndQuit(excel);
        AfxMessageBox(L"导入Excel失败");
    } catch (COleException* e) {
        e->Delete();
        ExcelCloseAndQuit(excel);
        AfxMessageBox(L"导入Excel失败");
    }
}
