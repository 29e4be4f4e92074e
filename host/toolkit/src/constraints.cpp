// Placement constraints of components and their references. The constraint
// records are counted until the plug-in frees them; the references set on
// them are kept with the component (docs/model-files.md).
#include <ProArray.h>
#include <ProAsmcompAssemble.h>
#include <ProAsmcompConstr.h>

#include "sim/host.h"
#include "sim/model.h"
#include "sim/player.h"

struct sim_asmcomp_constraint {
    sim::Constraint c;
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

constexpr int kNoOrient = 999;  // the older forms take no orientation

// The coordinate system of a reference, nullptr for another item.
const sim::Csys* csys_of(const sim::Model& m, const ProModelitem& item) {
    if (item.type != PRO_CSYS) return nullptr;
    for (auto& c : m.csys)
        if (c.id == item.id) return &c;
    return nullptr;
}

// "PUMP.ASM/csys:ASM_DEF_CSYS" for the transcript.
std::string reference_text(const sim_selection& s, const sim::Model& m) {
    std::string out = s.has_path ? sim::item_text(s) : sim::utf8(m.display_name()) + "/";
    if (const sim::Csys* c = csys_of(m, s.item)) return sim::utf8(m.display_name()) + "/csys:" + sim::utf8(c->name);
    return s.has_path ? out : out + std::to_string(s.item.id);
}

// The reference as the component keeps it: a coordinate system by its name,
// another item by its item path.
ProError reference_set(ProAsmcompconstraint constraint, ProSelection ref, int orient, bool assembly_side) {
    if (!live(constraint)) return PRO_TK_BAD_INPUTS;
    if (!ref || !sim::is_live("ProSelection", ref)) return PRO_TK_BAD_INPUTS;
    const sim::Model* m = sim::model_of(ref->item.owner);
    if (!m) return PRO_TK_BAD_INPUTS;
    std::string text = reference_text(*ref, *m);
    const sim::Csys* c = csys_of(*m, ref->item);
    std::wstring kept = c ? c->name : sim::wide(sim::item_text(*ref));
    if (kept.size() > static_cast<size_t>(sim::kReferenceMax)) return PRO_TK_BAD_INPUTS;
    sim::Constraint& con = constraint->c;
    (assembly_side ? con.asm_ref : con.comp_ref) = kept;
    if (orient != kNoOrient) (assembly_side ? con.asm_orient : con.comp_orient) = orient;
    sim::say(std::string("constraint ") + std::to_string(con.type) + " " + (assembly_side ? "assembly" : "component") +
             " reference " + sim::esc(text) +
             (orient == kNoOrient ? std::string() : " orientation " + std::to_string(orient)));
    return PRO_TK_NO_ERROR;
}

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
    constraint->c.type = type;
    return PRO_TK_NO_ERROR;
}

ProError ProAsmcompconstraintTypeGet(ProAsmcompconstraint constraint, ProAsmcompConstrType* p_type) {
    SIM_INJECT("ProAsmcompconstraintTypeGet");
    if (!live(constraint) || !p_type) return PRO_TK_BAD_INPUTS;
    *p_type = static_cast<ProAsmcompConstrType>(constraint->c.type);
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
        made.push_back(constraints[i]->c);
        types += " " + std::to_string(constraints[i]->c.type);
    }
    f->constraints = std::move(made);
    sim::Model* owner = sim::model_of(component->owner);
    owner->modified = true;
    sim::say("constraints of " + sim::utf8(owner->display_name()) + " component " + std::to_string(f->id) + ":" +
             (types.empty() ? " none" : types));
    return PRO_TK_NO_ERROR;
}

ProError ProAsmcompconstraintAsmreferenceSet(ProAsmcompconstraint constraint, ProSelection asm_ref,
                                             ProDatumside asm_orient) {
    SIM_INJECT("ProAsmcompconstraintAsmreferenceSet");
    return reference_set(constraint, asm_ref, asm_orient, true);
}

ProError ProAsmcompconstraintCompreferenceSet(ProAsmcompconstraint constraint, ProSelection comp_ref,
                                              ProDatumside comp_orient) {
    SIM_INJECT("ProAsmcompconstraintCompreferenceSet");
    return reference_set(constraint, comp_ref, comp_orient, false);
}

ProError ProAsmcompconstraintAsmreferenceSetNoOrient(ProAsmcompconstraint constraint, ProSelection asm_ref) {
    SIM_INJECT("ProAsmcompconstraintAsmreferenceSetNoOrient");
    return reference_set(constraint, asm_ref, kNoOrient, true);
}

ProError ProAsmcompconstraintCompreferenceSetNoOrient(ProAsmcompconstraint constraint, ProSelection comp_ref) {
    SIM_INJECT("ProAsmcompconstraintCompreferenceSetNoOrient");
    return reference_set(constraint, comp_ref, kNoOrient, false);
}

}  // extern "C"
