// Copies of models under new names, new components placed by the plug-in,
// the interactive placement, and the replace-component macros that drive the
// host's replace dialog.
#include <ProMdlCopy.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <filesystem>

#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"

namespace {

// A file of the name and type in the working directory counts as taken: the
// copy is saved there and would become a later version of another model.
bool file_in_workdir(const std::wstring& name, int type) {
    // Any file of that name and type counts, whatever its version.
    const sim::ModelFileNames* there = sim::model_file_names(sim::workdir(), name, type);
    return there && !there->files.empty();
}

ProError copy_model(ProMdl model, const wchar_t* new_name, ProMdl* out) {
    sim::Model* src = sim::model_of(model);
    // Models of a type without a file extension cannot be copied.
    if (!src || !new_name || !out || !sim::extension_of(src->type)[0]) return PRO_TK_BAD_INPUTS;
    // Names are read up to a name buffer: 32 characters and more are invalid.
    std::wstring n = sim::upper_name(std::wstring(new_name, wcsnlen(new_name, PRO_NAME_SIZE)));
    if (!sim::valid_model_name(n)) return PRO_TK_BAD_INPUTS;
    // A name already used in session, or by a file in the working directory, gives PRO_TK_E_FOUND
    // and nothing is created.
    if (sim::find_model(n, src->type) || file_in_workdir(n, src->type)) return PRO_TK_E_FOUND;
    ProMdl h = sim::create_model(n, src->type);
    if (!h) return PRO_TK_GENERAL_ERROR;
    sim::Model* dst = sim::model_of(h);
    // src is looked up again after create_model rather than reusing the pointer taken before the
    // session gained a model.
    src = sim::model_of(model);
    dst->subtype = src->subtype;
    dst->skeleton = src->skeleton;
    dst->params = src->params;
    dst->mfg_asm_name = src->mfg_asm_name;
    dst->mfg_asm = src->mfg_asm;
    dst->features = src->features;
    // Reindexed once the features are copied, before they are walked below.
    dst->reindex();
    for (auto& f : dst->features)
        if (f.is_component()) sim::mark_used(f.comp, h, f.id);
    // The manufacturing assembly is recorded as used by the copy in the same way.
    sim::mark_used_as_assembly(dst->mfg_asm, h);
    dst->csys = src->csys;
    // Copied items are re-owned by the new handle so they point at the copy, not the source.
    for (auto& c : dst->csys) c.owner = h;
    dst->surfaces = src->surfaces;
    for (auto& s : dst->surfaces) s.owner = h;
    dst->drawing = src->drawing;
    // extra is copied whole, so materials, the current material and any bend table come along.
    dst->extra = src->extra;
    // The copy exists only in session until saved; the flag marks it for saving.
    dst->modified = true;
    *out = h;
    sim::say("model " + sim::utf8(dst->display_name()) + " copied from " + sim::utf8(src->display_name()));
    return PRO_TK_NO_ERROR;
}

// ---- the replace macros ------------------------------------------------
// The two forms the host's replace dialog understands: the command of the
// ribbon and the graphics-window popup. The file name stands between head
// and tail.
const wchar_t* const kCommandHead =
    L"~ Command `ProCmdReplace` ;~ Select `gen_repl_dlg` `ByCompPH.rpl_method_radio`1  `Unrelated Component`;"
    L"~ Activate `gen_repl_dlg` `PB_NewComp`;~ Trail `UI Desktop` `DLG_PREVIEW_POST` `file_open`;"
    L"`file_open:Ph_list.Filelist:<NULL>`;~ Activate `file_open` `Current Dir`;"
    L"~ Activate `file_open` `Ph_list.Filelist`1  `";
const wchar_t* const kPopupHead =
    L"~`rmb_popup` `PopupMenu`;~ Command `ProCmdReplComp@PopupMenuGraphicWinStack` ;"
    L"~ Select `gen_repl_dlg` `ByCompPH.rpl_method_radio` 1 `Unrelated Component`;"
    L"~ Activate `gen_repl_dlg` `PB_NewComp`;~ Activate `file_open` `Current Dir`;"
    L"~ Activate `file_open` `Ph_list.Filelist` 1 `";
// Text after the file name, common to both forms.
const wchar_t* const kTail = L"`;~ Activate `gen_repl_dlg` `DoneBtn`;";

bool starts_with(const std::wstring& s, const std::wstring& p) { return s.compare(0, p.size(), p) == 0; }
bool ends_with(const std::wstring& s, const std::wstring& p) {
    // The size check keeps the start offset from wrapping below zero.
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// Replaces the preselected component by the model of the file chosen in the
// working directory. Every way it can go wrong is one transcript line; the
// assembly stays as it was.
void replace_component(const std::string& form, const std::wstring& file) {
    const std::string what = "macro played: replace (" + form + " form)";
    auto& buffer = sim::selection_buffer();
    // A selection needs a component path with at least one entry; otherwise there is nothing to
    // replace.
    if (buffer.empty() || !buffer.front().has_path || buffer.front().path.table_num < 1) {
        sim::say(what + ": no component selected");
        return;
    }
    sim_selection sel = buffer.front();
    ProAsmcomppath parent = sel.path;
    // Dropping the last path entry gives the path to the owning assembly, and that entry is the
    // component's feature id there. With table_num 2 and ids {5, 9}, the parent path holds {5},
    // and feature 9 is looked up in the model reached through it.
    parent.table_num -= 1;
    ProMdl owner_h = sim::component_root(sim::path_model(parent));
    sim::Model* owner = sim::model_of(owner_h);
    sim::Feature* f = owner ? owner->feature(sel.path.comp_id_table[sel.path.table_num - 1]) : nullptr;
    if (!f || !f->is_component()) {
        sim::say(what + ": no component selected");
        return;
    }
    std::string base, ext;
    int ver = 0;
    int type = 0;
    // type stays 0 when the file name cannot be split, which the next check refuses.
    if (sim::split_file_name(sim::utf8(file), &base, &ext, &ver)) type = sim::type_of_extension(ext);
    if (type != sim::kPart && type != sim::kAssembly) {
        sim::say(what + ": " + sim::q(file) + " is no part or assembly file");
        return;
    }
    // The file must be in the working directory before anything is retrieved.
    if (!file_in_workdir(sim::upper_name(sim::wide(base)), type)) {
        sim::say(what + ": no file " + sim::q(file) + " in the working directory");
        return;
    }
    ProMdl model = nullptr;
    // Retrieved by its full path in the working directory.
    if (sim::retrieve(sim::wide(sim::workdir() + "/" + sim::utf8(file)), type, &model) != PRO_TK_NO_ERROR || !model) {
        sim::say(what + ": " + sim::q(file) + " could not be retrieved");
        return;
    }
    // Taken before the replacement so the message names the old component.
    std::string shown = sim::item_text(sel);
    sim::Model* m = sim::model_of(model);
    // A model that already contains the owner would make the assembly contain itself, so nothing
    // is changed.
    if (sim::holds_model(model, owner->handle)) {
        sim::say(what + ": " + sim::utf8(m->display_name()) + " would make " + sim::utf8(owner->display_name()) +
                 " contain itself");
        return;
    }
    // The feature keeps the handle returned by mark_used, which also records the owner as a user
    // of the new model.
    f->comp = sim::mark_used(model, owner->handle, f->id);
    f->comp_name = m->name;
    f->comp_type = m->type;
    owner->modified = true;
    sim::say(what + ": " + shown + " replaced by " + sim::utf8(m->display_name()));
}

}  // namespace

namespace sim {

MacroPlayerRegistrar replace_macro_player([](const std::wstring& text) {
    // The command form is tried first, then the popup form. Text matching neither is left to other
    // players by returning false.
    for (auto [head, form] : {std::pair{kCommandHead, "command"}, std::pair{kPopupHead, "popup"}}) {
        std::wstring h = head;
        // Requiring room for both head and tail keeps them from overlapping, so the file name's
        // length below cannot wrap.
        if (text.size() >= h.size() + wcslen(kTail) && starts_with(text, h) && ends_with(text, kTail)) {
            replace_component(form, text.substr(h.size(), text.size() - h.size() - wcslen(kTail)));
            return true;
        }
    }
    return false;
});

}  // namespace sim

extern "C" {

ProError ProMdlnameCopy(ProMdl model, const ProMdlName new_name, ProMdl* p_new_model) {
    SIM_INJECT("ProMdlnameCopy");
    return copy_model(model, new_name, p_new_model);
}

ProError ProMdlCopy(ProMdl model, const ProName new_name, ProMdl* p_new_model) {
    SIM_INJECT("ProMdlCopy");
    return copy_model(model, new_name, p_new_model);
}

ProError ProAsmcompAssemble(ProAssembly assembly, ProSolid model, ProMatrix init_pos, ProAsmcomp* p_component) {
    SIM_INJECT("ProAsmcompAssemble");
    sim::Model* a = sim::model_of(assembly);
    sim::Model* m = sim::model_of(model);
    // Only a part or assembly goes into an assembly, and never into itself directly.
    if (!a || !m || !p_component || a->type != sim::kAssembly ||
        (m->type != sim::kPart && m->type != sim::kAssembly) || assembly == model)
        return PRO_TK_BAD_INPUTS;
    // An assembly never comes to contain itself: nothing is added.
    if (sim::holds_model(model, assembly)) {
        sim::say("assemble refused: " + sim::utf8(m->display_name()) + " would make " + sim::utf8(a->display_name()) +
                 " contain itself");
        return PRO_TK_BAD_CONTEXT;
    }
    sim::Feature f;
    int id = 0;
    // Above coordinate systems too: their identifiers share the item space.
    for (auto& g : a->features) id = std::max(id, g.id);
    for (auto& c : a->csys) id = std::max(id, c.id);
    if (id == INT_MAX) return PRO_TK_GENERAL_ERROR;  // no identifier is left
    // The new component takes the id after the highest one in use.
    f.id = id + 1;
    f.type = sim::kFeatComponent;
    f.comp_name = m->name;
    f.comp_type = m->type;
    f.comp = model;
    // The placement is copied only when given; otherwise the Feature's default placement stays.
    if (init_pos)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) f.placement[r][c] = init_pos[r][c];
    a->add_feature(f);
    a->modified = true;
    p_component->type = PRO_FEATURE;
    p_component->id = f.id;
    p_component->owner = assembly;
    sim::say("component " + std::to_string(f.id) + " " + sim::utf8(m->display_name()) + " assembled into " +
             sim::utf8(a->display_name()));
    return PRO_TK_NO_ERROR;
}

ProError ProAsmcompConstrRedefUI(ProAsmcomp* p_component) {
    SIM_INJECT("ProAsmcompConstrRedefUI");
    if (!p_component) return PRO_TK_BAD_INPUTS;
    sim::Model* a = sim::model_of(p_component->owner);
    const sim::Feature* f = a ? a->feature(p_component->id) : nullptr;
    if (!f || !f->is_component()) return PRO_TK_BAD_INPUTS;
    // The component's model may no longer be in session; then its stored name is shown.
    sim::Model* m = sim::model_of(f->comp);
    std::wstring shown = m ? m->display_name() : f->comp_name;
    // Only reports that the dialog opened; the placement is left unchanged.
    sim::say("placement of component " + std::to_string(f->id) + " " + sim::utf8(shown) + " of " +
             sim::utf8(a->display_name()) + " opened");
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
