// Items named by readable paths, selection filters, the selection buffer and
// the toolkit arrays the model layer hands out.
#include <ProArray.h>

#include <cstring>
#include <map>

#include "sim/host.h"
#include "sim/model.h"

namespace sim {

namespace {

// Item kinds keyed by the word before the colon in an item's last step. A function-local static is
// built on first use, so the Builtins object below can register into it during static
// initialisation, whatever order the translation units start in.
std::map<std::string, ItemKindFn>& kinds() {
    static std::map<std::string, ItemKindFn> k;
    return k;
}

// Accepts only 1 to 9 decimal digits, so std::stoi cannot overflow, and signs, spaces and empty
// text fail. The value is stored before the sign test: "0" writes 0 and returns false, and "012"
// gives 12.
bool parse_positive(const std::string& s, int* out) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    *out = std::stoi(s);
    return *out > 0;
}

// One component step below `owner`: "NAME", "NAME.EXT", "NAME#N" or "@ID".
const Feature* component_step(const Model& owner, const std::string& step, std::string* why) {
    // Each failure below writes *why and returns null, which resolve_item passes straight back;
    // `where` is the owner's display name, e.g. SUB.ASM, used in those messages.
    std::string where = utf8(owner.display_name());
    if (step.empty()) {
        *why = "empty step after " + where;
        return nullptr;
    }
    // An "@ID" step takes the feature by identifier and requires it to be a component, so "@12"
    // fails when feature 12 is a datum.
    if (step[0] == '@') {
        int id = 0;
        if (!parse_positive(step.substr(1), &id)) {
            *why = "'" + step + "' is not a feature identifier";
            return nullptr;
        }
        const Feature* f = owner.feature(id);
        if (!f || !f->is_component()) {
            *why = where + " has no component " + std::to_string(id);
            return nullptr;
        }
        return f;
    }
    std::string name = step;
    int nth = 1;
    // The count follows the last '#', so "A#B#2" means name "A#B", second match. "BOLT#" fails
    // because an empty count is not 1 or more; the '#' is not kept as part of the name.
    auto hash = step.rfind('#');
    if (hash != std::string::npos) {
        name = step.substr(0, hash);
        if (!parse_positive(step.substr(hash + 1), &nth)) {
            *why = "'" + step + "': a count after # is 1 or more";
            return nullptr;
        }
    }
    int type = 0;
    auto dot = name.rfind('.');
    // A suffix is taken as a type only if it is a known model extension: "BOLT.PRT" matches parts
    // named BOLT, while "A.B" stays the whole name and matches components of any type.
    if (dot != std::string::npos && type_of_extension(name.substr(dot + 1))) {
        type = type_of_extension(name.substr(dot + 1));
        name = name.substr(0, dot);
    }
    std::wstring wname = wide(name);
    int seen = 0;
    // Matches are counted in feature order, with names compared ignoring case. With components
    // BOLT.PRT, NUT.PRT and BOLT.PRT, "bolt#2" gives the third feature.
    for (const Feature& f : owner.features) {
        if (!f.is_component() || !iequals(f.comp_name, wname) || (type && f.comp_type != type)) continue;
        if (++seen == nth) return &f;
    }
    *why = where + " has no component " + step;
    return nullptr;
}

// A surface key is only its positive identifier, looked up in the model the path reached. The path
// already built in out is kept, and only out.item is set.
bool builtin_surface(ProMdl model, const std::string& key, sim_selection& out, std::string* why) {
    Model* m = model_of(model);
    int id = 0;
    if (!parse_positive(key, &id)) {
        *why = "surface:" + key + ": a surface is named by its identifier";
        return false;
    }
    for (auto& s : m->surfaces)
        if (s.id == id) {
            out.item = {PRO_SURFACE, id, model};
            return true;
        }
    *why = utf8(m->display_name()) + " has no surface " + key;
    return false;
}

bool builtin_csys(ProMdl model, const std::string& key, sim_selection& out, std::string* why) {
    Model* m = model_of(model);
    int id = 0;
    // A numeric key may match a coordinate system's id or its name. The first entry in list order
    // that matches either wins, so "3" can find a system named 3 ahead of the one with id 3.
    bool by_id = parse_positive(key, &id);
    for (auto& c : m->csys)
        if ((by_id && c.id == id) || iequals(c.name, wide(key))) {
            out.item = {PRO_CSYS, c.id, model};
            return true;
        }
    *why = utf8(m->display_name()) + " has no coordinate system " + key;
    return false;
}

bool builtin_feature(ProMdl model, const std::string& key, sim_selection& out, std::string* why) {
    Model* m = model_of(model);
    int id = 0;
    if (!parse_positive(key, &id) || !m->feature(id)) {
        *why = utf8(m->display_name()) + " has no feature " + key;
        return false;
    }
    out.item = {PRO_FEATURE, id, model};
    return true;
}

// A static object whose constructor registers the three built-in kinds at program start. A later
// register_item_kind with the same word replaces one of them.
struct Builtins {
    Builtins() {
        register_item_kind("surface", builtin_surface);
        register_item_kind("csys", builtin_csys);
        register_item_kind("feature", builtin_feature);
    }
} builtins;

}  // namespace

