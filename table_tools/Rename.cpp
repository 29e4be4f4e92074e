// The rename table dialog: one row per distinct model of the current
// assembly with its old name, its type and an input for the new name.
#include <ProMdl.h>

#include <cstdio>
#include <string>

#include "Brasswork.h"
#include "BwRename.h"
#include "BwTables.h"
#include "BwVisit.h"

namespace {

const char* const kDialog = "BwRename";
const char* const kTable = "mdl_list";

// The filter as the file holds it: "，" taken as ",", spaces removed.
CString RenameFilterRead() {
    CString text = SettingRead(ConfigFilePath(L"BwRename.ini"), L"RenameFilter", L"content");
    text.Replace(L"，", L",");
    text.Remove(L' ');
    return text;
}

// The prefixes, empty items dropped.
void RenameFilterItems(const CString& text, CStringArray& items) { CommaListSplit(text, items); }

// Prefixes compare as Windows compares names, letter case aside over all
// of Unicode.
BOOL RenameFiltered(const CString& name, const CStringArray& items) {
    std::wstring key = NameKey(name);
    for (int i = 0; i < items.GetSize(); ++i) {
        std::wstring prefix = NameKey(items[i]);
        if (key.size() >= prefix.size() && key.compare(0, prefix.size(), prefix) == 0) return TRUE;
    }
    return FALSE;
}

// The assembly first, then the model of every collected component; one
// record per model handle in order of first occurrence.
void RenameModelListMake(ProMdl assembly, ModelCountList& models) {
    ModelCountList occurrences;
    AssemblyOccurrencesMake(assembly, occurrences);
    ModelCountsByHandle(occurrences, models);
}

// Rows numbered from 1 after the last row, each with its new-name input
// preset to the model's name.
void RenameListFill(const ModelCountList& models, const CStringArray& filter) {
    int k = 0;
    // The last row, kept while the rows are added after it.
    char last[32] = "";
    TableLastRownameGet(kDialog, kTable, last, sizeof last);
    for (const ModelCount& entry : models) {
        ProName name = {0};
        ProMdlType type = PRO_TYPE_INVALID;
        ProMdlNameGet(entry.model, name);
        ProMdlTypeGet(entry.model, &type);
        if (RenameFiltered(name, filter)) continue;
        ++k;
        char row[32];
        std::snprintf(row, sizeof row, "%d", k);
        char* rows[] = {row};
        if (ProUITableRowsInsert(kDialog, kTable, last, 1, rows) == PRO_TK_NO_ERROR)
            std::snprintf(last, sizeof last, "%s", row);
        ProUITableCellLabelSet(kDialog, kTable, row, "num", CString(row));
        ProUITableCellLabelSet(kDialog, kTable, row, "old_name", name);
        if (type == PRO_ASSEMBLY) ProUITableCellLabelSet(kDialog, kTable, row, "type", L"asm");
        else if (type == PRO_PART) ProUITableCellLabelSet(kDialog, kTable, row, "type", L"prt");
        char input[32];
        std::snprintf(input, sizeof input, "input%d", k);
        ProUITableCellComponentCopy(kDialog, kTable, row, "new_name", kDialog, "name_input", input);
        ProUIInputpanelValueSet(kDialog, input, name);
    }
}

// The assembly the table lists; FALSE (with the message) in another environment.
BOOL RenameAssemblyGet(ProMdl* assembly) {
    ProMdlType type = PRO_TYPE_INVALID;
    if (CurrentModelGet(assembly, &type) != PRO_TK_NO_ERROR || (type != PRO_ASSEMBLY && type != PRO_MFG)) {
        AfxMessageBox(L"此功能仅组件/制造环境可用！");
        return FALSE;
    }
    return TRUE;
}

void RenameListUpdateAction(char*, char*, ProAppData) {
    ProMdl assembly = NULL;
    if (!RenameAssemblyGet(&assembly)) return;
    CString text = RenameFilterRead();
    ProUIInputpanelValueSet(kDialog, "RenameFilter", text);
    CStringArray filter;
    RenameFilterItems(text, filter);
    // Deleting the rows also deletes the inputs they held, so the names
    // "input%d" are free again for the new rows.
    TableRowsDeleteAll(kDialog, kTable);
    ModelCountList models;
    RenameModelListMake(assembly, models);
    if (models.size() >= 2) RenameListFill(models, filter);
}

void RenameIniOpenAction(char*, char*, ProAppData) {
    CString command = CString(L"notepad.exe ") + ConfigFilePath(L"BwRename.ini");
    WinExec(CStringA(command), SW_SHOW);
}

}  // namespace

