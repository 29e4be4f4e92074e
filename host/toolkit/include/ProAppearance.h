/* Host toolkit: appearances of whole models and of single surfaces. */
#ifndef PRO_APPEARANCE_H
#define PRO_APPEARANCE_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
/* Twelve doubles, in this order. */
typedef struct pro_surface_appearance_props {
    double ambient;
    double diffuse;
    double highlite;
    double shininess;
    double transparency; /* 0 opaque, 1 fully transparent */
    double color_rgb[3]; /* 0 to 1 */
    double highlight_color[3];
    double reflection;
} ProSurfaceAppearanceProps;

/* The item is a whole model (part or assembly item owned by the model) or a
   surface (PRO_SURFACE, its id, the owning solid). Get answers the item's own
   record; a surface without one answers its model's, a model without one the
   host's default look. Set with a NULL record removes the item's own record.
   Only side 0 exists here. */
#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProSurfaceSideAppearancepropsGet(ProModelitem* item, int side,
                                                     ProSurfaceAppearanceProps* p_props);
PRO_TK_API ProError ProSurfaceSideAppearancepropsSet(ProModelitem* item, int side,
                                                     ProSurfaceAppearanceProps* p_props);
#endif
/* Older forms without a side (side 0). */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProSurfaceAppearancepropsGet(ProModelitem* item, ProSurfaceAppearanceProps* p_props);
PRO_TK_OLDER_FORM PRO_TK_API ProError ProSurfaceAppearancepropsSet(ProModelitem* item, ProSurfaceAppearanceProps* p_props);
PRO_END_C_DECLS
#endif
