// Selections, the selection buffer and interactive picks from the trail.
#include <ProArray.h>
#include <ProSelection.h>

#include <vector>

#include "sim/host.h"
#include "sim/model.h"

// Holds a copy of the caller's options. The environment is counted under "ProSelectionEnv", and
// only ProSelectionEnvFree deletes it.
struct sim_selection_env {
    std::vector<ProSelectionEnvOption> options;
};

namespace {
// A handle is usable only while it is non-null and still counted.
bool live_selection(ProSelection s) { return s && sim::is_live("ProSelection", s); }

// The selections in a host array, each counted.
ProSelection* selection_array(const std::vector<sim_selection>& items) {
    std::vector<ProSelection> handles;
    handles.reserve(items.size());
    for (auto& s : items) handles.push_back(sim::new_selection(s));
    void* a = sim::model_array(sizeof(ProSelection), static_cast<int>(handles.size()), handles.data());
    // When the array cannot be made, every handle just created is uncounted and deleted, so a
    // failure leaves no handle counted.
    if (!a) {
        for (ProSelection h : handles) {
            sim::release("ProSelection", h);
            delete h;
        }
        return nullptr;
    }
    return static_cast<ProSelection*>(a);
}
}  // namespace

extern "C" {

// The item's owner must be a model in session. The path is optional, but if given its owner must
// be one too. The item and path are copied into the new handle.
ProError ProSelectionAlloc(ProAsmcomppath* p_path, ProModelitem* p_item, ProSelection* p_selection) {
    SIM_INJECT("ProSelectionAlloc");
    if (!p_item || !p_selection || !sim::model_of(p_item->owner)) return PRO_TK_BAD_INPUTS;
    sim_selection s;
    s.item = *p_item;
    if (p_path) {
        if (!sim::model_of(p_path->owner)) return PRO_TK_BAD_INPUTS;
        s.has_path = true;
        s.path = *p_path;
    }
    *p_selection = sim::new_selection(s);
    return PRO_TK_NO_ERROR;
}

ProError ProSelectionFree(ProSelection* p_selection) {
    SIM_INJECT("ProSelectionFree");
    // An unknown or already freed handle fails its release and is not deleted; on success the
    // caller's handle is nulled.
    if (!p_selection || !sim::release("ProSelection", *p_selection)) return PRO_TK_BAD_INPUTS;
    delete *p_selection;
    *p_selection = nullptr;
    return PRO_TK_NO_ERROR;
}

// Entries that are no longer counted are skipped, not deleted, and the array itself is freed in
// either case.
ProError ProSelectionarrayFree(ProSelection* selections) {
    SIM_INJECT("ProSelectionarrayFree");
    int n = 0;
    if (!selections || ProArraySizeGet(selections, &n) != PRO_TK_NO_ERROR) return PRO_TK_BAD_INPUTS;
    for (int i = 0; i < n; ++i)
        if (sim::release("ProSelection", selections[i])) delete selections[i];
    ProArray a = selections;
    return ProArrayFree(&a);
}

ProError ProSelectionModelitemGet(ProSelection selection, ProModelitem* p_item) {
    SIM_INJECT("ProSelectionModelitemGet");
    if (!live_selection(selection) || !p_item) return PRO_TK_BAD_INPUTS;
    *p_item = selection->item;
    return PRO_TK_NO_ERROR;
}

ProError ProSelectionAsmcomppathGet(ProSelection selection, ProAsmcomppath* p_path) {
    SIM_INJECT("ProSelectionAsmcomppathGet");
    if (!live_selection(selection) || !p_path) return PRO_TK_BAD_INPUTS;
    // A selection made without a path answers PRO_TK_E_NOT_FOUND.
    if (!selection->has_path) return PRO_TK_E_NOT_FOUND;
    *p_path = selection->path;
    return PRO_TK_NO_ERROR;
}

// Each call hands out new counted copies of the buffer, which the caller frees with
// ProSelectionarrayFree. An empty buffer leaves the output untouched.
ProError ProSelbufferSelectionsGet(ProSelection** p_selections) {
    SIM_INJECT("ProSelbufferSelectionsGet");
    if (!p_selections) return PRO_TK_BAD_INPUTS;
    auto& buffer = sim::selection_buffer();
    if (buffer.empty()) return PRO_TK_E_NOT_FOUND;
    ProSelection* a = selection_array(buffer);
    if (!a) return PRO_TK_OUT_OF_MEMORY;
    *p_selections = a;
    return PRO_TK_NO_ERROR;
}

ProError ProSelbufferClear(void) {
    SIM_INJECT("ProSelbufferClear");
    sim::selection_buffer().clear();
    return PRO_TK_NO_ERROR;
}

ProError ProSelbufferSelectionAdd(ProSelection selection) {
    SIM_INJECT("ProSelbufferSelectionAdd");
    if (!live_selection(selection)) return PRO_TK_BAD_INPUTS;
    // The buffer keeps a copy of the selection's contents, so freeing the handle afterwards leaves
    // the buffer entry intact.
    sim::selection_buffer().push_back(*selection);
    return PRO_TK_NO_ERROR;
}

// A count of 0 may come with null options and yields an environment with no options.
ProError ProSelectionEnvAlloc(ProSelectionEnvOption options[], int count, ProSelectionEnv* p_env) {
    SIM_INJECT("ProSelectionEnvAlloc");
    if (!p_env || count < 0 || (count > 0 && !options)) return PRO_TK_BAD_INPUTS;
    auto* env = new sim_selection_env;
    env->options.assign(options, options + count);
    sim::acquire("ProSelectionEnv", env);
    *p_env = env;
    return PRO_TK_NO_ERROR;
}

// Deletes only an environment that is still counted, so a second free is refused.
ProError ProSelectionEnvFree(ProSelectionEnv env) {
    SIM_INJECT("ProSelectionEnvFree");
    if (!sim::release("ProSelectionEnv", env)) return PRO_TK_BAD_INPUTS;
    delete env;
    return PRO_TK_NO_ERROR;
}

// A max_count of -1 means no limit. Filter functions, the environment and the application action
// are not used; only the option text filters picks.
ProError ProSelect(char option[], int max_count, ProSelection* /*p_in_sel*/, ProSelFunctions* /*sel_func*/,
                   ProSelectionEnv /*sel_env*/, ProSelAppAction /*appl_act_data*/, ProSelection** p_sel_array,
                   int* p_n_sels) {
    SIM_INJECT("ProSelect");
    // Outputs are cleared first, so every later failure or cancel leaves a null array and a count
    // of 0.
    if (!p_sel_array || !p_n_sels || max_count == 0 || max_count < -1) return PRO_TK_BAD_INPUTS;
    *p_sel_array = nullptr;
    *p_n_sels = 0;
    std::string filter = option ? option : "";
    std::string limit = max_count > 0 ? " (at most " + std::to_string(max_count) + ")" : "";
    sim::say("select " + filter + limit);
    // Returns false, the same value the pick handler gives for a cancel verb, so every cancel path
    // ends in PRO_TK_USER_ABORT.
    auto cancelled = [] {
        sim::say("select cancelled: the trail has no pick");
        return false;
    };
    auto answer = sim::wait_user({"pick", "cancel"}, "a pick of " + filter + limit);
    if (!answer) {
        cancelled();
        return PRO_TK_USER_ABORT;
    }
    std::vector<sim_selection> picks;
    bool picked = sim::handle_answer([&] {
        if (answer->verb == "cancel") {
            // A cancel with arguments is a trail error, not a cancel.
            if (!answer->args.empty()) sim::trail_error("cancel takes nothing");
            return false;
        }
        for (auto& text : answer->args) {
            sim_selection s;
            std::string why;
            if (!sim::resolve_item(text, s, &why)) sim::trail_error("pick: " + why);
            if (!sim::item_fits_filter(s.item, filter)) sim::trail_error("pick: " + text + " is no " + filter);
            // Each text is resolved and checked against the filter before the limit is tested.
            // With max_count 2 and picks A, B and C, A and B are kept, and C, once checked, stops
            // the loop with a message.
            if (max_count > 0 && static_cast<int>(picks.size()) == max_count) {
                sim::say("select stopped at " + std::to_string(max_count));
                break;
            }
            picks.push_back(s);
        }
        return true;
    }, cancelled);
    if (!picked) return PRO_TK_USER_ABORT;
    // A pick with no items succeeds with a null array and a count of 0.
    if (picks.empty()) return PRO_TK_NO_ERROR;
    ProSelection* a = selection_array(picks);
    if (!a) return PRO_TK_OUT_OF_MEMORY;
    *p_sel_array = a;
    *p_n_sels = static_cast<int>(picks.size());
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
