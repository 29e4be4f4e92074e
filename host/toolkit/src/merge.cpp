// Feature element trees and the merge feature.
#include <ProArray.h>
#include <ProElement.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/model.h"

// A tagged value: type says which field holds the data. set turns true only once ProValueDataSet
// has succeeded.
struct sim_value {
    ProValueDataType type = PRO_VALUE_TYPE_INT;
    int i = 0;
    double d = 0;
    std::wstring w;
    std::optional<sim_selection> sel;  // a copy: the plug-in's selection may go first
    bool set = false;
};

struct sim_element {
    int id = 0;
    // nullptr for a root. Children are owned through unique_ptr, and the parent link is not.
    sim_element* parent = nullptr;
    std::unique_ptr<sim_value> value;
    std::vector<std::unique_ptr<sim_element>> children;
};

namespace {

bool live_element(ProElement e) {
    if (!e) return false;
    // Elements inside a tree are not counted on their own: walk up to the root.
    sim_element* root = e;
    while (root->parent) root = root->parent;
    // Only roots are registered, so a child is live exactly while its root is.
    return sim::is_live("ProElement", root);
}

bool live_value(ProValue v) { return v && sim::is_live("ProValue", v); }

// Null-safe, so chained lookups stop quietly at the first missing level. The first child with the
// id wins.
const sim_element* child(const sim_element* e, int id) {
    if (!e) return nullptr;
    for (auto& c : e->children)
        if (c->id == id) return c.get();
    return nullptr;
}

// The host's own names for repeated feature names: NAME, NAME_1, NAME_2 ...
std::wstring unique_feature_name(const sim::Model& m, const std::wstring& wanted) {
    auto used = [&](const std::wstring& n) {
        return std::any_of(m.features.begin(), m.features.end(),
                           [&](const sim::Feature& f) { return sim::iequals(f.name, n); });
    };
    // Comparison ignores case. With FOO and FOO_1 taken, wanting FOO gives FOO_2.
    if (!used(wanted)) return wanted;
    for (int n = 1;; ++n) {
        std::wstring candidate = wanted + L"_" + std::to_wstring(n);
        if (!used(candidate)) return candidate;
    }
}

// 0 when the highest identifier is the last one an int holds.
int next_feature_id(const sim::Model& m) {
    int id = 0;
    for (auto& f : m.features) id = std::max(id, f.id);
    // Coordinate system ids count too, since they share the id space.
    for (auto& c : m.csys) id = std::max(id, c.id);
    return id == INT_MAX ? 0 : id + 1;
}

ProError refuse(ProErrorlist* errors, sim::Model* m, const std::string& why) {
    if (errors) {
        errors->error_number = 1;
        // One error entry is reported, with the general error code.
        errors->error_list[0] = ProItemerror{PRO_TK_GENERAL_ERROR, 0};
    }
    sim::say("feature create refused" + (m ? " in " + sim::utf8(m->display_name()) : std::string()) + ": " + why);
    return PRO_TK_GENERAL_ERROR;
}

// show feature-list NAME.EXT: "features NAME.EXT: ID TYPE "NAME" [of MERGED], ..."
sim::ShowRegistrar show_features("feature-list", [](const std::vector<std::string>& a) {
    // Exactly one NAME.EXT argument is taken.
    if (a.size() != 1) sim::trail_error("show feature-list takes one model, e.g. BOLT.PRT");
    auto dot = a[0].rfind('.');
    int type = dot == std::string::npos ? 0 : sim::type_of_extension(a[0].substr(dot + 1));
    if (!type) sim::trail_error("show feature-list: '" + a[0] + "' is not NAME.EXT");
    sim::Model* m = sim::model_of(sim::find_model(sim::wide(a[0].substr(0, dot)), type));
    if (!m) {
        sim::say("features: no such model in session");
        return;
    }
    std::string line = "features " + sim::utf8(m->display_name()) + ":";
    bool first = true;
    for (auto& f : m->features) {
        line += std::string(first ? " " : ", ") + std::to_string(f.id) + " " + std::to_string(f.type) + " " +
                sim::q(f.name);
        // Merge features show the part they were taken from.
        if (f.extra.is_object() && f.extra.contains("merged") && f.extra["merged"].is_string())
            line += " of " + sim::esc(f.extra["merged"].get<std::string>());
        first = false;
    }
    if (first) line += " none";
    sim::say(line);
});

}  // namespace