void register_item_kind(const std::string& kind, ItemKindFn fn) { kinds()[kind] = std::move(fn); }

// Reads texts such as ".", "SUB/BOLT#2" or "SUB/BOLT#2/surface:7" from the current model. Each
// '/'-separated step descends one component level and fills out.path. A last step containing a
// colon hands the model reached to the registered kind. Without a kind, out.item becomes the model
// reached.
bool resolve_item(const std::string& text, sim_selection& out, std::string* why) {
    std::string dummy;
    if (!why) why = &dummy;
    ProMdl root = current_model();
    if (!root) {
        *why = "no model is shown";
        return false;
    }
    out = sim_selection{};
    out.has_path = true;
    out.path.owner = root;
    out.path.table_num = 0;
    for (auto& id : out.path.comp_id_table) id = -1;
    ProMdl cur = root;
    if (text.empty()) {
        *why = "empty item";
        return false;
    }
    if (text != ".") {
        size_t pos = 0;
        // The loop also runs when pos equals the length, so a trailing '/' produces an empty last
        // step, which component_step rejects.
        while (pos <= text.size()) {
            size_t slash = text.find('/', pos);
            std::string step = text.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
            bool last = slash == std::string::npos;
            auto colon = step.find(':');
            if (colon != std::string::npos) {
                // A kind step must end the item: "surface:7/BOLT" fails here, before the kind is
                // even looked up.
                if (!last) {
                    *why = "'" + step + "' must end the item";
                    return false;
                }
                std::string kind = step.substr(0, colon);
                auto it = kinds().find(kind);
                if (it == kinds().end()) {
                    *why = "unknown item kind '" + kind + "'";
                    return false;
                }
                return it->second(cur, step.substr(colon + 1), out, why);
            }
            // component_root turns a manufacturing model into its assembly, so component steps
            // below such a model walk the assembly's components.
            Model* owner = model_of(component_root(cur));
            if (!owner || owner->type != kAssembly) {
                *why = "'" + step + "': " + utf8(model_of(cur)->display_name()) + " has no components";
                return false;
            }
            const Feature* f = component_step(*owner, step, why);
            if (!f) return false;
            if (!model_of(f->comp)) {
                *why = "component " + std::to_string(f->id) + " (" + step + ") has no model";
                return false;
            }
            // The table takes at most PRO_MAX_ASSEM_LEVEL - 1 ids. The check comes before the
            // write, so comp_id_table is never written past that count.
            if (out.path.table_num >= PRO_MAX_ASSEM_LEVEL - 1) {
                *why = "deeper than " + std::to_string(PRO_MAX_ASSEM_LEVEL - 1) + " levels";
                return false;
            }
            out.path.comp_id_table[out.path.table_num++] = f->id;
            cur = f->comp;
            if (last) break;
            pos = slash + 1;
        }
    }
    Model* m = model_of(cur);
    out.item = {static_cast<ProType>(m->type), m->session_id, cur};
    return true;
}

