// Batch export of drawings: the dialog BwExport, its table of drawings and
// the composition of export file names from name parts.
#include <ProDrawing.h>
#include <ProDrawingExport.h>
#include <ProDrawingScale.h>
#include <ProDrawingView.h>
#include <ProExport.h>
#include <ProPDF.h>
#include <ProWindows.h>
#include <ProDrawingSheet.h>
#include <ProMdl.h>
#include <ProMfg.h>
#include <ProSolid.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Brasswork.h"
#include "BwBatchExport.h"
#include "BwLevel.h"
#include "BwTables.h"
#include "BwVisit.h"

namespace {

const char kDialog[] = "BwExport";
const char kTable[] = "drw_list";

// Names owned by the host: freed when the holder ends.
struct Names {
    int count = 0;
    char** names = NULL;
    ~Names() {
        if (names) ProStringarrayFree(names, count);
    }
};

CString IniPath() { return ConfigFilePath(L"BwDrawingsIni.ini"); }

std::string Narrow(const CString& text) { return std::string(CStringA(text).GetString()); }

void PoliciesSet() {
    ProUITableSelectionpolicySet(kDialog, kTable, (ProUISelectionpolicy)4);
    ProUITableColumnselectionpolicySet(kDialog, kTable, (ProUISelectionpolicy)4);
}

// New rows go after the table's last row. The last row's name is read once
// when filling starts and kept while rows are added, so that a long list of
// drawings does not read every row name again for each row it adds.
struct RowFill {
    int count = 0;
    std::string last;
    RowFill() {
        Names rows;
        ProUITableRownamesGet(kDialog, kTable, &rows.count, &rows.names);
        count = rows.count;
        if (rows.count > 0 && rows.names && rows.names[rows.count - 1]) last = rows.names[rows.count - 1];
    }
    void Append(const wchar_t* drawing_name) {
        char number[16];
        std::snprintf(number, sizeof(number), "%d", count + 1);
        char* names[] = {number};
        bool added = ProUITableRowsInsert(kDialog, kTable, count > 0 ? last.c_str() : NULL, 1, names) == PRO_TK_NO_ERROR;
        ProUITableCellLabelSet(kDialog, kTable, number, "num", CString(number));
        ProUITableCellLabelSet(kDialog, kTable, number, "drw_name", drawing_name);
        // A row the table refused is not there: the next one takes its number.
        if (added) {
            ++count;
            last = number;
        }
    }
};

// Parameter columns param1..paramN after drw_name and all N + 4 labels.
void ParamColumnsInsert(const CStringArray& titles) {
    int n = (int)titles.GetSize();
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back("param" + std::to_string(i));
    std::vector<char*> name_ptrs;
    for (auto& s : names) name_ptrs.push_back(const_cast<char*>(s.c_str()));
    if (n > 0) ProUITableColumnsInsert(kDialog, kTable, "drw_name", n, name_ptrs.data());
    std::vector<CString> labels;
    labels.push_back(L"序号");
    labels.push_back(L"图纸名称");
    for (int i = 0; i < n; ++i) labels.push_back(titles[i]);
    labels.push_back(L"图幅大小");
    labels.push_back(L"页数");
    std::vector<wchar_t*> label_ptrs;
    for (auto& l : labels) label_ptrs.push_back(const_cast<wchar_t*>(l.GetString()));
    ProUITableColumnlabelsSet(kDialog, kTable, (int)label_ptrs.size(), label_ptrs.data());
}

void NameInputsSet() {
    CString file = IniPath();
    CString parts = SettingRead(file, L"drwNames", L"content");
    CString separator = SettingRead(file, L"Separator", L"content");
    parts.Remove(L' ');
    separator.Remove(L' ');
    ProUIInputpanelValueSet(kDialog, "Export_name", parts);
    ProUIInputpanelValueSet(kDialog, "separator", separator);
}

// Lists the working directory's drawings; false after a message when it
// holds no drawing or no model, or cannot be listed (told as a working
// directory the host cannot hand over).
bool WorkDirList(FileList& drawings) {
    FileList models;
    if (!drawings.List(L"*.drw") || !models.List(L"*.prt,*.asm")) {
        AfxMessageBox(L"无法获取当前工作目录，操作已取消");
        return false;
    }
    if (drawings.count == 0) {
        AfxMessageBox(L"当前工作目录下无工程图");
        return false;
    }
    if (models.count == 0) {
        AfxMessageBox(L"当前工作目录下无模型");
        return false;
    }
    return true;
}

// One row per listed drawing.
void WorkDirRowsAppend(const FileList& drawings) {
    RowFill rows;
    for (int i = 0; i < drawings.count; ++i) {
        ProPath folder = {0};
        ProMdlName name = {0};
        ProMdlExtension extension = {0};
        if (FileNameParse(drawings.files[i], folder, name, extension) != PRO_TK_NO_ERROR) continue;
        rows.Append(name);
    }
}

// Fills the table from the working directory; false after a message.
bool WorkDirFill() {
    FileList drawings;
    if (!WorkDirList(drawings)) return false;
    WorkDirRowsAppend(drawings);
    return true;
}

void CurrentModelFill() {
    ProMdl model = NULL;
    ProMdlType type;
    if (ProMdlCurrentGet(&model) != PRO_TK_NO_ERROR) return;
    if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) return;
    if (type == PRO_MFG) {
        ProAssembly assembly = NULL;
        if (ProMfgAssemGet((ProMfg)model, &assembly) != PRO_TK_NO_ERROR || !assembly) return;
        model = (ProMdl)assembly;
        type = PRO_ASSEMBLY;
    }
    if (type != PRO_ASSEMBLY && type != PRO_PART) {
        MessageText = CString(L"\t当前模型不是组件/制造或零件，无法获取工程图|") + BwCommunityLine + L"\t";
        ProductMessageBox(MessageText);
        return;
    }
    AsmcompArray components = NULL;
    if (type == PRO_ASSEMBLY) {
        if (AsmcompArrayAlloc(&components) != PRO_TK_NO_ERROR) components = NULL;
        if (components) ProSolidFeatVisit((ProSolid)model, ComponentCollectVisitAction, ComponentFeatureFilter, &components);
    }
    DistinctModelList models;
    DistinctModelListMake(model, components, models);
    AsmcompArrayFree(&components);
    RowFill rows;
    for (ProMdl m : models) {
        ProMdlName name = {0};
        if (ProMdlNameGet(m, name) != PRO_TK_NO_ERROR) continue;
        ProMdl drawing = NULL;
        if (ModelRetrieve(name, PRO_DRAWING, &drawing) != PRO_TK_NO_ERROR) continue;
        rows.Append(name);
    }
}

