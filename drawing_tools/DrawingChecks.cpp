// Drawing upkeep: one scale for every view of the current drawing
// (SameScale), a check of main-view scales against the drawing scale over
// the working directory (BwDrwScaleCheck), and putting a new format on every
// drawing of the working directory (BwFrmReplace).
#include <ProDimension.h>
#include <ProDrawing.h>
#include <ProDrawingScale.h>
#include <ProDrawingView.h>
#include <ProFilesList.h>
#include <ProMdl.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Brasswork.h"
#include "BwDrawings.h"
#include "BwLevel.h"
#include "BwVisit.h"

namespace {

const wchar_t* const kNoViews = L"当前无视图";
const wchar_t* const kNoDrawings = L"当前工作目录下无工程图";
// The plain box of WorkingDirGet, for a working directory the host hands
// over but cannot list.
const wchar_t* const kNoWorkDir = L"无法获取当前工作目录，操作已取消";
const wchar_t* const kScaleHeading = L"以下工程图中存在主视图比例与页面比例不符，请检查：";
const wchar_t* const kViewsUnread = L"以下工程图的视图未能读取，未作检查";
const wchar_t* const kScaleAllClear = L"当前工作目录中工程图已检查完毕，不存在主视图比例与页面比例不符情况。";
const wchar_t* const kFormatsReplaced = L"当前工作目录中工程图图框已批量替换完毕！";
const wchar_t* const kFormatsMissed = L"以下工程图图框未能替换";
// The format chosen cannot be had by its name: no drawing is touched.
const wchar_t* const kFormatNotRetrieved = L"新图框无法检索，工程图未作更改。";
const double kScaleTolerance = 1e-7;


// The "*.drw" files of the working directory (latest versions, full paths).
// Both lists are the caller's to free with DrawingListFree, also when empty.
struct DrawingList {
    ProPath* files = NULL;
    ProPath* folders = NULL;
    int count = 0;
};

// False, the lists freed, when they cannot be had; a folder the host cannot
// list is told as a working directory it cannot hand over.
bool DrawingListGet(DrawingList& list) {
    if (ProArrayAlloc(0, sizeof(ProPath), 1, reinterpret_cast<ProArray*>(&list.files)) != PRO_TK_NO_ERROR)
        return false;
    if (ProArrayAlloc(0, sizeof(ProPath), 1, reinterpret_cast<ProArray*>(&list.folders)) != PRO_TK_NO_ERROR) {
        ProArrayFree(reinterpret_cast<ProArray*>(&list.files));
        return false;
    }
    wchar_t filter[] = L"*.drw";
    if (ProFilesList(NULL, filter, PRO_FILE_LIST_LATEST, &list.files, &list.folders) != PRO_TK_NO_ERROR) {
        ProArrayFree(reinterpret_cast<ProArray*>(&list.files));
        ProArrayFree(reinterpret_cast<ProArray*>(&list.folders));
        AfxMessageBox(kNoWorkDir);
        return false;
    }
    ProArraySizeGet(list.files, &list.count);
    return true;
}

void DrawingListFree(DrawingList& list) {
    if (list.files) ProArrayFree(reinterpret_cast<ProArray*>(&list.files));
    if (list.folders) ProArrayFree(reinterpret_cast<ProArray*>(&list.folders));
    list.count = 0;
}

// The listed drawing and its views (the caller frees them). Otherwise
// nothing to free: PRO_TK_E_NOT_FOUND when the drawing shows no view, another
// status when it or its views cannot be had.
ProError DrawingOpen(const wchar_t* path, ProDrawing* drawing, ProView** views, int* view_count) {
    ProMdlName name = {0};
    ProError status = FileNameGet(path, name);
    if (status == PRO_TK_NO_ERROR) status = ModelRetrieve(name, PRO_DRAWING, drawing);
    if (status != PRO_TK_NO_ERROR) return status == PRO_TK_E_NOT_FOUND ? PRO_TK_GENERAL_ERROR : status;
    *views = NULL;
    status = ProDrawingViewsCollect(*drawing, views);
    if (status != PRO_TK_NO_ERROR) return status;
    *view_count = 0;
    if (*views) ProArraySizeGet(*views, view_count);
    if (*view_count <= 0) {
        if (*views) ProArrayFree(reinterpret_cast<ProArray*>(views));
        return PRO_TK_E_NOT_FOUND;
    }
    return PRO_TK_NO_ERROR;
}

// A listed drawing as a box names it: "NAME.drw", else its path.
CString DrawingFileLabel(const wchar_t* path) {
    ProMdlName name = {0};
    return FileNameGet(path, name) == PRO_TK_NO_ERROR ? CString(name) + L".drw" : CString(path);
}

// The tables on the sheet that came with its format.
std::vector<ProDwgtable> FormatTablesGet(ProDrawing drawing, int sheet) {
    std::vector<ProDwgtable> found;
    ProDwgtable* tables = NULL;
    if (ProDrawingTablesCollect(drawing, &tables) != PRO_TK_NO_ERROR || !tables) return found;
    int count = 0;
    ProArraySizeGet(tables, &count);
    for (int i = 0; i < count; ++i) {
        ProBoolean from_format = PRO_B_FALSE;
        int table_sheet = 0;
        ProDwgtableIsFromFormat(&tables[i], &from_format);
        ProDwgtableSegSheetGet(&tables[i], -1, &table_sheet);
        if (from_format == PRO_B_TRUE && table_sheet == sheet) found.push_back(tables[i]);
    }
    ProArrayFree(reinterpret_cast<ProArray*>(&tables));
    return found;
}

// The new format goes on before any table is touched, so a format the host
// refuses leaves the sheet's title block where it was. The old format's
// tables are then deleted, those the host has not taken away with it; false
// when the format or a deletion is refused.
bool SheetFormatReplace(ProDrawing drawing, int sheet, ProSolid model, ProMdl format) {
    std::vector<ProDwgtable> old_tables = FormatTablesGet(drawing, sheet);
    if (ProDrawingFormatAdd(drawing, sheet, model, format, 0) != PRO_TK_NO_ERROR) return false;
    for (ProDwgtable& table : old_tables) {
        ProBoolean from_format = PRO_B_FALSE;
        if (ProDwgtableIsFromFormat(&table, &from_format) != PRO_TK_NO_ERROR) continue;
        if (ProDwgtableDelete(&table, 1) != PRO_TK_NO_ERROR) return false;
    }
    return true;
}

// (sheet, index) of each view on a sheet from 1 to `sheets`, by sheet and
// within a sheet in collection order: each view's sheet is asked once.
// `unread`, when given, is set when a view's sheet could not be had.
std::vector<std::pair<int, int>> ViewsBySheet(ProDrawing drawing, ProView* views, int view_count, int sheets,
                                              bool* unread = NULL) {
    std::vector<std::pair<int, int>> placed;
    if (sheets < 1) return placed;
    for (int k = 0; k < view_count; ++k) {
        int view_sheet = 0;
        if (ProDrawingViewSheetGet(drawing, views[k], &view_sheet) != PRO_TK_NO_ERROR && unread) *unread = true;
        if (view_sheet >= 1 && view_sheet <= sheets) placed.push_back(std::make_pair(view_sheet, k));
    }
    std::sort(placed.begin(), placed.end());
    return placed;
}

// Every sheet of the drawing with the new format; false at the first sheet
// that cannot have it (the drawing is then not to be saved).
bool DrawingFormatReplace(ProDrawing drawing, ProView* views, int view_count, ProMdl format) {
    // A sheet without views keeps the model of the sheet before; before
    // any, the model of the drawing's first view.
    ProSolid model = NULL;
    ProDrawingViewSolidGet(drawing, views[0], &model);
    int sheets = 0;
    if (ProDrawingSheetsCount(drawing, &sheets) != PRO_TK_NO_ERROR) return false;
    std::vector<std::pair<int, int>> placed = ViewsBySheet(drawing, views, view_count, sheets);
    size_t first = 0;  // the first view of sheet j in `placed`
    for (int j = 1; j <= sheets; ++j) {
        ProDrawingCurrentSheetSet(drawing, j);
        while (first < placed.size() && placed[first].first < j) ++first;
        if (first < placed.size() && placed[first].first == j) {
            ProSolid view_model = NULL;
            if (ProDrawingViewSolidGet(drawing, views[placed[first].second], &view_model) == PRO_TK_NO_ERROR)
                model = view_model;
        }
        ProDrawingCurrentsolidSet(drawing, model);
        if (!SheetFormatReplace(drawing, j, model, format)) return false;
    }
    return true;
}

void BwFrmReplaceActAction(char* dialog, char* component, ProAppData data) {
    (void)dialog, (void)component, (void)data;
    // The working directory is asked for before its drawings: one the host
    // cannot hand over is not told as one without drawings.
    ProPath work_dir = {0};
    if (!WorkingDirGet(work_dir)) return;
    DrawingList list;
    if (!DrawingListGet(list)) return;
    if (list.count == 0) {
        DrawingListFree(list);
        AfxMessageBox(kNoDrawings);
        return;
    }
    ProPath format_dir;
    FormatDirGet(format_dir);

    ProPath chosen = {0};
    if (FileOpen(L"请选择需要替换的新图框", L"*.frm", format_dir, chosen) != PRO_TK_NO_ERROR) {
        DrawingListFree(list);
        return;
    }
    // Without its name the format has nowhere to go: a nameless copy would
    // land in the user's folder.
    ProMdlName format_name = {0};
    if (FileNameGet(chosen, format_name) != PRO_TK_NO_ERROR || format_name[0] == L'\0') {
        DrawingListFree(list);
        AfxMessageBox(kFormatNotRetrieved);
        return;
    }
    CString target = format_dir[0] != L'\0' ? CString(format_dir) + L"\\" : CString(work_dir);
    target += format_name;
    target += L".frm";
    CopyFileW(chosen, target, TRUE);

    ProMdl format = NULL;
    if (ModelRetrieve(format_name, PRO_DWGFORM, &format) != PRO_TK_NO_ERROR) {
        DrawingListFree(list);
        AfxMessageBox(kFormatNotRetrieved);
        return;
    }

    // Drawings without views are passed over; any other drawing that does
    // not end with the new format saved is named in the end.
    CStringArray missed;
    for (int i = 0; i < list.count; ++i) {
        ProDrawing drawing = NULL;
        ProView* views = NULL;
        int view_count = 0;
        ProError opened = DrawingOpen(list.files[i], &drawing, &views, &view_count);
        if (opened == PRO_TK_E_NOT_FOUND) continue;
        // A drawing whose own file was written has its format, whatever
        // became of a modified model the host's save took along.
        bool replaced = opened == PRO_TK_NO_ERROR && DrawingFormatReplace(drawing, views, view_count, format) &&
                        ModelSaveOwn(drawing) == PRO_TK_NO_ERROR;
        if (opened == PRO_TK_NO_ERROR) ProArrayFree(reinterpret_cast<ProArray*>(&views));
        if (!replaced) {
            ProMdlName name = {0};
            missed.Add(FileNameGet(list.files[i], name) == PRO_TK_NO_ERROR ? CString(name) + L".drw"
                                                                          : CString(list.files[i]));
        }
    }
    DrawingListFree(list);
    if (missed.GetSize() > 0)
        MissedListBox(kFormatsMissed, missed);
    else
        ProductMessageBox(kFormatsReplaced);
}

}  // namespace

