// Coordinate systems and surfaces as handles and as geometry items.
#include <ProGeomitem.h>

#include "sim/host.h"
#include "sim/model.h"

extern "C" {

ProError ProCsysIdGet(ProCsys csys, int* p_id) {
    SIM_INJECT("ProCsysIdGet");
    if (!csys || !p_id) return PRO_TK_BAD_INPUTS;
    *p_id = static_cast<sim::Csys*>(csys)->id;
    return PRO_TK_NO_ERROR;
}

ProError ProCsysToGeomitem(ProSolid solid, ProCsys csys, ProGeomitem* p_item) {
    SIM_INJECT("ProCsysToGeomitem");
    // The item pairs the csys id with the given solid as owner; the solid only has to be a known
    // model.
    if (!sim::model_of(solid) || !csys || !p_item) return PRO_TK_BAD_INPUTS;
    *p_item = ProGeomitem{PRO_CSYS, static_cast<sim::Csys*>(csys)->id, solid};
    return PRO_TK_NO_ERROR;
}

ProError ProSurfaceIdGet(ProSurface surface, int* p_id) {
    SIM_INJECT("ProSurfaceIdGet");
    if (!surface || !p_id) return PRO_TK_BAD_INPUTS;
    *p_id = static_cast<sim::Surface*>(surface)->id;
    return PRO_TK_NO_ERROR;
}

ProError ProSurfaceToGeomitem(ProSolid solid, ProSurface surface, ProGeomitem* p_item) {
    SIM_INJECT("ProSurfaceToGeomitem");
    if (!sim::model_of(solid) || !surface || !p_item) return PRO_TK_BAD_INPUTS;
    *p_item = ProGeomitem{PRO_SURFACE, static_cast<sim::Surface*>(surface)->id, solid};
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
