/* Host toolkit: geometry data of surfaces (their extent boxes) and point
   transformation. (The solid outline box is in ProDrawingView.h.) */
#ifndef PRO_GEOMDATA_H
#define PRO_GEOMDATA_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS

/* A surface's data: the corners of its extent box in the owner's
   coordinates. */
typedef struct pro_surface_data {
    int id;
    ProVector xyz_min;
    ProVector xyz_max;
} ProSurfacedata;

typedef struct pro_geomitem_data {
    ProType obj_type;
    union {
        ProSurfacedata* p_surface_data;
    } data;
} ProGeomitemdata;

/* Host-allocated data; released with ProGeomitemdataFree. */
PRO_TK_API ProError ProSurfaceDataGet(ProSurface surface, ProGeomitemdata** p_data);
PRO_TK_API ProError ProGeomitemdataFree(ProGeomitemdata** p_data);
/* Row vectors: out = (in, 1) x matrix, row 3 holding the translation. */
PRO_TK_API ProError ProPntTrfEval(const ProVector in_point, ProMatrix transformation, ProVector out_point);

PRO_END_C_DECLS
#endif
