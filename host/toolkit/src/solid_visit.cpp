// Visits of a solid's features, coordinate systems and surfaces.
//
// A filter answers 0 to visit an item and PRO_TK_CONTINUE to skip it (any
// other answer visits it too and is handed to the action as its status).
// An action answers 0 or PRO_TK_CONTINUE to go on; any other answer ends
// the visit and becomes its result. A solid without any item of the kind
// (or a model that is no solid) answers PRO_TK_E_NOT_FOUND; a solid whose
// items were all skipped answers 0. The host walks the solid's own list:
// a sub-assembly's contents are reached only by the caller's own visits.
#include <ProSolid.h>

#include "sim/host.h"
#include "sim/model.h"

namespace {
bool is_solid(const sim::Model* m) {
    return m->type == sim::kPart || m->type == sim::kAssembly || m->type == sim::kMfg;
}
}  // namespace

extern "C" {

ProError ProSolidFeatVisit(ProSolid solid, ProFeatureVisitAction action, ProFeatureFilterAction filter,
                           ProAppData app_data) {
    SIM_INJECT("ProSolidFeatVisit");
    sim::Model* m = sim::model_of(solid);
    if (!m) return PRO_TK_BAD_INPUTS;
    if (!is_solid(m) || m->features.empty()) return PRO_TK_E_NOT_FOUND;
    // Index and re-read: an action may add features or erase the model.
    for (size_t i = 0;; ++i) {
        m = sim::model_of(solid);
        if (!m || i >= m->features.size()) break;
        ProFeature f{PRO_FEATURE, m->features[i].id, solid};
        ProError status = PRO_TK_NO_ERROR;
        if (filter) {
            status = filter(&f, app_data);
            if (status == PRO_TK_CONTINUE) continue;
        }
        if (action) {
            ProError r = action(&f, status, app_data);
            if (r != PRO_TK_NO_ERROR && r != PRO_TK_CONTINUE) return r;
        }
    }
    return PRO_TK_NO_ERROR;
}

ProError ProSolidCsysVisit(ProSolid solid, ProCsysVisitAction action, ProCsysFilterAction filter,
                           ProAppData app_data) {
    SIM_INJECT("ProSolidCsysVisit");
    sim::Model* m = sim::model_of(solid);
    if (!m) return PRO_TK_BAD_INPUTS;
    if (!is_solid(m) || m->csys.empty()) return PRO_TK_E_NOT_FOUND;
    for (size_t i = 0;; ++i) {
        m = sim::model_of(solid);
        if (!m || i >= m->csys.size()) break;
        ProCsys c = &m->csys[i];
        ProError status = PRO_TK_NO_ERROR;
        if (filter) {
            status = filter(c, app_data);
            if (status == PRO_TK_CONTINUE) continue;
        }
        if (action) {
            ProError r = action(c, status, app_data);
            if (r != PRO_TK_NO_ERROR && r != PRO_TK_CONTINUE) return r;
        }
    }
    return PRO_TK_NO_ERROR;
}

ProError ProSolidSurfaceVisit(ProSolid solid, ProSurfaceVisitAction action, ProSurfaceFilterAction filter,
                              ProAppData app_data) {
    SIM_INJECT("ProSolidSurfaceVisit");
    sim::Model* m = sim::model_of(solid);
    if (!m) return PRO_TK_BAD_INPUTS;
    if (!is_solid(m) || m->surfaces.empty()) return PRO_TK_E_NOT_FOUND;
    for (size_t i = 0;; ++i) {
        m = sim::model_of(solid);
        if (!m || i >= m->surfaces.size()) break;
        ProSurface s = &m->surfaces[i];
        ProError status = PRO_TK_NO_ERROR;
        if (filter) {
            status = filter(s, app_data);
            if (status == PRO_TK_CONTINUE) continue;
        }
        if (action) {
            ProError r = action(s, status, app_data);
            if (r != PRO_TK_NO_ERROR && r != PRO_TK_CONTINUE) return r;
        }
    }
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
