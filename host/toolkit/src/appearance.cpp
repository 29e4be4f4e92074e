// Appearances of whole models and of single surfaces, the `show appearance`
// topic and the playing of the clear-all-appearances trail macro.
//
// A record is kept with the item it belongs to, under the key "appearance"
// (twelve numbers): in the model's top-level keys for the model itself and
// in the surface's own keys for a surface, so it is read from and written
// to the model file like any other key.
#include <ProAppearance.h>
#include <ProCore.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "sim/host.h"
#include "sim/model.h"

namespace {

const char* const kKey = "appearance";

// The host's look of a model nobody coloured: light grey, opaque.
const ProSurfaceAppearanceProps kDefault = {0.6, 0.9, 0.6, 0.6, 0.0, {0.8, 0.8, 0.8}, {1.0, 1.0, 1.0}, 0.3};

// The view-gallery macro that clears every appearance of the current window.
const wchar_t* const kClearMacro =
    L"~ Select `main_dlg_cur` `ProCmdViewGallery.view`; ~ Select `main_dlg_cur` "
    L"`ProCmdViewGallery_layoutph.palette_holder.clearAppearance`; ~ Close `main_dlg_cur`  "
    L"`ProCmdViewGallery_layoutph.palette_holder.clearAppearance`; ~ Activate `main_dlg_cur` "
    L"`clearAllAppearance`;~ Close `main_dlg_cur`  `ProCmdViewGallery_layoutph.palette_holder.clearAppearance`; ~ "
    L"Close `main_dlg_cur` `ProCmdViewGallery.view`; ~ FocusIn `UI Message Dialog` `yes`;~ Activate `UI Message "
    L"Dialog` `yes`;";

void to_record(const ProSurfaceAppearanceProps& p, sim::Json& out) {
    out = sim::Json::array({p.ambient, p.diffuse, p.highlite, p.shininess, p.transparency, p.color_rgb[0],
                            p.color_rgb[1], p.color_rgb[2], p.highlight_color[0], p.highlight_color[1],
                            p.highlight_color[2], p.reflection});
}

// A stored record: twelve numbers; anything else counts as none.
bool from_record(const sim::Json& extra, ProSurfaceAppearanceProps* p) {
    if (!extra.is_object() || !extra.contains(kKey)) return false;
    const sim::Json& r = extra[kKey];
    if (!r.is_array() || r.size() != 12) return false;
    double v[12];
    for (size_t i = 0; i < 12; ++i) {
        if (!r[i].is_number()) return false;
        v[i] = r[i].get<double>();
    }
    *p = {v[0], v[1], v[2], v[3], v[4], {v[5], v[6], v[7]}, {v[8], v[9], v[10]}, v[11]};
    return true;
}

void erase_record(sim::Json& extra) {
    if (extra.is_object()) extra.erase(kKey);
}

sim::Surface* surface_of(sim::Model* m, int id) {
    for (auto& s : m->surfaces)
        if (s.id == id) return &s;
    return nullptr;
}

// The keys an item's record lives in; nullptr for an item without appearance.
sim::Json* extra_of(const ProModelitem* item, sim::Model** model) {
    sim::Model* m = item ? sim::model_of(item->owner) : nullptr;
    if (!m) return nullptr;
    *model = m;
    if (item->type == PRO_SURFACE) {
        sim::Surface* s = surface_of(m, item->id);
        return s ? &s->extra : nullptr;
    }
    if ((item->type == PRO_PART || item->type == PRO_ASSEMBLY) && static_cast<int>(item->type) == m->type)
        return &m->extra;
    return nullptr;
}

// Every appearance of the model and of the models below it, once each.
void clear_tree(ProMdl model, std::unordered_set<ProMdl>& done) {
    if (!done.insert(model).second) return;
    sim::Model* m = sim::model_of(model);
    if (!m) return;
    erase_record(m->extra);
    for (auto& s : m->surfaces) erase_record(s.extra);
    ProMdl root = sim::component_root(model);
    if (root && root != model) clear_tree(root, done);
    sim::Model* r = sim::model_of(root ? root : model);
    if (!r) return;
    std::vector<ProMdl> comps;
    for (auto& f : r->features)
        if (f.is_component() && f.comp) comps.push_back(f.comp);
    for (ProMdl c : comps) clear_tree(c, done);
}

}  // namespace

namespace sim {

// The clear macro, played after the command that queued it returned: it
// clears the model of the current window and every model below it.
MacroPlayerRegistrar clear_macro_player([](const std::wstring& text) {
    if (text != kClearMacro) return false;
    ProMdl top = current_model();
    Model* m = model_of(top);
    if (!m) {
        say("macro played: no model to clear");
        return true;
    }
    std::unordered_set<ProMdl> done;
    clear_tree(top, done);
    say("macro played: appearances of " + utf8(m->display_name()) + " cleared");
    return true;
});

}  // namespace sim

