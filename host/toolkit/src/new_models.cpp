// Loading a model file by its path (templates of new models) and the
// references of placement constraints. Copies and new components are in
// mdl_copy.cpp.
#include <ProAsmcompAssemble.h>
#include <ProMdlCopy.h>

#include <cwchar>

#include "sim/host.h"
#include "sim/model.h"

namespace {

constexpr int kNoOrient = 999;  // the older forms take no orientation

ProError load(const wchar_t* path, int type, ProMdl* out) {
    if (!path || !out || (type != sim::kPart && type != sim::kAssembly)) return PRO_TK_BAD_INPUTS;
    std::wstring p(path, wcsnlen(path, PRO_PATH_SIZE));
    if (p.empty()) return PRO_TK_BAD_INPUTS;
    ProMdl h = nullptr;
    int st = sim::retrieve(p, type, &h);
    if (st != PRO_TK_NO_ERROR || !h) return st != PRO_TK_NO_ERROR ? static_cast<ProError>(st) : PRO_TK_GENERAL_ERROR;
    *out = h;
    return PRO_TK_NO_ERROR;
}

// "PUMP.ASM/csys:ASM_DEF_CSYS" for a reference.
std::string reference_text(ProSelection s) {
    if (!s || !sim::is_live("ProSelection", s)) return "";
    sim::Model* m = sim::model_of(s->item.owner);
    if (!m) return "";
    std::string out = s->has_path ? sim::item_text(*s) : sim::utf8(m->display_name()) + "/";
    if (s->item.type == PRO_CSYS) {
        for (auto& c : m->csys)
            if (c.id == s->item.id)
                return (s->has_path ? sim::utf8(m->display_name()) + "/" : out) + "csys:" + sim::utf8(c.name);
    }
    return s->has_path ? out : out + std::to_string(s->item.id);
}

ProError reference_set(ProAsmcompconstraint constraint, ProSelection ref, int orient, const char* side) {
    ProAsmcompConstrType type{};
    if (ProAsmcompconstraintTypeGet(constraint, &type) != PRO_TK_NO_ERROR) return PRO_TK_BAD_INPUTS;
    std::string text = reference_text(ref);
    if (text.empty()) return PRO_TK_BAD_INPUTS;
    sim::say(std::string("constraint ") + std::to_string(type) + " " + side + " reference " + text +
             (orient == kNoOrient ? std::string() : " orientation " + std::to_string(orient)));
    return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProMdlFiletypeLoad(const ProPath full_path, ProMdlfileType file_type, ProBoolean ask_user_about_reps,
                            ProMdl* p_handle) {
    SIM_INJECT("ProMdlFiletypeLoad");
    (void)ask_user_about_reps;
    return load(full_path, file_type, p_handle);
}

ProError ProMdlLoad(const ProPath full_path, ProMdlType type, ProBoolean ask_user_about_reps, ProMdl* p_handle) {
    SIM_INJECT("ProMdlLoad");
    (void)ask_user_about_reps;
    return load(full_path, type, p_handle);
}

ProError ProAsmcompconstraintAsmreferenceSet(ProAsmcompconstraint constraint, ProSelection asm_ref,
                                             ProDatumside asm_orient) {
    SIM_INJECT("ProAsmcompconstraintAsmreferenceSet");
    return reference_set(constraint, asm_ref, asm_orient, "assembly");
}

ProError ProAsmcompconstraintCompreferenceSet(ProAsmcompconstraint constraint, ProSelection comp_ref,
                                              ProDatumside comp_orient) {
    SIM_INJECT("ProAsmcompconstraintCompreferenceSet");
    return reference_set(constraint, comp_ref, comp_orient, "component");
}

ProError ProAsmcompconstraintAsmreferenceSetNoOrient(ProAsmcompconstraint constraint, ProSelection asm_ref) {
    SIM_INJECT("ProAsmcompconstraintAsmreferenceSetNoOrient");
    return reference_set(constraint, asm_ref, kNoOrient, "assembly");
}

ProError ProAsmcompconstraintCompreferenceSetNoOrient(ProAsmcompconstraint constraint, ProSelection comp_ref) {
    SIM_INJECT("ProAsmcompconstraintCompreferenceSetNoOrient");
    return reference_set(constraint, comp_ref, kNoOrient, "component");
}

}  // extern "C"
