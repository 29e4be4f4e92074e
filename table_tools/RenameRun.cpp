// The batch rename of the rename table: every new name is tested first, and
// nothing is renamed unless all of them pass; then every row's model and
// same-name drawing are found, and row by row the model and its drawing are
// renamed and saved once nothing they name is still to be renamed.
#include <ProArray.h>
#include <ProAsmcomp.h>
#include <ProCore.h>
#include <ProDrawingExport.h>
#include <ProFeature.h>
#include <ProMdl.h>
#include <ProSolid.h>
#include <ProSolidCreate.h>

#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Brasswork.h"
#include "BwDrawings.h"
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

// The entries of the working directory (files and folders) by the name
// Windows takes them for, letter case aside and without a version: "P2.DRW"
// holds p2.drw, p2.drw.1 and P2.Drw.3. Listed once a run, by the Windows file
// search, which finds them wherever the host hands the directory over (the
// host's own file list holds no file whose full path its paths cannot hold).
// The folder is the same after every trial, which removes its own file.
struct FolderEntry {
    CString name;  // as the folder spells it
    BOOL folder = FALSE;
};
struct FolderEntries {
    BOOL listed = FALSE;
    BOOL readable = FALSE;
    std::unordered_map<std::wstring, std::vector<FolderEntry>> by_name;
};

void FolderEntriesList(const CString& workdir, FolderEntries& entries) {
    entries.listed = TRUE;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(workdir + L"*", &found);
    if (search == INVALID_HANDLE_VALUE) {
        entries.readable = GetLastError() == ERROR_FILE_NOT_FOUND;
        return;
    }
    do {
        CString name(found.cFileName);
        if (name == L"." || name == L"..") continue;
        FolderEntry entry;
        entry.name = name;
        entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
        entries.by_name[NameKey(VersionCut(name))].push_back(entry);
    } while (FindNextFileW(search, &found));
    entries.readable = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
}

// The entries Windows takes for NAME.ext or NAME.ext.N; NULL when none.
const std::vector<FolderEntry>* FolderEntriesOf(const CString& workdir, FolderEntries& entries, const CString& name,
                                                const wchar_t* extension) {
    if (!entries.listed) FolderEntriesList(workdir, entries);
    auto it = entries.by_name.find(NameKey(name + L"." + extension));
    return it == entries.by_name.end() ? NULL : &it->second;
}

// The two spellings differ in nothing but the case of letters A-Z: the
// spellings a model's own files take as the host writes them.
BOOL SpelledAsTheHostSpells(const CString& a, const CString& b) {
    if (a.GetLength() != b.GetLength()) return FALSE;
    for (int i = 0; i < a.GetLength(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x - L'A' + L'a');
        if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y - L'A' + L'a');
        if (x != y) return FALSE;
    }
    return TRUE;
}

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

enum class Trial { kPasses, kRefused, kNameTaken };

// Can the host make, save and load a part of that name? The trial part
// leaves neither the session nor a file behind, and touches no file that was
// there before it, whatever its letter case.
Trial TrialPart(const CString& workdir, const CString& name, FolderEntries& entries) {
    const std::vector<FolderEntry>* before = FolderEntriesOf(workdir, entries, name, L"prt");
    // A folder that cannot be read hides which files are the user's.
    if (!entries.readable) return Trial::kRefused;
    // A file Windows takes for the name in another case of a letter beyond
    // A-Z is a file the user named: the name is taken, whatever the host
    // would make of it.
    if (before)
        for (const FolderEntry& entry : *before)
            if (!SpelledAsTheHostSpells(VersionCut(entry.name), name + L".prt")) return Trial::kNameTaken;
    ProMdl part = NULL;
    if (SolidCreate(name, PRO_PART, &part) != PRO_TK_NO_ERROR) return Trial::kRefused;
    // The save writes the version after the highest one on disk: that file,
    // learnt from the host, is the trial's.
    CString written;
    BOOL saved = ProMdlSave(part) == PRO_TK_NO_ERROR;
    if (saved) written = SavedFileGet(part, name);
    ProError found = ModelRetrieve(name, PRO_PART, NULL);
    ProMdlErase(part);
    if (!written.IsEmpty()) {
        CString file = written.Mid(written.ReverseFind(L'\\') + 1);
        BOOL was_there = NameKey(written.Left(written.ReverseFind(L'\\') + 1)) != NameKey(workdir);
        if (before)
            for (const FolderEntry& entry : *before)
                if (NameKey(entry.name) == NameKey(file)) was_there = TRUE;
        // By the wide path: a name may hold a character the ANSI code page
        // lacks (a non-breaking space pasted from a workbook), and a narrowed
        // path would miss the file, which then holds the name against the
        // rename.
        if (!was_there) DeleteFileW(written);
    }
    // A part that could not be saved is found in session only.
    return saved && found == PRO_TK_NO_ERROR ? Trial::kPasses : Trial::kRefused;
}