CString CellText(const char* row, const char* column) {
    wchar_t* label = NULL;
    CString text;
    if (ProUITableCellLabelGet(kDialog, kTable, row, column, &label) == PRO_TK_NO_ERROR && label) {
        text = label;
        ProWstringFree(label);
    }
    return text;
}

}  // namespace

// The file-name text of the batch export, kept for the plug-in's lifetime.
static CString ExportNameText;

CString ExportNameCompose(ProDrawing drawing, int sheet, ProMdl owner, const CString& drawing_name,
                          const CStringArray& parts, const CString& separator) {
    ExportNameText.Empty();
    for (int i = 0; i < parts.GetSize(); ++i) {
        // The keywords are compared as typed, in wide text: narrowed on a
        // code page without Chinese, every four-character Chinese part
        // would read as the drawing-name keyword.
        if (parts[i] == L"sheetsize") {
            ProName size = {0};
            ProMatrix transform;
            // An unreadable size adds an empty part.
            if (ProDrawingSheetTrfGet(drawing, sheet, size, transform) != PRO_TK_NO_ERROR) size[0] = 0;
            ExportNameText += size;
            ExportNameText += separator;
        } else if (parts[i] == L"图纸名称") {
            ExportNameText += drawing_name;
            ExportNameText += separator;
        } else {
            CString value;
            // No owner, no parameter or no text: nothing, not even the separator.
            if (owner && ModelParamText(owner, parts[i], value)) {
                ExportNameText += value;
                ExportNameText += separator;
            }
        }
    }
    int length = separator.GetLength();
    if (length > 0 && ExportNameText.GetLength() >= length) ExportNameText = ExportNameText.Left(ExportNameText.GetLength() - length);
    return CString(ExportNameText);
}

void ExportNameInputsRead(const char* dialog, CStringArray& parts, CString& separator) {
    parts.RemoveAll();
    wchar_t* value = NULL;
    CString text;
    if (ProUIInputpanelValueGet(dialog, "Export_name", &value) == PRO_TK_NO_ERROR && value) {
        text = value;
        ProWstringFree(value);
    }
    text.Replace(L"，", L",");
    text.Remove(L' ');
    int start = 0;
    while (start <= text.GetLength()) {
        int comma = text.Find(L',', start);
        if (comma < 0) comma = text.GetLength();
        CString item = text.Mid(start, comma - start);
        if (!item.IsEmpty()) parts.Add(item);
        start = comma + 1;
    }
    value = NULL;
    separator.Empty();
    if (ProUIInputpanelValueGet(dialog, "separator", &value) == PRO_TK_NO_ERROR && value) {
        separator = value;
        ProWstringFree(value);
    }
    if (separator.IsEmpty())
        separator = L" ";
    else if (separator.CompareNoCase(L"NULL") == 0)
        separator.Empty();
}

void SelDirRadioAction(char*, char*, ProAppData) {
    Names selected;
    ProUIRadiogroupSelectednamesGet(kDialog, "SelDirRadio", &selected.count, &selected.names);
    TableRowsDeleteAll(kDialog, kTable);
    std::string mode = selected.count > 0 && selected.names ? selected.names[0] : "";
    if (mode == "workDir") {
        if (!WorkDirFill()) return;
    } else if (mode == "curMdl") {
        // A model that can't be read or has the wrong kind lists nothing.
        CurrentModelFill();
    }
    PoliciesSet();
}

