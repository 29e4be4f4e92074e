// Features: status, visibility, flags, type and parents.
#include <ProFeature.h>

#include "sim/host.h"
#include "sim/model.h"

namespace {
// Resolves a feature handle through its owning model and its id. It returns null for a null
// handle, a handle of another type, an unknown owner or an unknown id.
sim::Feature* feature_of(const ProFeature* f) {
    if (!f || f->type != PRO_FEATURE) return nullptr;
    sim::Model* m = sim::model_of(f->owner);
    return m ? m->feature(f->id) : nullptr;
}
}  // namespace

extern "C" {

ProError ProFeatureInit(ProSolid solid, int feat_id, ProFeature* p_feature) {
    SIM_INJECT("ProFeatureInit");
    sim::Model* m = sim::model_of(solid);
    if (!m || !p_feature) return PRO_TK_BAD_INPUTS;
    // The handle is filled only when the model holds a feature with that id; otherwise *p_feature
    // is left as it was.
    if (!m->feature(feat_id)) return PRO_TK_E_NOT_FOUND;
    *p_feature = ProFeature{PRO_FEATURE, feat_id, solid};
    return PRO_TK_NO_ERROR;
}

ProError ProFeatureStatusGet(ProFeature* p_feature, ProFeatStatus* p_status) {
    SIM_INJECT("ProFeatureStatusGet");
    sim::Feature* f = feature_of(p_feature);
    if (!f || !p_status) return PRO_TK_BAD_INPUTS;
    *p_status = static_cast<ProFeatStatus>(f->status);
    return PRO_TK_NO_ERROR;
}

ProError ProFeatureVisibilityGet(ProFeature* p_feature, ProBoolean* p_visible) {
    SIM_INJECT("ProFeatureVisibilityGet");
    sim::Feature* f = feature_of(p_feature);
    if (!f || !p_visible) return PRO_TK_BAD_INPUTS;
    *p_visible = f->visible ? PRO_B_TRUE : PRO_B_FALSE;
    return PRO_TK_NO_ERROR;
}

ProError ProFeatureStatusflagsGet(ProFeature* p_feature, int* p_flags) {
    SIM_INJECT("ProFeatureStatusflagsGet");
    sim::Feature* f = feature_of(p_feature);
    if (!f || !p_flags) return PRO_TK_BAD_INPUTS;
    *p_flags = f->flags;
    return PRO_TK_NO_ERROR;
}

ProError ProFeatureTypeGet(ProFeature* p_feature, ProFeattype* p_type) {
    SIM_INJECT("ProFeatureTypeGet");
    sim::Feature* f = feature_of(p_feature);
    if (!f || !p_type) return PRO_TK_BAD_INPUTS;
    *p_type = f->type;
    return PRO_TK_NO_ERROR;
}

ProError ProFeatureParentsGet(ProFeature* p_feature, int** p_parents) {
    SIM_INJECT("ProFeatureParentsGet");
    sim::Feature* f = feature_of(p_feature);
    if (!f || !p_parents) return PRO_TK_BAD_INPUTS;
    // The parent ids are handed over in an array made by sim::model_array. A null result from it
    // is reported as PRO_TK_OUT_OF_MEMORY, and *p_parents is then left as it was.
    void* a = sim::model_array(sizeof(int), static_cast<int>(f->parents.size()), f->parents.data());
    if (!a) return PRO_TK_OUT_OF_MEMORY;
    *p_parents = static_cast<int*>(a);
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
