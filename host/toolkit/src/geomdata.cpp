// Surface geometry data and point transformation.
#include <ProGeomdata.h>

#include <new>

#include "sim/host.h"
#include "sim/model.h"

namespace {

// Row-vector convention: out is in times the upper 3x3 block plus row 3, and the fourth column is
// never read. The result goes through r, so in and out may be the same array. For example,
// identity with row 3 set to (10, 0, 0) sends (1, 2, 3) to (11, 2, 3).
void transform(const double in[3], const sim::Matrix& m, double out[3]) {
    double r[3];
    for (int j = 0; j < 3; ++j) r[j] = in[0] * m[0][j] + in[1] * m[1][j] + in[2] * m[2][j] + m[3][j];
    for (int j = 0; j < 3; ++j) out[j] = r[j];
}

}  // namespace

extern "C" {

ProError ProSurfaceDataGet(ProSurface surface, ProGeomitemdata** p_data) {
    SIM_INJECT("ProSurfaceDataGet");
    if (!surface || !p_data) return PRO_TK_BAD_INPUTS;
    // The handle is read directly as a sim::Surface record.
    const auto* s = static_cast<const sim::Surface*>(surface);
    auto* data = new (std::nothrow) ProGeomitemdata{};
    auto* surf = new (std::nothrow) ProSurfacedata{};
    // If either allocation fails, both are deleted; deleting a null pointer does nothing, so the
    // one that succeeded is still freed.
    if (!data || !surf) {
        delete data;
        delete surf;
        return PRO_TK_OUT_OF_MEMORY;
    }
    surf->id = s->id;
    for (int i = 0; i < 3; ++i) {
        surf->xyz_min[i] = s->min[i];
        surf->xyz_max[i] = s->max[i];
    }
    data->obj_type = PRO_SURFACE;
    data->data.p_surface_data = surf;
    // Registration pairs this result with ProGeomitemdataFree, which deletes the surface data and
    // the wrapper and nulls the caller's pointer.
    sim::acquire("ProGeomitemdata", data);
    *p_data = data;
    return PRO_TK_NO_ERROR;
}

ProError ProGeomitemdataFree(ProGeomitemdata** p_data) {
    SIM_INJECT("ProGeomitemdataFree");
    if (!p_data || !*p_data || !sim::release("ProGeomitemdata", *p_data)) return PRO_TK_BAD_INPUTS;
    delete (*p_data)->data.p_surface_data;
    delete *p_data;
    *p_data = nullptr;
    return PRO_TK_NO_ERROR;
}

ProError ProPntTrfEval(const ProVector in_point, ProMatrix transformation, ProVector out_point) {
    SIM_INJECT("ProPntTrfEval");
    if (!in_point || !transformation || !out_point) return PRO_TK_BAD_INPUTS;
    sim::Matrix m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = transformation[r][c];
    transform(in_point, m, out_point);
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
