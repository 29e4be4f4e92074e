// User-defined feature groups: placement data and placing a group from its
// file in the host's group folder (docs/merge-bbox.md describes the file).
#include <ProUdf.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../win/src/winsim.h"
#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"

// A reference as the plug-in gives it: the prompt it answers, a copy of the selection, and whether
// it was marked external.
struct sim_udfreference {
    std::wstring prompt;
    sim_selection sel;
    bool external = false;
};

struct sim_udfvardim {
    std::wstring name;
    double value = 0;
    int type = 0;
};

// Placement data the plug-in builds before ProUdfCreate: the group name, an instance name, and the
// references and variable dimensions added to it, each stored as a copy.
struct sim_udfdata {
    std::wstring name;
    std::wstring instance;
    std::vector<sim_udfreference> refs;
    std::vector<sim_udfvardim> dims;
};

namespace {

// A handle counts as live only when it is non-null and still registered under the given kind, so
// freed handles and handles of another kind are refused.
bool live(const char* kind, const void* p) { return p && sim::is_live(kind, p); }

std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

ProError refuse(const std::string& group, const std::string& why) {
    sim::say("group " + sim::esc(group) + " not placed: " + sim::esc(why));
    return PRO_TK_GENERAL_ERROR;
}

// An integer is taken as the type code itself, and one of the five words maps to its code in the
// table. Anything else gives 0, which ProUdfCreate replaces with the protrusion code.
int feature_type_of(const sim::Json& j) {
    if (j.is_number_integer()) return j.get<int>();
    static const std::map<std::string, int> words = {{"protrusion", 917}, {"cut", 915}, {"datum-plane", 923},
                                                     {"datum-axis", 926}, {"datum-point", 931}};
    if (j.is_string()) {
        auto it = words.find(j.get<std::string>());
        if (it != words.end()) return it->second;
    }
    return 0;
}

}  // namespace