void ReverseSelAction(char*, char*, ProAppData) {
    Names selected, rows;
    ProUITableSelectednamesGet(kDialog, kTable, &selected.count, &selected.names);
    if (ProUITableRownamesGet(kDialog, kTable, &rows.count, &rows.names) != PRO_TK_NO_ERROR || rows.count < 1) return;
    for (int i = 0; i < rows.count; ++i) ProUITableRowCellsSelect(kDialog, kTable, rows.names[i]);
    for (int i = 0; i < selected.count; ++i) ProUITableRowCellsDeselect(kDialog, kTable, selected.names[i]);
}

void SelAllAction(char*, char*, ProAppData) {
    Names selected, rows;
    ProUITableSelectednamesGet(kDialog, kTable, &selected.count, &selected.names);
    if (ProUITableRownamesGet(kDialog, kTable, &rows.count, &rows.names) != PRO_TK_NO_ERROR) return;
    for (int i = 0; i < rows.count; ++i) {
        if (selected.count == 0)
            ProUITableRowCellsSelect(kDialog, kTable, rows.names[i]);
        else
            ProUITableRowCellsDeselect(kDialog, kTable, rows.names[i]);
    }
}

void BwLoadDrwInfoAction(char*, char*, ProAppData) {
    Names rows;
    ProUITableRownamesGet(kDialog, kTable, &rows.count, &rows.names);
    if (rows.count < 1) {
        ProductMessageBox(L"\t\t当前工作目录中无工程图\t\t");
        return;
    }
    for (int k = 1; k <= rows.count; ++k) {
        char row[16];
        std::snprintf(row, sizeof(row), "%d", k);
        CString name = CellText(row, "drw_name");
        ProMdl drawing = NULL;
        if (ModelRetrieve(name, PRO_DRAWING, &drawing) != PRO_TK_NO_ERROR) continue;
        int sheets = 0;
        ProDrawingSheetsCount((ProDrawing)drawing, &sheets);
        CString count;
        count.Format(L"%d", sheets);
        ProUITableCellLabelSet(kDialog, kTable, row, "sheets", count);
        CString sizes;
        for (int s = 1; s <= sheets; ++s) {
            ProName size = {0};
            ProMatrix transform;
            if (ProDrawingSheetTrfGet((ProDrawing)drawing, s, size, transform) != PRO_TK_NO_ERROR) size[0] = 0;
            if (s > 1) sizes += L",";
            sizes += size;
        }
        ProUITableCellLabelSet(kDialog, kTable, row, "sheet_size", sizes);
    }
}

void BwLoadParamsAction(char*, char*, ProAppData) {
    Names rows;
    ProUITableRownamesGet(kDialog, kTable, &rows.count, &rows.names);
    if (rows.count < 1) {
        ProductMessageBox(L"\t\t当前工作目录中无工程图\t\t");
        return;
    }
    FileList models;
    models.List(L"*.prt,*.asm");
    if (models.count == 0) return;
    int label_count = 0;
    wchar_t** labels = NULL;
    ProUITableColumnlabelsGet(kDialog, kTable, &label_count, &labels);
    int params = label_count > 4 ? label_count - 4 : 0;
    for (int k = 1; k <= rows.count; ++k) {
        char row[16];
        std::snprintf(row, sizeof(row), "%d", k);
        CString name = CellText(row, "drw_name");
        for (int f = 0; f < models.count; ++f) {
            ProPath folder = {0};
            ProMdlName file_name = {0};
            ProMdlExtension extension = {0};
            if (FileNameParse(models.files[f], folder, file_name, extension) != PRO_TK_NO_ERROR) continue;
            if (NameKey(name) != NameKey(CString(file_name))) continue;
            std::string ext = Narrow(CString(extension));
            ProMdlType type;
            if (ext == "prt")
                type = PRO_PART;
            else if (ext == "asm")
                type = PRO_ASSEMBLY;
            else
                continue;
            ProMdl model = NULL;
            if (ModelRetrieve(file_name, type, &model) != PRO_TK_NO_ERROR) continue;
            for (int j = 1; j <= params; ++j) {
                CString value;
                if (!ModelParamText(model, labels[j + 1], value)) continue;
                char column[24];
                std::snprintf(column, sizeof(column), "param%d", j);
                ProUITableCellLabelSet(kDialog, kTable, row, column, value);
            }
        }
    }
    if (labels) ProWstringarrayFree(labels, label_count);
}

void BwOpenDrwIniAction(char*, char*, ProAppData) {
    CString command = CString(L"notepad.exe ") + IniPath();
    WinExec(CStringA(command), SW_SHOW);
}

void BwUpdateIniAction(char*, char*, ProAppData) {
    CStringArray titles;
    SettingList(IniPath(), L"tableCols", L"content", titles);
    Names columns;
    if (ProUITableColumnnamesGet(kDialog, kTable, &columns.count, &columns.names) == PRO_TK_NO_ERROR) {
        std::vector<char*> old;
        bool between = false;
        for (int i = 0; i < columns.count; ++i) {
            std::string c = columns.names[i];
            if (c == "sheet_size") break;
            if (between) old.push_back(columns.names[i]);
            if (c == "drw_name") between = true;
        }
        if (!old.empty()) ProUITableColumnsDelete(kDialog, kTable, (int)old.size(), old.data());
    }
    ParamColumnsInsert(titles);
    NameInputsSet();
}