BW_ACTION(SameScaleAction) {
    (void)command, (void)value, (void)data;
    ProMessageDisplay(BW_MSG_FILE, "USER Enter any double scale: ");
    double scale = 0.0;
    if (ProMessageDoubleRead(NULL, &scale) != PRO_TK_NO_ERROR) return 0;

    ProMdl drawing = NULL;
    if (ProMdlCurrentGet(&drawing) != PRO_TK_NO_ERROR) return 0;
    ProView* views = NULL;
    int count = 0;
    if (ProDrawingViewsCollect(drawing, &views) == PRO_TK_NO_ERROR && views) ProArraySizeGet(views, &count);
    if (count <= 0) {
        if (views) ProArrayFree(reinterpret_cast<ProArray*>(&views));
        AfxMessageBox(kNoViews);
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        ProBoolean user_defined = PRO_B_FALSE;
        ProDrawingViewScaleIsUserdefined(drawing, views[i], &user_defined);
        if (user_defined == PRO_B_TRUE) ProDrawingViewScaleSet(drawing, views[i], scale);
        // A view without a representation of its own leaves these empty, and
        // the host refuses the empty ones.
        ProSimprep simprep = {0, NULL};
        ProSolid model = NULL;
        ProDrawingViewSimplifiedGet(drawing, views[i], &simprep);
        ProDrawingViewSolidGet(drawing, views[i], &model);
        ProDrawingAsmsimprepAdd(drawing, &simprep);
        ProDrawingScaleSet(drawing, model, 1, scale);
    }
    ProArrayFree(reinterpret_cast<ProArray*>(&views));
    ProDwgSheetRegenerate(drawing, 1);
    return 0;
}

