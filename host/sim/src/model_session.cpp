// Models in session, windows, the current and the active model, and the
// host mode that follows from them.
#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <unordered_set>
#include <vector>

#include "sim/host.h"
#include "sim/model.h"
#include "winsim.h"

// A handle is a slot in one static table: slots are handed out in order and
// never reused within a run, so handles order as models came into session
// and a stale handle never reaches another model. The table lives in
// zero-filled memory that the system commits only as slots are used.
struct sim_model {
    // The model this slot holds. It is set to null when the model is erased or the session reset,
    // which is how model_of turns away a stale handle.
    sim::Model* m;
};

namespace sim {

namespace {
// 2^22 = 4,194,304 slots; create_model returns null once all of them are handed out.
constexpr size_t kMaxModels = size_t(1) << 22;
sim_model g_slots[kMaxModels];

// next counts the slots handed out, owned holds each slot's Model, and by_key finds a handle from
// key_of(name, type).
struct SessionModels {
    size_t next = 0;
    std::vector<std::unique_ptr<Model>> owned;  // by slot
    std::unordered_map<std::wstring, ProMdl> by_key;
    std::vector<ProMdl> drawings;  // as made; erased ones until the next look
};
SessionModels& sm() {
    static SessionModels s;
    return s;
}

// current and next_id hold window ids, not list positions. Window 0 is the list's first entry and
// is never removed. active, when set, overrides the current window's model until the current
// window changes or is closed.
struct Windows {
    std::vector<Window> list{Window{}};  // the base window, empty
    int current = 0;
    int next_id = 1;
    ProMdl active = nullptr;
};
Windows& wins() {
    static Windows w;
    return w;
}

// The type follows a separator so that name and type cannot run together. Without it, name X1 of
// type 2 and name X of type 12 would both read X12.
std::wstring key_of(const std::wstring& name, int type) {
    std::wstring k;
    k.reserve(name.size() + 4);
    // Names are one model when Windows takes them for one file name.
    k += winsim::upper(name);
    k += L'\x01';
    k += std::to_wstring(type);
    return k;
}

// Slot pointers are nulled before SessionModels is replaced, which destroys the owned models. Any
// handle kept from before the reset therefore reads as gone, and slot numbering starts again from
// the first slot.
struct Reset {
    Reset() {
        register_reset([] {
            auto& s = sm();
            for (size_t i = 0; i < s.next; ++i) g_slots[i].m = nullptr;
            s = SessionModels{};
            wins() = Windows{};
            selection_buffer().clear();
        });
    }
} reset_models;
}  // namespace

Matrix identity_matrix() {
    Matrix m{};
    for (int i = 0; i < 4; ++i) m[i][i] = 1.0;
    return m;
}

// An unknown type gives the empty text, and callers test its first character to reject such a
// type.
const char* extension_of(int type) {
    switch (type) {
    case kPart: return "prt";
    case kAssembly: return "asm";
    case kDrawing: return "drw";
    case kFormat: return "frm";
    case kMfg: return "mfg";
    default: return "";
    }
}

int type_of_extension(const std::string& ext) {
    // Compared ignoring case. Any other extension gives 0, which callers read as not a model
    // extension.
    std::string e = lower(ext);
    if (e == "prt") return kPart;
    if (e == "asm") return kAssembly;
    if (e == "drw") return kDrawing;
    if (e == "frm") return kFormat;
    if (e == "mfg") return kMfg;
    return 0;
}

// Folds ASCII letters only, unlike the winsim::upper used for lookup keys.
std::wstring upper_name(std::wstring s) {
    for (auto& c : s)
        if (c >= L'a' && c <= L'z') c = wchar_t(c - L'a' + L'A');
    return s;
}

bool valid_model_name(const std::wstring& name) {
    if (name.empty() || name.size() > size_t(kNameMax)) return false;
    // The control-character test comes first, so a NUL never reaches wcschr, which would match the
    // set's terminator. Dots and spaces are refused along with the other listed characters.
    for (wchar_t c : name)
        if (c < 0x20 || wcschr(L"\\/:*?\"<>|. ", c)) return false;
    return true;
}

Feature* Model::feature(int id) {
    // feature_index maps an id to its position in features. The returned pointer is valid only
    // until features changes.
    auto it = feature_index.find(id);
    return it == feature_index.end() ? nullptr : &features[it->second];
}
const Feature* Model::feature(int id) const {
    auto it = feature_index.find(id);
    return it == feature_index.end() ? nullptr : &features[it->second];
}
void Model::add_feature(Feature f) {
    // The component model, if there is one, gets its use record first. The index takes the size
    // before push_back, which is the new entry's position.
    mark_used(f.comp, handle, f.id);
    feature_index[f.id] = features.size();
    features.push_back(std::move(f));
}
// Needed after features are erased or reordered. If an id appears twice, the later position wins.
void Model::reindex() {
    feature_index.clear();
    feature_index.reserve(features.size());
    for (size_t i = 0; i < features.size(); ++i) feature_index[features[i].id] = i;
}
std::wstring Model::display_name() const { return name + L"." + upper_name(wide(extension_of(type))); }

Model* model_of(ProMdl h) {
    // Compared as addresses: a handle from elsewhere must not be dereferenced.
    auto a = reinterpret_cast<uintptr_t>(h), first = reinterpret_cast<uintptr_t>(g_slots);
    // Only an address inside the slots handed out so far, and on a slot boundary, passes. With
    // next equal to 3, g_slots + 3 or a pointer into the middle of a slot gives null.
    if (a < first || a >= first + sm().next * sizeof(sim_model) || (a - first) % sizeof(sim_model)) return nullptr;
    return h->m;
}

ProMdl create_model(const std::wstring& name, int type) {
    auto& s = sm();
    if (s.next >= kMaxModels) return nullptr;
    size_t slot = s.next++;
    auto m = std::make_unique<Model>();
    m->handle = &g_slots[slot];
    // Session ids start at 1: slot 0 gives 1.
    m->session_id = static_cast<int>(slot) + 1;
    m->name = upper_name(name);
    m->type = type;
    g_slots[slot].m = m.get();
    // A model already in session under the same key loses its lookup entry to this one.
    s.by_key[key_of(m->name, type)] = m->handle;
    if (s.owned.size() <= slot) s.owned.resize(slot + 1);
    s.owned[slot] = std::move(m);
    if (type == kDrawing) s.drawings.push_back(&g_slots[slot]);
    return &g_slots[slot];
}

ProMdl find_model(const std::wstring& name, int type) {
    auto& s = sm();
    auto it = s.by_key.find(key_of(name, type));
    return it == s.by_key.end() ? nullptr : it->second;
}

ProMdl mark_used(ProMdl handle, ProMdl user, int feature_id) {
    // Use records are only ever added, and use_holds tells whether one is still true. A null or
    // unknown handle records nothing and is returned unchanged, so callers can pass a resolve
    // result straight through.
    if (Model* m = model_of(handle)) m->uses.push_back({user, feature_id, false});
    return handle;
}

ProMdl mark_used_as_assembly(ProMdl handle, ProMdl mfg) {
    if (Model* m = model_of(handle)) m->uses.push_back({mfg, 0, true});
    return handle;
}

// A use holds only while the user is in session and its feature is still a component on this
// model. For an assembly use, the user must be a manufacturing model whose assembly is this one.
bool use_holds(const Model::Use& use, ProMdl model) {
    const Model* user = model_of(use.user);
    if (!user) return false;
    if (use.as_assembly) return user->type == kMfg && user->mfg_asm == model;
    const Feature* f = user->feature(use.feature_id);
    return f && f->is_component() && f->comp == model;
}

std::vector<ProMdl> session_models() {
    std::vector<ProMdl> out;
    auto& s = sm();
    for (size_t i = 0; i < s.next; ++i)
        if (g_slots[i].m) out.push_back(&g_slots[i]);
    return out;
}

std::vector<ProMdl> session_drawings() {
    // Erased drawings leave the list here, so it stays as long as the session's.
    auto& list = sm().drawings;
    // Drawings whose slot was emptied are dropped here, not at erase time.
    list.erase(std::remove_if(list.begin(), list.end(), [](ProMdl h) { return !h->m; }), list.end());
    return list;
}

// The slot is emptied before the Model is destroyed, and next is left unchanged. The slot is
// therefore not handed out again, and windows still holding the handle show nothing through
// model_of.
void erase_model(ProMdl h) {
    Model* m = model_of(h);
    if (!m) return;
    auto& s = sm();
    s.by_key.erase(key_of(m->name, m->type));
    auto& w = wins();
    if (w.active == h) w.active = nullptr;
    size_t slot = static_cast<size_t>(h - g_slots);
    h->m = nullptr;
    s.owned[slot].reset();
}

// ---- windows ----------------------------------------------------------

std::vector<Window>& windows() { return wins().list; }

Window* window(int id) {
    auto& w = wins();
    if (id == -1) id = w.current;
    for (auto& x : w.list)
        if (x.id == id) return &x;
    return nullptr;
}

Window* current_window() { return window(-1); }

static void say_window(const Window& w) {
    Model* m = model_of(w.model);
    say("window " + std::to_string(w.id) + " shows " + (m ? utf8(m->display_name()) : std::string("nothing")));
}

// Without new_window, the current window is reused. With it, an empty window 0 is taken first;
// otherwise a window with the next id is appended. Either way the view resets to identity and
// active is cleared.
int show_model(ProMdl model, bool new_window) {
    auto& w = wins();
    Window* target = nullptr;
    if (!new_window) target = current_window();
    else if (!w.list[0].model) target = &w.list[0];
    if (!target) {
        Window nw;
        nw.id = w.next_id++;
        w.list.push_back(nw);
        target = &w.list.back();
    }
    target->model = model;
    target->view = identity_matrix();
    w.current = target->id;
    w.active = nullptr;
    say_window(*target);
    return target->id;
}

bool set_current_window(int id) {
    auto& w = wins();
    Window* x = window(id);
    if (!x) return false;
    // active is cleared only when the current window actually changes.
    if (w.current != x->id) {
        w.current = x->id;
        w.active = nullptr;
        say("window " + std::to_string(x->id) + " current");
    }
    return true;
}

bool close_window(int id) {
    auto& w = wins();
    Window* x = window(id);
    if (!x) return false;
    int closed = x->id;
    // Window 0 is only emptied, never removed, so it remains to fall back on. Closing any other
    // window that is current makes window 0 current.
    if (closed == 0) {
        x->model = nullptr;
        say("window 0 shows nothing");
    } else {
        for (auto it = w.list.begin(); it != w.list.end(); ++it)
            if (it->id == closed) {
                w.list.erase(it);
                break;
            }
        say("window " + std::to_string(closed) + " closed");
    }
    if (w.current == closed && closed != 0) {
        w.current = 0;
        say("window 0 current");
    }
    w.active = nullptr;
    return true;
}

ProMdl current_model() {
    Window* w = current_window();
    return w && model_of(w->model) ? w->model : nullptr;
}

ProMdl active_model() {
    auto& w = wins();
    if (w.active && model_of(w.active)) return w.active;
    return current_model();
}

void set_active(ProMdl model) { wins().active = model; }

int current_mode() {
    Model* m = model_of(current_model());
    // The mode number follows the current model's type. A sheet metal part gives 5 rather than 2,
    // and no model gives 0.
    if (!m) return 0;
    switch (m->type) {
    case kAssembly: return 1;
    case kPart: return m->subtype == kSubtypeSheetmetal ? 5 : 2;
    case kDrawing: return 6;
    case kFormat: return 3;
    case kMfg: return 8;
    default: return 0;
    }
}

// ---- component paths --------------------------------------------------

ProMdl component_root(ProMdl model) {
    Model* m = model_of(model);
    if (m && m->type == kMfg) return m->mfg_asm;
    return model;
}

bool holds_model(ProMdl model, ProMdl target) {
    // Each model looked into once: shared sub-assemblies and any loop already
    // there cost nothing more.
    std::unordered_set<ProMdl> seen;
    // Depth-first with an explicit stack. The target test comes before the seen test, so a model
    // always holds itself.
    std::vector<ProMdl> open{model};
    while (!open.empty()) {
        ProMdl cur = open.back();
        open.pop_back();
        if (cur == target) return true;
        if (!seen.insert(cur).second) continue;
        const Model* m = model_of(cur);
        if (!m) continue;
        if (m->mfg_asm) open.push_back(m->mfg_asm);
        for (const Feature& f : m->features)
            if (f.is_component() && f.comp) open.push_back(f.comp);
    }
    return false;
}

ProMdl path_model(const ProAsmcomppath& path) {
    ProMdl cur = path.owner;
    // Null for an unknown owner, a table_num outside 0..PRO_MAX_ASSEM_LEVEL, or any step whose id
    // is not a component with a model in session.
    if (!model_of(cur) || path.table_num < 0 || path.table_num > PRO_MAX_ASSEM_LEVEL) return nullptr;
    for (int i = 0; i < path.table_num; ++i) {
        Model* m = model_of(component_root(cur));
        if (!m) return nullptr;
        const Feature* f = m->feature(path.comp_id_table[i]);
        if (!f || !f->is_component() || !model_of(f->comp)) return nullptr;
        cur = f->comp;
    }
    return cur;
}

}  // namespace sim

namespace sim {
// Renaming keeps the handle: only the lookup by name moves.
void rekey_model(ProMdl handle, const std::wstring& new_name) {
    Model* m = model_of(handle);
    if (!m) return;
    auto& s = sm();
    // The old key is removed before the new one is set. A model already under the new key loses
    // its entry.
    s.by_key.erase(key_of(m->name, m->type));
    m->name = upper_name(new_name);
    s.by_key[key_of(m->name, m->type)] = handle;
}
}  // namespace sim
