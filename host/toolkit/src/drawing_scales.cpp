// Drawing scales: a model's scale on a sheet and the scale of a view, over
// the records of the drawing layer (sim/drawing.h, docs/drawing-checks.md).
#include <ProDrawingScale.h>

#include <cmath>
#include <string>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

namespace {

// The part's or assembly's name as the drawing keeps it; "" for another model.
std::string solid_name(ProMdl solid) {
    sim::Model* m = sim::model_of(solid);
    return m && (m->type == sim::kPart || m->type == sim::kAssembly) ? sim::utf8(m->display_name()) : std::string();
}

// A scale is a finite number above 0: an infinite one shows nothing and
// could not be kept in the drawing's file.
bool scale_taken(double scale) { return std::isfinite(scale) && scale > 0.0; }

}  // namespace

extern "C" {

ProError ProDrawingViewScaleGet(ProDrawing drawing, ProView view, double* p_scale) {
    SIM_INJECT("ProDrawingViewScaleGet");
    sim::Drawing* d = nullptr;
    sim::DrawingView* v = sim::drawing_view(drawing, view, &d);
    if (!v || !p_scale) return PRO_TK_BAD_INPUTS;
    *p_scale = sim::view_scale(*d, *v);
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewScaleSet(ProDrawing drawing, ProView view, double scale) {
    SIM_INJECT("ProDrawingViewScaleSet");
    sim::DrawingView* v = sim::drawing_view(drawing, view);
    if (!v || !scale_taken(scale)) return PRO_TK_BAD_INPUTS;
    v->scale = scale;
    sim::drawing_changed(drawing);
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewScaleIsUserdefined(ProDrawing drawing, ProView view, ProBoolean* p_user_defined) {
    SIM_INJECT("ProDrawingViewScaleIsUserdefined");
    sim::DrawingView* v = sim::drawing_view(drawing, view);
    if (!v || !p_user_defined) return PRO_TK_BAD_INPUTS;
    *p_user_defined = v->user_scale ? PRO_B_TRUE : PRO_B_FALSE;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingScaleGet(ProDrawing drawing, ProSolid solid, int sheet, double* p_scale) {
    SIM_INJECT("ProDrawingScaleGet");
    sim::Drawing* d = sim::drawing_of(drawing);
    std::string model = solid_name(solid);
    if (!d || model.empty() || !p_scale || !sim::sheet_exists(*d, sheet)) return PRO_TK_BAD_INPUTS;
    sim::DrawingScale* s = sim::find_scale(*d, model, sheet);
    *p_scale = s ? s->scale : 1.0;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingScaleSet(ProDrawing drawing, ProSolid solid, int sheet, double scale) {
    SIM_INJECT("ProDrawingScaleSet");
    sim::Drawing* d = sim::drawing_of(drawing);
    std::string model = solid_name(solid);
    if (!d || model.empty() || !sim::sheet_exists(*d, sheet) || !scale_taken(scale)) return PRO_TK_BAD_INPUTS;
    if (sim::DrawingScale* s = sim::find_scale(*d, model, sheet)) s->scale = scale;
    else d->scales.push_back({model, sheet, scale, sim::Json::object()});
    sim::drawing_changed(drawing);
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
