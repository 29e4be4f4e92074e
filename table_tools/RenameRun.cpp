// The batch rename of the rename table: every new name is tested first, and
// nothing is renamed unless all of them pass; then row by row the model and
// its same-name drawing are renamed and saved.
#include <ProCore.h>
#include <ProMdl.h>
#include <ProSolidCreate.h>

#include <cstdio>
#include <string>
#include <unordered_map>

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

// By the wide path: a name may hold a character the ANSI code page lacks
// (a non-breaking space pasted from a workbook), and a narrowed path would
// miss the file, which then holds the name against the rename.
void TrialFileRemove(const CString& path) { DeleteFileW(path); }

// The file a save of the model has just written: its folder, name and
// version as the host keeps them; empty when the host cannot tell.
CString SavedFileGet(ProMdl model, const CString& name) {
    ProPath path = {0};
    int version = 0;
    if (ModelSavedFileGet(model, path, &version) != PRO_TK_NO_ERROR || version < 1 || !path[0]) return CString();
    CString folder(path);
    if (folder.Right(1) != L"\\") folder += L"\\";
    CString file;
    file.Format(L"%s%s.prt.%d", folder.GetString(), name.GetString(), version);
    return file;
}

// Can the host make, save and load a part of that name? The trial part
// leaves neither the session nor its files behind.
BOOL TrialPartPasses(const CString& workdir, const CString& name) {
    CString file = workdir + L"\\" + name + L".prt";
    CString version = file + L".1";
    // A file the user already had under one of these names is not the
    // trial's and stays.
    BOOL file_was_there = PathTaken(file);
    BOOL version_was_there = PathTaken(version);
    ProMdl part = NULL;
    if (SolidCreate(name, PRO_PART, &part) != PRO_TK_NO_ERROR) return FALSE;
    // The save writes the version after the highest one on disk, which need
    // not be the first: that file is removed by its own name.
    CString written;
    if (ProMdlSave(part) == PRO_TK_NO_ERROR) written = SavedFileGet(part, name);
    ProError found = ModelRetrieve(name, PRO_PART, NULL);
    ProMdlErase(part);
    if (!written.IsEmpty()) TrialFileRemove(written);
    if (!file_was_there) TrialFileRemove(file);
    if (!version_was_there) TrialFileRemove(version);
    return found == PRO_TK_NO_ERROR;
}

// Two rows that would give their models one name: the second model's rename
// could only fail, and its drawing would follow the first one. `taken` holds
// the new names of the rows so far (letter case aside) with the first row of
// each; row k's name joins them.
BOOL RenameRowsClash(std::unordered_map<std::wstring, int>& taken, const RenameRow& r, int k) {
    CString key = r.new_name;
    key.MakeLower();
    auto first = taken.emplace(std::wstring(key.GetString()), k);
    if (first.second) return FALSE;
    MessageText.Format(L"无法执行重命名操作！\n第%d行与第%d行的新名称“%s”相同，请修改后再试！", first.first->second, k,
                       r.new_name.GetString());
    return TRUE;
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

// FALSE, with the report composed in MessageText, when the row's model or
// drawing could not be renamed or saved. `missing` tells a row that was to
// rename a model that cannot be had by its old name (renamed by an earlier
// run, or neither in session nor on disk): it renames nothing, so that no
// other model takes its new name, and the run names it at its end.
BOOL RenameRowApply(const RenameRow& r, BOOL* missing) {
    *missing = FALSE;
    ProMdlType type = PRO_TYPE_INVALID;
    ProMdl model = NULL;
    BOOL found = r.Typed(&type) && ModelRetrieve(r.old_name, type, &model) == PRO_TK_NO_ERROR && model;
    if (r.new_name.IsEmpty() || r.new_name == r.old_name) return TRUE;
    if (!found) {
        *missing = TRUE;
        return TRUE;
    }
    ProMdl drawing = NULL;
    BOOL has_drawing = ModelRetrieve(r.old_name, PRO_DRAWING, &drawing) == PRO_TK_NO_ERROR && drawing;
    // The drawing follows only a model that really took the new name.
    if (ModelRename(model, r.new_name) != PRO_TK_NO_ERROR) {
        MessageText = L"批量重命名未完成！\n“" + r.old_name + L"”无法重命名为“" + r.new_name + L"”";
        return FALSE;
    }
    BOOL drawing_renamed = TRUE, saved = TRUE;
    if (has_drawing) {
        drawing_renamed = ModelRename(drawing, r.new_name) == PRO_TK_NO_ERROR;
        // Saved under whichever name it has, so that it names the renamed model.
        if (ProMdlSave(drawing) != PRO_TK_NO_ERROR) saved = FALSE;
    }
    if (ProMdlSave(model) != PRO_TK_NO_ERROR) saved = FALSE;
    if (!drawing_renamed) {
        MessageText = L"批量重命名未完成！\n“" + r.old_name + L"”已重命名为“" + r.new_name + L"”，其工程图无法重命名";
        return FALSE;
    }
    if (!saved) {
        MessageText = L"批量重命名未完成！\n“" + r.old_name + L"”已重命名为“" + r.new_name + L"”，但无法保存";
        return FALSE;
    }
    return TRUE;
}

// The line of a row that renamed nothing because its model was not found.
CString RenameRowMissed(const RenameRow& r, int k) {
    CString line;
    line.Format(L"第%d行 %s.%s → %s", k, r.old_name.GetString(), r.type.GetString(), r.new_name.GetString());
    return line;
}

// Ends the rename pass: the option goes back; rows passed over are named
// after whatever box the run showed.
void RenamePassEnd(const CString& restore, const CStringArray& missed) {
    ProConfigoptSet(L"override_store_back", restore);
    if (missed.GetSize() > 0) MissedListBox(L"以下模型未能重命名", missed);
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

    // The new names of the rows tested so far that rename their model.
    std::unordered_map<std::wstring, int> taken;
    for (int i = 0; i < rows.count; ++i) {
        RenameRow r;
        RenameRowRead(rows.names[i], i + 1, r);
        BOOL renames = r.new_name.GetLength() <= kNameMax && !r.new_name.IsEmpty() && r.new_name != r.old_name;
        if ((renames && RenameRowsClash(taken, r, i + 1)) || !RenameRowTest(workdir, r)) {
            ProductMessageBox(MessageText);
            ProConfigoptSet(L"override_store_back", restore);
            return;
        }
    }
    // Rows whose model was not found: the run is not complete.
    CStringArray missed;
    for (int i = 0; i < rows.count; ++i) {
        RenameRow r;
        RenameRowRead(rows.names[i], i + 1, r);
        if (r.new_name.GetLength() > kNameMax) {
            MessageText = L"新名称“" + r.new_name + L"”长度大于32位，名称无效，请修改后再操作";
            ProductMessageBox(MessageText);
            RenamePassEnd(restore, missed);
            return;
        }
        BOOL missing = FALSE;
        if (!RenameRowApply(r, &missing)) {
            ProductMessageBox(MessageText);
            RenamePassEnd(restore, missed);
            return;
        }
        if (missing) missed.Add(RenameRowMissed(r, i + 1));
    }
    RenamePassEnd(restore, missed);
    if (missed.GetSize() == 0) ProductMessageBox(CString(L"\t批量重命名操作已完成|") + BwCommunityLine + L"\t");
}
