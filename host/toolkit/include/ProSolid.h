/* Host toolkit: solids (parts and assemblies) and their visits. */
#ifndef PRO_SOLID_H
#define PRO_SOLID_H
#include "ProToolkit.h"
#include "ProFeature.h"
#include "ProGeomitem.h"

PRO_BEGIN_C_DECLS
/* The solid's own items in order; a NULL filter visits everything. The
   visit answers 0, the first answer of the action other than 0 and
   PRO_TK_CONTINUE (which ends it), or PRO_TK_E_NOT_FOUND when the solid
   has no item of that kind at all. */
PRO_TK_API ProError ProSolidFeatVisit(ProSolid solid, ProFeatureVisitAction action, ProFeatureFilterAction filter,
                                      ProAppData app_data);
PRO_TK_API ProError ProSolidCsysVisit(ProSolid solid, ProCsysVisitAction action, ProCsysFilterAction filter,
                                      ProAppData app_data);
PRO_TK_API ProError ProSolidSurfaceVisit(ProSolid solid, ProSurfaceVisitAction action, ProSurfaceFilterAction filter,
                                         ProAppData app_data);
PRO_END_C_DECLS
#endif