BW_ACTION(BwDrwScaleCheckAction) {
    (void)command, (void)value, (void)data;
    ProPath work_dir = {0};
    if (!WorkingDirGet(work_dir)) return 0;
    DrawingList list;
    if (!DrawingListGet(list)) return 0;
    if (list.count == 0) {
        DrawingListFree(list);
        AfxMessageBox(kNoDrawings);
        return 0;
    }
    MessageText = kScaleHeading;
    // Drawings whose views could not all be read are named: an all-clear
    // would vouch for views nobody looked at.
    CStringArray unread;
    for (int i = 0; i < list.count; ++i) {
        ProDrawing drawing = NULL;
        ProView* views = NULL;
        int view_count = 0;
        ProError opened = DrawingOpen(list.files[i], &drawing, &views, &view_count);
        if (opened == PRO_TK_E_NOT_FOUND) continue;  // no view to check
        if (opened != PRO_TK_NO_ERROR) {
            unread.Add(DrawingFileLabel(list.files[i]));
            continue;
        }
        ProName name = {0};
        ProMdlNameGet(drawing, name);
        int sheets = 0;
        bool views_unread = ProDrawingSheetsCount(drawing, &sheets) != PRO_TK_NO_ERROR;
        std::vector<std::pair<int, int>> placed = ViewsBySheet(drawing, views, view_count, sheets, &views_unread);
        size_t first = 0;  // the first view of sheet j in `placed`
        for (int j = 1; j <= sheets; ++j) {
            ProDrawingCurrentSheetSet(drawing, j);
            while (first < placed.size() && placed[first].first < j) ++first;
            for (size_t e = first; e < placed.size() && placed[e].first == j; ++e) {
                int k = placed[e].second;
                // A view whose model or drawing scale cannot be had has
                // nothing to be compared with.
                ProSolid model = NULL;
                double drawing_scale = 0.0;
                ProViewType type = PRO_VIEW_GENERAL;
                if (ProDrawingViewSolidGet(drawing, views[k], &model) != PRO_TK_NO_ERROR) continue;
                if (ProDrawingScaleGet(drawing, model, j, &drawing_scale) != PRO_TK_NO_ERROR) continue;
                if (ProDrawingViewTypeGet(drawing, views[k], &type) != PRO_TK_NO_ERROR) {
                    views_unread = true;
                    continue;
                }
                if (type != PRO_VIEW_GENERAL) continue;
                double view_scale = 0.0;
                if (ProDrawingViewScaleGet(drawing, views[k], &view_scale) != PRO_TK_NO_ERROR) {
                    views_unread = true;
                    continue;
                }
                if (std::fabs(drawing_scale - view_scale) > kScaleTolerance) {
                    CString line;
                    line.Format(L"图纸'%s' 第%d页", name, j);
                    MessageText += L"\n";
                    MessageText += line;
                    break;
                }
            }
        }
        ProArrayFree(reinterpret_cast<ProArray*>(&views));
        if (views_unread) unread.Add(DrawingFileLabel(list.files[i]));
    }
    DrawingListFree(list);
    if (MessageText != kScaleHeading) ProductMessageBox(MessageText);
    if (unread.GetSize() > 0) MissedListBox(kViewsUnread, unread);
    else if (MessageText == kScaleHeading) ProductMessageBox(kScaleAllClear);
    return 0;
}

BW_ACTION(BwFrmReplaceAction) {
    (void)command, (void)value, (void)data;
    char dialog[] = "BwFrmReplace";
    if (ProUIDialogCreate(dialog, dialog) != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return 0;
    }
    ProUIPushbuttonActivateActionSet(dialog, "BwFrmReplaceAct", BwFrmReplaceActAction, NULL);
    ProUIDialogCloseActionSet(dialog, DialogCloseAction, NULL);
    DialogRunAndDestroy(dialog);
    return 0;
}
