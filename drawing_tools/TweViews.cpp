// Six- and twelve-view drawings: the drawing "<model>-12" from the template
// "bw.drw" with a main view, its five projections and a pictorial view, a
// second such set on request, and an optional DWG copy on the desktop.
#include <ProDrawing.h>
#include <ProDrawingView.h>
#include <ProMdl.h>
#include <ProMfg.h>
#include <ProModelitem.h>
#include <ProSelection.h>
#include <ProView.h>
#include <ProWindows.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>

#include "Brasswork.h"
#include "BwDrawings.h"
#include "BwLevel.h"
#include "BwTweViews.h"
#include "BwVisit.h"

namespace {

const double kGap = 50.0;
const double kTolerance = 0.001;
const double kSecondSetOffset = 200.0;


// "<model>-12"; a drawing name has at most 31 characters, so a long model
// name keeps only its first 8.
bool DrawingNameGet(ProMdl model, ProName drawing_name) {
    ProName name = {0};
    if (ProMdlNameGet(model, name) != PRO_TK_NO_ERROR) return false;
    CString text = CString(name) + L"-12";
    // The limit is checked on the suffixed text. A 28-character model name gives 31 characters and
    // is kept whole. A 30-character name gives 33, so only its first 8 characters are kept, and
    // the result is an 11-character name.
    if (text.GetLength() >= 32) text = CString(name).Left(8) + L"-12";
    // The copy stops one short of the name buffer, so a terminator always follows.
    ProWstringCopy(text, drawing_name, PRO_NAME_SIZE - 1);
    return true;
}

// Maps a failed template creation to the text the caller shows. Any status not listed gives NULL,
// and the caller then shows nothing.
const wchar_t* CreationStatusText(ProError status) {
    switch (status) {
    case PRO_TK_E_FOUND: return L"十二视图已存在";
    case PRO_TK_E_NOT_FOUND: return L"未找到可用模板（bw.drw）";
    case PRO_TK_DWGCREATE_ERRORS: return L"PRO_TK_DWGCREATE_ERRORS";
    case PRO_TK_NO_PERMISSION: return L"PRO_TK_NO_PERMISSION";
    default: return NULL;
    }
}

// Maps a failed main-view creation to its message. As with the creation texts, unlisted statuses
// give NULL and no message.
const wchar_t* MainViewStatusText(ProError status) {
    switch (status) {
    case PRO_TK_BAD_INPUTS: return L"PRO_TK_BAD_INPUTS";
    case PRO_TK_CRE_VIEW_BAD_SHEET: return L"PRO_TK_CRE_VIEW_BAD_SHEET";
    case PRO_TK_CRE_VIEW_BAD_MODEL: return L"PRO_TK_CRE_VIEW_BAD_MODEL";
    case PRO_TK_CRE_VIEW_BAD_EXPLODE: return L"PRO_TK_CRE_VIEW_BAD_EXPLODE";
    case PRO_TK_GENERAL_ERROR: return L"PRO_TK_GENERAL_ERROR";
    default: return NULL;
    }
}

// A view's sheet rectangle, kept only in x and y. Callers treat (x0, y0) as the lower-left corner
// and (x1, y1) as the upper-right: below is y0 minus a height, left is x0 minus a width.
struct Outline {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Outline OutlineGet(ProDrawing drawing, ProView view) {
    ProPoint3d corners[2] = {{0, 0, 0}, {0, 0, 0}};
    ProDrawingViewOutlineGet(drawing, view, corners);
    Outline o;
    o.x0 = corners[0][0];
    o.y0 = corners[0][1];
    o.x1 = corners[1][0];
    o.y1 = corners[1][1];
    return o;
}

// The offset is relative, in sheet units. Each move is followed by a regeneration of the same
// view, and callers read outlines only after this pair.
void MoveAndRegenerate(ProDrawing drawing, ProView view, double dx, double dy) {
    ProVector move = {dx, dy, 0.0};
    ProDrawingViewMove(drawing, view, move);
    ProDrawingViewRegenerate(drawing, view);
}

// Every field but the style and the tangent-edge setting stays zeroed by the empty initializer.
ProDrawingViewDisplay DisplayRecord(ProDisplayStyle style) {
    ProDrawingViewDisplay display = {};
    display.style = style;
    display.tangent_edge_display = PRO_TANEDGE_DEFAULT;
    return display;
}

void DisplaySet(ProDrawing drawing, ProView view, ProDisplayStyle style) {
    ProDrawingViewDisplay display = DisplayRecord(style);
    ProDrawingViewDisplaySet(drawing, view, &display);
}

// Creates a general view on sheet 1, not exploded, at scale 1.0, centred on the given sheet point
// with the given orientation. It returns the host status so the caller can turn it into a message.
ProError GeneralViewCreate(ProDrawing drawing, ProMdl model, double x, double y, ProMatrix orientation, ProView* view) {
    ProPoint3d position = {x, y, 0.0};
    return ProDrawingGeneralviewCreate(drawing, model, 1, PRO_B_FALSE, position, 1.0, orientation, view);
}

// The point's side of the parent decides which projection the host makes. Only success or failure
// is passed back.
bool ProjectedViewCreate(ProDrawing drawing, ProView parent, double x, double y, ProView* view) {
    ProPoint3d position = {x, y, 0.0};
    return ProDrawingProjectedviewCreate(drawing, parent, PRO_B_FALSE, position, view) == PRO_TK_NO_ERROR;
}

// The outlines a set leaves for the second set's position.
struct SetOutlines {
    // These three outlines are all the caller needs to put a second set to the right of this one.
    Outline left, far_side, pictorial;
};

// The five projections and the pictorial view around main view g. In the
// second set every view carries hidden lines. A view the host refuses ends
// the set: the views after it have nothing to be placed against.
bool ViewSetPlace(ProDrawing drawing, ProMdl model, ProView g, ProMatrix orientation, bool second, SetOutlines* out) {
    // The main view's width and height put each new projection one main-view size away on its
    // side. It is then pushed back until only kGap separates it from the main view.
    Outline go = OutlineGet(drawing, g);
    double w = go.x1 - go.x0, h = go.y1 - go.y0;
    double cx = (go.x0 + go.x1) / 2, cy = (go.y0 + go.y1) / 2;
    ProView b = NULL, a = NULL, l = NULL, r = NULL, k = NULL, p = NULL;

    // Example: with go.y0 = 500, the view lands with its top at, say, 420. The move of 500 - 420 -
    // 50 = 30 lifts its top edge to 450, exactly kGap below the main view.
    if (!ProjectedViewCreate(drawing, g, cx, go.y0 - h, &b)) return false;
    Outline bo = OutlineGet(drawing, b);
    MoveAndRegenerate(drawing, b, 0, go.y0 - bo.y1 - kGap);
    if (second) DisplaySet(drawing, b, PRO_DISPSTYLE_HIDDEN_LINE);
    // This is re-read after the move because the pictorial view is anchored at this view's
    // lower-right corner.
    bo = OutlineGet(drawing, b);

    // The view above gets its bottom edge pushed to kGap above the main view's top. Its outline is
    // not re-read since nothing later uses it.
    if (!ProjectedViewCreate(drawing, g, cx, go.y1 + h, &a)) return false;
    Outline ao = OutlineGet(drawing, a);
    MoveAndRegenerate(drawing, a, 0, go.y1 - ao.y0 + kGap);
    if (second) DisplaySet(drawing, a, PRO_DISPSTYLE_HIDDEN_LINE);

    // The same push to the left. The final outline is kept because its width goes into the second
    // set's position.
    if (!ProjectedViewCreate(drawing, g, go.x0 - w, cy, &l)) return false;
    Outline lo = OutlineGet(drawing, l);
    MoveAndRegenerate(drawing, l, go.x0 - lo.x1 - kGap, 0);
    if (second) DisplaySet(drawing, l, PRO_DISPSTYLE_HIDDEN_LINE);
    lo = OutlineGet(drawing, l);

    if (!ProjectedViewCreate(drawing, g, go.x1 + w, cy, &r)) return false;
    Outline ro = OutlineGet(drawing, r);
    MoveAndRegenerate(drawing, r, go.x1 - ro.x0 + kGap, 0);
    if (second) DisplaySet(drawing, r, PRO_DISPSTYLE_HIDDEN_LINE);
    ro = OutlineGet(drawing, r);

    // This view is projected from the right view, not from the main one. It starts one right-view
    // width beyond it and is pushed until its left edge is kGap past the right view's right edge.
    if (!ProjectedViewCreate(drawing, r, ro.x1 + (ro.x1 - ro.x0), cy, &k)) return false;
    Outline ko = OutlineGet(drawing, k);
    MoveAndRegenerate(drawing, k, ro.x1 - ko.x0 + kGap, 0);
    if (second) DisplaySet(drawing, k, PRO_DISPSTYLE_HIDDEN_LINE);
    ko = OutlineGet(drawing, k);

    // The pictorial view starts at the bottom view's lower-right corner with the main view's
    // orientation. It is then turned by angles about the vertical and the horizontal axes.
    if (GeneralViewCreate(drawing, model, bo.x1, bo.y0, orientation, &p) != PRO_TK_NO_ERROR) return false;
    // Each angle is followed by a regeneration before the next one is set.
    ProDrawingViewOrientationFromAngleSet(drawing, p, L"Vertical", 0, -45.0);
    ProDrawingViewRegenerate(drawing, p);
    ProDrawingViewOrientationFromAngleSet(drawing, p, L"Horizontal", 0, 35.0);
    ProDrawingViewRegenerate(drawing, p);
    DisplaySet(drawing, p, second ? PRO_DISPSTYLE_HIDDEN_LINE : PRO_DISPSTYLE_NO_HIDDEN);
    Outline po = OutlineGet(drawing, p);
    // Example: po.x1 = 400, bo.x0 = 100, po.y1 = 300, bo.y0 = 100. This moves the view 150 + 50 =
    // 200 right and 100 + 50 = 150 down.
    MoveAndRegenerate(drawing, p, (po.x1 - bo.x0) * 0.5 + kGap, (po.y1 - bo.y0) * (-0.5) - kGap);
    if (second) DisplaySet(drawing, p, PRO_DISPSTYLE_HIDDEN_LINE);
    po = OutlineGet(drawing, p);

    // The record is written only when all six views exist. On a false return the caller's record
    // keeps what it held.
    out->left = lo;
    out->far_side = ko;
    out->pictorial = po;
    return true;
}

// Every view of the drawing gets the display style.
void AllViewsDisplaySet(ProDrawing drawing, ProDisplayStyle style) {
    // The host allocates the array, and it is freed after the loop. A failed collection or a NULL
    // array leaves every view as it was.
    ProView* views = NULL;
    if (ProDrawingViewsCollect(drawing, &views) != PRO_TK_NO_ERROR || !views) return;
    int count = 0;
    ProArraySizeGet(views, &count);
    for (int i = 0; i < count; ++i) DisplaySet(drawing, views[i], style);
    ProArrayFree(reinterpret_cast<ProArray*>(&views));
}

}  // namespace

// Resets the model's view to identity, measures the solid's box there, and turns the view by
// quarter turns chosen from the order of the three extents. The turned matrix is read back into
// matrix. The model's own view is left turned, so the caller saves and restores it around this
// call.
void MainViewAutoOrient(ProMatrix matrix, ProMdl model) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) matrix[i][j] = i == j ? 1.0 : 0.0;
    ProViewMatrixSet(model, NULL, matrix);

    ProPoint3d box[2] = {{0, 0, 0}, {0, 0, 0}};
    ProSolidOutlineGet(model, box);
    // Extents are truncated before comparing, so 10.9 and 10.2 both count as 10 and compare equal.
    // Ties go to the first branch that matches, so x = y = z keeps the identity.
    double x = std::trunc(box[1][0] - box[0][0]);
    double y = std::trunc(box[1][1] - box[0][1]);
    double z = std::trunc(box[1][2] - box[0][2]);

    bool turned = true;
    // In this case the matrix is already the identity set above, so it is not read back.
    if (x >= y && y >= z) {
        turned = false;
    } else if (z >= y && x >= z) {
        // Example: x = 100, y = 20, z = 50 meets z >= y and x >= z, giving one quarter turn about
        // X.
        ProViewRotate(model, NULL, PRO_X_ROTATION, 90.0);
    } else if (z >= y && y >= x) {
        ProViewRotate(model, NULL, PRO_Y_ROTATION, 90.0);
    } else if (z >= x && x >= y) {
        // The two turns are applied in this order. Swapping them gives a different view, since
        // rotations about different axes do not commute.
        ProViewRotate(model, NULL, PRO_X_ROTATION, 90.0);
        ProViewRotate(model, NULL, PRO_Z_ROTATION, 90.0);
    } else if (y >= z && z >= x) {
        ProViewRotate(model, NULL, PRO_Z_ROTATION, 90.0);
        ProViewRotate(model, NULL, PRO_X_ROTATION, 90.0);
    } else {
        // Only y largest with x above z reaches this branch. Example: x = 50, y = 100, z = 20
        // gives one quarter turn about Z.
        ProViewRotate(model, NULL, PRO_Z_ROTATION, 90.0);
    }
    if (turned) ProViewMatrixGet(model, NULL, matrix);
}