namespace {

ProError appearance_get(ProModelitem* item, int side, ProSurfaceAppearanceProps* p_props) {
    sim::Model* m = nullptr;
    sim::Json* extra = extra_of(item, &m);
    if (!extra || side != 0 || !p_props) return PRO_TK_BAD_INPUTS;
    if (from_record(*extra, p_props)) return PRO_TK_NO_ERROR;
    if (item->type == PRO_SURFACE && from_record(m->extra, p_props)) return PRO_TK_NO_ERROR;
    *p_props = kDefault;
    return PRO_TK_NO_ERROR;
}

// Colours lie within 0-1; every other value must at least be a number a
// model file can keep.
bool record_taken(const ProSurfaceAppearanceProps& p) {
    const double values[] = {p.ambient, p.diffuse, p.highlite, p.shininess, p.transparency, p.reflection};
    for (double v : values)
        if (!std::isfinite(v)) return false;
    for (int i = 0; i < 3; ++i)
        if (!(p.color_rgb[i] >= 0.0 && p.color_rgb[i] <= 1.0) ||
            !(p.highlight_color[i] >= 0.0 && p.highlight_color[i] <= 1.0))
            return false;
    return true;
}

ProError appearance_set(ProModelitem* item, int side, ProSurfaceAppearanceProps* p_props) {
    sim::Model* m = nullptr;
    sim::Json* extra = extra_of(item, &m);
    if (!extra || side != 0) return PRO_TK_BAD_INPUTS;
    if (!p_props) {
        erase_record(*extra);
        return PRO_TK_NO_ERROR;
    }
    if (!record_taken(*p_props)) return PRO_TK_BAD_INPUTS;
    if (!extra->is_object()) *extra = sim::Json::object();
    to_record(*p_props, (*extra)[kKey]);
    return PRO_TK_NO_ERROR;
}

std::string fmt(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

std::string record_text(const ProSurfaceAppearanceProps& p) {
    return "ambient " + fmt(p.ambient) + " diffuse " + fmt(p.diffuse) + " highlight " + fmt(p.highlite) +
           " shininess " + fmt(p.shininess) + " transparency " + fmt(p.transparency) + " colour " +
           fmt(p.color_rgb[0]) + " " + fmt(p.color_rgb[1]) + " " + fmt(p.color_rgb[2]) + " highlight-colour " +
           fmt(p.highlight_color[0]) + " " + fmt(p.highlight_color[1]) + " " + fmt(p.highlight_color[2]) +
           " reflection " + fmt(p.reflection);
}

sim::ShowRegistrar show_appearance("appearance", [](const std::vector<std::string>& a) {
    if (a.size() > 1) sim::trail_error("show appearance takes at most one model, e.g. BOLT.PRT");
    ProMdl h = sim::current_model();
    if (!a.empty()) {
        auto dot = a[0].rfind('.');
        int type = dot == std::string::npos ? 0 : sim::type_of_extension(a[0].substr(dot + 1));
        if (!type) sim::trail_error("show appearance: '" + a[0] + "' is not NAME.EXT");
        h = sim::find_model(sim::wide(a[0].substr(0, dot)), type);
    }
    sim::Model* m = sim::model_of(h);
    if (!m) {
        sim::say("appearance: no such model in session");
        return;
    }
    ProSurfaceAppearanceProps p;
    std::string head = "appearance " + sim::utf8(m->display_name()) + " ";
    sim::say(head + (from_record(m->extra, &p) ? record_text(p) : "none"));
    for (auto& s : m->surfaces)
        if (from_record(s.extra, &p)) sim::say("  surface " + std::to_string(s.id) + " " + record_text(p));
});

}  // namespace

extern "C" {

#if PRO_TK_LEVEL >= 509
ProError ProSurfaceSideAppearancepropsGet(ProModelitem* item, int side, ProSurfaceAppearanceProps* p_props) {
    SIM_INJECT("ProSurfaceSideAppearancepropsGet");
    return appearance_get(item, side, p_props);
}

ProError ProSurfaceSideAppearancepropsSet(ProModelitem* item, int side, ProSurfaceAppearanceProps* p_props) {
    SIM_INJECT("ProSurfaceSideAppearancepropsSet");
    return appearance_set(item, side, p_props);
}
#endif

ProError ProSurfaceAppearancepropsGet(ProModelitem* item, ProSurfaceAppearanceProps* p_props) {
    SIM_INJECT("ProSurfaceAppearancepropsGet");
    return appearance_get(item, 0, p_props);
}

ProError ProSurfaceAppearancepropsSet(ProModelitem* item, ProSurfaceAppearanceProps* p_props) {
    SIM_INJECT("ProSurfaceAppearancepropsSet");
    return appearance_set(item, 0, p_props);
}

}  // extern "C"
