// Models: names, types, current and active model, retrieve and save.
#include <ProMdl.h>
#include <ProMfg.h>

#include <cwchar>

#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"
#include "winsim.h"

namespace {
// Copies at most size-1 characters and always writes the terminator, so size must be at least 1.
// With size 32 and a 40-character name, 31 characters plus the terminator are written.
void copy_text(const std::wstring& s, wchar_t* out, size_t size) {
    size_t n = std::min(s.size(), size - 1);
    std::wmemcpy(out, s.data(), n);
    out[n] = L'\0';
}
// The model type's extension, upper-cased for the host-facing fields.
std::wstring upper_extension(int type) { return sim::upper_name(sim::wide(sim::extension_of(type))); }

// Names may be full paths; the host reads at most a path's length.
std::wstring bounded(const wchar_t* s) { return std::wstring(s, wcsnlen(s, PRO_PATH_SIZE)); }

// Looks only among models already in session and never reads a file; the Init entry points rely on
// this.
ProError in_session(const wchar_t* name, int type, ProMdl* p_model) {
    if (!name || !p_model) return PRO_TK_BAD_INPUTS;
    // The name is cut at PRO_NAME_SIZE and upper-cased, so lookups ignore case.
    std::wstring upper = sim::upper_name(std::wstring(name, wcsnlen(name, PRO_NAME_SIZE)));
    // Types without an extension are refused as bad input, not reported as not found.
    if (!sim::valid_model_name(upper) || !sim::extension_of(type)[0]) return PRO_TK_BAD_INPUTS;
    ProMdl found = sim::find_model(upper, type);
    if (!found) return PRO_TK_E_NOT_FOUND;
    *p_model = found;
    return PRO_TK_NO_ERROR;
}
}  // namespace

