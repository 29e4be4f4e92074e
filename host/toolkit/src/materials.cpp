// Materials and bend tables of parts. A part keeps what it has read and what
// is current in its model file's own keys ("materials", "material",
// "bend_table"), so saving keeps them.
#include <ProMaterial.h>
#include <ProSheetmetal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/host.h"
#include "sim/model.h"
#include "sim/player.h"
#include "sim/session.h"
#include "winsim.h"

namespace fs = std::filesystem;

namespace {

// Reads at most max+1 characters, stopping early at the terminator, so a caller can tell a name
// that is too long from one that just fits. With max 31, a 40-character name comes back as 32
// characters and the caller refuses it, while a 31-character name comes back whole.
std::wstring bounded(const wchar_t* text, size_t max) {
    size_t n = 0;
    while (n <= max && text[n]) ++n;
    return std::wstring(text, n);
}

// Anything that is not an object (null, array, string) is discarded and replaced by an empty
// object, so keys can then be set on the same reference.
sim::Json& object_of(sim::Json& j) {
    if (!j.is_object()) j = sim::Json::object();
    return j;
}

// Carriage returns are stripped too: the material file is read in binary mode, so Windows line
// ends leave "\r" at the end of each line. A line holding only these characters becomes "".
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The file named <name>.<ext> in the folder, letters without case.
std::string find_file(const std::string& folder, const std::wstring& name, const char* ext) {
    // The error_code overloads are used so that a missing or unreadable folder ends the loop and
    // yields "" instead of throwing.
    std::error_code ec;
    std::string wanted = sim::utf8(name) + "." + ext;
    // Iteration stops at the first error. The first match in directory order wins, with case
    // ignored.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (sim::iequals(it->path().filename().string(), wanted)) return it->path().string();
    }
    return "";
}

// Material files: "KEY = VALUE" a line; blank lines and lines starting with
// "!" or "#" are comments. Answers false with the faulty line's number.
bool read_properties(const std::string& path, sim::Json& props, int* bad_line) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *bad_line = 0;
        return false;
    }
    std::string line;
    int number = 0;
    // On failure, props keeps the keys read before the faulty line; the caller ignores it then.
    props = sim::Json::object();
    while (std::getline(in, line)) {
        ++number;
        // Only the first line can start with a UTF-8 byte order mark. Removing it keeps the mark
        // out of the first key.
        if (number == 1) line.erase(0, sim::utf8_bom_size(line));
        std::string t = trim(line);
        if (t.empty() || t[0] == '!' || t[0] == '#') continue;
        size_t eq = t.find('=');
        // A line without "=", or with nothing before it, gives an empty key and fails. "DENSITY"
        // and "= 5" both fail; "DENSITY =" is stored with the value "".
        std::string key = eq == std::string::npos ? "" : trim(t.substr(0, eq));
        if (key.empty()) {
            *bad_line = number;
            return false;
        }
        // Keys are lower-cased, so "Density" and "DENSITY" share one key and the later line wins.
        // Values keep their case.
        props[sim::lower(key)] = trim(t.substr(eq + 1));
    }
    return true;
}

// Gives nullptr both for handles the session does not know and for models that are not parts. The
// API entry points turn that into PRO_TK_BAD_INPUTS.
sim::Model* part_of(ProMdl handle) {
    sim::Model* m = sim::model_of(handle);
    return m && m->type == sim::kPart ? m : nullptr;
}

// The materials list of a part, names as read (upper case).
sim::Json& materials_of(sim::Model& m) {
    sim::Json& extra = object_of(m.extra);
    // A missing "materials" key, or one that is not an array, is reset to an empty array. This
    // happens both when a file is read and when a material is made current.
    if (!extra.contains("materials") || !extra["materials"].is_array()) extra["materials"] = sim::Json::array();
    return extra["materials"];
}

std::string current_material(const sim::Model& m) {
    // Read-only lookup: "" when there is no string "material" key, and callers treat "" as no
    // current material.
    if (m.extra.is_object() && m.extra.contains("material") && m.extra["material"].is_string())
        return m.extra["material"].get<std::string>();
    return "";
}

