// What the drawing checks ask of a drawing: view sheet, model, type, scale
// and simplified representation, drawing scales, the current model and the
// tables, over the keys "views", "scales", "tables", "simpreps" and
// "current_model" of the drawing's content (docs/drawing-checks.md). View
// handles carry the view's id, as those of ProDrawingViewsCollect. The calls
// are weak so that another drawing area may bring its own.
#include <ProArray.h>
#include <ProDrawingScale.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

#define BW_WEAK __attribute__((weak))

namespace {

using sim::Json;

int int_of(const Json& j, const char* key, int def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : def;
}
double real_of(const Json& j, const char* key, double def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : def;
}
bool bool_of(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}
std::string text_of(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The list under `key`, made a list when it is something else.
Json& list_of(Json& c, const char* key) {
    Json& l = c[key];
    if (!l.is_array()) l = Json::array();
    return l;
}

int view_id(ProView view) { return static_cast<int>(reinterpret_cast<std::intptr_t>(view)); }

Json* view_of(ProDrawing drawing, ProView view, Json** content = nullptr) {
    Json* c = sim::drawing_content(drawing);
    if (!c || view_id(view) <= 0 || !c->contains("views") || !(*c)["views"].is_array()) return nullptr;
    for (auto& v : (*c)["views"])
        if (v.is_object() && int_of(v, "id", 0) == view_id(view)) {
            if (content) *content = c;
            return &v;
        }
    return nullptr;
}

int sheet_of(const Json& item) { return int_of(item, "sheet", 1); }

// "BOLT.PRT" -> the model in session, else retrieved: a drawing's models come
// with it when a tool asks for them.
ProMdl model_named(const std::string& shown) {
    auto dot = shown.rfind('.');
    if (dot == std::string::npos || dot == 0) return nullptr;
    int type = sim::type_of_extension(sim::lower(shown.substr(dot + 1)));
    if (type != sim::kPart && type != sim::kAssembly) return nullptr;
    std::wstring name = sim::upper_name(sim::wide(shown.substr(0, dot)));
    if (!sim::valid_model_name(name)) return nullptr;
    if (ProMdl m = sim::find_model(name, type)) return m;
    ProMdl out = nullptr;
    return sim::retrieve(name, type, &out) == PRO_TK_NO_ERROR ? out : nullptr;
}

std::string shown_name(ProMdl model) {
    sim::Model* m = sim::model_of(model);
    return m ? sim::utf8(m->display_name()) : std::string();
}

bool is_solid(ProMdl model) {
    sim::Model* m = sim::model_of(model);
    return m && (m->type == sim::kPart || m->type == sim::kAssembly);
}

Json* scale_entry(Json& c, const std::string& model, int sheet) {
    for (auto& s : list_of(c, "scales"))
        if (s.is_object() && sim::iequals(text_of(s, "model"), model) && sheet_of(s) == sheet) return &s;
    return nullptr;
}

bool sheet_ok(ProDrawing drawing, int sheet) { return sheet >= 1 && sheet <= sim::drawing_sheet_count(drawing); }

void touch(ProDrawing drawing) { sim::model_of(drawing)->modified = true; }

Json* table_of(ProDwgtable* table, Json** content = nullptr) {
    if (!table || table->type != PRO_DRAW_TABLE) return nullptr;
    Json* c = sim::drawing_content(table->owner);
    if (!c) return nullptr;
    for (auto& t : list_of(*c, "tables"))
        if (t.is_object() && int_of(t, "id", 0) == table->id) {
            if (content) *content = c;
            return &t;
        }
    return nullptr;
}

}  // namespace

extern "C" {

BW_WEAK ProError ProDrawingViewSheetGet(ProDrawing drawing, ProView view, int* p_sheet) {
    SIM_INJECT("ProDrawingViewSheetGet");
    Json* v = view_of(drawing, view);
    if (!v || !p_sheet) return PRO_TK_BAD_INPUTS;
    *p_sheet = sheet_of(*v);
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDrawingViewSolidGet(ProDrawing drawing, ProView view, ProSolid* p_solid) {
    SIM_INJECT("ProDrawingViewSolidGet");
    Json* v = view_of(drawing, view);
    if (!v || !p_solid) return PRO_TK_BAD_INPUTS;
    ProMdl m = model_named(text_of(*v, "model"));
    if (!m) return PRO_TK_E_NOT_FOUND;
    *p_solid = m;
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDrawingViewTypeGet(ProDrawing drawing, ProView view, ProViewType* p_type) {
    SIM_INJECT("ProDrawingViewTypeGet");
    Json* v = view_of(drawing, view);
    if (!v || !p_type) return PRO_TK_BAD_INPUTS;
    static const char* const kNames[] = {"general", "projection", "auxiliary", "detail",
                                         "revolve", "copy_and_align", "of_flat_type"};
    std::string type = v->contains("type") ? text_of(*v, "type") : "general";
    for (int i = 0; i < 7; ++i)
        if (sim::iequals(type, kNames[i])) {
            *p_type = static_cast<ProViewType>(i);
            return PRO_TK_NO_ERROR;
        }
    *p_type = PRO_VIEW_PROJECTION;  // another word: a view made from another one
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDrawingViewScaleGet(ProDrawing drawing, ProView view, double* p_scale) {
    SIM_INJECT("ProDrawingViewScaleGet");
    Json* c = nullptr;
    Json* v = view_of(drawing, view, &c);
    if (!v || !p_scale) return PRO_TK_BAD_INPUTS;
    double scale = real_of(*v, "scale", 1.0);
    if (!bool_of(*v, "user_scale"))
        if (Json* s = scale_entry(*c, text_of(*v, "model"), sheet_of(*v))) scale = real_of(*s, "scale", 1.0);
    *p_scale = scale;
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDrawingViewScaleSet(ProDrawing drawing, ProView view, double scale) {
    SIM_INJECT("ProDrawingViewScaleSet");
    Json* v = view_of(drawing, view);
    if (!v || !(scale > 0.0)) return PRO_TK_BAD_INPUTS;
    (*v)["scale"] = scale;
    touch(drawing);
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDrawingViewScaleIsUserdefined(ProDrawing drawing, ProView view, ProBoolean* p_user_defined) {
    SIM_INJECT("ProDrawingViewScaleIsUserdefined");
    Json* v = view_of(drawing, view);
    if (!v || !p_user_defined) return PRO_TK_BAD_INPUTS;
    *p_user_defined = bool_of(*v, "user_scale") ? PRO_B_TRUE : PRO_B_FALSE;
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDrawingViewSimplifiedGet(ProDrawing drawing, ProView view, ProSimprep* p_simprep) {
    SIM_INJECT("ProDrawingViewSimplifiedGet");
    Json* v = view_of(drawing, view);
    if (!v || !p_simprep) return PRO_TK_BAD_INPUTS;
    int id = int_of(*v, "simprep", 0);
    if (id <= 0) return PRO_TK_E_NOT_FOUND;
    ProMdl owner = model_named(text_of(*v, "model"));
    if (!owner) return PRO_TK_E_NOT_FOUND;
    p_simprep->id = id;
    p_simprep->owner = owner;
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDrawingAsmsimprepAdd(ProDrawing drawing, ProSimprep* simprep) {
    SIM_INJECT("ProDrawingAsmsimprepAdd");
    Json* c = sim::drawing_content(drawing);
    if (!c || !simprep || simprep->id <= 0 || !sim::model_of(simprep->owner)) return PRO_TK_BAD_INPUTS;
    if (sim::model_of(simprep->owner)->type != sim::kAssembly) return PRO_TK_BAD_CONTEXT;
    std::string owner = shown_name(simprep->owner);
    Json& reps = list_of(*c, "simpreps");
    for (auto& r : reps)
        if (r.is_object() && sim::iequals(text_of(r, "model"), owner) && int_of(r, "id", 0) == simprep->id)
            return PRO_TK_E_FOUND;
    reps.push_back(Json{{"model", owner}, {"id", simprep->id}});
    touch(drawing);
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDrawingScaleGet(ProDrawing drawing, ProSolid solid, int sheet, double* p_scale) {
    SIM_INJECT("ProDrawingScaleGet");
    Json* c = sim::drawing_content(drawing);
    if (!c || !is_solid(solid) || !p_scale || !sheet_ok(drawing, sheet)) return PRO_TK_BAD_INPUTS;
    Json* s = scale_entry(*c, shown_name(solid), sheet);
    *p_scale = s ? real_of(*s, "scale", 1.0) : 1.0;
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDrawingScaleSet(ProDrawing drawing, ProSolid solid, int sheet, double scale) {
    SIM_INJECT("ProDrawingScaleSet");
    Json* c = sim::drawing_content(drawing);
    if (!c || !is_solid(solid) || !sheet_ok(drawing, sheet) || !(scale > 0.0)) return PRO_TK_BAD_INPUTS;
    std::string model = shown_name(solid);
    if (Json* s = scale_entry(*c, model, sheet)) (*s)["scale"] = scale;
    else list_of(*c, "scales").push_back(Json{{"model", model}, {"sheet", sheet}, {"scale", scale}});
    touch(drawing);
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDrawingCurrentsolidSet(ProDrawing drawing, ProSolid solid) {
    SIM_INJECT("ProDrawingCurrentsolidSet");
    Json* c = sim::drawing_content(drawing);
    if (!c || !is_solid(solid)) return PRO_TK_BAD_INPUTS;
    std::string model = shown_name(solid);
    bool known = false;
    for (auto& e : list_of(*c, "models")) known = known || (e.is_string() && sim::iequals(e.get<std::string>(), model));
    for (auto& v : list_of(*c, "views")) known = known || (v.is_object() && sim::iequals(text_of(v, "model"), model));
    if (!known) return PRO_TK_E_NOT_FOUND;
    (*c)["current_model"] = model;
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDrawingTablesCollect(ProDrawing drawing, ProDwgtable** p_tables) {
    SIM_INJECT("ProDrawingTablesCollect");
    Json* c = sim::drawing_content(drawing);
    if (!c || !p_tables) return PRO_TK_BAD_INPUTS;
    std::vector<ProDwgtable> tables;
    for (auto& t : list_of(*c, "tables"))
        if (t.is_object() && int_of(t, "id", 0) > 0) tables.push_back(ProDwgtable{PRO_DRAW_TABLE, int_of(t, "id", 0), drawing});
    if (tables.empty()) return PRO_TK_E_NOT_FOUND;
    *p_tables = static_cast<ProDwgtable*>(
        sim::model_array(sizeof(ProDwgtable), static_cast<int>(tables.size()), tables.data()));
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDwgtableIsFromFormat(ProDwgtable* table, ProBoolean* p_from_format) {
    SIM_INJECT("ProDwgtableIsFromFormat");
    Json* t = table_of(table);
    if (!t || !p_from_format) return PRO_TK_BAD_INPUTS;
    *p_from_format = bool_of(*t, "from_format") ? PRO_B_TRUE : PRO_B_FALSE;
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDwgtableSegSheetGet(ProDwgtable* table, int segment, int* p_sheet) {
    SIM_INJECT("ProDwgtableSegSheetGet");
    Json* t = table_of(table);
    // Tables of this host have one segment.
    if (!t || !p_sheet || segment < -1 || segment > 0) return PRO_TK_BAD_INPUTS;
    *p_sheet = sheet_of(*t);
    return PRO_TK_NO_ERROR;
}

BW_WEAK ProError ProDwgtableDelete(ProDwgtable* table, int repaint) {
    SIM_INJECT("ProDwgtableDelete");
    (void)repaint;
    Json* c = nullptr;
    if (!table_of(table, &c)) return PRO_TK_BAD_INPUTS;
    Json& tables = (*c)["tables"];
    for (size_t i = 0; i < tables.size(); ++i)
        if (tables[i].is_object() && int_of(tables[i], "id", 0) == table->id) {
            tables.erase(i);
            break;
        }
    touch(table->owner);
    return PRO_TK_NO_ERROR;
}

}  // extern "C"

namespace {

// show drawing-state [NAME.DRW]: the drawing's current model and the
// simplified representations added to it.
void show_drawing_state(const std::vector<std::string>& args) {
    if (args.size() > 1) sim::trail_error("show drawing-state takes at most one drawing name");
    ProMdl h = nullptr;
    if (args.empty()) {
        h = sim::current_model();
    } else {
        std::string base = args[0];
        auto dot = base.rfind('.');
        if (dot != std::string::npos) base = base.substr(0, dot);
        h = sim::find_model(sim::upper_name(sim::wide(base)), sim::kDrawing);
    }
    Json* c = sim::drawing_content(h);
    if (!c) {
        sim::say("drawing-state: no drawing");
        return;
    }
    std::string current = text_of(*c, "current_model");
    std::string line = "drawing-state " + shown_name(h) + " current-model " + (current.empty() ? "none" : current) +
                       " simpreps";
    int n = 0;
    for (auto& r : list_of(*c, "simpreps"))
        if (r.is_object()) line += " " + text_of(r, "model") + ":" + std::to_string(int_of(r, "id", 0)), ++n;
    if (n == 0) line += " none";
    sim::say(line);
}

sim::ShowRegistrar show_drawing_state_topic("drawing-state", show_drawing_state);

}  // namespace
