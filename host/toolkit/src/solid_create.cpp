// New empty solids and erasing models from the session (the batch rename's
// trial parts).
#include <ProSolidCreate.h>

#include <cwchar>

#include "sim/host.h"
#include "sim/model.h"

namespace {

ProError create_solid(const wchar_t* name, int type, ProSolid* out) {
    if (!name || !out || (type != sim::kPart && type != sim::kAssembly)) return PRO_TK_BAD_INPUTS;
    // Names are read up to a name buffer: 32 characters and more are invalid.
    std::wstring n = sim::upper_name(std::wstring(name, wcsnlen(name, PRO_NAME_SIZE)));
    if (!sim::valid_model_name(n)) return PRO_TK_BAD_INPUTS;
    if (sim::find_model(n, type)) return PRO_TK_E_FOUND;
    ProMdl h = sim::create_model(n, type);
    if (!h) return PRO_TK_GENERAL_ERROR;
    sim::model_of(h)->modified = true;
    *out = h;
    sim::say("model " + sim::utf8(sim::model_of(h)->display_name()) + " created");
    return PRO_TK_NO_ERROR;
}

bool in_use(ProMdl model) {
    for (auto& w : sim::windows())
        if (w.model == model) return true;
    // Only the uses noted for it: no look through every model in session.
    for (const sim::Model::Use& use : sim::model_of(model)->uses)
        if (use.user != model && sim::use_holds(use, model)) return true;
    return false;
}

}  // namespace

extern "C" {

ProError ProSolidMdlnameCreate(const ProMdlName name, ProMdlfileType type, ProSolid* p_solid) {
    SIM_INJECT("ProSolidMdlnameCreate");
    return create_solid(name, type, p_solid);
}

ProError ProSolidCreate(const ProName name, ProType type, ProSolid* p_solid) {
    SIM_INJECT("ProSolidCreate");
    return create_solid(name, type, p_solid);
}

ProError ProMdlErase(ProMdl model) {
    SIM_INJECT("ProMdlErase");
    sim::Model* m = sim::model_of(model);
    if (!m) return PRO_TK_BAD_INPUTS;
    if (in_use(model)) return PRO_TK_BAD_CONTEXT;
    std::string shown = sim::utf8(m->display_name());
    sim::erase_model(model);
    sim::say("model " + shown + " erased");
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