// Two rows that would give their models one name: the second model's rename
// could only fail, and its drawing would follow the first one. `taken` holds
// the new names of the rows so far (letter case aside) with the first row of
// each; row k's name joins them.
BOOL RenameRowsClash(std::unordered_map<std::wstring, int>& taken, const RenameRow& r, int k) {
    auto first = taken.emplace(NameKey(r.new_name), k);
    if (first.second) return FALSE;
    MessageText.Format(L"无法执行重命名操作！\n第%d行与第%d行的新名称“%s”相同，请修改后再试！", first.first->second, k,
                       r.new_name.GetString());
    return TRUE;
}

// A drawing of that name in session, or its file in the working directory:
// the host would refuse it to a drawing renamed there. A folder of that name
// is no drawing.
BOOL DrawingNameTaken(const CString& workdir, const CString& name, FolderEntries& entries) {
    ProMdl drawing = NULL;
    if (ModelInSession(name, PRO_DRAWING, &drawing) == PRO_TK_NO_ERROR) return TRUE;
    const std::vector<FolderEntry>* files = FolderEntriesOf(workdir, entries, name, L"drw");
    if (files)
        for (const FolderEntry& entry : *files)
            if (!entry.folder) return TRUE;
    return FALSE;
}

// Whether the row's model has a same-name drawing that its rename would move.
BOOL RowMovesADrawing(const RenameRow& r) {
    ProMdlType type = PRO_TYPE_INVALID;
    ProMdl model = NULL, drawing = NULL;
    return r.Typed(&type) && ModelRetrieve(r.old_name, type, &model) == PRO_TK_NO_ERROR && model &&
           ModelRetrieve(r.old_name, PRO_DRAWING, &drawing) == PRO_TK_NO_ERROR && drawing &&
           DrawingShowsModel(drawing, model);
}

// FALSE, with the refusal composed in MessageText, when the new name of row
// k may not be used.
BOOL RenameRowTest(const CString& workdir, const RenameRow& r, int k, FolderEntries& entries) {
    if (r.new_name.GetLength() > kNameMax) {
        MessageText = L"无法执行重命名操作！\n新名称“" + r.new_name + L"”长度大于32位，名称无效，请修改后再操作";
        return FALSE;
    }
    if (r.new_name.IsEmpty() || r.new_name == r.old_name) return TRUE;
    ProMdlType type = PRO_TYPE_INVALID;
    ProMdl existing = NULL;
    Trial trial = Trial::kNameTaken;
    if (r.Typed(&type) && ModelRetrieve(r.new_name, type, &existing) != PRO_TK_NO_ERROR)
        trial = TrialPart(workdir, r.new_name, entries);
    if (trial == Trial::kNameTaken) {
        MessageText = L"无法执行重命名操作！\n新名称“" + r.new_name + L"”在当前会话或工作目录中已存在，请修改后再试！";
        return FALSE;
    }
    if (trial == Trial::kRefused) {
        MessageText = L"无法执行重命名操作！\n新名称“" + r.new_name + L"”非法，请修改后再试！";
        return FALSE;
    }
    // The drawing would stop half way through the run, its model renamed.
    if (DrawingNameTaken(workdir, r.new_name, entries) && RowMovesADrawing(r)) {
        MessageText.Format(L"无法执行重命名操作！\n第%d行：工程图“%s”在当前会话或工作目录中已存在，请修改后再试！", k,
                           r.new_name.GetString());
        return FALSE;
    }
    return TRUE;
}

