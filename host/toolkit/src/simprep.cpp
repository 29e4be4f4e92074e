// Simplified representations. They live in the owner model's file under the
// keys "simpreps" (a list of {"name", "id", "default_action", "items"}) and
// "active_simprep" (a name), so they go with the model when it is saved.
// Representation data are host objects, counted like the other hand-outs.
#include <ProSimprep.h>

#include <cwchar>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/model.h"

// Representation data the application builds before it creates or updates a representation. The
// name is read through name_arg, so it is cut at PRO_NAME_SIZE characters. ProSimprepdataitemAdd
// appends items by value, and ProSimprepdataAlloc always overwrites default_action.
struct sim_simprepdata {
    std::wstring name;
    bool temporary = false;
    int default_action = PRO_SIMPREP_EXCLUDE;
    std::vector<ProSimprepitem> items;
};

namespace {

// Owns every representation data object. Callers get raw pointers into this set, which stay valid
// until ProSimprepdataFree or a reset.
std::set<std::unique_ptr<sim_simprepdata>>& datas() {
    static std::set<std::unique_ptr<sim_simprepdata>> d;
    return d;
}

// Registers during static initialisation, so a reset destroys every outstanding data object.
struct Reset {
    Reset() {
        sim::register_reset([] { datas().clear(); });
    }
} g_reset;

// A data pointer is usable only while it is non-null and still counted.
bool live(const ProSimprepdata* data) { return data && sim::is_live("ProSimprepdata", data); }

// Only parts and assemblies carry representations; a manufacturing model or any other type gives
// null.
sim::Model* solid_of(ProSolid solid) {
    sim::Model* m = sim::model_of(solid);
    if (!m || (m->type != sim::kAssembly && m->type != sim::kPart)) return nullptr;
    return m;
}

// The model's list; anything else under the key counts as none.
sim::Json& reps_of(sim::Model& m) {
    // Used only when adding: it creates the key, replacing any value that is not a list.
    sim::Json& reps = m.extra["simpreps"];
    if (!reps.is_array()) reps = sim::Json::array();
    return reps;
}

std::wstring rep_name(const sim::Json& rep) {
    // A record without a string name gives an empty name, which find_by_name never matches.
    if (!rep.is_object() || !rep.contains("name") || !rep["name"].is_string()) return L"";
    return sim::wide(rep["name"].get<std::string>());
}

int rep_id(const sim::Json& rep) {
    // A record without an integer id gives 0, which find_by_id never matches because it looks only
    // for ids above 0.
    if (!rep.is_object() || !rep.contains("id") || !rep["id"].is_number_integer()) return 0;
    return rep["id"].get<int>();
}

// Lookups leave a model without representations as it is.
sim::Json* existing_reps(sim::Model& m) {
    // Returns null when extra is not an object or has no list under the key.
    if (!m.extra.is_object() || !m.extra.contains("simpreps") || !m.extra["simpreps"].is_array()) return nullptr;
    return &m.extra["simpreps"];
}

sim::Json* find_by_name(sim::Model& m, const std::wstring& name) {
    sim::Json* reps = existing_reps(m);
    if (!reps) return nullptr;
    for (auto& rep : *reps)
        if (!name.empty() && sim::iequals(rep_name(rep), name)) return &rep;
    return nullptr;
}

sim::Json* find_by_id(sim::Model& m, int id) {
    sim::Json* reps = existing_reps(m);
    if (!reps) return nullptr;
    for (auto& rep : *reps)
        if (id > 0 && rep_id(rep) == id) return &rep;
    return nullptr;
}

std::wstring name_arg(const wchar_t* name) {
    // Reads at most PRO_NAME_SIZE characters, stopping earlier at a terminator; a null name gives
    // an empty string.
    return name ? std::wstring(name, wcsnlen(name, PRO_NAME_SIZE)) : std::wstring();
}

// Replaces the record's default action and items but keeps its name and id. An item with path
// {5,12}, feature 40 and action type t is stored as {"path":[5,12],"feature":40,"action":t}.
void fill_from(sim::Json& rep, const sim_simprepdata& data) {
    rep["default_action"] = data.default_action;
    sim::Json items = sim::Json::array();
    for (const ProSimprepitem& it : data.items) {
        sim::Json path = sim::Json::array();
        for (int i = 0; i < it.path_size; ++i) path.push_back(it.item_path[i]);
        sim::Json ij = sim::Json::object();
        ij["path"] = path;
        ij["feature"] = it.feat_id;
        ij["action"] = static_cast<int>(it.action.type);
        items.push_back(ij);
    }
    rep["items"] = items;
}

// Sets the active name and reports it, without marking the model modified.
void activate(sim::Model& m, const sim::Json& rep) {
    // Copied first: adding the key may move the list the record lives in.
    std::wstring name = rep_name(rep);
    m.extra["active_simprep"] = sim::utf8(name);
    sim::say("simprep " + sim::esc(name) + " active in " + sim::utf8(m.display_name()));
}

// Only the assembly type is accepted. The representation name is upper-cased only for the validity
// check; the lookup uses it as given, ignoring case. The assembly is retrieved before the lookup,
// so a missing representation answers PRO_TK_E_NOT_FOUND with the assembly already retrieved and
// *out not set.
ProError retrieve_in_rep(const std::wstring& name, int type, const wchar_t* rep, ProAssembly* out) {
    std::wstring wanted = name_arg(rep);
    if (type != sim::kAssembly || !sim::valid_model_name(sim::upper_name(wanted))) return PRO_TK_BAD_INPUTS;
    ProMdl h = nullptr;
    int status = sim::retrieve(name, sim::kAssembly, &h);
    if (status != PRO_TK_NO_ERROR) return static_cast<ProError>(status);
    sim::Model* m = sim::model_of(h);
    const sim::Json* found = m ? find_by_name(*m, wanted) : nullptr;
    if (!found) return PRO_TK_E_NOT_FOUND;
    activate(*m, *found);
    if (out) *out = h;
    return PRO_TK_NO_ERROR;
}

// "S/Q" (trail item path) of an item, "@id" steps where it leads nowhere.
std::string item_path_text(ProMdl owner, const sim::Json& path) {
    // Builds a component path from the stored ids. Entries that are not integers are skipped, and
    // ids beyond PRO_MAX_ASSEM_LEVEL are dropped.
    ProAsmcomppath p{};
    p.owner = owner;
    if (path.is_array())
        for (auto& id : path)
            if (id.is_number_integer() && p.table_num < PRO_MAX_ASSEM_LEVEL)
                p.comp_id_table[p.table_num++] = id.get<int>();
    ProMdl end = sim::path_model(p);
    if (!end) {
        std::string out;
        // A path [5,12] that reaches no model prints as "@5/@12 no-component".
        for (int i = 0; i < p.table_num; ++i) out += (i ? "/@" : "@") + std::to_string(p.comp_id_table[i]);
        return out + " no-component";
    }
    sim_selection s;
    s.has_path = true;
    s.path = p;
    // The item shown is the model at the end of the path, typed by that model's own type.
    s.item.type = static_cast<ProType>(sim::model_of(end)->type);
    s.item.owner = end;
    return sim::item_text(s);
}

// Prints the value's JSON text whatever its type; a missing key or a non-object prints "?".
std::string number_text(const sim::Json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return "?";
    return j[key].dump();
}

// show simpreps [NAME.EXT]: the current model's (a manufacturing model's assembly's).
sim::ShowRegistrar show_simpreps("simpreps", [](const std::vector<std::string>& args) {
    ProMdl h = nullptr;
    if (args.empty()) {
        h = sim::component_root(sim::current_model());
    } else {
        std::string base, ext;
        int version = 0;
        // The base name is upper-cased before the lookup, and the version parsed from the file
        // name is not used.
        if (!sim::split_file_name(args[0], &base, &ext, &version) || !sim::type_of_extension(ext))
            sim::trail_error("show simpreps: '" + args[0] + "' is not NAME.EXT");
        h = sim::find_model(sim::upper_name(sim::wide(base)), sim::type_of_extension(ext));
        if (!h) sim::trail_error("show simpreps: " + args[0] + " is not in session");
    }
    sim::Model* m = sim::model_of(h);
    if (!m) sim::trail_error("show simpreps: no model");
    // Reads through contains so that showing never adds the key to the model.
    const sim::Json* reps = m->extra.contains("simpreps") ? &m->extra["simpreps"] : nullptr;
    if (!reps || !reps->is_array() || reps->empty()) {
        sim::say("simpreps " + sim::utf8(m->display_name()) + ": none");
        return;
    }
    sim::say("simpreps " + sim::utf8(m->display_name()) + ":");
    std::wstring active;
    if (m->extra.contains("active_simprep") && m->extra["active_simprep"].is_string())
        active = sim::wide(m->extra["active_simprep"].get<std::string>());
    for (auto& rep : *reps) {
        std::wstring name = rep_name(rep);
        // The active match ignores case, and a representation with an empty name is never marked
        // active.
        bool is_active = !name.empty() && sim::iequals(name, active);
        sim::say("simprep " + sim::esc(name) + " default " + number_text(rep, "default_action") +
                 (is_active ? " active" : ""));
        if (!rep.is_object() || !rep.contains("items") || !rep["items"].is_array()) continue;
        for (auto& item : rep["items"]) {
            // An item without a path passes a null value, which item_path_text treats as an empty
            // path.
            sim::Json path = item.is_object() && item.contains("path") ? item["path"] : sim::Json();
            sim::say("  item " + item_path_text(h, path) + " action " + number_text(item, "action"));
        }
    }
});

}  // namespace

