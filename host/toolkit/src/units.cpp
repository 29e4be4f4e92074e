// Units and unit systems of models. Every model has the six systems of the
// host; systems a tool creates and the principal system are kept in the
// model file's own key "units", so saving keeps them.
#include <ProArray.h>
#include <ProUnits.h>

#include <cstring>
#include <deque>

#include "sim/host.h"
#include "sim/model.h"
#include "sim/player.h"

namespace {

// Every model lists these six first, in this order. show units skips the first
// std::size(kHostSystems) entries of systems_of so that it prints only a model's own systems.
// ProMdlUnitsystemCreate refuses a new name that matches one of these, ignoring case.
const wchar_t* const kHostSystems[] = {
    L"millimeter Kilogram Sec (mmKs)", L"Centimeter Gram Second (CGS)", L"Millimeter Newton Second (mmNs)",
    L"Meter Kilogram Second (MKS)",    L"Inch Pound Second (IPS)",      L"Foot Pound Second (FPS)",
};
// principal_of answers this while the model's "units" key holds no string "principal", so a fresh
// model reports this system.
const wchar_t* const kDefaultPrincipal = L"Millimeter Newton Second (mmNs)";

// Units a model knows, by their exact names.
const wchar_t* const kKnownUnits[] = {L"mm", L"cm", L"m",     L"in", L"ft", L"g",   L"kg", L"tonne",
                                      L"lbm", L"N", L"lbf",   L"sec", L"ms", L"C",  L"F",  L"K"};

// Unit handles stay valid for the run.
struct UnitRecord {
    // The model passed to ProUnitInit; ProMdlUnitsystemCreate rejects a unit whose owner is not
    // the model being given the system.
    ProMdl owner;
    // The bounded name, which equals one of kKnownUnits exactly, case included.
    std::wstring name;
};
// A deque keeps references to its elements valid when push_back appends, so the record address
// handed out as a ProUnititem keeps naming its record until the reset callback clears the deque.
// Each ProUnitInit call appends a new record, even for a name already initialised.
std::deque<UnitRecord>& unit_records() {
    static std::deque<UnitRecord> records;
    return records;
}
struct ResetUnits {
    ResetUnits() {
        // Registered once, during static initialisation; each simulator reset then empties the
        // record list.
        sim::register_reset([] { unit_records().clear(); });
    }
} reset_units;

// A handle is compared by address against each live record; any other pointer, null included,
// gives nullptr.
const UnitRecord* unit_of(ProUnititem item) {
    for (auto& r : unit_records())
        if (&r == item) return &r;
    return nullptr;
}

// Only the writers use this. It forces m.extra to an object, "units" to an object and "systems" to
// an array, replacing any value of the wrong kind, so the result can be written to at once. The
// readers below test each level instead and never change the model.
sim::Json& units_json(sim::Model& m) {
    if (!m.extra.is_object()) m.extra = sim::Json::object();
    sim::Json& u = m.extra["units"];
    if (!u.is_object()) u = sim::Json::object();
    if (!u.contains("systems") || !u["systems"].is_array()) u["systems"] = sim::Json::array();
    return u;
}

// The model's systems: the host's six, then its own.
std::vector<std::wstring> systems_of(const sim::Model& m) {
    // Host systems take indices 0 to 5; own systems follow in the order they were created. An
    // entry without a string "name" is skipped.
    std::vector<std::wstring> names(std::begin(kHostSystems), std::end(kHostSystems));
    if (m.extra.is_object() && m.extra.contains("units") && m.extra["units"].is_object()) {
        const sim::Json& u = m.extra["units"];
        if (u.contains("systems") && u["systems"].is_array())
            for (auto& s : u["systems"])
                if (s.is_object() && s.contains("name") && s["name"].is_string())
                    names.push_back(sim::wide(s["name"].get<std::string>()));
    }
    return names;
}

std::wstring principal_of(const sim::Model& m) {
    if (m.extra.is_object() && m.extra.contains("units") && m.extra["units"].is_object()) {
        const sim::Json& u = m.extra["units"];
        if (u.contains("principal") && u["principal"].is_string()) return sim::wide(u["principal"].get<std::string>());
    }
    return kDefaultPrincipal;
}

// Matches ignoring case and returns a pointer into names, so the vector must outlive the result.
// Callers store the list's spelling: "meter kilogram second (mks)" is stored as "Meter Kilogram
// Second (MKS)".
const std::wstring* system_named(const std::vector<std::wstring>& names, const std::wstring& name) {
    for (auto& n : names)
        if (sim::iequals(n, name)) return &n;
    return nullptr;
}

// Reads at most PRO_NAME_SIZE characters and stops at the first null. A fixed-size name field
// filled to its end with no terminator still gives a string of that length.
std::wstring bounded(const wchar_t* text) {
    size_t n = 0;
    while (n < PRO_NAME_SIZE && text[n]) ++n;
    return std::wstring(text, n);
}

// show units [NAME.EXT]: the principal system and the model's own systems.
sim::ShowRegistrar show_units("units", [](const std::vector<std::string>& a) {
    if (a.size() > 1) sim::trail_error("show units takes at most one model, e.g. BOLT.PRT");
    ProMdl h = sim::current_model();
    if (!a.empty()) {
        // The last dot splits the argument: "BOLT.PRT" gives the name "BOLT" and the extension
        // "PRT". With no dot the type stays 0 and the argument is refused.
        auto dot = a[0].rfind('.');
        int type = dot == std::string::npos ? 0 : sim::type_of_extension(a[0].substr(dot + 1));
        if (!type) sim::trail_error("show units: '" + a[0] + "' is not NAME.EXT");
        h = sim::find_model(sim::wide(a[0].substr(0, dot)), type);
    }
    // A handle that model_of does not know ends here with a message rather than a trail error.
    sim::Model* m = sim::model_of(h);
    if (!m) {
        sim::say("units: no such model in session");
        return;
    }
    std::string line = "units " + sim::utf8(m->display_name()) + ": principal " + sim::q(principal_of(*m));
    auto names = systems_of(*m);
    // Starting at the host count prints only the model's own systems.
    for (size_t i = std::size(kHostSystems); i < names.size(); ++i) line += " own " + sim::q(names[i]);
    sim::say(line);
});

}  // namespace

