// Placement constraints of components. The constraint records are counted
// until the plug-in frees them.
#include <ProArray.h>
#include <ProAsmcompConstr.h>

#include "sim/host.h"
#include "sim/model.h"
#include "sim/player.h"

struct sim_asmcomp_constraint {
    int type = 0;
};

namespace {

sim::Feature* component_of(ProAsmcomp* comp) {
    if (!comp) return nullptr;
    sim::Model* m = sim::model_of(comp->owner);
    if (!m) return nullptr;
    sim::Feature* f = m->feature(comp->id);
    return f && f->is_component() ? f : nullptr;
}

bool live(ProAsmcompconstraint c) { return c && sim::is_live("ProAsmcompconstraint", c); }

// show constraints [NAME.EXT]: per component of the assembly (first level),
// its constraint types, or "none".
sim::ShowRegistrar show_constraints("constraints", [](const std::vector<std::string>& a) {
    if (a.size() > 1) sim::trail_error("show constraints takes at most one model, e.g. PUMP.ASM");
    ProMdl h = sim::current_model();
    if (!a.empty()) {
        auto dot = a[0].rfind('.');
        int type = dot == std::string::npos ? 0 : sim::type_of_extension(a[0].substr(dot + 1));
        if (!type) sim::trail_error("show constraints: '" + a[0] + "' is not NAME.EXT");
        h = sim::find_model(sim::wide(a[0].substr(0, dot)), type);
    }
    sim::Model* m = sim::model_of(sim::component_root(h));
    if (!m) {
        sim::say("constraints: no such model in session");
        return;
    }
    sim::say("constraints " + sim::utf8(m->display_name()) + ":");
    for (auto& f : m->features) {
        if (!f.is_component()) continue;
        std::string line = "component " + std::to_string(f.id) + " " + sim::utf8(f.comp_name) + ":";
        if (f.constraints.empty()) line += " none";
        for (auto& c : f.constraints) line += " " + std::to_string(c.type);
        sim::say(line);
    }
});

}  // namespace

extern "C" {

ProError ProAsmcompconstraintAlloc(ProAsmcompconstraint* p_constraint) {
    SIM_INJECT("ProAsmcompconstraintAlloc");
    if (!p_constraint) return PRO_TK_BAD_INPUTS;
    *p_constraint = new sim_asmcomp_constraint;
    sim::acquire("ProAsmcompconstraint", *p_constraint);
    return PRO_TK_NO_ERROR;
}

ProError ProAsmcompconstraintFree(ProAsmcompconstraint constraint) {
    SIM_INJECT("ProAsmcompconstraintFree");
    if (!live(constraint)) return PRO_TK_BAD_INPUTS;
    sim::release("ProAsmcompconstraint", constraint);
    delete constraint;
    return PRO_TK_NO_ERROR;
}

ProError ProAsmcompconstraintTypeSet(ProAsmcompconstraint constraint, ProAsmcompConstrType type) {
    SIM_INJECT("ProAsmcompconstraintTypeSet");
    if (!live(constraint)) return PRO_TK_BAD_INPUTS;
    constraint->type = type;
    return PRO_TK_NO_ERROR;
}

ProError ProAsmcompconstraintTypeGet(ProAsmcompconstraint constraint, ProAsmcompConstrType* p_type) {
    SIM_INJECT("ProAsmcompconstraintTypeGet");
    if (!live(constraint) || !p_type) return PRO_TK_BAD_INPUTS;
    *p_type = static_cast<ProAsmcompConstrType>(constraint->type);
    return PRO_TK_NO_ERROR;
}

ProError ProAsmcompConstrRemove(ProAsmcomp* component, int index) {
    SIM_INJECT("ProAsmcompConstrRemove");
    sim::Feature* f = component_of(component);
    if (!f) return PRO_TK_BAD_INPUTS;
    if (index == -1) {
        f->constraints.clear();
    } else {
        if (index < 0 || index >= static_cast<int>(f->constraints.size())) return PRO_TK_E_NOT_FOUND;
        f->constraints.erase(f->constraints.begin() + index);
    }
    sim::model_of(component->owner)->modified = true;
    return PRO_TK_NO_ERROR;
}

ProError ProAsmcompConstraintsSet(ProAsmcomppath* path, ProAsmcomp* component, ProAsmcompconstraint* constraints) {
    SIM_INJECT("ProAsmcompConstraintsSet");
    (void)path;
    sim::Feature* f = component_of(component);
    int count = 0;
    if (!f || !constraints || ProArraySizeGet(constraints, &count) != PRO_TK_NO_ERROR) return PRO_TK_BAD_INPUTS;
    std::vector<sim::Constraint> made;
    std::string types;
    for (int i = 0; i < count; ++i) {
        if (!live(constraints[i])) return PRO_TK_BAD_INPUTS;
        sim::Constraint c;
        c.type = constraints[i]->type;
        made.push_back(c);
        types += " " + std::to_string(c.type);
    }
    f->constraints = std::move(made);
    sim::Model* owner = sim::model_of(component->owner);
    owner->modified = true;
    sim::say("constraints of " + sim::utf8(owner->display_name()) + " component " + std::to_string(f->id) + ":" +
             (types.empty() ? " none" : types));
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