extern "C" {

// The new data is counted and owned by datas(); the caller's pointer stays valid until
// ProSimprepdataFree or a reset.
ProError ProSimprepdataAlloc(const ProName name, ProBoolean temporary, ProSimprepActionType default_action,
                             ProSimprepdata** p_data) {
    SIM_INJECT("ProSimprepdataAlloc");
    if (!name || !p_data) return PRO_TK_BAD_INPUTS;
    auto data = std::make_unique<sim_simprepdata>();
    data->name = name_arg(name);
    data->temporary = temporary == PRO_B_TRUE;
    data->default_action = default_action;
    *p_data = data.get();
    sim::acquire("ProSimprepdata", data.get());
    datas().insert(std::move(data));
    return PRO_TK_NO_ERROR;
}

ProError ProSimprepdataitemAdd(ProSimprepdata* data, ProSimprepitem* item) {
    SIM_INJECT("ProSimprepdataitemAdd");
    // path_size must lie between 0 and PRO_MAX_ASSEM_LEVEL, the bound that fill_from later loops
    // to.
    if (!live(data) || !item || item->path_size < 0 || item->path_size > PRO_MAX_ASSEM_LEVEL) return PRO_TK_BAD_INPUTS;
    data->items.push_back(*item);
    return PRO_TK_NO_ERROR;
}

// Uncounts the data and then destroys it by erasing its owner from the set; the caller's pointer
// is nulled.
ProError ProSimprepdataFree(ProSimprepdata** p_data) {
    SIM_INJECT("ProSimprepdataFree");
    if (!p_data || !live(*p_data)) return PRO_TK_BAD_INPUTS;
    sim::release("ProSimprepdata", *p_data);
    for (auto it = datas().begin(); it != datas().end(); ++it)
        if (it->get() == *p_data) {
            datas().erase(it);
            break;
        }
    *p_data = nullptr;
    return PRO_TK_NO_ERROR;
}

// An id of 0 asks for a lookup by name. If no representation has that name the id stays 0 and the
// call still succeeds. A nonzero id is kept without checking.
ProError ProSimprepInit(const ProName name, int id, ProSolid owner, ProSimprep* p_simprep) {
    SIM_INJECT("ProSimprepInit");
    sim::Model* m = solid_of(owner);
    if (!m || !p_simprep) return PRO_TK_BAD_INPUTS;
    p_simprep->owner = owner;
    p_simprep->id = id;
    if (id == 0)
        if (const sim::Json* rep = find_by_name(*m, name_arg(name))) p_simprep->id = rep_id(*rep);
    return PRO_TK_NO_ERROR;
}

// The name is upper-cased, validated and must be new, ignoring case. The id is one above the
// highest existing id: with ids 1 and 4 the new id is 5, and with none it is 1. Creating does not
// activate.
ProError ProSimprepCreate(ProSolid owner, ProSimprepdata* data, ProSimprep* p_simprep) {
    SIM_INJECT("ProSimprepCreate");
    sim::Model* m = solid_of(owner);
    if (!m || !live(data) || !p_simprep) return PRO_TK_BAD_INPUTS;
    std::wstring name = sim::upper_name(data->name);
    if (!sim::valid_model_name(name)) return PRO_TK_BAD_INPUTS;
    if (find_by_name(*m, name)) return PRO_TK_E_FOUND;
    int id = 0;
    if (sim::Json* reps = existing_reps(*m))
        for (auto& rep : *reps)
            if (rep_id(rep) > id) id = rep_id(rep);
    ++id;
    sim::Json rep = sim::Json::object();
    rep["name"] = sim::utf8(name);
    rep["id"] = id;
    fill_from(rep, *data);
    reps_of(*m).push_back(rep);
    m->modified = true;
    p_simprep->owner = owner;
    p_simprep->id = id;
    sim::say("simprep " + sim::esc(name) + " created in " + sim::utf8(m->display_name()));
    return PRO_TK_NO_ERROR;
}

// Finds the representation by id in the handle's owner and replaces its default action and items;
// its name and id stay.
ProError ProSimprepdataSet(ProSimprep* simprep, ProSimprepdata* data) {
    SIM_INJECT("ProSimprepdataSet");
    if (!simprep || !live(data)) return PRO_TK_BAD_INPUTS;
    sim::Model* m = solid_of(simprep->owner);
    if (!m) return PRO_TK_BAD_INPUTS;
    sim::Json* rep = find_by_id(*m, simprep->id);
    if (!rep) return PRO_TK_E_NOT_FOUND;
    fill_from(*rep, *data);
    m->modified = true;
    return PRO_TK_NO_ERROR;
}

// Looks the id up in the model passed as owner; the handle's own owner field is not consulted.
ProError ProSimprepActivate(ProSolid owner, ProSimprep* simprep) {
    SIM_INJECT("ProSimprepActivate");
    sim::Model* m = solid_of(owner);
    if (!m || !simprep) return PRO_TK_BAD_INPUTS;
    sim::Json* rep = find_by_id(*m, simprep->id);
    if (!rep) return PRO_TK_E_NOT_FOUND;
    activate(*m, *rep);
    return PRO_TK_NO_ERROR;
}

ProError ProAssemblySimprepRetrieve(const ProFamilyName name, const ProName rep_name, ProSimprepdata* data,
                                   ProAssembly* p_assembly) {
    SIM_INJECT("ProAssemblySimprepRetrieve");
    (void)data;  // representation data only matter to a retrieval that makes one
    if (!name) return PRO_TK_BAD_INPUTS;
    // Always asks for an assembly, so only assembly retrievals reach the model.
    return retrieve_in_rep(name_arg(name), sim::kAssembly, rep_name, p_assembly);
}

ProError ProAssemblySimprepMdlnameRetrieve(const ProMdlName name, ProMdlfileType type, const ProName rep_name,
                                          ProSimprepdata* data, ProAssembly* p_assembly) {
    SIM_INJECT("ProAssemblySimprepMdlnameRetrieve");
    (void)data;
    if (!name) return PRO_TK_BAD_INPUTS;
    // The caller's type must be the assembly type, or retrieve_in_rep answers PRO_TK_BAD_INPUTS.
    return retrieve_in_rep(name_arg(name), type, rep_name, p_assembly);
}

// Counts a repaint on every window that shows the solid, or whose model's component root is the
// solid. It answers PRO_TK_NOT_DISPLAYED when no window qualifies.
ProError ProSolidDisplay(ProSolid solid) {
    SIM_INJECT("ProSolidDisplay");
    if (!solid_of(solid)) return PRO_TK_BAD_INPUTS;
    // A manufacturing model shows its assembly: its windows redraw too.
    bool shown = false;
    for (auto& w : sim::windows())
        if (w.model && (w.model == solid || sim::component_root(w.model) == solid)) {
            ++w.repaints;
            shown = true;
        }
    return shown ? PRO_TK_NO_ERROR : PRO_TK_NOT_DISPLAYED;
}

}  // extern "C"