namespace {

struct ExportRun {
    bool dwg, dxf, pdf, stp, igs, pdf_option, pdf_black, multi_sheet;
    CStringArray parts;
    CString separator;
    CString work;  // working directory, with its trailing separator
    std::set<std::wstring> drawings;  // the run's drawing names, in upper case: its exports' first names
    std::set<std::wstring> written;   // the files this run has put in place, full paths in upper case
    CStringArray kept;  // exports kept under another name, relative to the working directory
    CStringArray unusable;  // exports left under the drawing's name: their composed name could not be used
    CStringArray missed;  // files not written (relative, by the name each was to take) and drawings skipped
};

bool CheckOn(const char* button) {
    ProBoolean state = PRO_B_FALSE;
    return ProUICheckbuttonGetState(kDialog, button, &state) == PRO_TK_NO_ERROR && state == 1;
}

// Composed names come from parameters, which hold anything. A name that is
// not one file of the folder is never used as a path: a folder separator or
// a character Windows refuses in a file name, or a device name (CON.dwg is
// the console, not a file of the folder).
bool FileNameUsable(const CString& name) {
    for (int i = 0; i < name.GetLength(); ++i) {
        wchar_t c = name[i];
        if (c < 0x20 || wcschr(L"<>:\"/\\|?*", c)) return false;
    }
    CString stem = name;
    int dot = stem.Find(L'.');
    if (dot >= 0) stem = stem.Left(dot);
    stem.TrimRight();
    static const wchar_t* const devices[] = {L"CON", L"PRN", L"AUX", L"NUL"};
    for (const wchar_t* device : devices)
        if (stem.CompareNoCase(device) == 0) return false;
    if (stem.GetLength() == 4 && stem[3] >= L'1' && stem[3] <= L'9' &&
        (stem.Left(3).CompareNoCase(L"COM") == 0 || stem.Left(3).CompareNoCase(L"LPT") == 0))
        return false;
    return true;
}

// The name of the folder's file at that path as the folder spells it; empty
// when there is none.
CString SpelledName(const CString& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE) return CString();
    FindClose(search);
    return CString(found.cFileName);
}

// Files are reached by their wide path: a name part may hold characters the
// ANSI code page lacks. An existing target is never replaced.
bool FileMove(const CString& from, const CString& to) { return MoveFileW(from, to) != FALSE; }

// An export of the run now lies at the path.
void WrittenNote(ExportRun& run, const CString& path) { run.written.insert(NameKey(path)); }

// A name under which no export of the run is first written.
bool RunNameFree(const ExportRun& run, const CString& name) { return run.drawings.count(NameKey(name)) == 0; }

// A composed name names a file of its own: it is not empty and is one file
// name of the folder.
bool ComposedNameUsable(const CString& name, const wchar_t* ext) {
    return !name.IsEmpty() && FileNameUsable(name + ext);
}

// Another drawing of the run is first written under the name, or a file
// this run has put in place holds it: moved there, one export would take
// the place of another.
bool NameTakenInRun(const ExportRun& run, const CString& drawing_name, const CString& final_name, const CString& to) {
    if (NameKey(final_name) != NameKey(drawing_name) && !RunNameFree(run, final_name)) return true;
    return run.written.count(NameKey(to)) > 0;
}

// Where the host writes an export of the drawing: under the drawing's name
// when no file holds it, as ever; otherwise (a file of an earlier run or of
// another drawing lies there, or an export of this run that could not be
// moved) the first free "D~2", "D~3", ... of the folder, so no file is ever
// written over. Empty when none is free.
CString ExportPathPick(const CString& folder, const CString& drawing_name, const wchar_t* ext) {
    CString path = folder + drawing_name + ext;
    for (int n = 2; PathTaken(path); ++n) {
        if (n >= 10000) return CString();
        path.Format(L"%s%s~%d%s", folder.GetString(), drawing_name.GetString(), n, ext);
    }
    return path;
}

// The path relative to the working directory, as the final message names it.
CString Relative(const ExportRun& run, const CString& path) { return path.Mid(run.work.GetLength()); }

// A file not exported under its name, by that name; an empty name names the
// drawing's file of that format.
void FileMissed(ExportRun& run, const CString& folder, const CString& drawing_name, const CString& final_name,
                const wchar_t* ext) {
    MissedAdd(run.missed, Relative(run, folder + (final_name.IsEmpty() ? drawing_name : final_name) + ext));
}

// The move failed although no file held the target: the system refused it
// (a folder where files may be written but not renamed). The export stays
// where the host wrote it, no later export is written there, and it counts
// as not exported under its name.
bool MoveRefused(ExportRun& run, const CString& from, const CString& to) {
    if (PathTaken(to) || !PathTaken(from)) return false;
    WrittenNote(run, from);
    return true;
}

