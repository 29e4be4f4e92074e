// The host's model layer: models in session, their files, windows, the
// active model and the selection buffer. The toolkit adapters
// (host/toolkit/src) and the trail verbs stand on it; later tool areas
// (parameters, drawings, appearances ...) extend the Model record.
#pragma once

#include <ProAsmcomp.h>
#include <ProSelection.h>
#include <ProToolkit.h>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/drawing_records.h"

namespace sim {

// Key order is kept so that saved files read like the ones written by hand.
using Json = nlohmann::ordered_json;

// Host numbers.
enum ModelType : int { kAssembly = 1, kPart = 2, kDrawing = 4, kFormat = 33, kMfg = 37 };
constexpr int kSubtypeSheetmetal = 4;
constexpr int kFeatComponent = 1000;
constexpr int kFeatCsys = 979;
constexpr int kStatusActive = 0;
constexpr int kStatusSuppressed = 5;
constexpr int kNameMax = 31;      // characters of a model or parameter name
constexpr int kStringValueMax = 80;

using Matrix = std::array<std::array<double, 4>, 4>;
Matrix identity_matrix();

// "prt", "asm", "drw", "frm", "mfg"; "" for a type without files.
const char* extension_of(int type);
// Type of an extension (any letter case), 0 when unknown.
int type_of_extension(const std::string& ext);

struct Param {
    std::wstring name;  // upper case
    int type = 51;      // 50 real, 51 string, 52 integer, 53 boolean
    double real = 0;
    int integer = 0;
    bool boolean = false;
    std::wstring text;
    Json extra;  // keys of later layers, kept on save
};

// References: a coordinate system by its name, another item by its item
// path; at most kReferenceMax characters.
constexpr int kReferenceMax = PRO_PATH_SIZE - 1;
struct Constraint {
    int type = 0;               // 6 coordinate system, 13 fixed, ...
    std::wstring asm_ref;       // "" for none
    std::wstring comp_ref;
    int asm_orient = 1;
    int comp_orient = 1;
};

struct Feature {
    int id = 0;
    int type = 0;
    std::wstring name;
    int status = kStatusActive;  // 0 active, 5 suppressed
    int flags = 0;               // status flags as the host reports them
    bool visible = true;         // ProFeatureVisibilityGet
    bool hidden = false;         // display state of the hide tools, apart from visibility
    std::vector<int> parents;
    // Components only.
    std::wstring comp_name;      // upper case, no extension
    int comp_type = 0;           // 1 or 2
    ProMdl comp = nullptr;       // unset when the model could not be had
    Matrix placement = identity_matrix();  // component -> owner, row vectors
    std::vector<Constraint> constraints;
    Json extra;
    bool is_component() const { return type == kFeatComponent; }
};

struct Csys {
    ProMdl owner = nullptr;
    int id = 0;           // feature id + 1
    int feature_id = 0;
    std::wstring name;
    Matrix matrix = identity_matrix();
};

struct Surface {
    ProMdl owner = nullptr;
    int id = 0;
    int feature_id = 0;
    double min[3] = {0, 0, 0};
    double max[3] = {0, 0, 0};
    Json extra;
};

struct Model {
    ProMdl handle = nullptr;
    int session_id = 0;       // model-item identifier of the model itself
    std::wstring name;        // upper case, no extension, at most 31 characters
    int type = kPart;
    int subtype = 0;          // 4 sheet metal
    bool skeleton = false;
    std::vector<Param> params;
    std::wstring mfg_asm_name;  // manufacturing model: its assembly
    ProMdl mfg_asm = nullptr;
    std::vector<Feature> features;  // in regeneration order
    std::unordered_map<int, size_t> feature_index;
    std::deque<Csys> csys;          // stable addresses: they are ProCsys handles
    std::deque<Surface> surfaces;   // ProSurface handles
    std::string origin_dir;   // folder it was read from; "" for a new model
    int version = 0;          // version read or last written
    bool modified = false;
    // Where it was made a component (model and feature) or a manufacturing
    // model's assembly, as mark_used noted it: a link since changed or
    // removed stays listed, so a use is checked (use_holds) before it is
    // followed. A model never used has none to look at.
    struct Use {
        ProMdl user = nullptr;
        int feature_id = 0;
        bool as_assembly = false;  // the manufacturing model's assembly
    };
    std::vector<Use> uses;
    Drawing drawing;  // drawings and formats (sim/drawing.h)
    Json extra;     // top-level keys this layer does not model

