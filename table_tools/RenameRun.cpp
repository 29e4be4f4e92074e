// The batch rename of the rename table: every new name is tested first, and
// nothing is renamed unless all of them pass; then row by row the model and
// its same-name drawing are renamed and saved.
#include <ProCore.h>
#include <ProMdl.h>
#include <ProSolidCreate.h>

#include <cstdio>

#include "Brasswork.h"
#include "BwLevel.h"
#include "BwRename.h"
#include "BwTables.h"

namespace {

const char* const kDialog = "BwRename";
const char* const kTable = "mdl_list";
const int kNameMax = 32;

struct RenameRow {
    CString old_name;
    CString type;
    CString new_name;
    // PRO_PART for "prt", PRO_ASSEMBLY for "asm", else none.
    BOOL Typed(ProMdlType* model_type) const {
        if (type == L"prt") *model_type = PRO_PART;
        else if (type == L"asm") *model_type = PRO_ASSEMBLY;
        else return FALSE;
        return TRUE;
    }
};

CString CellLabel(const char* row, const char* column) {
    HostText label;
    ProUITableCellLabelGet(kDialog, kTable, row, column, &label.text);
    return label.text ? CString(label.text) : CString();
}

// Row k's new name: the imported input when there is one, else the input
// of the dialog's own fill; spaces removed.
void RenameRowRead(const char* row, int k, RenameRow& r) {
    r.old_name = CellLabel(row, "old_name");
    r.type = CellLabel(row, "type");
    r.new_name.Empty();
    char input[48];
    std::snprintf(input, sizeof input, "inputImport%d", k);
    HostText value;
    ProError status = ProUIInputpanelValueGet(kDialog, input, &value.text);
    if (status == PRO_TK_GENERAL_ERROR) {
        std::snprintf(input, sizeof input, "input%d", k);
        status = ProUIInputpanelValueGet(kDialog, input, &value.text);
    }
    if (status == PRO_TK_NO_ERROR && value.text) r.new_name = value.text;
    r.new_name.Remove(L' ');
}


BOOL FileExists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// The trial files are removed through the C library, in the ANSI code page.
void TrialFileRemove(const CString& path) { remove(CStringA(path)); }

// Can the host make, save and load a part of that name? The trial part
// leaves neither the session nor its files behind.
BOOL TrialPartPasses(const CString& workdir, const CString& name) {
    CString file = workdir + L"\\" + name + L".prt";
    CString version = file + L".1";
    // A file the user already had under one of these names is not the
    // trial's and stays.
    BOOL file_was_there = FileExists(file);
    BOOL version_was_there = FileExists(version);
    ProMdl part = NULL;
    if (SolidCreate(name, PRO_PART, &part) != PRO_TK_NO_ERROR) return FALSE;
    ProMdlSave(part);
    ProError found = ModelRetrieve(name, PRO_PART, NULL);
    ProMdlErase(part);
    if (!file_was_there) TrialFileRemove(file);
    if (!version_was_there) TrialFileRemove(version);
    return found == PRO_TK_NO_ERROR;
}

// FALSE, with the refusal composed in MessageText, when the row's new name
// may not be used.
BOOL RenameRowTest(const CString& workdir, const RenameRow& r) {
    if (r.new_name.GetLength() > kNameMax) {
        MessageText = L"无法执行重命名操作！\n新名称“" + r.new_name + L"”长度大于32位，名称无效，请修改后再操作";
        return FALSE;
    }
    if (r.new_name.IsEmpty() || r.new_name == r.old_name) return TRUE;
    ProMdlType type = PRO_TYPE_INVALID;
    ProMdl existing = NULL;
    if (!r.Typed(&type) || ModelRetrieve(r.new_name, type, &existing) == PRO_TK_NO_ERROR) {
        MessageText = L"无法执行重命名操作！\n新名称“" + r.new_name + L"”在当前会话或工作目录中已存在，请修改后再试！";
        return FALSE;
    }
    if (!TrialPartPasses(workdir, r.new_name)) {
        MessageText = L"无法执行重命名操作！\n新名称“" + r.new_name + L"”非法，请修改后再试！";
        return FALSE;
    }
    return TRUE;
}

void RenameRowApply(const RenameRow& r) {
    ProMdlType type = PRO_TYPE_INVALID;
    ProMdl model = NULL;
    // A row whose model cannot be had is passed over: no other model may
    // take its new name.
    if (!r.Typed(&type) || ModelRetrieve(r.old_name, type, &model) != PRO_TK_NO_ERROR || !model) return;
    if (r.new_name.IsEmpty() || r.new_name == r.old_name) return;
    ProMdl drawing = NULL;
    if (ModelRetrieve(r.old_name, PRO_DRAWING, &drawing) == PRO_TK_NO_ERROR && drawing) {
        ModelRename(model, r.new_name);
        ModelRename(drawing, r.new_name);
        ProMdlSave(drawing);
    } else {
        ModelRename(model, r.new_name);
    }
    ProMdlSave(model);
}

}  // namespace

void RenameStartAction(char*, char*, ProAppData) {
    ProPath workdir = {0};
    ProDirectoryCurrentGet(workdir);
    NameArray rows;
    ProUITableRownamesGet(kDialog, kTable, &rows.count, &rows.names);
    if (rows.count <= 0) {
        ProductMessageBox(L"\t\t重命名表格为空\t\t");
        return;
    }

    ProPath earlier = {0};
    ProError read = ConfigOptionGet(L"override_store_back", earlier);
    // Without a value the host's own default comes back.
    CString restore = read == PRO_TK_NO_ERROR ? CString(earlier) : CString(L"no");
    ProConfigoptSet(L"override_store_back", L"yes");

    for (int i = 0; i < rows.count; ++i) {
        RenameRow r;
        RenameRowRead(rows.names[i], i + 1, r);
        if (!RenameRowTest(workdir, r)) {
            ProductMessageBox(MessageText);
            ProConfigoptSet(L"override_store_back", restore);
            return;
        }
    }
    for (int i = 0; i < rows.count; ++i) {
        RenameRow r;
        RenameRowRead(rows.names[i], i + 1, r);
        if (r.new_name.GetLength() > kNameMax) {
            MessageText = L"新名称“" + r.new_name + L"”长度大于32位，名称无效，请修改后再操作";
            ProductMessageBox(MessageText);
            ProConfigoptSet(L"override_store_back", restore);
            return;
        }
        RenameRowApply(r);
    }
    ProConfigoptSet(L"override_store_back", restore);
    ProductMessageBox(CString(L"\t批量重命名操作已完成|") + BwCommunityLine + L"\t");
}
