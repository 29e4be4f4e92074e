// Drawing views: general and projected views of the drawing layer
// (sim/drawing.h), what a view shows and where, the model's outline and the
// 2-D export (docs/drawing-views.md). View handles are the views' ids.
#include <ProArray.h>
#include <ProDrawingScale.h>
#include <ProDrawingView.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "sim/drawing.h"
#include "sim/file_rights.h"
#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"
#include "winsim.h"

extern "C" {

// Fills the two corner points of the box that sim::solid_outline computes for the model. Drawings
// and other model types are refused.
ProError ProSolidOutlineGet(ProSolid solid, ProPoint3d outline[2]) {
    SIM_INJECT("ProSolidOutlineGet");
    sim::Model* m = sim::model_of(solid);
    if (!m || !outline || (m->type != sim::kPart && m->type != sim::kAssembly)) return PRO_TK_BAD_INPUTS;
    sim::Box box = sim::solid_outline(*m);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k) outline[i][k] = box[i][k];
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingGeneralviewCreate(ProDrawing drawing, ProSolid solid, int sheet, ProBoolean exploded,
                                     ProPoint3d position, double scale, ProMatrix orientation_matrix,
                                     ProView* p_view) {
    SIM_INJECT("ProDrawingGeneralviewCreate");
    sim::Drawing* d = sim::drawing_of(drawing);
    // The test !(scale > 0) also rejects NaN. The checks run in a fixed order, so the error names
    // the first problem found: arguments, then sheet, then model, then the explode request.
    if (!d || !position || !orientation_matrix || !p_view || !(scale > 0) || !std::isfinite(scale))
        return PRO_TK_BAD_INPUTS;
    if (!sim::sheet_exists(*d, sheet)) return PRO_TK_CRE_VIEW_BAD_SHEET;
    sim::Model* m = sim::model_of(solid);
    if (!m || (m->type != sim::kPart && m->type != sim::kAssembly)) return PRO_TK_CRE_VIEW_BAD_MODEL;
    // Only assemblies can be shown exploded; asking it for a part fails.
    if (exploded && m->type == sim::kPart) return PRO_TK_CRE_VIEW_BAD_EXPLODE;
    sim::Mat3 r{};
    // Only the upper 3x3 block of the orientation matrix is kept. Each of its rows must be finite
    // and have a squared length of at least 1e-12, that is a length of at least 1e-6, or the view
    // is refused.
    for (int i = 0; i < 3; ++i) {
        double len = 0;
        for (int j = 0; j < 3; ++j) {
            r[i][j] = orientation_matrix[i][j];
            if (!std::isfinite(r[i][j])) return PRO_TK_BAD_INPUTS;
            len += r[i][j] * r[i][j];
        }
        if (len < 1e-12) return PRO_TK_BAD_INPUTS;
    }
    // Only x and y of the position are used; z is neither checked nor stored.
    if (!std::isfinite(position[0]) || !std::isfinite(position[1])) return PRO_TK_BAD_INPUTS;
    sim::DrawingView v;
    v.id = sim::next_item_id(*d);
    v.sheet = sheet;
    v.model = sim::utf8(m->display_name());
    v.scale = scale;
    v.x = position[0];
    v.y = position[1];
    v.orientation = r;
    v.exploded = exploded != PRO_B_FALSE;
    // The view refers to its model by display name, and that same name is passed to
    // sim::add_drawing_model for this drawing.
    sim::add_drawing_model(*d, v.model);
    d->views.push_back(std::move(v));
    sim::drawing_changed(drawing);
    *p_view = sim::view_handle(d->views.back().id);
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingProjectedviewCreate(ProDrawing drawing, ProView parent, ProBoolean exploded, ProPoint3d position,
                                       ProView* p_view) {
    SIM_INJECT("ProDrawingProjectedviewCreate");
    sim::Drawing* d = nullptr;
    // sim::drawing_view sets d even when the view is missing. So a known drawing with an unknown
    // parent yields PRO_TK_CRE_VIEW_BAD_PARENT, while an unknown drawing yields PRO_TK_BAD_INPUTS.
    sim::DrawingView* p = sim::drawing_view(drawing, parent, &d);
    if (!p) return d ? PRO_TK_CRE_VIEW_BAD_PARENT : PRO_TK_BAD_INPUTS;
    if (!position || !p_view || !std::isfinite(position[0]) || !std::isfinite(position[1])) return PRO_TK_BAD_INPUTS;
    double dx = position[0] - p->x, dy = position[1] - p->y;
    // A position right on the parent gives no direction, so it is refused.
    if (dx == 0 && dy == 0) return PRO_TK_BAD_INPUTS;
    sim::DrawingView v;
    // The larger offset component picks the side, and a tie counts as horizontal. For a parent at
    // (100, 50) and a position of (180, 70), dx = 80 beats dy = 20, so the view lies to the right.
    v.direction = std::fabs(dx) >= std::fabs(dy) ? (dx > 0 ? "right" : "left") : (dy > 0 ? "above" : "below");
    bool horizontal = v.direction == "right" || v.direction == "left";
    v.id = sim::next_item_id(*d);
    v.type = "projection";
    v.sheet = p->sheet;
    v.model = p->model;
    v.scale = p->scale;
    // The new view stays aligned with its parent on the other axis, so the example above is placed
    // at (180, 50). Sheet, model and scale all come from the parent.
    v.x = horizontal ? position[0] : p->x;
    v.y = horizontal ? p->y : position[1];
    v.parent = p->id;
    v.exploded = exploded != PRO_B_FALSE;
    d->views.push_back(std::move(v));  // p is not used after this
    sim::drawing_changed(drawing);
    *p_view = sim::view_handle(d->views.back().id);
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewOrientationFromAngleSet(ProDrawing drawing, ProView view, const wchar_t* reference,
                                               int rotation_type, double angle) {
    SIM_INJECT("ProDrawingViewOrientationFromAngleSet");
    (void)rotation_type;
    sim::DrawingView* v = sim::drawing_view(drawing, view);
    if (!v || !reference || !std::isfinite(angle)) return PRO_TK_BAD_INPUTS;
    // Projection views cannot be turned; only other view types accept an angle.
    if (v->type == "projection") return PRO_TK_BAD_CONTEXT;
    std::wstring ref = reference;
    // The reference word picks the axis of the turn: Horizontal gives 0, Vertical 1 and Normal 2.
    // Any other word, including one in a different letter case, is refused.
    int axis = ref == L"Horizontal" ? 0 : ref == L"Vertical" ? 1 : ref == L"Normal" ? 2 : -1;
    if (axis < 0) return PRO_TK_BAD_INPUTS;
    // The turn is multiplied onto the right of the current orientation, or of the identity when
    // the view has none yet, so successive calls accumulate.
    v->orientation = sim::multiply(v->orientation ? *v->orientation : sim::identity3(), sim::turn(axis, angle));
    sim::drawing_changed(drawing);
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewTransformGet(ProDrawing drawing, ProView view, ProBoolean view_to_drawing,
                                    ProMatrix transform) {
    SIM_INJECT("ProDrawingViewTransformGet");
    sim::Drawing* d = nullptr;
    sim::DrawingView* v = sim::drawing_view(drawing, view, &d);
    if (!v || !transform) return PRO_TK_BAD_INPUTS;
    if (!view_to_drawing) return PRO_TK_BAD_CONTEXT;  // only this direction is asked for
    // The orientation comes from sim::view_orientation, given the whole drawing, not from the
    // view's own optional field.
    sim::Mat3 r = sim::view_orientation(*d, *v);
    // The matrix uses the row-vector form that ProPntTrfEval applies: rows 0 to 2 hold the
    // orientation times the scale, and row 3 holds the view's position. A view with identity
    // orientation and scale 2 at (100, 50) sends the point (1, 1, 0) to (102, 52, 0).
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) transform[i][j] = r[i][j] * v->scale;
        transform[i][3] = 0;
    }
    transform[3][0] = v->x;
    transform[3][1] = v->y;
    transform[3][2] = 0;
    transform[3][3] = 1;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewOutlineGet(ProDrawing drawing, ProView view, ProPoint3d outline[2]) {
    SIM_INJECT("ProDrawingViewOutlineGet");
    sim::Drawing* d = nullptr;
    sim::DrawingView* v = sim::drawing_view(drawing, view, &d);
    if (!v || !outline) return PRO_TK_BAD_INPUTS;
    // Both corners get z = 0; x and y come from sim::view_outline.
    sim::ViewOutline o = sim::view_outline(*d, *v);
    outline[0][0] = o.x0;
    outline[0][1] = o.y0;
    outline[0][2] = 0;
    outline[1][0] = o.x1;
    outline[1][1] = o.y1;
    outline[1][2] = 0;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewMove(ProDrawing drawing, ProView view, ProVector move) {
    SIM_INJECT("ProDrawingViewMove");
    sim::DrawingView* v = sim::drawing_view(drawing, view);
    if (!v || !move || !std::isfinite(move[0]) || !std::isfinite(move[1])) return PRO_TK_BAD_INPUTS;
    // The move is relative and changes only this view's stored position. Views projected from it
    // keep their own stored coordinates.
    v->x += move[0];
    v->y += move[1];
    sim::drawing_changed(drawing);
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewRegenerate(ProDrawing drawing, ProView view) {
    SIM_INJECT("ProDrawingViewRegenerate");
    // Regeneration only confirms that the view exists; nothing is recomputed.
    return sim::drawing_view(drawing, view) ? PRO_TK_NO_ERROR : PRO_TK_BAD_INPUTS;
}

ProError ProDrawingViewDisplaySet(ProDrawing drawing, ProView view, ProDrawingViewDisplay* display) {
    SIM_INJECT("ProDrawingViewDisplaySet");
    sim::DrawingView* v = sim::drawing_view(drawing, view);
    if (!v || !display) return PRO_TK_BAD_INPUTS;
    // Style and tangent-edge setting are stored as plain ints and cast back to their enums by
    // ProDrawingViewDisplayGet.
    v->display = sim::ViewDisplay{static_cast<int>(display->style), static_cast<int>(display->tangent_edge_display)};
    sim::drawing_changed(drawing);
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewDisplayGet(ProDrawing drawing, ProView view, ProDrawingViewDisplay* display) {
    SIM_INJECT("ProDrawingViewDisplayGet");
    sim::DrawingView* v = sim::drawing_view(drawing, view);
    if (!v || !display) return PRO_TK_BAD_INPUTS;
    *display = ProDrawingViewDisplay{};
    if (v->display) {
        display->style = static_cast<ProDisplayStyle>(v->display->style);
        display->tangent_edge_display = static_cast<ProTangentedgeDisplay>(v->display->tangent);
    }
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewsCollect(ProDrawing drawing, ProView** p_views) {
    SIM_INJECT("ProDrawingViewsCollect");
    sim::Drawing* d = sim::drawing_of(drawing);
    if (!d || !p_views) return PRO_TK_BAD_INPUTS;
    std::vector<ProView> handles;
    // Only views with a positive id are listed. With none, the call returns PRO_TK_E_NOT_FOUND and
    // leaves *p_views untouched.
    for (auto& v : d->views)
        if (v.id > 0) handles.push_back(sim::view_handle(v.id));
    if (handles.empty()) return PRO_TK_E_NOT_FOUND;
    *p_views = static_cast<ProView*>(
        sim::model_array(sizeof(ProView), static_cast<int>(handles.size()), handles.data()));
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewSheetGet(ProDrawing drawing, ProView view, int* p_sheet) {
    SIM_INJECT("ProDrawingViewSheetGet");
    sim::DrawingView* v = sim::drawing_view(drawing, view);
    if (!v || !p_sheet) return PRO_TK_BAD_INPUTS;
    *p_sheet = v->sheet;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewSolidGet(ProDrawing drawing, ProView view, ProSolid* p_solid) {
    SIM_INJECT("ProDrawingViewSolidGet");
    sim::DrawingView* v = sim::drawing_view(drawing, view);
    if (!v || !p_solid) return PRO_TK_BAD_INPUTS;
    // The view names its model, and sim::drawing_solid looks it up by that name. A model it cannot
    // find gives PRO_TK_E_NOT_FOUND.
    ProMdl m = sim::drawing_solid(v->model, true);
    if (!m) return PRO_TK_E_NOT_FOUND;
    *p_solid = m;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewTypeGet(ProDrawing drawing, ProView view, ProViewType* p_type) {
    SIM_INJECT("ProDrawingViewTypeGet");
    sim::DrawingView* v = sim::drawing_view(drawing, view);
    if (!v || !p_type) return PRO_TK_BAD_INPUTS;
    static const char* const kNames[] = {"general", "projection", "auxiliary", "detail",
                                         "revolve", "copy_and_align", "of_flat_type"};
    // A word's position in kNames is the ProViewType value returned, and type words match
    // regardless of letter case.
    for (int i = 0; i < 7; ++i)
        if (sim::iequals(v->type, kNames[i])) {
            *p_type = static_cast<ProViewType>(i);
            return PRO_TK_NO_ERROR;
        }
    *p_type = PRO_VIEW_PROJECTION;  // another word: a view made from another one
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewSimplifiedGet(ProDrawing drawing, ProView view, ProSimprep* p_simprep) {
    SIM_INJECT("ProDrawingViewSimplifiedGet");
    sim::DrawingView* v = sim::drawing_view(drawing, view);
    if (!v || !p_simprep) return PRO_TK_BAD_INPUTS;
    // A simplified-rep id of zero or below means the view shows none.
    if (v->simprep <= 0) return PRO_TK_E_NOT_FOUND;
    ProMdl owner = sim::drawing_solid(v->model, true);
    if (!owner) return PRO_TK_E_NOT_FOUND;
    p_simprep->id = v->simprep;
    p_simprep->owner = owner;
    return PRO_TK_NO_ERROR;
}

ProError Pro2dExport(Pro2dExportType type, const wchar_t* file_name, ProMdl model, Pro2dExportdata export_data) {
    SIM_INJECT("Pro2dExport");
    (void)export_data;
    sim::Model* m = sim::model_of(model);
    // Only drawings export to 2-D, and the file name must not be empty.
    if (!m || m->type != sim::kDrawing || !file_name || !*file_name) return PRO_TK_BAD_INPUTS;
    const char* format = type == PRO_DWG_FILE ? "DWG" : type == PRO_DXF_FILE ? "DXF" : nullptr;
    if (!format) return PRO_TK_BAD_INPUTS;
    std::wstring name = file_name;
    // A name with a backslash or a colon is taken as a Windows path as it stands; any other name
    // is placed in the working folder.
    std::wstring win = name.find(L'\\') != std::wstring::npos || name.find(L':') != std::wstring::npos
                           ? name
                           : winsim::to_windows(sim::workdir()) + L"\\" + name;
    size_t slash = win.find_last_of(L"\\/");
    // The extension is added only when no dot follows the last separator. So a DXF export of
    // sheet1 becomes sheet1.dxf, while out.v2 keeps its name.
    if (win.find(L'.', slash == std::wstring::npos ? 0 : slash) == std::wstring::npos)
        win += type == PRO_DWG_FILE ? L".dwg" : L".dxf";
    std::string path = winsim::to_linux(win);
    std::ofstream out;
    if (!path.empty() && sim::may_write(path)) out.open(path, std::ios::binary | std::ios::trunc);
    // A path that cannot be converted, a path sim::may_write refuses, and a failed open are all
    // reported as PRO_TK_CANT_WRITE.
    if (path.empty() || !out.is_open()) {
        sim::say("file not written " + sim::esc(win));
        return PRO_TK_CANT_WRITE;
    }
    size_t views = m->drawing.views.size();
    // The file holds one line naming the format, the drawing and its number of views; export_data
    // has no effect on it.
    out << format << " export of " << sim::utf8(m->display_name()) << " views " << views << "\n";
    sim::say("file written " + sim::esc(win) + " (" + format + " of " + sim::utf8(m->display_name()) + ")");
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
