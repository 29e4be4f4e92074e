// Drawing views: general and projected views kept in the drawing's "views"
// list, their outlines computed from the model's outline box, the model's
// outline and view turn, format hiding, the 2-D export and the
// `show drawing-views` topic (docs/drawing-views.md).
#include <ProArray.h>
#include <ProDrawingView.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"
#include "winsim.h"

namespace {

using Mat3 = std::array<std::array<double, 3>, 3>;
using sim::Json;

Mat3 identity3() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

Mat3 multiply(const Mat3& a, const Mat3& b) {
    Mat3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
}

// Turn about a screen axis (0 X, 1 Y, 2 Z) for row vectors; values next to
// 0 or 1 are snapped so that quarter turns stay exact.
Mat3 turn(int axis, double degrees) {
    double rad = degrees * M_PI / 180.0;
    double c = std::cos(rad), s = std::sin(rad);
    auto snap = [](double v) { return std::fabs(v) < 1e-12 ? 0.0 : std::fabs(std::fabs(v) - 1) < 1e-12 ? std::copysign(1.0, v) : v; };
    Mat3 r = identity3();
    int p = (axis + 1) % 3, q = (axis + 2) % 3;
    r[p][p] = snap(c);
    r[p][q] = snap(s);
    r[q][p] = snap(-s);
    r[q][q] = snap(c);
    return r;
}

int int_of(const Json& j, const char* key, int def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : def;
}
double real_of(const Json& j, const char* key, double def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : def;
}
std::string text_of(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Json& views_of(Json& c) {
    Json& v = c["views"];
    if (!v.is_array()) v = Json::array();
    return v;
}

int view_id(ProView view) { return static_cast<int>(reinterpret_cast<intptr_t>(view)); }
ProView view_handle(int id) { return reinterpret_cast<ProView>(static_cast<intptr_t>(id)); }

Json* find_view(Json& c, int id) {
    if (id <= 0) return nullptr;
    for (auto& v : views_of(c))
        if (v.is_object() && int_of(v, "id", 0) == id) return &v;
    return nullptr;
}

// The drawing and the view a call names; nullptr when either is unknown.
Json* view_of(ProDrawing drawing, ProView view, Json** content = nullptr) {
    Json* c = sim::drawing_content(drawing);
    if (!c) return nullptr;
    if (content) *content = c;
    return find_view(*c, view_id(view));
}

int next_id(const Json& c) {
    int top = 0;
    for (const char* key : {"tables", "views"}) {
        auto it = c.find(key);
        if (it == c.end() || !it->is_array()) continue;
        for (auto& e : *it)
            if (e.is_object()) top = std::max(top, int_of(e, "id", 0));
    }
    return top + 1;
}

// A solid's outline box: the model file's "outline" key, else a default box.
std::array<std::array<double, 3>, 2> solid_outline(const sim::Model& m) {
    std::array<std::array<double, 3>, 2> box = {{{0, 0, 0}, {100, 60, 20}}};
    auto it = m.extra.find("outline");
    if (it == m.extra.end() || !it->is_array() || it->size() != 2) return box;
    std::array<std::array<double, 3>, 2> read{};
    for (int i = 0; i < 2; ++i) {
        const Json& p = (*it)[i];
        if (!p.is_array() || p.size() != 3) return box;
        for (int k = 0; k < 3; ++k) {
            if (!p[k].is_number()) return box;
            read[i][k] = p[k].get<double>();
        }
    }
    return read;
}

sim::Model* model_by_display_name(const std::string& display) {
    size_t dot = display.rfind('.');
    if (dot == std::string::npos) return nullptr;
    int type = sim::type_of_extension(display.substr(dot + 1));
    return sim::model_of(sim::find_model(sim::wide(display.substr(0, dot)), type));
}

Mat3 matrix_of(const Json& v) {
    Mat3 r = identity3();
    auto it = v.find("orientation");
    if (it == v.end() || !it->is_array() || it->size() != 9) return r;
    for (int i = 0; i < 9; ++i)
        if ((*it)[i].is_number()) r[i / 3][i % 3] = (*it)[i].get<double>();
    return r;
}

Json matrix_json(const Mat3& r) {
    Json a = Json::array();
    for (int i = 0; i < 9; ++i) a.push_back(r[i / 3][i % 3]);
    return a;
}

// A projected view looks at its parent's model from the side it lies on.
Mat3 orientation(Json& c, const Json& v, int depth = 0) {
    if (text_of(v, "type") != "projection") return matrix_of(v);
    Json* parent = depth < 64 ? find_view(c, int_of(v, "parent", 0)) : nullptr;
    Mat3 base = parent ? orientation(c, *parent, depth + 1) : identity3();
    std::string dir = text_of(v, "direction");
    if (dir == "below") return multiply(base, turn(0, 90));
    if (dir == "above") return multiply(base, turn(0, -90));
    if (dir == "left") return multiply(base, turn(1, 90));
    if (dir == "right") return multiply(base, turn(1, -90));
    return base;
}

struct Outline {
    double x0, y0, x1, y1;
};

Outline outline_of(Json& c, const Json& v) {
    double x = real_of(v, "x", 0), y = real_of(v, "y", 0), scale = real_of(v, "scale", 1);
    sim::Model* m = model_by_display_name(text_of(v, "model"));
    auto box = m ? solid_outline(*m) : std::array<std::array<double, 3>, 2>{{{0, 0, 0}, {0, 0, 0}}};
    Mat3 r = orientation(c, v);
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (int corner = 0; corner < 8; ++corner) {
        double p[3] = {box[corner & 1][0], box[(corner >> 1) & 1][1], box[(corner >> 2) & 1][2]};
        for (int j = 0; j < 2; ++j) {
            double s = p[0] * r[0][j] + p[1] * r[1][j] + p[2] * r[2][j];
            lo[j] = std::min(lo[j], s);
            hi[j] = std::max(hi[j], s);
        }
    }
    double w = (hi[0] - lo[0]) * scale / 2, h = (hi[1] - lo[1]) * scale / 2;
    return {x - w, y - h, x + w, y + h};
}

void add_model(Json& c, const std::string& display) {
    Json& models = c["models"];
    if (!models.is_array()) models = Json::array();
    for (auto& e : models)
        if (e.is_string() && sim::iequals(e.get<std::string>(), display)) return;
    models.push_back(display);
}

// Three decimals, trailing zeros cut; a negative zero reads as 0.
std::string number_text(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
        bool dot = s.back() == '.';
        s.pop_back();
        if (dot) break;
    }
    return s == "-0" ? "0" : s;
}

ProError window_of(ProMdl model, ProView view, sim::Window** out) {
    if (view || !sim::model_of(model)) return PRO_TK_BAD_INPUTS;
    sim::Window* cur = sim::current_window();
    if (cur && cur->model == model) {
        *out = cur;
        return PRO_TK_NO_ERROR;
    }
    for (auto& w : sim::windows())
        if (w.model == model) {
            *out = &w;
            return PRO_TK_NO_ERROR;
        }
    return PRO_TK_E_NOT_FOUND;
}

// drawing-views [NAME.DRW]: one line per view of the drawing in the current
// window (or the one named).
sim::ShowRegistrar show_views("drawing-views", [](const std::vector<std::string>& a) {
    if (a.size() > 1) sim::trail_error("show drawing-views takes at most a drawing name");
    ProMdl d = nullptr;
    if (a.empty()) {
        sim::Window* w = sim::current_window();
        d = w ? w->model : nullptr;
        if (!sim::drawing_content(d)) {
            sim::say("drawing-views: no drawing shown");
            return;
        }
    } else {
        std::string name = a[0];
        size_t dot = name.rfind('.');
        if (dot != std::string::npos) name = name.substr(0, dot);
        d = sim::find_model(sim::upper_name(sim::wide(name)), sim::kDrawing);
        if (!d) {
            sim::say("drawing-views " + a[0] + " not in session");
            return;
        }
    }
    Json& c = *sim::drawing_content(d);
    int hidden = 0;
    for (auto& s : c["sheets"])
        if (s.is_object() && s.value("format_hidden", false)) ++hidden;
    Json& views = views_of(c);
    sim::say("drawing-views " + sim::utf8(sim::model_of(d)->display_name()) + " count " +
             std::to_string(views.size()) + " formats-hidden " + std::to_string(hidden));
    for (auto& v : views) {
        if (!v.is_object()) continue;
        std::string line = "dview " + std::to_string(int_of(v, "id", 0)) + " ";
        std::string type = text_of(v, "type");
        if (type == "projection")
            line += "projection of " + std::to_string(int_of(v, "parent", 0)) + " " + text_of(v, "direction");
        else
            line += type.empty() ? "general" : type;
        Outline o = outline_of(c, v);
        line += " at " + number_text(real_of(v, "x", 0)) + " " + number_text(real_of(v, "y", 0)) + " outline " +
                number_text(o.x0) + " " + number_text(o.y0) + " " + number_text(o.x1) + " " + number_text(o.y1);
        auto disp = v.find("display");
        if (disp != v.end() && disp->is_object())
            line += " display " + std::to_string(int_of(*disp, "style", 0)) + "/" +
                    std::to_string(int_of(*disp, "tangent", 0));
        else
            line += " display default";
        Mat3 r = orientation(c, v);
        line += " orientation";
        for (int i = 0; i < 3; ++i) {
            if (i) line += " |";
            for (int j = 0; j < 3; ++j) line += " " + number_text(r[i][j]);
        }
        sim::say(line);
    }
});

}  // namespace