// An export that cannot take its composed name moves on to the first free
// numbered form of the base ("NAME(2)", "NAME(3)", ...), no file and no
// drawing name of the run. The path it took, or empty when every move was
// refused.
CString MoveToNumbered(ExportRun& run, const CString& folder, const CString& from, const CString& base,
                       const wchar_t* ext) {
    for (int n = 2; n < 10000; ++n) {
        CString name;
        name.Format(L"%s(%d)", base.GetString(), n);
        CString numbered = folder + name + ext;
        if (!RunNameFree(run, name) || PathTaken(numbered)) continue;
        if (FileMove(from, numbered)) {
            WrittenNote(run, numbered);
            return numbered;
        }
        if (!PathTaken(numbered)) break;
    }
    return CString();
}

// Written at `from` (the drawing's name, or a temporary name when a file
// held that), then moved to the composed name. A file that already holds
// exactly that name (an earlier run's export) keeps it, and an export
// written under the drawing's name stays there, as ever. A name another
// export of this run has or will have keeps the export under the drawing's
// name too, and the final message names it among the files saved under
// another name. When the composed name cannot be used otherwise (empty, not
// a file name, held in another letter case), the export stays as well, and
// the final message names it. An export written at a temporary name moves on
// to the drawing's first free numbered name instead, and is named. A move
// the system refuses is named among the files not exported.
void MoveTo(ExportRun& run, const CString& folder, const CString& from, const CString& drawing_name,
            const CString& final_name, const wchar_t* ext) {
    CString to = folder + final_name + ext;
    bool usable = ComposedNameUsable(final_name, ext);
    bool taken = usable && NameTakenInRun(run, drawing_name, final_name, to);
    if (usable && !taken && FileMove(from, to)) {
        WrittenNote(run, to);
        return;
    }
    if (!PathTaken(from)) return;
    if (usable && !taken && MoveRefused(run, from, to)) {
        FileMissed(run, folder, drawing_name, final_name, ext);
        return;
    }
    bool exact = usable && !taken && SpelledName(to) == final_name + ext;
    CString own = folder + drawing_name + ext;
    if (NameKey(from) == NameKey(own)) {
        WrittenNote(run, from);
        if (taken)
            run.kept.Add(Relative(run, from));
        else if (!exact)
            run.unusable.Add(Relative(run, from));
        return;
    }
    CString numbered = MoveToNumbered(run, folder, from, drawing_name, ext);
    if (numbered.IsEmpty()) {
        WrittenNote(run, from);
        FileMissed(run, folder, drawing_name, final_name, ext);
        return;
    }
    (usable ? run.kept : run.unusable).Add(Relative(run, numbered));
}

// True for an export the host took and whose file is there. Otherwise the
// file is named among the run's misses by the name it was to take, and the
// caller moves nothing. An empty name names no file: the drawing's name
// stands for it.
bool ExportWritten(ExportRun& run, ProError status, const CString& path, const CString& folder,
                   const CString& drawing_name, const CString& final_name, const wchar_t* ext) {
    if (!path.IsEmpty() && status == PRO_TK_NO_ERROR && PathTaken(path)) return true;
    FileMissed(run, folder, drawing_name, final_name, ext);
    return false;
}

// A selected drawing that could not be exported in full, by its file name,
// once.
void DrawingMissed(ExportRun& run, const CString& d) { MissedAdd(run.missed, d + L".drw"); }

// One of several exports of a drawing. When the composed name cannot be
// had, the export is moved on to the first free numbered form of it (or of
// the drawing's name, when the composed one cannot name a file), so the next
// export cannot overwrite it. A composed name that is no file name of the
// folder is not tried at all, nor is the first name of any export of the
// run, this drawing's own included. An export no move can place (the system
// refuses them) stays where it was written, where no later export is
// written, and is named among the files not exported. The path it took, or
// empty.
CString MoveToOrKeep(ExportRun& run, const CString& folder, const CString& from, const CString& drawing_name,
                     const CString& final_name, const wchar_t* ext) {
    CString to = folder + final_name + ext;
    bool usable = ComposedNameUsable(final_name, ext);
    bool free = usable && RunNameFree(run, final_name) && run.written.count(NameKey(to)) == 0;
    if (free && FileMove(from, to)) {
        WrittenNote(run, to);
        return to;
    }
    if (!PathTaken(from)) return CString();
    if (!(free && MoveRefused(run, from, to))) {
        CString numbered = MoveToNumbered(run, folder, from, usable ? final_name : drawing_name, ext);
        if (numbered.IsEmpty() && usable) numbered = MoveToNumbered(run, folder, from, drawing_name, ext);
        if (!numbered.IsEmpty()) {
            (usable ? run.kept : run.unusable).Add(Relative(run, numbered));
            return numbered;
        }
    }
    WrittenNote(run, from);
    FileMissed(run, folder, drawing_name, final_name, ext);
    return CString();
}

// Sheet i is current for its export. A switch the host refuses still counts
// when the sheet was current already.
bool SheetMadeCurrent(ProDrawing drawing, int sheet) {
    if (ProDrawingCurrentSheetSet(drawing, sheet) == PRO_TK_NO_ERROR) return true;
    int current = 0;
    return ProDrawingCurrentSheetGet(drawing, &current) == PRO_TK_NO_ERROR && current == sheet;
}

CString FolderMake(const ExportRun& run, const wchar_t* name) {
    CString folder = run.work + name + L"\\";
    CreateDirectoryW(run.work + name, NULL);
    return folder;
}

