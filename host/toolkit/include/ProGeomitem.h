/* Host toolkit: geometry items: coordinate systems and surfaces. */
#ifndef PRO_GEOMITEM_H
#define PRO_GEOMITEM_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
/* Filters answer 0 to visit, PRO_TK_CONTINUE to skip; actions 0 or
   PRO_TK_CONTINUE to go on. */
typedef ProError (*ProCsysFilterAction)(ProCsys csys, ProAppData app_data);
typedef ProError (*ProCsysVisitAction)(ProCsys csys, ProError status, ProAppData app_data);
typedef ProError (*ProSurfaceFilterAction)(ProSurface surface, ProAppData app_data);
typedef ProError (*ProSurfaceVisitAction)(ProSurface surface, ProError status, ProAppData app_data);

PRO_TK_API ProError ProCsysIdGet(ProCsys csys, int* p_id);
PRO_TK_API ProError ProCsysToGeomitem(ProSolid solid, ProCsys csys, ProGeomitem* p_item);
PRO_TK_API ProError ProSurfaceIdGet(ProSurface surface, int* p_id);
PRO_TK_API ProError ProSurfaceToGeomitem(ProSolid solid, ProSurface surface, ProGeomitem* p_item);
PRO_END_C_DECLS
#endif