sim::Model* model_named(const std::vector<std::string>& a, const char* topic) {
    // Arguments come from a show command: none means the current model, one must be NAME.EXT.
    if (a.size() > 1) sim::trail_error(std::string("show ") + topic + " takes at most one model, e.g. BOLT.PRT");
    ProMdl h = sim::current_model();
    if (!a.empty()) {
        auto dot = a[0].rfind('.');
        // type stays 0 when there is no dot or the extension is not a known model type. "BOLT.PRT"
        // splits into name "BOLT" and the type looked up for "PRT".
        int type = dot == std::string::npos ? 0 : sim::type_of_extension(a[0].substr(dot + 1));
        if (!type) sim::trail_error(std::string("show ") + topic + ": '" + a[0] + "' is not NAME.EXT");
        h = sim::find_model(sim::wide(a[0].substr(0, dot)), type);
    }
    // Callers answer "no such model in session" when this yields nullptr.
    return sim::model_of(h);
}

// show materials [NAME.EXT]: the materials a part holds and its current one.
sim::ShowRegistrar show_materials("materials", [](const std::vector<std::string>& a) {
    sim::Model* m = model_named(a, "materials");
    if (!m) {
        sim::say("materials: no such model in session");
        return;
    }
    std::string line = "materials " + sim::utf8(m->display_name()) + ":";
    bool any = false;
    // Entries without a string "name" are skipped. If none qualifies, the line reads "none".
    if (m->extra.is_object() && m->extra.contains("materials") && m->extra["materials"].is_array())
        for (auto& e : m->extra["materials"])
            if (e.is_object() && e.contains("name") && e["name"].is_string()) {
                line += " " + sim::esc(e["name"].get<std::string>());
                any = true;
            }
    if (!any) line += " none";
    std::string current = current_material(*m);
    line += " current " + (current.empty() ? std::string("none") : sim::esc(current));
    sim::say(line);
});

// show bendtable [NAME.EXT]: the bend table applied to a sheet-metal part.
sim::ShowRegistrar show_bendtable("bendtable", [](const std::vector<std::string>& a) {
    sim::Model* m = model_named(a, "bendtable");
    if (!m) {
        sim::say("bendtable: no such model in session");
        return;
    }
    std::string table;
    // Only the table name is shown; the flag stored beside it is not.
    if (m->extra.is_object() && m->extra.contains("bend_table") && m->extra["bend_table"].is_string())
        table = m->extra["bend_table"].get<std::string>();
    sim::say("bendtable " + sim::utf8(m->display_name()) + ": " +
             (table.empty() ? std::string("none") : sim::esc(table)));
});

}  // namespace