// The model of the first view on the sheet; NULL when no view lies there.
ProMdl SheetModelGet(ProDrawing drawing, ProView* views, int sheet) {
    int count = 0;
    if (!views || ProArraySizeGet(views, &count) != PRO_TK_NO_ERROR) return NULL;
    for (int v = 0; v < count; ++v) {
        int on = 0;
        if (ProDrawingViewSheetGet(drawing, views[v], &on) != PRO_TK_NO_ERROR || on != sheet) continue;
        ProSolid solid = NULL;
        if (ProDrawingViewSolidGet(drawing, views[v], &solid) == PRO_TK_NO_ERROR) return (ProMdl)solid;
        return NULL;
    }
    return NULL;
}

// A sheet without a view is named without an owner and with an empty
// drawing name: nothing found for another sheet may stand in for it.
CString SheetNameCompose(const ExportRun& run, ProDrawing drawing, ProView* views, int sheet) {
    ProMdl owner = SheetModelGet(drawing, views, sheet);
    ProMdlName name = {0};
    if (owner && ProMdlNameGet(owner, name) != PRO_TK_NO_ERROR) name[0] = 0;
    return ExportNameCompose(drawing, sheet, owner, name, run.parts, run.separator);
}

ProError TwoDExport(Pro2dExportType type, const CString& path, ProDrawing drawing, int sheet) {
    if (path.IsEmpty()) return PRO_TK_GENERAL_ERROR;  // no free path in the folder
    Pro2dExportdata data = NULL;
    ProError status = Pro2dExportdataAlloc(&data);
    if (status != PRO_TK_NO_ERROR) return status;
    Pro2dExportdataSheetoptionSet(data, 3);
    Pro2dExportdataModelspacesheetSet(data, sheet);
    status = Pro2dExport(type, path, (ProMdl)drawing, data);
    Pro2dExportdataFree(data);
    return status;
}

// DWG or DXF of one drawing; false when the drawing's views cannot be
// collected for a sheet-by-sheet export (the drawing is then skipped). A
// drawing without any view exports no sheet.
bool TwoDFilesExport(ExportRun& run, Pro2dExportType type, const wchar_t* folder_name, const wchar_t* ext,
                     ProDrawing drawing, const CString& d, const CString& whole) {
    ProPath format = {0};
    if (ConfigOptionGet(L"dwg_export_format", format) != PRO_TK_NO_ERROR)
        ProConfigoptSet(L"dwg_export_format", L"2000");
    CString folder = FolderMake(run, folder_name);
    int n = 0;
    // Sheets the host will not count give no file of this format.
    if (ProDrawingSheetsCount(drawing, &n) != PRO_TK_NO_ERROR) DrawingMissed(run, d);
    if (n == 1) {
        CString path = ExportPathPick(folder, d, ext);
        if (ExportWritten(run, TwoDExport(type, path, drawing, 1), path, folder, d, whole, ext))
            MoveTo(run, folder, path, d, whole, ext);
    } else if (n >= 2 && !run.multi_sheet) {
        for (int i = 1; i <= n; ++i) {
            CString path = ExportPathPick(folder, d, ext);
            ProError status = TwoDExport(type, path, drawing, i);
            // An empty composition names no sheet's file ("-1.dwg"): the
            // sheets take their drawing's name, and the message says so.
            CString numbered;
            numbered.Format(L"%s-%d", (whole.IsEmpty() ? d : whole).GetString(), i);
            if (!ExportWritten(run, status, path, folder, d, numbered, ext)) continue;
            CString placed = MoveToOrKeep(run, folder, path, d, numbered, ext);
            if (whole.IsEmpty() && placed == folder + numbered + ext) run.unusable.Add(Relative(run, placed));
        }
    } else if (n >= 2) {
        ProView* views = NULL;
        ProError collected = ProDrawingViewsCollect(drawing, &views);
        if (collected != PRO_TK_NO_ERROR && collected != PRO_TK_E_NOT_FOUND) {
            DrawingMissed(run, d);
            return false;
        }
        int count = 0;
        if (views) ProArraySizeGet(views, &count);
        for (int i = 1; i <= n; ++i) {
            bool current = SheetMadeCurrent(drawing, i);
            if (count == 0) continue;
            CString name = SheetNameCompose(run, drawing, views, i);
            // Without its sheet current the export would show another one
            // under this sheet's name.
            if (!current) {
                FileMissed(run, folder, d, name, ext);
                continue;
            }
            CString path = ExportPathPick(folder, d, ext);
            if (ExportWritten(run, TwoDExport(type, path, drawing, i), path, folder, d, name, ext))
                MoveToOrKeep(run, folder, path, d, name, ext);
        }
        if (views) ProArrayFree((ProArray*)&views);
    }
    return true;
}

// Only a window the run opened is closed. On -8 the current window is closed
// instead, and only when that is the run's own.
void WindowDelete(int window) {
    if (ProWindowDelete(window) != PRO_TK_BAD_CONTEXT) return;
    int current = -1;
    if (ProWindowCurrentGet(&current) == PRO_TK_NO_ERROR && current == window) ProWindowCurrentClose();
}