// The filter is a comma-separated list of words, and the item fits if any word accepts its type.
// Unknown or empty words match nothing, so an empty filter rejects every item. "surface",
// "sldface" and "qltface" all accept surfaces.
bool item_fits_filter(const ProModelitem& item, const std::string& filter) {
    size_t pos = 0;
    while (pos <= filter.size()) {
        size_t comma = filter.find(',', pos);
        std::string f = filter.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        int t = item.type;
        if ((f == "part" && t == PRO_PART) || (f == "prt_or_asm" && (t == PRO_PART || t == PRO_ASSEMBLY)) ||
            (f == "assembly" && t == PRO_ASSEMBLY) ||
            ((f == "surface" || f == "sldface" || f == "qltface") && t == PRO_SURFACE) ||
            (f == "csys" && t == PRO_CSYS) || (f == "feature" && t == PRO_FEATURE) ||
            (f == "dimension" && t == PRO_DIMENSION) || (f == "edge" && t == PRO_EDGE) ||
            (f == "axis" && t == PRO_AXIS))
            return true;
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return false;
}

// Rebuilds resolve_item's text form from a selection. Each component step becomes its name, with
// "#N" added when it is not the first component of that name and type. A surface, csys, feature or
// dimension item ends in "kind:id".
std::string item_text(const sim_selection& s) {
    std::string out;
    if (s.has_path && model_of(s.path.owner)) {
        ProMdl cur = s.path.owner;
        for (int i = 0; i < s.path.table_num && cur; ++i) {
            Model* owner = model_of(component_root(cur));
            const Feature* f = owner ? owner->feature(s.path.comp_id_table[i]) : nullptr;
            if (!f) {
                // A component id that is no longer found is written as "@id", and the walk stops
                // there.
                out += (out.empty() ? "" : "/") + ("@" + std::to_string(s.path.comp_id_table[i]));
                break;
            }
            int nth = 0;
            // Counts components with equal name and type up to and including this feature, so the
            // second BOLT part is written "BOLT#2".
            for (auto& g : owner->features) {
                if (g.is_component() && g.comp_name == f->comp_name && g.comp_type == f->comp_type) ++nth;
                if (&g == f) break;
            }
            out += (out.empty() ? "" : "/") + utf8(f->comp_name) + (nth > 1 ? "#" + std::to_string(nth) : "");
            cur = f->comp;
        }
    }
    Model* m = model_of(s.item.owner);
    std::string kind;
    switch (s.item.type) {
    case PRO_SURFACE: kind = "surface:"; break;
    case PRO_CSYS: kind = "csys:"; break;
    case PRO_FEATURE: kind = "feature:"; break;
    case PRO_DIMENSION: kind = "dimension:"; break;
    default: break;
    }
    if (!kind.empty()) return (out.empty() ? "" : out + "/") + kind + std::to_string(s.item.id);
    // With no steps, a selection that has a path reads ".", and one without a path gives the
    // model's display name. "?" stands for an owner no longer in session.
    if (out.empty()) return m ? (s.has_path ? "." : utf8(m->display_name())) : "?";
    return out;
}

std::vector<sim_selection>& selection_buffer() {
    static std::vector<sim_selection> b;
    return b;
}

// Allocates a ProArray of count elements of obj_size bytes. When count is positive and data is
// given, it copies count * obj_size bytes from data. Returns null if the allocation fails.
void* model_array(int obj_size, int count, const void* data) {
    // The host's own arrays do not fail when a test makes the plug-in's
    // allocations fail.
    int status = 0;
    bool was_injected = injected(SIM_INJECTABLE("ProArrayAlloc"), &status);
    // An injected failure is lifted for this one call and put back with the same status
    // afterwards, so the plug-in still meets it on its own next allocation.
    if (was_injected) clear_injection("ProArrayAlloc");
    ProArray a = nullptr;
    ProError e = ProArrayAlloc(count, obj_size, 1, &a);
    if (was_injected) inject("ProArrayAlloc", status);
    if (e != PRO_TK_NO_ERROR) return nullptr;
    if (count > 0 && data) std::memcpy(a, data, static_cast<size_t>(count) * obj_size);
    return a;
}

ProSelection new_selection(const sim_selection& s) {
    auto* p = new sim_selection(s);
    acquire("ProSelection", p);
    return p;
}

}  // namespace sim