// A row of the rename pass: the model it named when the run began, whatever
// names other rows give away or take later in the run, and its drawing.
struct RenamePlan {
    RenameRow r;
    int k = 0;               // position, from 1
    ProMdl model = NULL;     // NULL: the row renames nothing
    ProMdl drawing = NULL;   // the drawing that follows the model, if any
    BOOL missing = FALSE;    // renames nothing: its model is gone
    std::set<ProMdl> names;  // models its files name: components of every level, the drawing's models
    BOOL pending = FALSE;    // renamed, not yet saved
    BOOL drawing_refused = FALSE;
    CString failure;         // the row's box when it could not be renamed or saved
};

ProError ComponentTypeFilter(ProFeature* feature, ProAppData) {
    ProFeattype type;
    if (ProFeatureTypeGet(feature, &type) != PRO_TK_NO_ERROR || type != PRO_FEAT_COMPONENT) return PRO_TK_CONTINUE;
    return PRO_TK_NO_ERROR;
}

// Every component's model, whatever its status: a saved assembly names
// them all.
ProError ComponentModelCollect(ProFeature* feature, ProError, ProAppData data) {
    std::set<ProMdl>* names = static_cast<std::set<ProMdl>*>(data);
    ProMdl model = NULL;
    ProMdlType type;
    if (ProAsmcompMdlGet(feature, &model) != PRO_TK_NO_ERROR || !model) return PRO_TK_NO_ERROR;
    if (names->insert(model).second && ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR && type == PRO_ASSEMBLY)
        ProSolidFeatVisit(model, ComponentModelCollect, ComponentTypeFilter, data);
    return PRO_TK_NO_ERROR;
}

void ModelNamesCollect(ProMdl model, std::set<ProMdl>& names) {
    ProMdlType type;
    if (ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR && type == PRO_ASSEMBLY)
        ProSolidFeatVisit(model, ComponentModelCollect, ComponentTypeFilter, &names);
}

void PlanNamesCollect(RenamePlan& p) {
    ModelNamesCollect(p.model, p.names);
    if (!p.drawing) return;
    ProSolid* solids = NULL;
    int count = 0;
    if (ProDrawingSolidsCollect(p.drawing, &solids) != PRO_TK_NO_ERROR || !solids) return;
    if (ProArraySizeGet(solids, &count) != PRO_TK_NO_ERROR) count = 0;
    for (int i = 0; i < count; ++i)
        if (solids[i] && p.names.insert(solids[i]).second) ModelNamesCollect(solids[i], p.names);
    ProArrayFree(reinterpret_cast<ProArray*>(&solids));
}

// Renames the row's model and then its drawing; FALSE, with the row's box,
// when the model kept its name. The drawing follows only a model that really
// took the new name.
BOOL RenamePlanRename(RenamePlan& p) {
    if (ModelRename(p.model, p.r.new_name) != PRO_TK_NO_ERROR) {
        p.failure = L"批量重命名未完成！\n“" + p.r.old_name + L"”无法重命名为“" + p.r.new_name + L"”";
        return FALSE;
    }
    p.pending = TRUE;
    if (p.drawing && ModelRename(p.drawing, p.r.new_name) != PRO_TK_NO_ERROR) {
        p.drawing_refused = TRUE;
        p.failure = L"批量重命名未完成！\n“" + p.r.old_name + L"”已重命名为“" + p.r.new_name + L"”，其工程图无法重命名";
    }
    return TRUE;
}

