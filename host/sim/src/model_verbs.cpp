// Trail verbs of the model layer: open, window, activate, select, save, and the
// show topics tree, models, windows and selection.
#include <algorithm>
#include <vector>

#include "sim/host.h"
#include "sim/model.h"

namespace sim {

namespace {

std::string status_word(const Feature& f) {
    if (f.status == kStatusActive) return "active";
    if (f.status == kStatusSuppressed) return "suppressed";
    return "status " + std::to_string(f.status);
}

// `above` holds the models of the path down to here: a component whose model
// is one of them is listed but not entered, however the loop was made.
void tree_lines(ProMdl model, int depth, std::vector<ProMdl>& above) {
    // A model without a component root model, or a depth past PRO_MAX_ASSEM_LEVEL, ends the walk
    // with no output, so the depth cap bounds recursion even when no loop is found.
    Model* m = model_of(component_root(model));
    if (!m || depth > PRO_MAX_ASSEM_LEVEL) return;
    // Both the handle passed in and the root model's handle are pushed, so a component pointing
    // back at either one counts as a loop.
    above.push_back(model);
    above.push_back(m->handle);
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    for (const Feature& f : m->features) {
        if (!f.is_component()) continue;
        std::string line = indent + std::to_string(f.id) + " " + utf8(f.comp_name) + "." +
               utf8(upper_name(wide(extension_of(f.comp_type))));
        line += " " + status_word(f);
        line += f.visible ? " visible" : " invisible";
        line += f.hidden ? " hidden" : " shown";
        if (f.flags) line += " flags " + std::to_string(f.flags);
        if (!model_of(f.comp)) line += " no-model";
        // A component's handle is compared against every model on the path above it, so a
        // component that refers to its own ancestor is printed with "loop" and is not entered,
        // which keeps the walk from recursing without end.
        bool loop = f.comp && std::find(above.begin(), above.end(), f.comp) != above.end();
        if (loop) line += " loop";
        say(line);
        // Only components whose model is an assembly are entered, one level deeper with two more
        // spaces of indent, so parts and no-model components are leaves.
        if (!loop && model_of(f.comp) && model_of(f.comp)->type == kAssembly) tree_lines(f.comp, depth + 1, above);
    }
    // This drops the two handles pushed at the start, so sibling subtrees are not flagged as loops
    // because of this branch.
    above.resize(above.size() - 2);
}

// The file name after the last slash or backslash is read, so "work\\pump.asm" and "work/pump.asm"
// both yield the type of "pump.asm"; a return of 0 means no model type.
int type_of_file_arg(const std::string& file) {
    std::string base, ext;
    int ver = 0;
    std::string name = file;
    auto sep = name.find_last_of("\\/");
    if (sep != std::string::npos) name = name.substr(sep + 1);
    if (!split_file_name(name, &base, &ext, &ver)) return 0;
    return type_of_extension(ext);
}

// A name without a known model extension gives nullptr, as does a model not found under that base
// name and type.
ProMdl model_by_display_name(const std::string& text) {
    std::string base, ext;
    int ver = 0;
    if (split_file_name(text, &base, &ext, &ver) && type_of_extension(ext))
        return find_model(wide(base), type_of_extension(ext));
    return nullptr;
}

VerbRegistrar open_verb("open", [](const std::vector<std::string>& a) {
    if (a.size() != 1) trail_error("open takes one model file, e.g. pump.asm");
    int type = type_of_file_arg(a[0]);
    if (!type) trail_error("open: '" + a[0] + "' has no model extension (.prt .asm .drw .frm .mfg)");
    ProMdl h = nullptr;
    // A failed retrieve ends the verb quietly, without a trail error.
    if (retrieve(wide(a[0]), type, &h) != PRO_TK_NO_ERROR) return;
    // If a window already shows the retrieved model, that window becomes current and the active
    // component is cleared, so no second window opens.
    for (auto& w : windows())
        if (w.model == h) {
            set_current_window(w.id);
            set_active(nullptr);
            return;
        }
    show_model(h, true);
});

VerbRegistrar window_verb("window", [](const std::vector<std::string>& a) {
    if (a.size() != 1) trail_error("window takes one model name, e.g. PUMP.ASM");
    const Window* found = nullptr;
    for (auto& w : windows()) {
        Model* m = model_of(w.model);
        if (!m) continue;
        // The name can be given with or without its extension, compared case-insensitively, so
        // "PUMP" matches both PUMP.PRT and PUMP.ASM and raises the ambiguity error.
        if (iequals(m->display_name(), wide(a[0])) || iequals(m->name, wide(a[0]))) {
            if (found) trail_error("window: more than one window shows " + a[0] + "; add the extension");
            found = &w;
        }
    }
    if (!found) trail_error("window: no window shows " + a[0]);
    set_current_window(found->id);
});

VerbRegistrar activate_verb("activate", [](const std::vector<std::string>& a) {
    if (a.size() > 1) trail_error("activate takes one component path");
    if (!current_model()) trail_error("activate: no model is shown");
    // No argument, or ".", clears the active component.
    if (a.empty() || a[0] == ".") {
        set_active(nullptr);
        return;
    }
    sim_selection s;
    std::string why;
    if (!resolve_item(a[0], s, &why)) trail_error("activate: " + why);
    if (s.item.type != PRO_PART && s.item.type != PRO_ASSEMBLY) trail_error("activate: " + a[0] + " is not a component");
    // The owner of the resolved part or assembly item becomes the active model.
    set_active(s.item.owner);
});

VerbRegistrar select_verb("select", [](const std::vector<std::string>& a) {
    if (a.empty()) trail_error("select takes items or 'none'");
    // Only a lone "none" clears the buffer, so "none" among other arguments is resolved like any
    // item.
    if (a.size() == 1 && a[0] == "none") {
        selection_buffer().clear();
        return;
    }
    std::vector<sim_selection> picked;
    for (auto& item : a) {
        sim_selection s;
        std::string why;
        if (!resolve_item(item, s, &why)) trail_error("select: " + why);
        picked.push_back(s);
    }
    // The buffer is assigned only after every item has been resolved, so the old selection is
    // replaced as a whole.
    selection_buffer() = std::move(picked);
});

// File > Save of the current window's model, by the rule of save_objects.
VerbRegistrar save_verb("save", [](const std::vector<std::string>& a) {
    if (!a.empty()) trail_error("save takes nothing");
    ProMdl h = current_model();
    if (!h) trail_error("save: no model is shown");
    int written = 0;
    // The message appears only when the save succeeded and wrote no file.
    if (save(h, &written) == PRO_TK_NO_ERROR && written == 0)
        say("save " + utf8(model_of(h)->display_name()) + ": nothing modified");
});

ShowRegistrar show_tree("tree", [](const std::vector<std::string>& a) {
    if (a.size() > 1) trail_error("show tree takes at most one model name, e.g. FRAME.ASM");
    ProMdl h = current_model();
    if (!a.empty()) {
        h = model_by_display_name(a[0]);
        if (!h) trail_error("show tree: " + a[0] + " is not in session");
    }
    Model* m = model_of(h);
    if (!m) {
        say("tree: no model");
        return;
    }
    std::string head = "tree " + utf8(m->display_name());
    // A manufacturing model also names its assembly, or "none" when that handle has no model.
    if (m->type == kMfg)
        head += " assembly " + (model_of(m->mfg_asm) ? utf8(model_of(m->mfg_asm)->display_name()) : "none");
    say(head);
    std::vector<ProMdl> above;
    // The walk starts at depth 1, so first-level components are indented two spaces.
    tree_lines(h, 1, above);
});

ShowRegistrar show_models("models", [](const std::vector<std::string>& a) {
    if (!a.empty()) trail_error("show models takes nothing");
    auto all = session_models();
    if (all.empty()) say("models: none");
    for (ProMdl h : all) {
        Model* m = model_of(h);
        std::string line = "model " + utf8(m->display_name());
        // A version of 0 is reported as "new".
        line += m->version ? " version " + std::to_string(m->version) : std::string(" new");
        if (m->subtype == kSubtypeSheetmetal) line += " sheetmetal";
        if (m->skeleton) line += " skeleton";
        if (m->type == kMfg)
            line += " assembly " + (model_of(m->mfg_asm) ? utf8(model_of(m->mfg_asm)->display_name()) : "none");
        if (m->modified) line += " modified";
        say(line);
    }
});

ShowRegistrar show_windows("windows", [](const std::vector<std::string>& a) {
    if (!a.empty()) trail_error("show windows takes nothing");
    Window* cur = current_window();
    for (auto& w : windows()) {
        Model* m = model_of(w.model);
        std::string line = "window " + std::to_string(w.id) + " " + (m ? utf8(m->display_name()) : "nothing");
        if (cur && cur->id == w.id) line += " current";
        say(line);
    }
    // The active model is listed only when it is set and differs from the current window's model.
    if (ProMdl act = active_model(); act && act != current_model())
        say("active " + utf8(model_of(act)->display_name()));
});

ShowRegistrar show_selection("selection", [](const std::vector<std::string>& a) {
    if (!a.empty()) trail_error("show selection takes nothing");
    if (selection_buffer().empty()) {
        say("selection empty");
        return;
    }
    std::string line = "selection";
    // Each selected item is appended after a single space, in the order of the buffer.
    for (auto& s : selection_buffer()) line += " " + item_text(s);
    say(line);
});

}  // namespace

}  // namespace sim