extern "C" {

ProError ProSolidOutlineGet(ProSolid solid, ProPoint3d outline[2]) {
    SIM_INJECT("ProSolidOutlineGet");
    sim::Model* m = sim::model_of(solid);
    if (!m || !outline || (m->type != sim::kPart && m->type != sim::kAssembly)) return PRO_TK_BAD_INPUTS;
    auto box = solid_outline(*m);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k) outline[i][k] = box[i][k];
    return PRO_TK_NO_ERROR;
}

ProError ProViewRotate(ProMdl model, ProView view, ProViewRotateOptions axis, double angle) {
    SIM_INJECT("ProViewRotate");
    int a = static_cast<int>(axis) - 101;
    if (a < 0 || a > 2 || !std::isfinite(angle)) return PRO_TK_BAD_INPUTS;
    sim::Window* w = nullptr;
    if (ProError st = window_of(model, view, &w); st != PRO_TK_NO_ERROR) return st;
    Mat3 r = turn(a, angle);
    sim::Matrix m = w->view;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += w->view[i][k] * r[k][j];
            m[i][j] = s;
        }
    w->view = m;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingSheetFormatHide(ProDrawing drawing, int sheet) {
    SIM_INJECT("ProDrawingSheetFormatHide");
    Json* c = sim::drawing_content(drawing);
    if (!c) return PRO_TK_BAD_INPUTS;
    Json& sheets = (*c)["sheets"];
    int n = static_cast<int>(sheets.size());
    if (sheet != -1 && (sheet < 1 || sheet > n)) return PRO_TK_BAD_INPUTS;
    for (int i = 0; i < n; ++i)
        if (sheet == -1 || sheet == i + 1) sheets[i]["format_hidden"] = true;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingGeneralviewCreate(ProDrawing drawing, ProSolid solid, int sheet, ProBoolean exploded,
                                     ProPoint3d position, double scale, ProMatrix orientation_matrix,
                                     ProView* p_view) {
    SIM_INJECT("ProDrawingGeneralviewCreate");
    Json* c = sim::drawing_content(drawing);
    if (!c || !position || !orientation_matrix || !p_view || !(scale > 0) || !std::isfinite(scale))
        return PRO_TK_BAD_INPUTS;
    if (sheet < 1 || sheet > static_cast<int>((*c)["sheets"].size())) return PRO_TK_CRE_VIEW_BAD_SHEET;
    sim::Model* m = sim::model_of(solid);
    if (!m || (m->type != sim::kPart && m->type != sim::kAssembly)) return PRO_TK_CRE_VIEW_BAD_MODEL;
    if (exploded && m->type == sim::kPart) return PRO_TK_CRE_VIEW_BAD_EXPLODE;
    Mat3 r{};
    for (int i = 0; i < 3; ++i) {
        double len = 0;
        for (int j = 0; j < 3; ++j) {
            r[i][j] = orientation_matrix[i][j];
            if (!std::isfinite(r[i][j])) return PRO_TK_BAD_INPUTS;
            len += r[i][j] * r[i][j];
        }
        if (len < 1e-12) return PRO_TK_BAD_INPUTS;
    }
    if (!std::isfinite(position[0]) || !std::isfinite(position[1])) return PRO_TK_BAD_INPUTS;
    std::string display = sim::utf8(m->display_name());
    int id = next_id(*c);
    Json v = {{"id", id},         {"type", "general"}, {"sheet", sheet},         {"model", display},
              {"scale", scale},   {"x", position[0]},  {"y", position[1]},       {"orientation", matrix_json(r)}};
    if (exploded) v["exploded"] = true;
    views_of(*c).push_back(std::move(v));
    add_model(*c, display);
    sim::model_of(drawing)->modified = true;
    *p_view = view_handle(id);
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingProjectedviewCreate(ProDrawing drawing, ProView parent, ProBoolean exploded, ProPoint3d position,
                                       ProView* p_view) {
    SIM_INJECT("ProDrawingProjectedviewCreate");
    Json* c = nullptr;
    Json* p = view_of(drawing, parent, &c);
    if (!p) return c ? PRO_TK_CRE_VIEW_BAD_PARENT : PRO_TK_BAD_INPUTS;
    if (!position || !p_view || !std::isfinite(position[0]) || !std::isfinite(position[1])) return PRO_TK_BAD_INPUTS;
    double px = real_of(*p, "x", 0), py = real_of(*p, "y", 0);
    double dx = position[0] - px, dy = position[1] - py;
    if (dx == 0 && dy == 0) return PRO_TK_BAD_INPUTS;
    std::string dir = std::fabs(dx) >= std::fabs(dy) ? (dx > 0 ? "right" : "left") : (dy > 0 ? "above" : "below");
    bool horizontal = dir == "right" || dir == "left";
    int id = next_id(*c);
    Json v = {{"id", id},
              {"type", "projection"},
              {"sheet", int_of(*p, "sheet", 1)},
              {"model", text_of(*p, "model")},
              {"scale", real_of(*p, "scale", 1)},
              {"x", horizontal ? position[0] : px},
              {"y", horizontal ? py : position[1]},
              {"parent", int_of(*p, "id", 0)},
              {"direction", dir}};
    if (exploded) v["exploded"] = true;
    views_of(*c).push_back(std::move(v));
    sim::model_of(drawing)->modified = true;
    *p_view = view_handle(id);
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewOrientationFromAngleSet(ProDrawing drawing, ProView view, const wchar_t* reference,
                                               int rotation_type, double angle) {
    SIM_INJECT("ProDrawingViewOrientationFromAngleSet");
    (void)rotation_type;
    Json* v = view_of(drawing, view);
    if (!v || !reference || !std::isfinite(angle)) return PRO_TK_BAD_INPUTS;
    if (text_of(*v, "type") == "projection") return PRO_TK_BAD_CONTEXT;
    std::wstring ref = reference;
    int axis = ref == L"Horizontal" ? 0 : ref == L"Vertical" ? 1 : ref == L"Normal" ? 2 : -1;
    if (axis < 0) return PRO_TK_BAD_INPUTS;
    (*v)["orientation"] = matrix_json(multiply(matrix_of(*v), turn(axis, angle)));
    sim::model_of(drawing)->modified = true;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewTransformGet(ProDrawing drawing, ProView view, ProBoolean view_to_drawing,
                                    ProMatrix transform) {
    SIM_INJECT("ProDrawingViewTransformGet");
    Json* c = nullptr;
    Json* v = view_of(drawing, view, &c);
    if (!v || !transform) return PRO_TK_BAD_INPUTS;
    if (!view_to_drawing) return PRO_TK_BAD_CONTEXT;  // only this direction is asked for
    Mat3 r = orientation(*c, *v);
    double scale = real_of(*v, "scale", 1);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) transform[i][j] = r[i][j] * scale;
        transform[i][3] = 0;
    }
    transform[3][0] = real_of(*v, "x", 0);
    transform[3][1] = real_of(*v, "y", 0);
    transform[3][2] = 0;
    transform[3][3] = 1;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewOutlineGet(ProDrawing drawing, ProView view, ProPoint3d outline[2]) {
    SIM_INJECT("ProDrawingViewOutlineGet");
    Json* c = nullptr;
    Json* v = view_of(drawing, view, &c);
    if (!v || !outline) return PRO_TK_BAD_INPUTS;
    Outline o = outline_of(*c, *v);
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
    Json* v = view_of(drawing, view);
    if (!v || !move || !std::isfinite(move[0]) || !std::isfinite(move[1])) return PRO_TK_BAD_INPUTS;
    (*v)["x"] = real_of(*v, "x", 0) + move[0];
    (*v)["y"] = real_of(*v, "y", 0) + move[1];
    sim::model_of(drawing)->modified = true;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewRegenerate(ProDrawing drawing, ProView view) {
    SIM_INJECT("ProDrawingViewRegenerate");
    return view_of(drawing, view) ? PRO_TK_NO_ERROR : PRO_TK_BAD_INPUTS;
}

ProError ProDrawingViewDisplaySet(ProDrawing drawing, ProView view, ProDrawingViewDisplay* display) {
    SIM_INJECT("ProDrawingViewDisplaySet");
    Json* v = view_of(drawing, view);
    if (!v || !display) return PRO_TK_BAD_INPUTS;
    (*v)["display"] = {{"style", static_cast<int>(display->style)},
                       {"tangent", static_cast<int>(display->tangent_edge_display)}};
    sim::model_of(drawing)->modified = true;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingViewDisplayGet(ProDrawing drawing, ProView view, ProDrawingViewDisplay* display) {
    SIM_INJECT("ProDrawingViewDisplayGet");
    Json* v = view_of(drawing, view);
    if (!v || !display) return PRO_TK_BAD_INPUTS;
    *display = ProDrawingViewDisplay{};
    auto it = v->find("display");
    if (it != v->end() && it->is_object()) {
        display->style = static_cast<ProDisplayStyle>(int_of(*it, "style", 0));
        display->tangent_edge_display = static_cast<ProTangentedgeDisplay>(int_of(*it, "tangent", 0));
    }
    return PRO_TK_NO_ERROR;
}

// Weak: other drawing areas may bring the same calls; one definition wins.
__attribute__((weak)) ProError ProDrawingViewsCollect(ProDrawing drawing, ProView** p_views) {
    SIM_INJECT("ProDrawingViewsCollect");
    Json* c = sim::drawing_content(drawing);
    if (!c || !p_views) return PRO_TK_BAD_INPUTS;
    std::vector<ProView> handles;
    for (auto& v : views_of(*c))
        if (v.is_object() && int_of(v, "id", 0) > 0) handles.push_back(view_handle(int_of(v, "id", 0)));
    if (handles.empty()) return PRO_TK_E_NOT_FOUND;
    *p_views = static_cast<ProView*>(
        sim::model_array(sizeof(ProView), static_cast<int>(handles.size()), handles.data()));
    return PRO_TK_NO_ERROR;
}

__attribute__((weak)) ProError Pro2dExport(Pro2dExportType type, const wchar_t* file_name, ProMdl model,
                                           Pro2dExportdata export_data) {
    SIM_INJECT("Pro2dExport");
    (void)export_data;
    sim::Model* m = sim::model_of(model);
    if (!m || m->type != sim::kDrawing || !file_name || !*file_name) return PRO_TK_BAD_INPUTS;
    const char* format = type == PRO_DWG_FILE ? "DWG" : type == PRO_DXF_FILE ? "DXF" : nullptr;
    if (!format) return PRO_TK_BAD_INPUTS;
    std::wstring name = file_name;
    std::wstring win = name.find(L'\\') != std::wstring::npos || name.find(L':') != std::wstring::npos
                           ? name
                           : winsim::to_windows(sim::workdir()) + L"\\" + name;
    size_t slash = win.find_last_of(L"\\/");
    if (win.find(L'.', slash == std::wstring::npos ? 0 : slash) == std::wstring::npos)
        win += type == PRO_DWG_FILE ? L".dwg" : L".dxf";
    std::string path = winsim::to_linux(win);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (path.empty() || !out) {
        sim::say("file not written " + sim::utf8(win));
        return PRO_TK_CANT_WRITE;
    }
    Json* c = sim::drawing_content(model);
    size_t views = c ? views_of(*c).size() : 0;
    out << format << " export of " << sim::utf8(m->display_name()) << " views " << views << "\n";
    sim::say("file written " + sim::utf8(win) + " (" + format + " of " + sim::utf8(m->display_name()) + ")");
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