void RenameRowArmAction(char*, char*, ProAppData) {
    ProUIDialogAboveactivewindowSet(kDialog, PRO_B_TRUE);
    NameArray columns;
    ProUITableColumnnamesGet(kDialog, kTable, &columns.count, &columns.names);
    char* row = NULL;
    char* column = NULL;
    if (ProUITableFocusCellGet(kDialog, kTable, &row, &column) != PRO_TK_NO_ERROR || !row) {
        if (row) ProStringFree(row);
        if (column) ProStringFree(column);
        return;
    }
    HostText name, type;
    if (columns.count >= 3) {
        ProUITableCellLabelGet(kDialog, kTable, row, columns.names[1], &name.text);
        ProUITableCellLabelGet(kDialog, kTable, row, columns.names[2], &type.text);
    }
    ProStringFree(row);
    if (column) ProStringFree(column);
    if (!name.text || !type.text) return;
    CString kind(type.text);
    ProMdl model = NULL;
    ProError status = PRO_TK_GENERAL_ERROR;
    if (kind.CompareNoCase(L"asm") == 0) status = ModelRetrieve(name.text, PRO_ASSEMBLY, &model);
    else if (kind.CompareNoCase(L"prt") == 0) status = ModelRetrieve(name.text, PRO_PART, &model);
    else return;
    if (status == PRO_TK_NO_ERROR && model) ProMdlDisplay(model);
}

BW_ACTION(BwRenameAction) {
    (void)command, (void)value, (void)data;
    ProMdl start = NULL;
    ProError status = ProMdlCurrentGet(&start);
    if (status != PRO_TK_NO_ERROR) return status;
    ProMdlType type = PRO_TYPE_INVALID;
    ProMdlTypeGet(start, &type);

    char dialog[] = "BwRename";
    if (ProUIDialogCreate(dialog, dialog) != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return 0;
    }
    ProUIPushbuttonActivateActionSet(dialog, "BwExportTab", RenameExportAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "BwLoadTab", RenameImportAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "StartRename", RenameStartAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "OpenRenameIni", RenameIniOpenAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "UpdateRenameIni", RenameListUpdateAction, NULL);
    ProUIDialogCloseActionSet(dialog, DialogCloseAction, NULL);
    ProUITableSelectionpolicySet(dialog, kTable, (ProUISelectionpolicy)1);
    ProUITableArmActionSet(dialog, kTable, RenameRowArmAction, NULL);

    ProMdl assembly = NULL;
    if (type == PRO_ASSEMBLY) {
        assembly = start;
    } else if (type == PRO_MFG) {
        ProMfgAssemGet(start, &assembly);
    } else {
        AfxMessageBox(L"此功能仅组件/制造环境可用！");
        ProUIDialogDestroy(dialog);
        return 0;
    }

    CString text = RenameFilterRead();
    ProUIInputpanelValueSet(dialog, "RenameFilter", text);
    CStringArray filter;
    RenameFilterItems(text, filter);

    ModelCountList models;
    if (assembly) RenameModelListMake(assembly, models);
    if (models.size() < 2) {
        ProUIDialogDestroy(dialog);
        return 0;
    }
    RenameListFill(models, filter);

    // Arming rows displays other models; the start model comes back.
    if (DialogRunAndDestroy(dialog) == PRO_TK_NO_ERROR) ProMdlDisplay(start);
    return 0;
}