extern "C" {

ProError ProMdlNameGet(ProMdl model, ProName name) {
    SIM_INJECT("ProMdlNameGet");
    sim::Model* m = sim::model_of(model);
    if (!m || !name) return PRO_TK_BAD_INPUTS;
    copy_text(m->name, name, PRO_NAME_SIZE);
    return PRO_TK_NO_ERROR;
}

ProError ProMdlMdlnameGet(ProMdl model, ProMdlName name) {
    SIM_INJECT("ProMdlMdlnameGet");
    sim::Model* m = sim::model_of(model);
    if (!m || !name) return PRO_TK_BAD_INPUTS;
    // Both name getters copy the same stored name, truncated to a name buffer.
    copy_text(m->name, name, PRO_NAME_SIZE);
    return PRO_TK_NO_ERROR;
}

ProError ProMdlExtensionGet(ProMdl model, ProMdlExtension extension) {
    SIM_INJECT("ProMdlExtensionGet");
    sim::Model* m = sim::model_of(model);
    if (!m || !extension) return PRO_TK_BAD_INPUTS;
    copy_text(upper_extension(m->type), extension, PRO_EXTENSION_SIZE);
    return PRO_TK_NO_ERROR;
}

ProError ProMdlDataGet(ProMdl model, ProMdldata* data) {
    SIM_INJECT("ProMdlDataGet");
    sim::Model* m = sim::model_of(model);
    if (!m || !data) return PRO_TK_BAD_INPUTS;
    *data = ProMdldata{};
    copy_text(m->name, data->name, PRO_NAME_SIZE);
    copy_text(upper_extension(m->type), data->type, PRO_EXTENSION_SIZE);
    // A model never read from disk reports the working directory as its path.
    std::string dir = m->origin_dir.empty() ? sim::workdir() : m->origin_dir;
    // Converted to Windows form; the converted path is cut to PRO_PATH_SIZE-1 characters if
    // longer.
    copy_text(winsim::to_windows(dir, true), data->path, PRO_PATH_SIZE);
    data->version = m->version;
    return PRO_TK_NO_ERROR;
}

ProError ProMdlTypeGet(ProMdl model, ProMdlType* p_type) {
    SIM_INJECT("ProMdlTypeGet");
    sim::Model* m = sim::model_of(model);
    if (!m || !p_type) return PRO_TK_BAD_INPUTS;
    *p_type = static_cast<ProMdlType>(m->type);
    return PRO_TK_NO_ERROR;
}

ProError ProMdlSubtypeGet(ProMdl model, ProMdlsubtype* p_subtype) {
    SIM_INJECT("ProMdlSubtypeGet");
    sim::Model* m = sim::model_of(model);
    if (!m || !p_subtype) return PRO_TK_BAD_INPUTS;
    *p_subtype = static_cast<ProMdlsubtype>(m->subtype);
    return PRO_TK_NO_ERROR;
}

ProError ProMdlIdGet(ProMdl model, int* p_id) {
    SIM_INJECT("ProMdlIdGet");
    sim::Model* m = sim::model_of(model);
    if (!m || !p_id) return PRO_TK_BAD_INPUTS;
    *p_id = m->session_id;
    return PRO_TK_NO_ERROR;
}

ProError ProMdlCurrentGet(ProMdl* p_model) {
    SIM_INJECT("ProMdlCurrentGet");
    if (!p_model) return PRO_TK_BAD_INPUTS;
    ProMdl h = sim::current_model();
    // No current model gives PRO_TK_BAD_CONTEXT, and *p_model is left untouched.
    if (!h) return PRO_TK_BAD_CONTEXT;
    *p_model = h;
    return PRO_TK_NO_ERROR;
}

ProError ProMdlActiveGet(ProMdl* p_model) {
    SIM_INJECT("ProMdlActiveGet");
    if (!p_model) return PRO_TK_BAD_INPUTS;
    ProMdl h = sim::active_model();
    if (!h) return PRO_TK_BAD_CONTEXT;
    *p_model = h;
    return PRO_TK_NO_ERROR;
}

ProError ProMfgAssemGet(ProMfg mfg, ProAssembly* p_assembly) {
    SIM_INJECT("ProMfgAssemGet");
    sim::Model* m = sim::model_of(mfg);
    // Only manufacturing models qualify. A stored assembly handle the session no longer knows
    // gives PRO_TK_E_NOT_FOUND.
    if (!m || !p_assembly || m->type != sim::kMfg) return PRO_TK_BAD_INPUTS;
    if (!sim::model_of(m->mfg_asm)) return PRO_TK_E_NOT_FOUND;
    *p_assembly = m->mfg_asm;
    return PRO_TK_NO_ERROR;
}

ProError ProMdlToModelitem(ProMdl model, ProModelitem* p_item) {
    SIM_INJECT("ProMdlToModelitem");
    sim::Model* m = sim::model_of(model);
    if (!m || !p_item) return PRO_TK_BAD_INPUTS;
    p_item->type = static_cast<ProType>(m->type);
    // The item's id is the model's session id, and the model owns itself.
    p_item->id = m->session_id;
    p_item->owner = model;
    return PRO_TK_NO_ERROR;
}

ProError ProMdlnameRetrieve(const ProMdlName name, ProMdlfileType type, ProMdl* p_model) {
    SIM_INJECT("ProMdlnameRetrieve");
    if (!name) return PRO_TK_BAD_INPUTS;
    // Names are bounded by a path buffer because they may be full paths. retrieve's integer result
    // is passed through as the error code.
    return static_cast<ProError>(sim::retrieve(bounded(name), type, p_model));
}

ProError ProMdlRetrieve(const ProFamilyName name, ProMdlType type, ProMdl* p_model) {
    SIM_INJECT("ProMdlRetrieve");
    if (!name) return PRO_TK_BAD_INPUTS;
    return static_cast<ProError>(sim::retrieve(bounded(name), type, p_model));
}

ProError ProMdlnameInit(const ProMdlName name, ProMdlfileType type, ProMdl* p_model) {
    SIM_INJECT("ProMdlnameInit");
    return in_session(name, type, p_model);
}

ProError ProMdlInit(const ProFamilyName name, ProMdlType type, ProMdl* p_model) {
    SIM_INJECT("ProMdlInit");
    return in_session(name, type, p_model);
}

ProError ProMdlSave(ProMdl model) {
    SIM_INJECT("ProMdlSave");
    // Everything, including refusals, is decided by sim::save.
    return static_cast<ProError>(sim::save(model));
}

ProError ProMdlIsSkeleton(ProMdl model, ProBoolean* p_is_skeleton) {
    SIM_INJECT("ProMdlIsSkeleton");
    sim::Model* m = sim::model_of(model);
    if (!m || !p_is_skeleton) return PRO_TK_BAD_INPUTS;
    *p_is_skeleton = m->skeleton ? PRO_B_TRUE : PRO_B_FALSE;
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