// Saves the drawing (under whichever name it has, so that it names the
// renamed model), then the model; FALSE when the file of either was not
// written. A modified model that the host's save takes along and cannot
// write is not this row's: its own row names it.
BOOL RenamePlanSave(RenamePlan& p) {
    p.pending = FALSE;
    BOOL saved = TRUE;
    if (p.drawing && ModelSaveOwn(p.drawing) != PRO_TK_NO_ERROR) saved = FALSE;
    if (ModelSaveOwn(p.model) != PRO_TK_NO_ERROR) saved = FALSE;
    if (saved) return TRUE;
    CString unsaved = L"“" + p.r.old_name + L"”已重命名为“" + p.r.new_name + L"”，但无法保存";
    // A refused drawing rename and an unsaved model are both told.
    if (p.drawing_refused) p.failure += L"\n" + unsaved;
    else p.failure = L"批量重命名未完成！\n" + unsaved;
    return FALSE;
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
    // Without it the trial files would be looked for at the drive's root.
    if (!WorkingDirGet(workdir)) return;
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
    FolderEntries entries;
    for (int i = 0; i < rows.count; ++i) {
        RenameRow r;
        RenameRowRead(rows.names[i], i + 1, r);
        BOOL renames = r.new_name.GetLength() <= kNameMax && !r.new_name.IsEmpty() && r.new_name != r.old_name;
        if ((renames && RenameRowsClash(taken, r, i + 1)) || !RenameRowTest(workdir, r, i + 1, entries)) {
            ProductMessageBox(MessageText);
            ProConfigoptSet(L"override_store_back", restore);
            return;
        }
    }
    // Every row's model is found before the first rename: a name that an
    // earlier row gives away or takes must not make a later row rename
    // another model.
    std::vector<RenamePlan> plans;
    std::set<ProMdl> claimed;
    CString too_long;
    int stop_row = rows.count + 1;  // rows from here on were not reached
    for (int i = 0; i < rows.count; ++i) {
        RenamePlan p;
        p.k = i + 1;
        RenameRowRead(rows.names[i], p.k, p.r);
        if (p.r.new_name.GetLength() > kNameMax) {
            too_long = L"新名称“" + p.r.new_name + L"”长度大于32位，名称无效，请修改后再操作";
            stop_row = p.k;
            break;
        }
        ProMdlType type = PRO_TYPE_INVALID;
        ProMdl model = NULL;
        BOOL found = p.r.Typed(&type) && ModelRetrieve(p.r.old_name, type, &model) == PRO_TK_NO_ERROR && model;
        if (p.r.new_name.IsEmpty() || p.r.new_name == p.r.old_name) continue;
        // A model is renamed by its first row only.
        if (!found || !claimed.insert(model).second) {
            p.missing = TRUE;
        } else {
            p.model = model;
            // The same-name drawing too, read before the first rename so
            // that every rename of the run reaches it; it follows the row
            // whose model it shows.
            ProMdl drawing = NULL;
            if (ModelRetrieve(p.r.old_name, PRO_DRAWING, &drawing) == PRO_TK_NO_ERROR && drawing &&
                DrawingShowsModel(drawing, model) && claimed.insert(drawing).second)
                p.drawing = drawing;
        }
        plans.push_back(p);
    }
    // Only a row that a later row follows can have to wait for it.
    size_t last_renaming = 0;
    for (size_t i = 0; i < plans.size(); ++i)
        if (plans[i].model) last_renaming = i;

    // Where each model is renamed, so that a row knows the last row it waits
    // for; and the rows due after each row, in table order.
    std::unordered_map<ProMdl, size_t> renamed_at;
    for (size_t i = 0; i < plans.size(); ++i)
        if (plans[i].model) renamed_at[plans[i].model] = i;
    std::vector<std::vector<size_t>> due_after(plans.size());

    BOOL stopped = FALSE;
    for (size_t i = 0; i < plans.size() && !stopped; ++i) {
        RenamePlan& p = plans[i];
        if (!p.model) continue;
        if (i < last_renaming) PlanNamesCollect(p);
        // A parent renamed before its components is saved after the last of
        // them, so that its file names their new names.
        size_t due = i;
        for (ProMdl named : p.names) {
            auto at = renamed_at.find(named);
            if (at != renamed_at.end() && at->second > due) due = at->second;
        }
        stopped = !RenamePlanRename(p) || p.drawing_refused;
        if (stopped) {
            stop_row = p.k;
            break;
        }
        due_after[due].push_back(i);
        for (size_t j : due_after[i])
            if (!RenamePlanSave(plans[j])) stopped = TRUE;
        if (stopped) stop_row = p.k;
    }
    // A run that stopped still saves, in table order, every row it renamed.
    for (RenamePlan& p : plans)
        if (p.pending) RenamePlanSave(p);

    // Rows whose model was not found: the run is not complete.
    CStringArray missed;
    BOOL failed = FALSE;
    for (const RenamePlan& p : plans) {
        if (p.missing && p.k < stop_row) missed.Add(RenameRowMissed(p.r, p.k));
        if (!p.failure.IsEmpty()) {
            MessageText = p.failure;
            ProductMessageBox(MessageText);
            failed = TRUE;
        }
    }
    if (!failed && !too_long.IsEmpty()) {
        MessageText = too_long;
        ProductMessageBox(MessageText);
        failed = TRUE;
    }
    RenamePassEnd(restore, missed);
    if (!failed && missed.GetSize() == 0) ProductMessageBox(CString(L"\t批量重命名操作已完成|") + BwCommunityLine + L"\t");
}