// The apply button's handler. It reads the dialog's choices and exits the dialog, works out the
// main orientation, creates the drawing from the template, places one or two view sets, and may
// export a DWG to the desktop.
void TweViewsApplyAction(char* dialog, char* component, ProAppData data) {
    (void)component, (void)data;
    ProPath start_dir = {0};
    // The drawing is made in the template folder and the user is taken back
    // afterwards: without the working directory nothing changes.
    if (!WorkingDirGet(start_dir)) return;
    ProMdl model = NULL;
    if (!ToolModelGet(&model)) return;
    ProName drawing_name = {0};
    if (!DrawingNameGet(model, drawing_name)) return;
    ProModel record = {};
    ModelRecordFill(model, &record);

    CStringA direction = RadioSelected(dialog, "DirectionRadio");
    CStringA views = RadioSelected(dialog, "ViewsRadio");
    ProBoolean export_state = PRO_B_FALSE;
    ProUICheckbuttonGetState(dialog, "ExportCheckButton", &export_state);
    // All three dialog values are read before the dialog is exited. The drawing work then runs
    // with the dialog gone.
    ProUIDialogExit(dialog, 0);

    ProMatrix main_matrix = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // Only the stored text "1", in any case, selects the normal-view command. A missing or other
    // value uses MainViewAutoOrient.
    CString auto_main = SettingValue(TextConfigFilePath(L"BwConfig.ini"), L"TweViewsUseAutoMainView", L"value");
    if (auto_main.CompareNoCase(L"1") == 0) {
        BwNormalViewAction(0, NULL, NULL);
        ProViewMatrixGet(model, NULL, main_matrix);
        MatrixNormalize(main_matrix);
    } else {
        // The model's current view is saved and put back after the automatic orientation. This way
        // the model window is repainted looking as it did before.
        ProMatrix saved = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        ProViewMatrixGet(model, NULL, saved);
        MainViewAutoOrient(main_matrix, model);
        MatrixNormalize(main_matrix);
        ProViewMatrixSet(model, NULL, saved);
        ProWindowRepaint(-1);
    }

    // The template is found by its bare name inside the plug-in's "tp" folder. The directory is
    // changed back right after the call, before the status is checked, so a failure also returns
    // the user there.
    ProDirectoryChange(PluginFolderPath(L"tp"));
    ProDrawing drawing = NULL;
    ProDwgcreateErrs errors = NULL;
    ProError status = ProDrawingFromTmpltCreate(drawing_name, L"bw.drw", &record, PRO_DWGCREATE_DISPLAY_DRAWING,
                                                &drawing, &errors);
    ProDirectoryChange(start_dir);
    if (status != PRO_TK_NO_ERROR) {
        if (const wchar_t* text = CreationStatusText(status)) AfxMessageBox(text);
        return;
    }

    int window = -1;
    WindowCreate(drawing_name, PRO_DRAWING, &window);
    ProDrawingSheetFormatHide(drawing, -1);
    ProWindowCurrentSet(window);
    ProWindowActivate(window);

    ProView main_view = NULL;
    // The main view is centred at (200, 600) on sheet 1 at scale 1.0, before any turning.
    status = GeneralViewCreate(drawing, model, 200.0, 600.0, main_matrix, &main_view);
    if (status != PRO_TK_NO_ERROR) {
        if (const wchar_t* text = MainViewStatusText(status)) AfxMessageBox(text);
        return;
    }

    Outline go = OutlineGet(drawing, main_view);
    double w = go.x1 - go.x0, h = go.y1 - go.y0;
    // "main-h" turns the view when it is taller than wide by more than kTolerance. "main-v" turns
    // it unless it is wider by at least kTolerance, so a square view is turned only under
    // "main-v". Example: w = 120, h = 80 under "main-v" gives -40 < 0.001, which turns it. Any
    // other choice never turns.
    bool turn = direction == "main-h" ? h - w > kTolerance : direction == "main-v" ? h - w < kTolerance : false;
    if (turn) {
        ProDrawingViewOrientationFromAngleSet(drawing, main_view, L"Normal", 0, 90.0);
        ProDrawingViewRegenerate(drawing, main_view);
    }

    ProMatrix transform = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // The transform is read after the possible turn, so both sets and their pictorial views use
    // the turned orientation.
    ProDrawingViewTransformGet(drawing, main_view, PRO_B_TRUE, transform);
    MatrixNormalize(transform);

    // This is re-read because a quarter turn swaps width and height, and the second set's position
    // uses this outline.
    go = OutlineGet(drawing, main_view);
    SetOutlines first;
    bool placed = ViewSetPlace(drawing, model, main_view, transform, false, &first);

    // The style is applied over all views after placement. For "twelve" this first makes the first
    // set plain; the second set then gets hidden lines as it is made. Any other choice keeps the
    // styles ViewSetPlace gave.
    if (views == "six-hidden") {
        AllViewsDisplaySet(drawing, PRO_DISPSTYLE_HIDDEN_LINE);
    } else if (views == "six-nohidden") {
        AllViewsDisplaySet(drawing, PRO_DISPSTYLE_NO_HIDDEN);
    } else if (views == "twelve") {
        AllViewsDisplaySet(drawing, PRO_DISPSTYLE_NO_HIDDEN);
        // The second set stands right of the first one's outlines.
        if (placed) {
            // Example: main width 100 gives 50. The far side ends at 700 and the pictorial at 650,
            // so 700 is taken. The left view is 80 wide. The result is x = 50 + 700 + 80 + 200 =
            // 1030, at the first main view's centre height.
            double x = (go.x1 - go.x0) * 0.5 + std::max(first.far_side.x1, first.pictorial.x1) +
                       (first.left.x1 - first.left.x0) + kSecondSetOffset;
            double y = (go.y0 + go.y1) / 2;
            ProView second_main = NULL;
            placed = GeneralViewCreate(drawing, model, x, y, transform, &second_main) == PRO_TK_NO_ERROR;
            if (placed) {
                // ViewSetPlace styles only the views it creates, so the second main view is set
                // here.
                DisplaySet(drawing, second_main, PRO_DISPSTYLE_HIDDEN_LINE);
                SetOutlines second;
                placed = ViewSetPlace(drawing, model, second_main, transform, true, &second);
            }
        }
    }
    // A view the host refused leaves the drawing short of views: said
    // before anything else, so no export text stands alone.
    if (!placed) {
        MessageText = L"\t" + ModelLabel(drawing) + L"的视图未能全部创建\t";
        ProductMessageBox(MessageText);
    }

    int drawing_window = -1;
    // The drawing's window is activated again after the possible message.
    if (ProMdlWindowGet(drawing, &drawing_window) == PRO_TK_NO_ERROR) ProWindowActivate(drawing_window);

    if (export_state == PRO_B_TRUE) {
        WCHAR desktop[MAX_PATH] = {0};
        // Without a desktop the path would start at the root of the drive.
        if (!SHGetSpecialFolderPathW(NULL, desktop, CSIDL_DESKTOPDIRECTORY, FALSE) || !desktop[0]) {
            ProductMessageBox(L"\t未找到桌面目录，未导出DWG\t");
            return;
        }
        // The path is the desktop folder plus the drawing name. No extension is added here.
        CString path = CString(desktop) + L"\\" + drawing_name;
        // The host takes the export path as a ProPath: a longer one is
        // refused whole, never cut to the name of some other file.
        ProPath export_path = {0};
        if (path.GetLength() > PRO_PATH_SIZE - 1) {
            ProductMessageBox(L"\tDWG导出到桌面失败\t");
            return;
        }
        ProWstringCopy(path, export_path, PRO_PATH_SIZE - 1);
        if (Pro2dExport(PRO_DWG_FILE, export_path, drawing, NULL) != PRO_TK_NO_ERROR) {
            ProductMessageBox(L"\tDWG导出到桌面失败\t");
            return;
        }
        ProductMessageBox(L"\t已导出到桌面\t");
    }
}

// When a drawing under the computed name can be retrieved, no dialog opens. It is shown only if it
// belongs to this model; a drawing of another model under that name ends the command silently.
BW_ACTION(TweViewsAction) {
    (void)command, (void)value, (void)data;
    ProMdl model = NULL;
    if (!ToolModelGet(&model)) return 0;
    ProName drawing_name = {0};
    if (!DrawingNameGet(model, drawing_name)) return 0;

    ProMdl drawing = NULL;
    if (ModelRetrieve(drawing_name, PRO_DRAWING, &drawing) == PRO_TK_NO_ERROR) {
        if (DrawingOfModel(drawing, model)) DrawingWindowShow(drawing_name, drawing);
        return 0;
    }

    // One name serves as both the dialog's resource and its instance. It is held in a char buffer
    // because the UI calls take char*.
    char dialog[] = "TweViews";
    if (ProUIDialogCreate(dialog, dialog) != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return 0;
    }
    ProUIPushbuttonActivateActionSet(dialog, "ApplyBt", TweViewsApplyAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "Close", CloseButtonAction, NULL);
    ProUIDialogCloseActionSet(dialog, DialogCloseAction, NULL);
    DialogRunAndDestroy(dialog);
    return 0;
}