extern "C" {

ProError ProElementAlloc(ProElemId id, ProElement* p_element) {
    SIM_INJECT("ProElementAlloc");
    if (!p_element) return PRO_TK_BAD_INPUTS;
    auto* e = new sim_element;
    e->id = id;
    // Registered as live so it can be freed or used as a root later.
    sim::acquire("ProElement", e);
    *p_element = e;
    return PRO_TK_NO_ERROR;
}

ProError ProElementFree(ProElement* p_element) {
    SIM_INJECT("ProElementFree");
    // Only a root (or a lone element) is freed; it takes its subtree with it.
    if (!p_element || !*p_element || (*p_element)->parent || !sim::release("ProElement", *p_element))
        return PRO_TK_BAD_INPUTS;
    // Deleting the root deletes its whole subtree through the unique_ptr children.
    delete *p_element;
    *p_element = nullptr;
    return PRO_TK_NO_ERROR;
}

ProError ProElemtreeElementAdd(ProElement parent, ProElempath path, ProElement element) {
    SIM_INJECT("ProElemtreeElementAdd");
    (void)path;
    // The added element must be a live root of its own, not already in a tree and not the parent
    // itself.
    if (!live_element(parent) || !element || element->parent || element == parent ||
        !sim::is_live("ProElement", element))
        return PRO_TK_BAD_INPUTS;
    // The tree owns it from now on.
    sim::release("ProElement", element);
    element->parent = parent;
    // The children vector's unique_ptr takes ownership.
    parent->children.emplace_back(element);
    return PRO_TK_NO_ERROR;
}

ProError ProElementValueSet(ProElement element, ProValue value) {
    SIM_INJECT("ProElementValueSet");
    // Only a value filled by ProValueDataSet is accepted. The element takes ownership, and any
    // earlier value is deleted by reset.
    if (!live_element(element) || !live_value(value) || !value->set) return PRO_TK_BAD_INPUTS;
    sim::release("ProValue", value);
    element->value.reset(value);
    return PRO_TK_NO_ERROR;
}

ProError ProValueAlloc(ProValue* p_value) {
    SIM_INJECT("ProValueAlloc");
    if (!p_value) return PRO_TK_BAD_INPUTS;
    *p_value = new sim_value;
    sim::acquire("ProValue", *p_value);
    return PRO_TK_NO_ERROR;
}

ProError ProValueFree(ProValue value) {
    SIM_INJECT("ProValueFree");
    // An unknown or already freed value fails release and is not deleted.
    if (!value || !sim::release("ProValue", value)) return PRO_TK_BAD_INPUTS;
    delete value;
    return PRO_TK_NO_ERROR;
}

ProError ProValueDataSet(ProValue value, ProValueData* data) {
    SIM_INJECT("ProValueDataSet");
    if (!live_value(value) || !data) return PRO_TK_BAD_INPUTS;
    // Built in a temporary so refused input leaves the target value unchanged.
    sim_value v;
    v.type = data->type;
    switch (data->type) {
    case PRO_VALUE_TYPE_INT: v.i = data->v.i; break;
    case PRO_VALUE_TYPE_DOUBLE: v.d = data->v.d; break;
    case PRO_VALUE_TYPE_WSTRING:
        if (!data->v.w) return PRO_TK_BAD_INPUTS;
        v.w = data->v.w;
        break;
    case PRO_VALUE_TYPE_SELECTION:
        if (!data->v.r || !sim::is_live("ProSelection", data->v.r)) return PRO_TK_BAD_INPUTS;
        v.sel = *data->v.r;
        break;
    default: return PRO_TK_BAD_INPUTS;
    }
    v.set = true;
    *value = std::move(v);
    return PRO_TK_NO_ERROR;
}

ProError ProFeatureCreate(ProSelection model, ProElement tree, ProFeatureCreateOptions* options, int num_options,
                          ProFeature* p_feature, ProErrorlist* p_errors) {
    SIM_INJECT("ProFeatureCreate");
    (void)options, (void)num_options;
    // Cleared first, so a refusal reports exactly one error and success reports none.
    if (p_errors) p_errors->error_number = 0;
    if (!model || !sim::is_live("ProSelection", model) || !live_element(tree) || tree->parent)
        return PRO_TK_BAD_INPUTS;
    sim::Model* m = sim::model_of(model->item.owner);
    if (!m) return PRO_TK_BAD_INPUTS;
    // Once the target model is known, refusals are printed and reported through p_errors instead
    // of as bad input.
    if (tree->id != PRO_E_FEATURE_TREE) return refuse(p_errors, m, "the root is no feature tree");
    const sim_element* type = child(tree, PRO_E_FEATURE_TYPE);
    if (!type || !type->value || type->value->type != PRO_VALUE_TYPE_INT)
        return refuse(p_errors, m, "no feature type");
    if (type->value->i != PRO_FEAT_MERGE)
        return refuse(p_errors, m, "feature type " + std::to_string(type->value->i) + " is not supported");
    if (m->type != sim::kPart) return refuse(p_errors, m, "a merge goes into a part");
    // The source selection sits two levels below the root under these element ids. A missing level
    // yields nullptr through child.
    const sim_element* source = child(child(tree, 3388), 3390);
    if (!source || !source->value || !source->value->sel) return refuse(p_errors, m, "no part to merge");
    const sim_selection& pick = *source->value->sel;
    sim::Model* from = sim::model_of(pick.item.owner);
    if (!from || pick.item.type != PRO_PART || from->type != sim::kPart)
        return refuse(p_errors, m, "the merged item is no part");
    if (from == m) return refuse(p_errors, m, "a part cannot merge itself");
    // The placement constraint is optional: any missing level leaves it out.
    const sim_element* placement = child(child(child(child(source, 3391), 605), 606), 607);

    sim::Feature f;
    f.id = next_feature_id(*m);
    // 0 comes from next_feature_id when the highest id is INT_MAX.
    if (f.id == 0) return refuse(p_errors, m, "no feature identifier is left");
    f.type = PRO_FEAT_MERGE;
    const sim_element* name = child(tree, PRO_E_STD_FEATURE_NAME);
    std::wstring wanted = name && name->value && name->value->type == PRO_VALUE_TYPE_WSTRING ? name->value->w : L"";
    // With id 12 and no name given, the name is MERGE_ID_12.
    if (wanted.empty()) wanted = L"MERGE_ID_" + std::to_wstring(f.id);
    // Cut to kNameMax before it is made unique, so a number suffix can make the name longer.
    f.name = unique_feature_name(*m, wanted.substr(0, sim::kNameMax));
    f.extra = sim::Json::object();
    f.extra["merged"] = sim::lower(sim::utf8(from->display_name()));
    if (placement && placement->value && placement->value->type == PRO_VALUE_TYPE_INT)
        f.extra["constraint"] = placement->value->i;
    // The merged part's geometry comes along, in the part's own coordinates.
    int surface_id = 0;
    // Copied surfaces are numbered above the part's highest surface id. With surfaces 1 to 4 and a
    // source of two surfaces, the copies get 5 and 6, tied to the new feature.
    for (auto& s : m->surfaces) surface_id = std::max(surface_id, s.id);
    std::vector<sim::Surface> copied;
    for (auto& s : from->surfaces) {
        sim::Surface c = s;
        c.owner = m->handle;
        c.id = ++surface_id;
        c.feature_id = f.id;
        copied.push_back(c);
    }
    for (auto& c : copied) m->surfaces.push_back(c);
    // The id and name are read before f is moved into the model.
    int id = f.id;
    std::string shown = sim::utf8(f.name);
    m->add_feature(std::move(f));
    m->modified = true;
    if (p_feature) *p_feature = ProFeature{PRO_FEATURE, id, m->handle};
    sim::say("feature " + std::to_string(id) + " merge " + sim::q(shown) + " of " + sim::utf8(from->display_name()) +
             " created in " + sim::utf8(m->display_name()));
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