extern "C" {

ProError ProUnitInit(ProMdl model, const wchar_t* unit_name, ProUnititem* unit) {
    SIM_INJECT("ProUnitInit");
    // The model must be one that sim::model_of knows.
    if (!sim::model_of(model) || !unit_name || !unit) return PRO_TK_BAD_INPUTS;
    std::wstring name = bounded(unit_name);
    // The comparison is exact, so "MM" or "Kg" are not found.
    for (const wchar_t* known : kKnownUnits)
        if (name == known) {
            unit_records().push_back({model, name});
            *unit = &unit_records().back();
            return PRO_TK_NO_ERROR;
        }
    return PRO_TK_E_NOT_FOUND;
}

ProError ProMdlUnitsystemCreate(ProMdl model, ProUnitsystemType type, const wchar_t* name, ProUnititem* units,
                                ProUnitsystem* system) {
    SIM_INJECT("ProMdlUnitsystemCreate");
    sim::Model* m = sim::model_of(model);
    // An empty name is refused like a null one.
    if (!m || !name || !*name || !units || !system) return PRO_TK_BAD_INPUTS;
    if (type != PRO_UNITSYSTEM_MLT && type != PRO_UNITSYSTEM_FLT) return PRO_TK_BAD_INPUTS;
    std::wstring wname = bounded(name);
    // bounded already caps the length at PRO_NAME_SIZE. A name longer than sim::kNameMax is
    // refused here rather than cut.
    if (wname.size() > static_cast<size_t>(sim::kNameMax)) return PRO_TK_LINE_TOO_LONG;
    int count = 0;
    // units must be a ProArray, since its length comes from ProArraySizeGet; an empty array is
    // refused.
    if (ProArraySizeGet(units, &count) != PRO_TK_NO_ERROR || count < 1) return PRO_TK_BAD_INPUTS;
    sim::Json unit_names = sim::Json::array();
    // Every unit must be a live handle from ProUnitInit for this same model; their names are kept
    // in array order.
    for (int i = 0; i < count; ++i) {
        const UnitRecord* r = unit_of(units[i]);
        if (!r || r->owner != model) return PRO_TK_BAD_INPUTS;
        unit_names.push_back(sim::utf8(r->name));
    }
    // This runs after the unit check, so a bad unit array reports PRO_TK_BAD_INPUTS even when the
    // name is also taken. The comparison ignores case and covers both host and own systems.
    if (system_named(systems_of(*m), wname)) return PRO_TK_E_FOUND;
    // The type is stored as its integer value; saving the model then writes this record.
    units_json(*m)["systems"].push_back({{"name", sim::utf8(wname)}, {"type", static_cast<int>(type)},
                                         {"units", unit_names}});
    m->modified = true;
    // Zeroing first leaves zeros in name after the copied characters, which carry no terminator of
    // their own.
    std::memset(system, 0, sizeof *system);
    system->owner = model;
    std::wmemcpy(system->name, wname.c_str(), wname.size());
    sim::say("unit system " + sim::q(wname) + " created in " + sim::utf8(m->display_name()));
    return PRO_TK_NO_ERROR;
}

ProError ProMdlUnitsystemsCollect(ProMdl model, ProUnitsystem** systems) {
    SIM_INJECT("ProMdlUnitsystemsCollect");
    sim::Model* m = sim::model_of(model);
    if (!m || !systems) return PRO_TK_BAD_INPUTS;
    std::vector<ProUnitsystem> records;
    for (auto& n : systems_of(*m)) {
        ProUnitsystem s;
        std::memset(&s, 0, sizeof s);
        s.owner = model;
        // Names longer than sim::kNameMax are cut to that length; the zeros from memset follow
        // them.
        std::wmemcpy(s.name, n.c_str(), std::min<size_t>(n.size(), sim::kNameMax));
        records.push_back(s);
    }
    // The records go to sim::model_array as one block. A null answer becomes PRO_TK_OUT_OF_MEMORY
    // and leaves *systems unchanged.
    void* a = sim::model_array(sizeof(ProUnitsystem), static_cast<int>(records.size()), records.data());
    if (!a) return PRO_TK_OUT_OF_MEMORY;
    *systems = static_cast<ProUnitsystem*>(a);
    return PRO_TK_NO_ERROR;
}

ProError ProMdlPrincipalunitsystemGet(ProMdl model, ProUnitsystem* system) {
    SIM_INJECT("ProMdlPrincipalunitsystemGet");
    sim::Model* m = sim::model_of(model);
    if (!m || !system) return PRO_TK_BAD_INPUTS;
    // With no principal set, this gives kDefaultPrincipal.
    std::wstring n = principal_of(*m);
    std::memset(system, 0, sizeof *system);
    system->owner = model;
    std::wmemcpy(system->name, n.c_str(), std::min<size_t>(n.size(), sim::kNameMax));
    return PRO_TK_NO_ERROR;
}

ProError ProMdlPrincipalunitsystemSet(ProMdl model, ProUnitsystem* system, ProUnitConvertType convert,
                                      ProBoolean ignore_param_units, int regen_level) {
    SIM_INJECT("ProMdlPrincipalunitsystemSet");
    (void)ignore_param_units, (void)regen_level;
    sim::Model* m = sim::model_of(model);
    // The handle must name this model as its owner, as the handles filled by the create, collect
    // and principal-get calls do.
    if (!m || !system || system->owner != model) return PRO_TK_BAD_INPUTS;
    if (convert != PRO_UNITCONVERT_SAME_DIMS && convert != PRO_UNITCONVERT_SAME_SIZE) return PRO_TK_BAD_INPUTS;
    auto names = systems_of(*m);
    // The name is looked up, ignoring case, among the host and own systems; the list's spelling is
    // what gets stored.
    const std::wstring* name = system_named(names, bounded(system->name));
    if (!name) return PRO_TK_E_NOT_FOUND;
    const char* how = convert == PRO_UNITCONVERT_SAME_SIZE ? "same-size" : "same-dims";
    sim::Json& u = units_json(*m);
    u["principal"] = sim::utf8(*name);
    // Only the chosen kind is recorded, as text; no values of the model are converted here.
    u["conversion"] = how;
    m->modified = true;
    sim::say("principal unit system of " + sim::utf8(m->display_name()) + " " + sim::q(*name) + " " + how);
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
