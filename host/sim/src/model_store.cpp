// Model files: one JSON file per model, named name.ext.N as the host writes
// them (docs/model-files.md). Retrieve reads the highest version and brings
// the component models along; save writes the next version.
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_set>

#include "sim/drawing.h"
#include "sim/file_rights.h"
#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"
#include "winsim.h"

namespace sim {

namespace {

// Thrown by within() when a value would sit too deep; load catches it by type and reports the
// depth.
struct TooDeep {};

// Builds a model file's value as Json::parse does. A model file is a few
// levels deep; a deeper one is refused before it is built, as a value that
// deep cannot be copied or freed without running out of stack. The top value
// is level 0: a list or object may open at level 128 but hold nothing.
// (The parser's callback would count alike, but with a callback every
// object closed costs a scan of its parent list.)
class DepthLimitedBuilder {
public:
    // within() throws once more than 128 lists or objects are open. A list opened at depth 128 is
    // pushed, making 129, so any value or key inside it then throws, while closing it empty still
    // succeeds.
    static constexpr int kMaxDepth = 128;

    explicit DepthLimitedBuilder(Json& result) : root_(result) {}

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(Json::number_integer_t v) { return put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return put(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return put(v); }
    bool string(Json::string_t& v) { return put(std::move(v)); }
    bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }
    // operator[] creates the member as null, and member_ points at it until place() fills it with
    // the value.
    bool key(Json::string_t& k) {
        within();
        // A key met twice keeps its last value, as Json::parse does.
        member_ = &(*open_.back())[std::move(k)];
        return true;
    }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // Rethrowing leaves the parse error to load's catch of Json::exception, which reports its
    // text.
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

private:
    // The number of lists and objects open around the next event.
    int depth() const { return static_cast<int>(open_.size()); }
    void within() const {
        if (depth() > kMaxDepth) throw TooDeep();
    }
    // The value goes where the parser is: the top, the open list's end, or
    // the member of the key just read.
    Json* place(Json&& v) {
        within();
        // The document's first value becomes the result itself.
        if (open_.empty()) return &(root_ = std::move(v));
        Json& at = *open_.back();
        // An element address pushed onto open_ stays valid, because its parent list gains no
        // element until that child is closed and popped.
        if (at.is_array()) {
            at.push_back(std::move(v));
            return &at.back();
        }
        *member_ = std::move(v);
        return member_;
    }
    bool put(Json&& v) {
        place(std::move(v));
        return true;
    }
    bool open(Json&& empty) {
        // An empty container is placed like any other value, then its address becomes the
        // innermost open one.
        open_.push_back(place(std::move(empty)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }
    Json& root_;
    // Addresses of the lists and objects not yet closed, innermost last; their count is depth().
    std::vector<Json*> open_;
    Json* member_ = nullptr;
};

// ---- reading JSON --------------------------------------------------------

struct Bad {
    std::string what;
};
// Every reading error ends here. model_from_json catches Bad and returns its text, e.g.
// "features[2].id: not a positive number", as its error.
[[noreturn]] void bad(const std::string& where, const std::string& what) { throw Bad{where + ": " + what}; }

int get_int(const Json& j, const std::string& where) {
    if (!j.is_number_integer()) bad(where, "not a whole number");
    // Non-negative integers come from the parser as unsigned, so they are range-checked
    // separately: 3000000000 fails as out of range, and 2.0 fails as not a whole number.
    if (j.is_number_unsigned()) {
        auto v = j.get<unsigned long long>();
        if (v > static_cast<unsigned long long>(INT_MAX)) bad(where, "number out of range");
        return static_cast<int>(v);
    }
    auto v = j.get<long long>();
    if (v < INT_MIN || v > INT_MAX) bad(where, "number out of range");
    return static_cast<int>(v);
}

double get_real(const Json& j, const std::string& where) {
    if (!j.is_number()) bad(where, "not a number");
    // Whole numbers are accepted too and read as doubles.
    double v = j.get<double>();
    if (!std::isfinite(v)) bad(where, "not a finite number");
    return v;
}

bool get_bool(const Json& j, const std::string& where) {
    if (!j.is_boolean()) bad(where, "not true or false");
    return j.get<bool>();
}

std::wstring get_text(const Json& j, const std::string& where, size_t max_chars) {
    if (!j.is_string()) bad(where, "not a text");
    std::wstring w = wide(j.get<std::string>());
    // The limit counts wide characters after conversion, not UTF-8 bytes.
    if (w.size() > max_chars)
        bad(where, "longer than " + std::to_string(max_chars) + " characters");
    return w;
}

const Json& get_array(const Json& j, const std::string& where) {
    // Returns its argument, so a loop can check the list and take its size in one call.
    if (!j.is_array()) bad(where, "not a list");
    return j;
}

// [x, y, z] (a translation) or four rows of four numbers.
Matrix get_matrix(const Json& j, const std::string& where) {
    // Starts from identity, so the short form changes only the translation: [1, 2, 3] gives
    // identity with 1, 2, 3 in the first three places of row 3.
    Matrix m = identity_matrix();
    if (!j.is_array()) bad(where, "not a list");
    // A first element that is not a list marks the short form. A three-row matrix therefore falls
    // through and is refused by the size check below.
    if (j.size() == 3 && !j[0].is_array()) {
        for (int k = 0; k < 3; ++k) m[3][k] = get_real(j[k], where + "[" + std::to_string(k) + "]");
        return m;
    }
    if (j.size() != 4) bad(where, "neither [x, y, z] nor four rows of four numbers");
    for (int r = 0; r < 4; ++r) {
        const Json& row = j[r];
        std::string w = where + "[" + std::to_string(r) + "]";
        if (!row.is_array() || row.size() != 4) bad(w, "not a row of four numbers");
        for (int c = 0; c < 4; ++c) m[r][c] = get_real(row[c], w + "[" + std::to_string(c) + "]");
    }
    return m;
}

void get_point(const Json& j, const std::string& where, double out[3]) {
    if (!j.is_array() || j.size() != 3) bad(where, "not a point [x, y, z]");
    for (int k = 0; k < 3; ++k) out[k] = get_real(j[k], where + "[" + std::to_string(k) + "]");
}

const std::map<std::string, int>& feature_words() {
    // Words for feature types in model files. model_to_json writes the word for any type listed
    // here and the bare number otherwise; read_feature accepts either.
    static const std::map<std::string, int> w = {
        {"component", kFeatComponent}, {"csys", kFeatCsys},         {"datum-plane", 923},
        {"datum-axis", 926},           {"datum-point", 931},        {"protrusion", 917},
        {"cut", 915},                  {"hole", 911},               {"round", 913},
        {"chamfer", 914},              {"sheetmetal-wall", 1001},   {"merge", 1238},
    };
    return w;
}

const char* param_type_word(int t) {
    // Maps parameter type codes to their file words; any other code gives null.
    switch (t) {
    case 50: return "real";
    case 51: return "string";
    case 52: return "integer";
    case 53: return "boolean";
    default: return nullptr;
    }
}

bool is_identity(const Matrix& m) { return m == identity_matrix(); }
// The whole matrix is compared with an identity carrying m's last row, so only row 3 may differ.
bool is_translation(const Matrix& m) {
    Matrix t = identity_matrix();
    t[3] = m[3];
    return m == t;
}

Json matrix_json(const Matrix& m) {
    // A translation is written in get_matrix's short [x, y, z] form, and any other matrix as four
    // rows.
    if (is_translation(m)) return Json::array({m[3][0], m[3][1], m[3][2]});
    Json rows = Json::array();
    for (auto& r : m) rows.push_back(Json::array({r[0], r[1], r[2], r[3]}));
    return rows;
}

void read_param(const Json& j, const std::string& where, Param& p) {
    if (!j.is_object()) bad(where, "not an object");
    if (!j.contains("name")) bad(where, "no \"name\"");
    // Names are stored upper-cased, so the duplicate test in model_from_json ignores ASCII case.
    p.name = upper_name(get_text(j["name"], where + ".name", kNameMax));
    if (p.name.empty()) bad(where + ".name", "empty");
    if (!j.contains("type")) bad(where, "no \"type\"");
    // A type that is not text becomes empty and so falls to the error below.
    std::string t = j["type"].is_string() ? j["type"].get<std::string>() : "";
    if (t == "real") p.type = 50;
    else if (t == "string") p.type = 51;
    else if (t == "integer") p.type = 52;
    else if (t == "boolean") p.type = 53;
    else bad(where + ".type", "not one of real, string, integer, boolean");
    if (!j.contains("value")) bad(where, "no \"value\"");
    const Json& v = j["value"];
    std::string vw = where + ".value";
    switch (p.type) {
    case 50: p.real = get_real(v, vw); break;
    case 51: p.text = get_text(v, vw, kStringValueMax); break;
    case 52: p.integer = get_int(v, vw); break;
    case 53: p.boolean = get_bool(v, vw); break;
    }
    // Keys other than name, type and value are kept in extra and written back by model_to_json.
    for (auto& el : j.items())
        if (el.key() != "name" && el.key() != "type" && el.key() != "value") p.extra[el.key()] = el.value();
}

void read_feature(const Json& j, const std::string& where, int model_type, Feature& f) {
    if (!j.is_object()) bad(where, "not an object");
    if (!j.contains("id")) bad(where, "no \"id\"");
    // id and type are read before the loop, so keys that depend on the type, such as model or
    // matrix, are recognised whatever their order in the file.
    f.id = get_int(j["id"], where + ".id");
    if (f.id <= 0) bad(where + ".id", "not a positive number");
    if (!j.contains("type")) bad(where, "no \"type\"");
    const Json& t = j["type"];
    if (t.is_string()) {
        auto it = feature_words().find(t.get<std::string>());
        if (it == feature_words().end()) bad(where + ".type", "unknown feature type " + q(t.get<std::string>()));
        f.type = it->second;
    } else {
        f.type = get_int(t, where + ".type");
    }
    // Its coordinate system takes the next identifier, which must be one too.
    if (f.type == kFeatCsys && f.id == INT_MAX)
        bad(where + ".id", "a coordinate system feature's id is at most " + std::to_string(INT_MAX - 1));
    for (auto& el : j.items()) {
        const std::string& k = el.key();
        const Json& v = el.value();
        std::string w = where + "." + k;
        if (k == "id" || k == "type") continue;
        if (k == "name") f.name = get_text(v, w, kNameMax);
        else if (k == "status") {
            if (v.is_string()) {
                // A status may be either of two words or any whole number.
                if (v == "active") f.status = kStatusActive;
                else if (v == "suppressed") f.status = kStatusSuppressed;
                else bad(w, "neither active, suppressed nor a number");
            } else {
                f.status = get_int(v, w);
            }
        } else if (k == "flags") f.flags = get_int(v, w);
        else if (k == "visible") f.visible = get_bool(v, w);
        else if (k == "hidden") f.hidden = get_bool(v, w);
        else if (k == "parents") {
            // The list check runs on each pass, so a value that is not a list fails before any
            // element is read.
            for (size_t i = 0; i < get_array(v, w).size(); ++i)
                f.parents.push_back(get_int(v[i], w + "[" + std::to_string(i) + "]"));
        } else if (k == "model" && f.type == kFeatComponent) {
            if (!v.is_string()) bad(w, "not a text");
            std::string base, ext;
            int ver = 0;
            std::string s = v.get<std::string>();
            // Accepts forms such as "bolt.prt" or "sub.asm" only: "bolt.prt.2" fails on its
            // version, and "bolt.drw" on its extension.
            if (!split_file_name(s, &base, &ext, &ver) || ver != 0 ||
                (type_of_extension(ext) != kPart && type_of_extension(ext) != kAssembly))
                bad(w, "not a model name with extension .prt or .asm");
            f.comp_name = upper_name(wide(base));
            if (!valid_model_name(f.comp_name)) bad(w, "not a valid model name (at most 31 characters)");
            f.comp_type = type_of_extension(ext);
        } else if (k == "placement" && f.type == kFeatComponent) f.placement = get_matrix(v, w);
        else if (k == "matrix" && f.type == kFeatCsys) f.placement = get_matrix(v, w);
        else if (k == "constraints" && f.type == kFeatComponent) {
            for (size_t i = 0; i < get_array(v, w).size(); ++i) {
                const Json& c = v[i];
                std::string cw = w + "[" + std::to_string(i) + "]";
                if (!c.is_object()) bad(cw, "not an object");
                Constraint con;
                if (!c.contains("type")) bad(cw, "no \"type\"");
                con.type = get_int(c["type"], cw + ".type");
                if (c.contains("asm_ref")) con.asm_ref = get_text(c["asm_ref"], cw + ".asm_ref", kReferenceMax);
                if (c.contains("comp_ref")) con.comp_ref = get_text(c["comp_ref"], cw + ".comp_ref", kReferenceMax);
                if (c.contains("asm_orient")) con.asm_orient = get_int(c["asm_orient"], cw + ".asm_orient");
                if (c.contains("comp_orient")) con.comp_orient = get_int(c["comp_orient"], cw + ".comp_orient");
                f.constraints.push_back(con);
            }
        } else {
            // Unrecognised keys are kept as they are in extra. This includes keys meant for
            // another type, such as a model key on a datum feature.
            f.extra[k] = v;
        }
    }
    // Checked after all keys are read, so the order of keys in the file does not matter.
    if (f.type == kFeatComponent) {
        if (model_type != kAssembly) bad(where, "components belong in an assembly");
        if (f.comp_name.empty()) bad(where, "component without \"model\"");
    }
}

// ---- the directory of model files -----------------------------------------

// "BOLT.PRT" (letter case folded as Windows folds file names) -> its entries.
using DirIndex = std::unordered_map<std::string, ModelFileNames>;

// The index key of a model file name: φ20.prt and Φ20.prt are one file to
// Windows, as bolt.prt and BOLT.PRT are.
std::string index_key(const std::string& name_and_extension) {
    return utf8(winsim::upper(wide(name_and_extension)));
}

// Takes one name of the folder as it is now: a model file, another entry so
// named, or gone.
void index_name(DirIndex& idx, const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    std::string base, ext;
    int ver = 0;
    // Names that do not split as a model file with a known extension, such as notes.txt, are
    // ignored.
    if (!split_file_name(name, &base, &ext, &ver) || !type_of_extension(ext)) return;
    std::string key = index_key(base + "." + ext);
    ModelFileNames& m = idx[key];
    // The name is first removed from both maps, so an entry that became a folder, or vanished,
    // moves or leaves instead of being listed twice.
    for (auto* kind : {&m.files, &m.others}) {
        auto v = kind->find(ver);
        if (v == kind->end()) continue;
        v->second.erase(name);
        if (v->second.empty()) kind->erase(v);
    }
    std::error_code ec;
    std::string path = dir + "/" + name;
    // A regular file goes into files. symlink_status keeps any other existing entry, a dangling
    // link included, among the others.
    if (fs::is_regular_file(path, ec)) m.files[ver].insert(name);
    else if (fs::exists(fs::symlink_status(path, ec))) m.others[ver].insert(name);
    // A key left with no entries is dropped, so the index holds only names that exist.
    if (m.files.empty() && m.others.empty()) idx.erase(key);
}

// The model files of a folder, read once and then kept current name by name
// from the folder's changes, the host's own saves and renames as well as
// files written or removed behind its back.
const DirIndex& indexed_dir(const std::string& dir) {
    struct Kept {
        uint64_t generation = 0;
        DirIndex index;
    };
    static std::unordered_map<std::string, Kept> kept;
    static const DirIndex none;
    Kept& k = kept[dir];
    std::vector<std::string> names;
    bool all = false;
    // Each name returned is re-examined on its own. all asks for the kept index to be cleared
    // first, so the names given rebuild it.
    std::optional<uint64_t> generation = winsim::folder_changes(dir, k.generation, &names, &all);
    // With no generation returned, the folder's entry is dropped and an empty index is answered,
    // so the next call starts over from generation 0.
    if (!generation) {
        kept.erase(dir);
        return none;
    }
    if (all) k.index.clear();
    for (const std::string& name : names) index_name(k.index, dir, name);
    k.generation = *generation;
    return k.index;
}

// For example, L"BOLT" as a part gives "bolt.prt"; index_key folds it again for lookup.
std::string file_key(const std::wstring& name, int type) { return lower(utf8(name)) + "." + extension_of(type); }

// One top-level retrieve: each folder is listed once and each missing model
// reported once, however many components use it.
struct Retrieval {
    // dirs keeps each folder's index for the rest of one retrieval, and failed holds file keys
    // already reported missing. loading holds the models whose components are still being
    // resolved.
    std::unordered_map<std::string, const DirIndex*> dirs;
    std::unordered_set<std::string> failed;
    std::unordered_set<ProMdl> loading;

    const DirIndex& index(const std::string& dir) {
        auto it = dirs.find(dir);
        if (it == dirs.end()) it = dirs.emplace(dir, &indexed_dir(dir)).first;
        return *it->second;
    }

    // The file of a model in one folder: version -1 takes the highest.
    bool find(const std::string& dir, const std::string& key, int version, std::string* file) {
        const DirIndex& idx = index(dir);
        auto it = idx.find(index_key(key));
        // A name found only among others, such as a folder named like a model file, counts as not
        // found.
        if (it == idx.end() || it->second.files.empty()) return false;
        // files is ordered by version, so its last entry is the highest: with bolt.prt.1 and
        // bolt.prt.3 present, -1 takes 3. Between bolt.prt.3 and BOLT.PRT.3, the lower-case name
        // sorts last and is taken.
        const auto& files = it->second.files;
        // Of two names of one version (letter case), the last in byte order.
        auto v = version < 0 ? std::prev(files.end()) : files.find(version);
        if (v == files.end()) return false;
        *file = *v->second.rbegin();
        return true;
    }

    // The given folder comes first, then the working folder if it differs. For formats, each
    // pro_format_dir value follows, converted from a Windows path; empty results are skipped.
    std::vector<std::string> search_dirs(const std::string& first, int type) {
        std::vector<std::string> out{first};
        if (workdir() != first && !workdir().empty()) out.push_back(workdir());
        if (type == kFormat) {
            auto it = config_options().find("pro_format_dir");
            if (it != config_options().end())
                for (auto& v : it->second) {
                    std::string d = winsim::to_linux(v);
                    if (!d.empty()) out.push_back(d);
                }
        }
        return out;
    }

    ProMdl load(const std::string& dir, const std::wstring& name, int type, int version, int* status) {
        std::string key = file_key(name, type);
        std::string file, found_dir;
        // The first folder holding the wanted version wins, even if a later folder holds a higher
        // one.
        for (auto& d : search_dirs(dir, type))
            if (find(d, key, version, &file)) {
                found_dir = d;
                break;
            }
        if (found_dir.empty()) {
            std::string shown = lower(utf8(name)) + "." + extension_of(type);
            if (version >= 0) shown += "." + std::to_string(version);
            say("retrieve " + shown + ": no model file");
            *status = PRO_TK_E_NOT_FOUND;
            return nullptr;
        }
        std::string shown = shown_path(found_dir, file);
        // The file is read into a temporary model, so a file that fails leaves nothing in session.
        // A slot is taken only after the file has read cleanly. tmp.type is set first because
        // model_from_json checks subtype and assembly against it.
        Model tmp;
        tmp.type = type;
        std::string error;
        {
            std::ifstream in(found_dir + "/" + file, std::ios::binary);
            std::ostringstream text;
            if (in) text << in.rdbuf();
            // A file that cannot be opened or read is reported here.
            if (!in) {
                say("retrieve " + shown + ": cannot be read");
                *status = PRO_TK_GENERAL_ERROR;
                return nullptr;
            }
            Json j;
            try {
                DepthLimitedBuilder builder(j);
                // sax_parse feeds each event to the builder, which throws TooDeep past the limit.
                Json::sax_parse(text.str(), &builder);
            } catch (const TooDeep&) {
                say("retrieve " + shown + ": nested deeper than 128 levels");
                *status = PRO_TK_GENERAL_ERROR;
                return nullptr;
            } catch (const Json::exception& e) {
                std::string what = e.what();
                auto close = what.find("] ");
                // Strips a leading "[json.exception...] " prefix, keeping only the message after
                // the first "] ".
                if (what.rfind("[json.exception", 0) == 0 && close != std::string::npos) what = what.substr(close + 2);
                say("retrieve " + shown + ": " + esc(what));
                *status = PRO_TK_GENERAL_ERROR;
                return nullptr;
            }
            if (!model_from_json(j, tmp, &error)) {
                say("retrieve " + shown + ": " + esc(error));
                *status = PRO_TK_GENERAL_ERROR;
                return nullptr;
            }
        }
        ProMdl h = create_model(name, type);
        if (!h) {
            say("retrieve " + shown + ": too many models in session");
            *status = PRO_TK_OUT_OF_MEMORY;
            return nullptr;
        }
        Model* m = model_of(h);
        std::wstring shown_name = m->name;
        int sid = m->session_id;
        *m = std::move(tmp);
        // The move overwrites the whole model, so handle, session id, name and type are put back
        // from the slot. The name keeps create_model's upper-case form.
        m->handle = h;
        m->session_id = sid;
        m->name = shown_name;
        m->type = type;
        m->origin_dir = found_dir;
        std::string b, e;
        // The version is read back from the file name found, e.g. 3 from bolt.prt.3.
        split_file_name(file, &b, &e, &m->version);
        for (auto& c : m->csys) c.owner = h;
        for (auto& s : m->surfaces) s.owner = h;

        // The model is marked as loading while its components are resolved. A component that leads
        // back to it is then refused in resolve instead of recursing without end.
        loading.insert(h);
        for (auto& f : m->features) {
            if (!f.is_component()) continue;
            // A component that cannot be resolved gets a null comp, and mark_used records no use
            // for it.
            f.comp = mark_used(resolve(found_dir, f.comp_name, f.comp_type, shown, f.id), h, f.id);
        }
        if (type == kMfg && !m->mfg_asm_name.empty())
            m->mfg_asm = mark_used_as_assembly(resolve(found_dir, m->mfg_asm_name, kAssembly, shown, 0), h);
        loading.erase(h);
        *status = PRO_TK_NO_ERROR;
        return h;
    }

    ProMdl resolve(const std::string& dir, const std::wstring& name, int type, const std::string& from, int feat_id) {
        // A model already in session is reused as it is. If it is still loading, the reference is
        // circular and is reported with the feature id, or as the assembly of a manufacturing
        // model.
        if (ProMdl h = find_model(name, type)) {
            if (loading.count(h)) {
                Model* m = model_of(h);
                say("retrieve " + from + ": " +
                    (feat_id ? "component " + std::to_string(feat_id) : std::string("the assembly")) +
                    " refers back to " + utf8(m->display_name()));
                return nullptr;
            }
            return h;
        }
        std::string key = file_key(name, type);
        // A key that failed once in this retrieval is not searched for or reported again.
        if (failed.count(key)) return nullptr;
        int st = 0;
        // Components are searched from the referring file's folder first and always take the
        // highest version.
        ProMdl h = load(dir, name, type, -1, &st);
        if (!h) failed.insert(key);
        return h;
    }
};

std::string dump_model_text(const Json& j) {
    // With replace, invalid UTF-8 in text is substituted with a replacement character instead of
    // throwing.
    auto dump = [](const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); };
    std::string out = "{";
    bool first = true;
    for (auto& el : j.items()) {
        out += first ? "\n" : ",\n";
        first = false;
        out += "  " + dump(Json(el.key())) + ": ";
        const Json& v = el.value();
        // Each top-level key goes on its own line, and a list of objects gets one element per
        // line. Every other value stays on a single line.
        if (v.is_array() && !v.empty() && v[0].is_object()) {
            out += "[\n";
            for (size_t i = 0; i < v.size(); ++i) out += "    " + dump(v[i]) + (i + 1 < v.size() ? ",\n" : "\n");
            out += "  ]";
        } else {
            out += dump(v);
        }
    }
    out += "\n}\n";
    return out;
}

}  // namespace

namespace {

bool numbers_readable(const Json& j) {
    // get_real refuses non-finite numbers, so a model holding one would write a file that could
    // not be read back.
    if (j.is_number_float()) return std::isfinite(j.get<double>());
    if (j.is_array() || j.is_object())
        for (const Json& v : j)
            if (!numbers_readable(v)) return false;
    return true;
}

}  // namespace

int write_model_file(const Model& m, const std::string& dir, const std::string& file, bool backup_layout) {
    Json j = model_to_json(m);
    if (!numbers_readable(j)) {
        say("file not written " + shown_path(dir, file));
        return PRO_TK_GENERAL_ERROR;
    }
    // The backup layout is the plain dump indented by two spaces; otherwise dump_model_text's
    // layout is used.
    std::string text =
        backup_layout ? j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n" : dump_model_text(j);
    // A new version is never there already; the rule is asked all the same.
    std::ofstream out;
    // When may_write refuses, the stream is never opened, and the check below reports
    // PRO_TK_CANT_WRITE.
    if (may_write(dir + "/" + file)) out.open(dir + "/" + file, std::ios::binary | std::ios::trunc);
    bool opened = out.is_open();
    out << text;
    out.close();
    // Checked after close, so a failure while flushing also counts as not written.
    if (!opened || !out) {
        say("file not written " + shown_path(dir, file));
        return PRO_TK_CANT_WRITE;
    }
    say("file written " + shown_path(dir, file));
    return PRO_TK_NO_ERROR;
}

// Splits name.ext or name.ext.N, where N is 1 to 9 digits. bolt.prt.3 gives bolt, prt and 3;
// bolt.prt gives version 0; a.b.c gives base a.b and extension c. bolt.3, .prt and "bolt." all
// fail.
bool split_file_name(const std::string& file, std::string* base, std::string* ext, int* version) {
    std::string rest = file;
    int ver = 0;
    auto dot = rest.rfind('.');
    if (dot == std::string::npos) return false;
    std::string last = rest.substr(dot + 1);
    if (!last.empty() && last.size() <= 9 && last.find_first_not_of("0123456789") == std::string::npos) {
        ver = std::stoi(last);
        rest = rest.substr(0, dot);
        dot = rest.rfind('.');
        if (dot == std::string::npos) return false;
    }
    std::string e = rest.substr(dot + 1);
    std::string b = rest.substr(0, dot);
    if (b.empty() || e.empty()) return false;
    *base = b;
    *ext = e;
    *version = ver;
    return true;
}

// Fills m from a parsed model object, and m.type must be set beforehand. The first problem throws
// Bad, which is returned as text with false. m may then be partly filled, which is why load reads
// into a temporary.
bool model_from_json(const Json& j, Model& m, std::string* error) {
    try {
        if (!j.is_object()) bad("model", "not a JSON object");
        for (auto& el : j.items()) {
            const std::string& k = el.key();
            const Json& v = el.value();
            if (k == "subtype") {
                if (v.is_string()) {
                    if (v == "sheetmetal") m.subtype = kSubtypeSheetmetal;
                    else if (v == "none") m.subtype = 0;
                    else bad(k, "neither sheetmetal, none nor a number");
                } else {
                    m.subtype = get_int(v, k);
                }
                if (m.subtype == kSubtypeSheetmetal && m.type != kPart) bad(k, "only a part is sheet metal");
            } else if (k == "skeleton") {
                m.skeleton = get_bool(v, k);
            } else if (k == "assembly") {
                if (m.type != kMfg) bad(k, "only a manufacturing model has an assembly");
                // A value that is not text becomes empty and fails the name check.
                std::string s = v.is_string() ? v.get<std::string>() : "";
                std::string base, ext;
                int ver = 0;
                if (!split_file_name(s, &base, &ext, &ver) || ver != 0 || type_of_extension(ext) != kAssembly)
                    bad(k, "not an assembly name with extension .asm");
                m.mfg_asm_name = upper_name(wide(base));
                if (!valid_model_name(m.mfg_asm_name)) bad(k, "not a valid model name (at most 31 characters)");
            } else if (k == "parameters") {
                std::unordered_set<std::wstring> names;
                for (size_t i = 0; i < get_array(v, k).size(); ++i) {
                    Param p;
                    std::string w = k + "[" + std::to_string(i) + "]";
                    read_param(v[i], w, p);
                    // Parameter names are compared after upper-casing, so speed and SPEED count as
                    // a duplicate.
                    if (!names.insert(p.name).second) bad(w + ".name", "parameter " + utf8(p.name) + " twice");
                    m.params.push_back(std::move(p));
                }
            } else if (k == "features") {
                m.features.reserve(get_array(v, k).size());
                for (size_t i = 0; i < v.size(); ++i) {
                    Feature f;
                    std::string w = k + "[" + std::to_string(i) + "]";
                    read_feature(v[i], w, m.type, f);
                    // Each feature is indexed as it is added, so a repeated id is caught by
                    // finding the earlier one.
                    if (m.feature(f.id)) bad(w + ".id", "feature " + std::to_string(f.id) + " twice");
                    m.add_feature(std::move(f));
                }
            } else if (k == "surfaces") {
                std::unordered_set<int> ids;
                for (size_t i = 0; i < get_array(v, k).size(); ++i) {
                    const Json& s = v[i];
                    std::string w = k + "[" + std::to_string(i) + "]";
                    if (!s.is_object()) bad(w, "not an object");
                    Surface srf;
                    if (!s.contains("id")) bad(w, "no \"id\"");
                    srf.id = get_int(s["id"], w + ".id");
                    // Surface ids must be positive and unique within the model, and min and max
                    // are required points.
                    if (srf.id <= 0) bad(w + ".id", "not a positive number");
                    if (!ids.insert(srf.id).second) bad(w + ".id", "surface " + std::to_string(srf.id) + " twice");
                    if (!s.contains("min") || !s.contains("max")) bad(w, "needs \"min\" and \"max\"");
                    get_point(s["min"], w + ".min", srf.min);
                    get_point(s["max"], w + ".max", srf.max);
                    for (auto& sel : s.items()) {
                        // feature is optional, and any other key goes to extra.
                        if (sel.key() == "feature") srf.feature_id = get_int(sel.value(), w + ".feature");
                        else if (sel.key() != "id" && sel.key() != "min" && sel.key() != "max")
                            srf.extra[sel.key()] = sel.value();
                    }
                    m.surfaces.push_back(std::move(srf));
                }
            } else {
                // Unknown top-level keys are kept in extra and written back by model_to_json.
                m.extra[k] = v;
            }
        }
        read_drawing(m);
        // Parents are checked only after every feature is read, so a parent may come later in the
        // list.
        for (size_t i = 0; i < m.features.size(); ++i) {
            const Feature& f = m.features[i];
            for (int p : f.parents)
                if (!m.feature(p))
                    bad("features[" + std::to_string(i) + "].parents", "no feature " + std::to_string(p));
            if (f.type == kFeatCsys) {
                Csys c;
                // A coordinate system feature yields a system whose id is the feature's plus one,
                // e.g. feature 7 gives system 8. The system takes the feature's name and
                // placement.
                c.id = f.id + 1;
                c.feature_id = f.id;
                c.name = f.name;
                c.matrix = f.placement;
                m.csys.push_back(c);
            }
        }
    } catch (const Bad& b) {
        if (error) *error = b.what;
        return false;
    }
    return true;
}

// Leaves out values equal to a fixed one (status active, visible, orientation 1, identity
// placement), then adds the extra keys kept at reading.
Json model_to_json(const Model& m) {
    Json j = Json::object();
    // A subtype of 0 is left out. Sheet metal is written as its word, and any other value as a
    // number.
    if (m.subtype == kSubtypeSheetmetal) j["subtype"] = "sheetmetal";
    else if (m.subtype != 0) j["subtype"] = m.subtype;
    if (m.skeleton) j["skeleton"] = true;
    // The assembly is written lower case with .asm, the form model_from_json reads back.
    if (m.type == kMfg && !m.mfg_asm_name.empty()) j["assembly"] = lower(utf8(m.mfg_asm_name)) + ".asm";
    if (!m.params.empty()) {
        Json ps = Json::array();
        for (auto& p : m.params) {
            Json pj = Json::object();
            pj["name"] = utf8(p.name);
            // A parameter with an unknown type code is written as a string holding its text.
            pj["type"] = param_type_word(p.type) ? param_type_word(p.type) : "string";
            switch (p.type) {
            case 50: pj["value"] = p.real; break;
            case 52: pj["value"] = p.integer; break;
            case 53: pj["value"] = p.boolean; break;
            default: pj["value"] = utf8(p.text); break;
            }
            for (auto& el : p.extra.items()) pj[el.key()] = el.value();
            ps.push_back(pj);
        }
        j["parameters"] = ps;
    }
    if (!m.features.empty()) {
        Json fs = Json::array();
        for (auto& f : m.features) {
            Json fj = Json::object();
            fj["id"] = f.id;
            std::string word;
            // Takes the word for this type if the table lists one. Otherwise the type is written
            // as its number, which read_feature also accepts.
            for (auto& [w, t] : feature_words())
                if (t == f.type) word = w;
            if (!word.empty()) fj["type"] = word;
            else fj["type"] = f.type;
            if (!f.name.empty()) fj["name"] = utf8(f.name);
            // The component model is written as its lower-case name plus extension, the form
            // read_feature requires.
            if (f.is_component()) fj["model"] = lower(utf8(f.comp_name)) + "." + extension_of(f.comp_type);
            if (f.status == kStatusSuppressed) fj["status"] = "suppressed";
            else if (f.status != kStatusActive) fj["status"] = f.status;
            if (f.flags) fj["flags"] = f.flags;
            if (!f.visible) fj["visible"] = false;
            if (f.hidden) fj["hidden"] = true;
            if (!f.parents.empty()) fj["parents"] = f.parents;
            // Component placement and coordinate system matrix share the placement field. Each is
            // written under its own key, and only when it is not identity.
            if (f.is_component() && !is_identity(f.placement)) fj["placement"] = matrix_json(f.placement);
            if (f.type == kFeatCsys && !is_identity(f.placement)) fj["matrix"] = matrix_json(f.placement);
            if (f.is_component() && !f.constraints.empty()) {
                Json cs = Json::array();
                for (auto& c : f.constraints) {
                    Json cj = Json::object();
                    cj["type"] = c.type;
                    if (!c.asm_ref.empty()) cj["asm_ref"] = utf8(c.asm_ref);
                    if (!c.comp_ref.empty()) cj["comp_ref"] = utf8(c.comp_ref);
                    if (c.asm_orient != 1) cj["asm_orient"] = c.asm_orient;
                    if (c.comp_orient != 1) cj["comp_orient"] = c.comp_orient;
                    cs.push_back(cj);
                }
                fj["constraints"] = cs;
            }
            // Extra keys go last, over any key of the same name written above.
            for (auto& el : f.extra.items()) fj[el.key()] = el.value();
            fs.push_back(fj);
        }
        j["features"] = fs;
    }
    if (!m.surfaces.empty()) {
        Json ss = Json::array();
        for (auto& s : m.surfaces) {
            Json sj = Json::object();
            sj["id"] = s.id;
            if (s.feature_id) sj["feature"] = s.feature_id;
            sj["min"] = Json::array({s.min[0], s.min[1], s.min[2]});
            sj["max"] = Json::array({s.max[0], s.max[1], s.max[2]});
            for (auto& el : s.extra.items()) sj[el.key()] = el.value();
            ss.push_back(sj);
        }
        j["surfaces"] = ss;
    }
    write_drawing(m, j);
    for (auto& el : m.extra.items()) j[el.key()] = el.value();
    return j;
}

int retrieve(const std::wstring& input, int type, ProMdl* out) {
    // Types without an extension are refused before anything else.
    if (!extension_of(type)[0]) return PRO_TK_BAD_INPUTS;
    // A bare name of a model in session is answered at once (tools fetch
    // models by name for every row of a table).
    if (!input.empty() && input.find_first_of(L"\\/.:") == std::wstring::npos) {
        if (ProMdl h = find_model(upper_name(input), type)) {
            if (out) *out = h;
            return PRO_TK_NO_ERROR;
        }
    }
    std::string dir = workdir();
    std::string file;
    // A slash, a backslash or a drive letter marks a path. Backslashes and drive letters go
    // through winsim::to_linux first.
    bool is_path = input.find_first_of(L"\\/") != std::wstring::npos || (input.size() >= 2 && input[1] == L':');
    if (is_path) {
        std::string linux_path;
        if (input.find(L'\\') != std::wstring::npos || (input.size() >= 2 && input[1] == L':'))
            linux_path = winsim::to_linux(input);
        else
            linux_path = utf8(input);
        if (linux_path.empty()) {
            say("retrieve " + esc(input) + ": not a path");
            return PRO_TK_BAD_INPUTS;
        }
        std::filesystem::path p(linux_path);
        // Relative paths are taken from the working folder. The folder is normalised and its
        // trailing slashes trimmed, with a lone "/" kept.
        if (p.is_relative()) p = std::filesystem::path(workdir()) / p;
        dir = p.parent_path().lexically_normal().string();
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        file = p.filename().string();
    } else {
        file = utf8(input);
    }
    std::string base = file, ext;
    int version = -1;
    int ver = 0;
    // A known extension must match type. Without one, the whole file part is the name, so "bolt"
    // and "bolt.prt" name the same model.
    if (split_file_name(file, &base, &ext, &ver) && type_of_extension(ext)) {
        if (type_of_extension(ext) != type) {
            say("retrieve " + esc(file) + ": not a " + extension_of(type) + " file");
            return PRO_TK_BAD_INPUTS;
        }
        if (file.size() > base.size() + ext.size() + 1) version = ver;  // "bolt.prt.3" names one version
    } else {
        base = file;
    }
    std::wstring name = upper_name(wide(base));
    // Names are upper-cased before the check, and valid_model_name refuses any dot, so "bolt.txt"
    // is refused here.
    if (!valid_model_name(name)) {
        say("retrieve " + esc(file) + ": not a model name of 1 to 31 characters");
        return PRO_TK_BAD_INPUTS;
    }
    // A model already in session is returned whatever version or folder was asked for.
    if (ProMdl h = find_model(name, type)) {
        if (out) *out = h;
        return PRO_TK_NO_ERROR;
    }
    // Each top-level retrieve starts a fresh Retrieval, so folder listings and failed names are
    // not kept between calls.
    Retrieval r;
    int status = PRO_TK_NO_ERROR;
    ProMdl h = r.load(dir, name, type, version, &status);
    if (h && out) *out = h;
    return status;
}

const ModelFileNames* model_file_names(const std::string& dir, const std::wstring& name, int type) {
    // The folder's index is brought up to date first, and the result points into that kept index.
    // Null means no file or other entry of that name and type exists.
    const DirIndex& idx = indexed_dir(dir);
    auto it = idx.find(index_key(file_key(name, type)));
    return it == idx.end() ? nullptr : &it->second;
}

namespace {

// Writes the next version of one model, as its own save does.
int write_model(Model* m) {
    // The next version is one above both the model's own version and the highest file in its
    // folder: a model at version 2, with files up to 5, writes bolt.prt.6.
    std::string dir = m->origin_dir.empty() ? workdir() : m->origin_dir;
    std::string key = file_key(m->name, m->type);
    int next = m->version;
    const DirIndex& idx = indexed_dir(dir);
    auto it = idx.find(index_key(key));
    // Only files count toward the highest version; other entries of the same name do not.
    if (it != idx.end() && !it->second.files.empty()) next = std::max(next, it->second.files.rbegin()->first);
    ++next;
    std::string file = key + "." + std::to_string(next);
    if (int status = write_model_file(*m, dir, file, false); status != PRO_TK_NO_ERROR) return status;
    // The folder, version and modified flag change only after a successful write.
    m->origin_dir = dir;
    m->version = next;
    m->modified = false;
    return PRO_TK_NO_ERROR;
}

// The models a model depends on, each once, every model after those it
// depends on: the component models of an assembly at every level, the
// assembly of a manufacturing model, the parts and assemblies of a drawing
// that are in session.
void add_dependents(ProMdl handle, std::set<ProMdl>& seen, std::vector<ProMdl>& out) {
    // Post-order: a model's own dependencies are added before the model itself. seen both skips
    // repeats and stops at loops.
    Model* m = model_of(handle);
    if (!m) return;
    std::vector<ProMdl> direct;
    if (m->type == kMfg && m->mfg_asm) direct.push_back(m->mfg_asm);
    for (const Feature& f : m->features)
        if (f.is_component() && f.comp) direct.push_back(f.comp);
    if (m->type == kDrawing) {
        // For a drawing, the shown models and view models that drawing_solid finds count as
        // dependencies; those it does not find are left out.
        for (const std::string& shown : m->drawing.models)
            if (ProMdl solid = drawing_solid(shown, false)) direct.push_back(solid);
        for (const DrawingView& v : m->drawing.views)
            if (ProMdl solid = drawing_solid(v.model, false)) direct.push_back(solid);
    }
    for (ProMdl d : direct) {
        if (!model_of(d) || !seen.insert(d).second) continue;
        add_dependents(d, seen, out);
        out.push_back(d);
    }
}

enum class SaveObjects { kChangedAndSpecified, kAll, kChanged };

// The configuration option save_objects; its last value counts, an unknown
// one leaves the default.
SaveObjects save_objects() {
    // Values are compared ignoring case.
    auto it = config_options().find("save_objects");
    if (it == config_options().end() || it->second.empty()) return SaveObjects::kChangedAndSpecified;
    const std::wstring& v = it->second.back();
    if (iequals(v, L"all")) return SaveObjects::kAll;
    if (iequals(v, L"changed")) return SaveObjects::kChanged;
    return SaveObjects::kChangedAndSpecified;
}

}  // namespace

int save(ProMdl handle, int* written) {
    if (written) *written = 0;
    Model* m = model_of(handle);
    if (!m || !extension_of(m->type)[0]) return PRO_TK_BAD_INPUTS;
    SaveObjects rule = save_objects();
    // The saved model is put in seen first, so a dependency leading back to it is not added again,
    // and it is written last, after everything it depends on.
    std::set<ProMdl> seen{handle};
    std::vector<ProMdl> models;
    add_dependents(handle, seen, models);
    models.push_back(handle);
    int status = PRO_TK_NO_ERROR;
    for (ProMdl h : models) {
        Model* each = model_of(h);
        // all writes every model, changed writes only modified ones, and the default also writes
        // the model asked for.
        bool wanted = rule == SaveObjects::kAll || each->modified ||
                      (h == handle && rule == SaveObjects::kChangedAndSpecified);
        if (!wanted || !extension_of(each->type)[0]) continue;
        // A failure does not stop the other writes. The first failing status is returned, and
        // written counts only successes.
        int st = write_model(each);
        if (st == PRO_TK_NO_ERROR) {
            if (written) ++*written;
        } else if (status == PRO_TK_NO_ERROR) {
            status = st;
        }
    }
    return status;
}

}  // namespace sim
