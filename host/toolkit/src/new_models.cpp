// Loading a model file by its path (templates of new models). Copies and
// new components are in mdl_copy.cpp, constraint references in
// constraints.cpp.
#include <ProAsmcompAssemble.h>
#include <ProMdlCopy.h>

#include <cwchar>

#include "sim/host.h"
#include "sim/model.h"

namespace {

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

}  // extern "C"