// The host answers a drawing's own window when one shows it: that window is
// the user's, and it stays, with the drawing and its unsaved changes. A
// host that cannot say counts as showing it.
bool DrawingShown(ProDrawing drawing) {
    int window = -1;
    return ProMdlWindowGet((ProMdl)drawing, &window) != PRO_TK_E_NOT_FOUND;
}

ProError DrawingWindowCreate(const CString& d, int* window) {
    return WindowCreate(d, PRO_DRAWING, window);
}

// PDF of one drawing; false when a sheet-by-sheet export finds no views
// (the drawing's STEP and IGES files are then skipped too; views the host
// would not collect name the drawing among the misses).
bool PdfExport(ExportRun& run, ProDrawing drawing, const CString& d, const CString& whole) {
    ProPDFOptions options = NULL;
    if (ProPDFoptionsAlloc(&options) != PRO_TK_NO_ERROR) options = NULL;
    if (options) {
        ProPDFoptionsIntpropertySet(options, (ProPDFOptionType)0, run.pdf_option ? 1 : 0);
        if (run.pdf_black) ProPDFoptionsIntpropertySet(options, (ProPDFOptionType)1, 2);
        ProPDFoptionsBoolpropertySet(options, (ProPDFOptionType)5, PRO_B_FALSE);
        ProPDFoptionsBoolpropertySet(options, (ProPDFOptionType)25, PRO_B_TRUE);
    }
    CString folder = FolderMake(run, L"PDF");
    int n = 0;
    ProDrawingSheetsCount(drawing, &n);
    bool done = true;
    if (n == 1 || !run.multi_sheet) {
        int window = 0;
        ProError status = PRO_TK_GENERAL_ERROR;  // no free path in the folder
        CString path = ExportPathPick(folder, d, L".pdf");
        bool shown = DrawingShown(drawing);
        if (DrawingWindowCreate(d, &window) == PRO_TK_NO_ERROR) {
            if (!path.IsEmpty()) status = ProPDFExport((ProMdl)drawing, path, options);
            if (!shown) WindowDelete(window);
        } else if (!path.IsEmpty()) {
            status = ProPDFExport((ProMdl)drawing, path, options);
        }
        if (ExportWritten(run, status, path, folder, d, whole, L".pdf")) MoveTo(run, folder, path, d, whole, L".pdf");
    } else {
        ProView* views = NULL;
        int count = 0;
        ProError collected = ProDrawingViewsCollect(drawing, &views);
        if (collected == PRO_TK_NO_ERROR && views) ProArraySizeGet(views, &count);
        if (collected != PRO_TK_NO_ERROR && collected != PRO_TK_E_NOT_FOUND) {
            DrawingMissed(run, d);
            done = false;
        } else if (count == 0) {
            done = false;
        } else {
            CString profile_source = TextConfigFilePath(L"bwdop.dop");
            for (int i = 1; i <= n; ++i) {
                ProDrawingCurrentSheetSet(drawing, i);
                CString name = SheetNameCompose(run, drawing, views, i);
                int window = 0;
                ProMdl shown = (ProMdl)drawing;
                if (DrawingWindowCreate(d, &window) == PRO_TK_NO_ERROR) {
                    ProWindowCurrentSet(window);
                    ProWindowActivate(window);
                    if (ProWindowMdlGet(window, &shown) != PRO_TK_NO_ERROR || !shown) shown = (ProMdl)drawing;
                }
                // Without its sheet current the file would show another
                // sheet under this sheet's name.
                if (!SheetMadeCurrent((ProDrawing)shown, i)) {
                    FileMissed(run, folder, d, name, L".pdf");
                    continue;
                }
                CopyFileW(profile_source, run.work + L"bwdop.dop", TRUE);
                CString path = ExportPathPick(folder, d, L".pdf");
                ProError status = path.IsEmpty() ? PRO_TK_GENERAL_ERROR : ProPDFWithProfileExport(shown, path, L"bwdop");
                if (ExportWritten(run, status, path, folder, d, name, L".pdf"))
                    MoveToOrKeep(run, folder, path, d, name, L".pdf");
            }
        }
        if (views) ProArrayFree((ProArray*)&views);
    }
    if (options) ProPDFoptionsFree(options);
    return done;
}

void SolidExport(ExportRun& run, ProMdl model, ProImportExportFile type, const wchar_t* folder_name,
                 const wchar_t* ext, const CString& d, const CString& whole) {
    CString folder = FolderMake(run, folder_name);
    CString path = ExportPathPick(folder, d, ext);
    ProError status = path.IsEmpty() ? PRO_TK_GENERAL_ERROR : OutputFileWrite(model, path, type);
    if (ExportWritten(run, status, path, folder, d, whole, ext)) MoveTo(run, folder, path, d, whole, ext);
}