extern "C" {

ProError ProMaterialfileRead(ProSolid part, const wchar_t* name) {
    SIM_INJECT("ProMaterialfileRead");
    sim::Model* m = part_of(part);
    // Null or empty names are refused before any file is searched.
    if (!m || !name || !*name) return PRO_TK_BAD_INPUTS;
    std::wstring wname = bounded(name, sim::kNameMax);
    if (wname.size() > static_cast<size_t>(sim::kNameMax)) return PRO_TK_LINE_TOO_LONG;
    // ".mtl" is searched first; ".mat" is tried only when no .mtl file matches. When both X.mtl
    // and X.mat exist, X.mtl is read.
    std::string path = find_file(sim::workdir(), wname, "mtl");
    if (path.empty()) path = find_file(sim::workdir(), wname, "mat");
    if (path.empty()) return PRO_TK_E_NOT_FOUND;
    sim::Json props;
    int bad = 0;
    if (!read_properties(path, props, &bad)) {
        std::string file = fs::path(path).filename().string();
        // bad is 0 when the file could not be opened, and then the message carries no line number.
        sim::say("cannot read material file " + sim::esc(file) +
                 (bad ? ": line " + std::to_string(bad) + ": KEY = VALUE expected" : ""));
        return PRO_TK_GENERAL_ERROR;
    }
    // The stored name is the upper-cased form. ProMaterialCurrentSet compares against this form,
    // so case is ignored there.
    std::string upper = sim::utf8(sim::upper_name(wname));
    sim::Json& list = materials_of(*m);
    sim::Json entry = {{"name", upper}, {"properties", props}};
    bool replaced = false;
    // Reading the same material again replaces each entry of that name in place rather than adding
    // a duplicate.
    for (auto& e : list)
        if (e.is_object() && e.value("name", std::string()) == upper) {
            e = entry;
            replaced = true;
        }
    if (!replaced) list.push_back(entry);
    // Marked modified so the next save writes the changed extra keys.
    m->modified = true;
    return PRO_TK_NO_ERROR;
}

ProError ProMaterialCurrentSet(ProMaterial* material) {
    SIM_INJECT("ProMaterialCurrentSet");
    if (!material) return PRO_TK_BAD_INPUTS;
    sim::Model* m = part_of(material->part);
    if (!m) return PRO_TK_BAD_INPUTS;
    // Upper-cased like the names stored by ProMaterialfileRead, so the comparison below ignores
    // case.
    std::string upper = sim::utf8(sim::upper_name(bounded(material->matl_name, sim::kNameMax)));
    bool held = false;
    for (auto& e : materials_of(*m))
        if (e.is_object() && e.value("name", std::string()) == upper) held = true;
    // Only a material already read into this part can become current; otherwise nothing changes.
    if (!held) return PRO_TK_E_NOT_FOUND;
    object_of(m->extra)["material"] = upper;
    m->modified = true;
    sim::say("material " + sim::esc(upper) + " current in " + sim::utf8(m->display_name()));
    return PRO_TK_NO_ERROR;
}

ProError ProMaterialCurrentGet(ProSolid part, ProMaterial* material) {
    SIM_INJECT("ProMaterialCurrentGet");
    sim::Model* m = part_of(part);
    if (!m || !material) return PRO_TK_BAD_INPUTS;
    std::string current = current_material(*m);
    if (current.empty()) return PRO_TK_E_NOT_FOUND;
    // The structure is zeroed first, so every wchar_t after the copied characters is 0 and ends
    // the string.
    std::wstring w = sim::wide(current).substr(0, sim::kNameMax);
    std::memset(material, 0, sizeof *material);
    std::wmemcpy(material->matl_name, w.c_str(), w.size());
    // The part is set after the memset, which would otherwise wipe it.
    material->part = part;
    return PRO_TK_NO_ERROR;
}

ProError ProSmtPartBendtableApply(ProPart smt_part, const wchar_t* table_name, int flag) {
    SIM_INJECT("ProSmtPartBendtableApply");
    sim::Model* m = part_of(smt_part);
    if (!m || !table_name || !*table_name) return PRO_TK_BAD_INPUTS;
    // Only sheet-metal parts take a bend table; other parts give PRO_TK_INVALID_TYPE.
    if (m->subtype != sim::kSubtypeSheetmetal) return PRO_TK_INVALID_TYPE;
    std::wstring name = bounded(table_name, sim::kNameMax);
    if (name.size() > static_cast<size_t>(sim::kNameMax)) return PRO_TK_LINE_TOO_LONG;
    // The folder of pro_sheet_met_dir; without the option, the working directory.
    std::string folder = sim::workdir();
    auto& opts = sim::config_options();
    auto it = opts.find("pro_sheet_met_dir");
    // An option may hold several values; only the first non-empty one is used, converted to a host
    // path.
    if (it != opts.end() && !it->second.empty() && !it->second.front().empty())
        folder = winsim::to_linux(it->second.front());
    // The table must exist as NAME.bnd in that folder, with case ignored. Only its existence is
    // checked; the file is not read.
    if (folder.empty() || find_file(folder, name, "bnd").empty()) return PRO_TK_E_NOT_FOUND;
    std::string upper = sim::utf8(sim::upper_name(name));
    sim::Json& extra = object_of(m->extra);
    extra["bend_table"] = upper;
    // The flag is stored as given and not interpreted here.
    extra["bend_table_flag"] = flag;
    m->modified = true;
    sim::say("bend table " + sim::esc(upper) + " applied to " + sim::utf8(m->display_name()));
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