    Feature* feature(int id);
    const Feature* feature(int id) const;
    void add_feature(Feature f);   // keeps the index; marks its component model used
    void reindex();
    std::wstring display_name() const;  // "BOLT.PRT"
};

// ---- handles -----------------------------------------------------------
// A handle stays valid (and never points at another model) for the whole
// run; handles order as the models came into session.
Model* model_of(ProMdl handle);
ProMdl create_model(const std::wstring& name, int type);  // new, in session, unsaved
ProMdl find_model(const std::wstring& name, int type);    // in session, name without case
// Whatever makes a feature's component or a manufacturing model's assembly
// point at a model marks it (answers the handle), naming the user and the
// component feature (a manufacturing model's assembly: no feature).
ProMdl mark_used(ProMdl handle, ProMdl user, int feature_id);
ProMdl mark_used_as_assembly(ProMdl handle, ProMdl mfg);
// The noted use still holds: its user is in session and still points at
// the model there.
bool use_holds(const Model::Use& use, ProMdl model);
std::vector<ProMdl> session_models();                    // in handle order
std::vector<ProMdl> session_drawings();                  // the drawings of session_models()
void erase_model(ProMdl handle);

// Names the host accepts: 1..31 characters, none of  \ / : * ? " < > | . or space.
bool valid_model_name(const std::wstring& name);
std::wstring upper_name(std::wstring s);  // ASCII letters to upper case

// ---- files -------------------------------------------------------------
// Retrieve by name (or a path, Windows or Linux, with or without extension
// and version) and type. Models already in session are answered at once.
// A missing or malformed file writes one transcript line and answers
// -4 (missing) or -1 (malformed). Components are retrieved with their
// assembly; a component whose model fails stays without a model.
int retrieve(const std::wstring& name_or_path, int type, ProMdl* out);
// Saves as the host's save does, by the configuration option save_objects
// (docs/model-files.md): the model and the models it depends on that the
// option takes, those first, each as the next version in the folder it came
// from (the working directory for a new one), a transcript line each; the
// written models are no longer modified. Answers 0 or the first failure
// (-17, cannot write); `written` counts the files written.
int save(ProMdl handle, int* written = nullptr);
// The model as JSON / a model from JSON (what the files hold). `error` names
// the faulty key.
Json model_to_json(const Model& m);
// Writes the model as `file` of `dir`, a transcript line either way: in the
// save's layout, or the backup's. Never a number that is not finite (written
// it would be null, which no retrieve takes back: -1) and never into a
// read-only file (-17).
int write_model_file(const Model& m, const std::string& dir, const std::string& file, bool backup_layout);
bool model_from_json(const Json& j, Model& m, std::string* error);
// "bolt" + "prt" + version from "bolt.prt.3"; version 0 without one.
bool split_file_name(const std::string& file, std::string* base, std::string* ext, int* version);
// The files of one model in a folder ("bolt.prt", "BOLT.prt.3", ...) by
// version, names as on disk; `others` are entries so named that are no
// regular files (folders, broken links). From the host's index of the
// folder, which follows the folder's changes without reading it again.
struct ModelFileNames {
    std::map<int, std::set<std::string>> files, others;
};
// nullptr when the folder has no entry of the model or cannot be listed.
// Good until the next file call of the host.
const ModelFileNames* model_file_names(const std::string& dir, const std::wstring& name, int type);

// ---- windows, current and active model ----------------------------------
struct Window {
    int id = 0;
    ProMdl model = nullptr;   // nullptr: an empty window
    int repaints = 0;
    int refreshes = 0;
    Matrix view = identity_matrix();
};
// Window 0 is the host's base window; it is never deleted, only emptied.
std::vector<Window>& windows();          // open windows, base first
Window* window(int id);                  // -1: the current window
Window* current_window();
int show_model(ProMdl model, bool new_window);   // answers the window id
bool set_current_window(int id);
bool close_window(int id);               // base window: emptied
ProMdl current_model();                  // model of the current window
ProMdl active_model();                   // activated component model, else current
void set_active(ProMdl model);           // nullptr: the current model itself

// ---- component paths ----------------------------------------------------
// The model at the end of a path; nullptr when a step does not exist.
ProMdl path_model(const ProAsmcomppath& path);
// Components of a solid; for a manufacturing model those of its assembly.
ProMdl component_root(ProMdl model);
// The model is `target` or holds it as a component at some level: made a
// component of `target`, it would make an assembly contain itself.
bool holds_model(ProMdl model, ProMdl target);

// ---- items and the selection buffer ------------------------------------
}  // namespace sim

struct sim_selection {
    ProModelitem item{};
    bool has_path = false;
    ProAsmcomppath path{};
};

namespace sim {

// Item paths of trails (docs/model-files.md): ".", "FRAME/BOLT#2",
// "@41/BOLT", "FRAME/surface:101", "csys:ASM_DEF_CSYS", "feature:12".
// Answers false with `why` for a path that names nothing.
bool resolve_item(const std::string& text, sim_selection& out, std::string* why);
// Later layers add item kinds ("dimension:", "view:"): the resolver gets the
// model reached by the component steps and the text after "kind:".
using ItemKindFn = std::function<bool(ProMdl model, const std::string& key, sim_selection& out, std::string* why)>;
void register_item_kind(const std::string& kind, ItemKindFn fn);
// Does the item fit a selection filter text ("part", "prt_or_asm", "surface,sldface", ...)?
bool item_fits_filter(const ProModelitem& item, const std::string& filter);
// Readable name of a selection for the transcript ("PUMP/FRAME/BOLT#2").
std::string item_text(const sim_selection& s);

std::vector<sim_selection>& selection_buffer();

// Host-made toolkit arrays: counted like the plug-in's own, not subject to
// failure injection of ProArrayAlloc.
void* model_array(int obj_size, int count, const void* data);
ProSelection new_selection(const sim_selection& s);  // counted "ProSelection"

}  // namespace sim

namespace sim {
// Gives a model in session another name (upper case, valid, not in use for its
// type); its handle stays. Files and references are the caller's business.
void rekey_model(ProMdl handle, const std::wstring& new_name);
}  // namespace sim