// One drawing in every chosen format; false when it was skipped. A drawing
// that cannot be had, or whose models cannot, is named among the misses.
bool DrawingExport(ExportRun& run, const CString& d) {
    ProMdl model = NULL;
    if (ModelRetrieve(d, PRO_DRAWING, &model) != PRO_TK_NO_ERROR) {
        DrawingMissed(run, d);
        return false;
    }
    ProDrawing drawing = (ProDrawing)model;
    ProSolid* solids = NULL;
    if (ProDrawingSolidsCollect(drawing, &solids) != PRO_TK_NO_ERROR || !solids) {
        DrawingMissed(run, d);
        return false;
    }
    int solid_count = 0;
    ProArraySizeGet(solids, &solid_count);
    bool exported = solid_count > 0;
    if (!exported) DrawingMissed(run, d);
    if (exported) {
        ProMdl first = (ProMdl)solids[0];
        CString whole = ExportNameCompose(drawing, 1, first, d, run.parts, run.separator);
        if (run.dwg && !TwoDFilesExport(run, PRO_DWG_FILE, L"DWG", L".dwg", drawing, d, whole)) exported = false;
        if (exported && run.dxf && !TwoDFilesExport(run, PRO_DXF_FILE, L"DXF", L".dxf", drawing, d, whole))
            exported = false;
        if (exported && run.pdf && !PdfExport(run, drawing, d, whole)) exported = false;
        if (exported && run.stp) SolidExport(run, first, (ProImportExportFile)22, L"STP", L".stp", d, whole);
        if (exported && run.igs) SolidExport(run, first, (ProImportExportFile)21, L"IGS", L".igs", d, whole);
    }
    ProArrayFree((ProArray*)&solids);
    return exported;
}

}  // namespace

void BwExportApplyAction(char*, char*, ProAppData) {
    ExportRun run;
    run.dwg = CheckOn("DWGCheck");
    run.dxf = CheckOn("DXFCheck");
    run.pdf = CheckOn("PDFCheck");
    run.stp = CheckOn("STPCheck");
    run.igs = CheckOn("IGSCheck");
    run.pdf_option = CheckOn("PDFOptionCheck");
    run.pdf_black = CheckOn("PDFBlackCheck");
    run.multi_sheet = CheckOn("MultiSheetCheck");

    Names selected;
    ProUITableSelectednamesGet(kDialog, kTable, &selected.count, &selected.names);
    if (selected.count < 1 || !selected.names) {
        ProductMessageBox(L"\t\t请先选择需要导出的工程图\t\t");
        return;
    }
    ExportNameInputsRead(kDialog, run.parts, run.separator);
    ProPath work = {0};
    // Every folder and file of the run is built on it.
    if (!WorkingDirGet(work)) return;
    run.work = work;

    // Pairs of names, row first; the order of code units decides the export order.
    std::vector<std::wstring> names;
    for (int i = 0; i + 1 < selected.count; i += 2) {
        CString d = CellText(selected.names[i], "drw_name");
        names.push_back(std::wstring(d.GetString()));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::wstring& d : names) run.drawings.insert(NameKey(d.c_str()));

    for (size_t p = 0; p < names.size(); ++p) {
        if (!DrawingExport(run, names[p].c_str())) continue;
        if (p % 15 == 0) ProMdlEraseNotDisplayed();
    }
    CString kept;
    if (run.kept.GetSize() > 0) kept = L"\n以下文件的名称已被占用，已另存为：\n" + MessageListLines(run.kept);
    if (run.unusable.GetSize() > 0)
        kept += L"\n以下文件的导出名称无法使用（含文件夹分隔符或文件名不允许的字符，或已被仅大小写不同的文件占用），已按工程图名称保存：\n" +
                MessageListLines(run.unusable);
    // Anything not written takes the place of the success text; the files
    // kept under other names are still told.
    if (run.missed.GetSize() > 0)
        MessageText = L"\t以下工程图或文件未能导出：\n" + MessageListLines(run.missed) + kept + L"\t";
    else
        MessageText = L"\t工程图批量导出已完成" + kept + L"|" + BwCommunityLine + L"\t";
    ProductMessageBox(MessageText);
}

BW_ACTION(BwExportAction) {
    (void)command, (void)value, (void)data;
    // Asked for before its drawings: a working directory the host cannot
    // hand over is not told as one without drawings.
    ProPath work = {0};
    if (!WorkingDirGet(work)) return 0;
    FileList drawings;
    if (!WorkDirList(drawings)) return 0;
    char dialog[] = "BwExport";
    ProError status = ProUIDialogCreate(dialog, dialog);
    if (status != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return status;
    }
    ProUIPushbuttonActivateActionSet(dialog, "reverseSel", ReverseSelAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "selAll", SelAllAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "ApplyBt", BwExportApplyAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "BwOpenDrwIni", BwOpenDrwIniAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "BwUpdateIni", BwUpdateIniAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "BwLoadParams", BwLoadParamsAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "BwLoadDrwInfo", BwLoadDrwInfoAction, NULL);
    ProUIRadiogroupSelectActionSet(dialog, "SelDirRadio", SelDirRadioAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "Close", CloseButtonAction, NULL);
    ProUIDialogCloseActionSet(dialog, DialogCloseAction, NULL);

    CStringArray titles;
    SettingList(IniPath(), L"tableCols", L"content", titles);
    ParamColumnsInsert(titles);
    WorkDirRowsAppend(drawings);
    PoliciesSet();
    NameInputsSet();
    return DialogRunAndDestroy(dialog);
}