extern "C" {

ProError ProUdfdataAlloc(ProUdfdata* p_data) {
    SIM_INJECT("ProUdfdataAlloc");
    if (!p_data) return PRO_TK_BAD_INPUTS;
    *p_data = new sim_udfdata;
    sim::acquire("ProUdfdata", *p_data);
    return PRO_TK_NO_ERROR;
}

ProError ProUdfdataFree(ProUdfdata data) {
    SIM_INJECT("ProUdfdataFree");
    if (!data || !sim::release("ProUdfdata", data)) return PRO_TK_BAD_INPUTS;
    delete data;
    return PRO_TK_NO_ERROR;
}

ProError ProUdfdataNameSet(ProUdfdata data, const wchar_t* name, const wchar_t* instance) {
    SIM_INJECT("ProUdfdataNameSet");
    if (!live("ProUdfdata", data) || !name || !name[0]) return PRO_TK_BAD_INPUTS;
    // Both names are cut to at most PRO_NAME_SIZE wide characters; a null instance is stored as an
    // empty one.
    data->name = std::wstring(name, wcsnlen(name, PRO_NAME_SIZE));
    data->instance = instance ? std::wstring(instance, wcsnlen(instance, PRO_NAME_SIZE)) : L"";
    return PRO_TK_NO_ERROR;
}

ProError ProUdfreferenceAlloc(const wchar_t* prompt, ProSelection reference, ProBoolean external,
                              ProUdfreference* p_reference) {
    SIM_INJECT("ProUdfreferenceAlloc");
    if (!prompt || !p_reference || !live("ProSelection", reference)) return PRO_TK_BAD_INPUTS;
    // The selection is copied, so later changes to the caller's selection do not reach this
    // reference.
    auto* r = new sim_udfreference{prompt, *reference, external == PRO_B_TRUE};
    sim::acquire("ProUdfreference", r);
    *p_reference = r;
    return PRO_TK_NO_ERROR;
}

ProError ProUdfreferenceFree(ProUdfreference reference) {
    SIM_INJECT("ProUdfreferenceFree");
    if (!reference || !sim::release("ProUdfreference", reference)) return PRO_TK_BAD_INPUTS;
    delete reference;
    return PRO_TK_NO_ERROR;
}

ProError ProUdfdataReferenceAdd(ProUdfdata data, ProUdfreference reference) {
    SIM_INJECT("ProUdfdataReferenceAdd");
    if (!live("ProUdfdata", data) || !live("ProUdfreference", reference)) return PRO_TK_BAD_INPUTS;
    // The reference is copied into the data, so freeing the reference afterwards leaves the data
    // intact; adding the same reference twice stores it twice.
    data->refs.push_back(*reference);
    return PRO_TK_NO_ERROR;
}

ProError ProUdfvardimAlloc(const wchar_t* name, double value, ProUdfVardimType type, ProUdfvardim* p_vardim) {
    SIM_INJECT("ProUdfvardimAlloc");
    if (!name || !name[0] || !p_vardim) return PRO_TK_BAD_INPUTS;
    auto* d = new sim_udfvardim{name, value, type};
    sim::acquire("ProUdfvardim", d);
    *p_vardim = d;
    return PRO_TK_NO_ERROR;
}

ProError ProUdfvardimFree(ProUdfvardim vardim) {
    SIM_INJECT("ProUdfvardimFree");
    if (!vardim || !sim::release("ProUdfvardim", vardim)) return PRO_TK_BAD_INPUTS;
    delete vardim;
    return PRO_TK_NO_ERROR;
}

ProError ProUdfdataUdfvardimAdd(ProUdfdata data, ProUdfvardim vardim) {
    SIM_INJECT("ProUdfdataUdfvardimAdd");
    if (!live("ProUdfdata", data) || !live("ProUdfvardim", vardim)) return PRO_TK_BAD_INPUTS;
    data->dims.push_back(*vardim);
    return PRO_TK_NO_ERROR;
}

ProError ProUdfCreate(ProSolid solid, ProUdfdata data, ProAsmcomppath* asm_reference, ProUdfCreateOption* options,
                      int n_options, ProGroup* p_group) {
    SIM_INJECT("ProUdfCreate");
    (void)asm_reference, (void)options, (void)n_options;
    sim::Model* m = sim::model_of(solid);
    // asm_reference, options and n_options play no part; the data must be live and must carry a
    // name.
    if (!m || !live("ProUdfdata", data) || data->name.empty()) return PRO_TK_BAD_INPUTS;
    std::string group = sim::utf8(data->name);
    if (m->type != sim::kPart && m->type != sim::kAssembly) return refuse(group, "not a solid");
    // The group file: NAME.gph (any letter case) in the folder of pro_group_dir.
    auto& opts = sim::config_options();
    auto it = opts.find("pro_group_dir");
    // Only the first value of the option is used. A Windows path is mapped to a Linux one, and
    // when that mapping yields nothing the value is used as it stands.
    if (it == opts.end() || it->second.empty() || it->second[0].empty()) return refuse(group, "pro_group_dir is not set");
    std::string dir = winsim::to_linux(it->second[0]);
    if (dir.empty()) dir = sim::utf8(it->second[0]);
    std::filesystem::path file;
    std::error_code ec;
    // A missing or unreadable folder reports through the error code and leaves the loop empty,
    // which ends in the "no file" refusal. If several files match in different letter case, the
    // last one listed wins.
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        if (sim::iequals(e.path().filename().string(), group + ".gph")) file = e.path();
    if (file.empty()) return refuse(group, "no file " + group + ".gph in the group folder");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions turns bad text into a discarded value, which the next line
    // refuses.
    sim::Json def = sim::Json::parse(text.str(), nullptr, false);
    if (def.is_discarded() || !def.is_object()) return refuse(group, file.filename().string() + " is malformed");
    // Every reference the group asks for must be given; every dimension must be one of the group's.
    std::map<std::string, std::string> placed_refs;
    for (auto& prompt : def.value("references", sim::Json::array())) {
        if (!prompt.is_string()) return refuse(group, "malformed reference list");
        // A given reference matches when its prompt in UTF-8 equals the file's prompt, and the
        // first match is used. Given references that the file does not ask for are ignored.
        auto given = std::find_if(data->refs.begin(), data->refs.end(),
                                  [&](const sim_udfreference& r) { return sim::utf8(r.prompt) == prompt.get<std::string>(); });
        if (given == data->refs.end()) return refuse(group, "reference " + prompt.get<std::string>() + " missing");
        if (given->sel.item.owner != solid) return refuse(group, "reference " + prompt.get<std::string>() + " is not in " +
                                                                     sim::utf8(m->display_name()));
        // The map is keyed by prompt, so the references appear in prompt order in the feature and
        // in the transcript line.
        placed_refs[prompt.get<std::string>()] = sim::item_text(given->sel);
    }
    sim::Json known = def.value("dimensions", sim::Json::array());
    sim::Json dims = sim::Json::object();
    std::string shown_dims;
    for (auto& d : data->dims) {
        std::string name = sim::utf8(d.name);
        // Dimensions are checked against the file's list by exact name. A name given twice is
        // stored once with its last value but appears twice in the transcript.
        if (std::find(known.begin(), known.end(), sim::Json(name)) == known.end())
            return refuse(group, "no dimension " + name);
        dims[name] = d.value;
        shown_dims += " " + name + " " + number(d.value);
    }
    sim::Json made = def.value("feature", sim::Json::object());
    sim::Feature f;
    // The new id is one above the largest id among both the features and the coordinate systems:
    // with features 5 and 9 and a coordinate system 12, the group becomes feature 13.
    for (auto& g : m->features) f.id = std::max(f.id, g.id);
    for (auto& c : m->csys) f.id = std::max(f.id, c.id);
    ++f.id;
    f.type = feature_type_of(made.value("type", sim::Json("protrusion")));
    if (!f.type) f.type = 917;
    // The feature name defaults to the group name and is stored in upper case.
    f.name = sim::upper_name(sim::wide(made.value("name", group)));
    f.extra = sim::Json::object();
    f.extra["group"] = group;
    f.extra["dimensions"] = dims;
    std::string refs_text;
    for (auto& [prompt, item] : placed_refs) {
        f.extra["references"][prompt] = item;
        refs_text += " " + prompt + " " + item;
    }
    int id = f.id;
    m->add_feature(std::move(f));
    m->modified = true;
    // The returned group handle names the new feature in the given solid.
    if (p_group) *p_group = ProGroup{PRO_FEATURE, id, solid};
    sim::say("group " + sim::esc(group) + " placed in " + sim::utf8(m->display_name()) + " as feature " +
             std::to_string(id) + ":" + sim::esc(refs_text) + ";" + sim::esc(shown_dims));
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
